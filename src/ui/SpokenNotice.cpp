#include "SpokenNotice.h"

#include <QTimer>
#include <QWidget>

#include "Accessibility.h"

namespace plumpsel::ui {

SpokenNotice::SpokenNotice(QWidget* window) : QObject(window) {
  // A notification is renamed while hidden; the reader hears of it only as it appears.
  SilenceUnseenChanges();
  for (QWidget*& notice : notices_) {
    notice = new QWidget(window);
    SetAccessibleRole(notice, QAccessible::Notification);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setGeometry(0, 0, 0, 0);
    notice->hide();
  }
  shownFor_ = new QTimer(this);
  shownFor_->setSingleShot(true);
  shownFor_->setInterval(kShownMs);
  connect(shownFor_, &QTimer::timeout, this, [this] {
    if (shown_ != nullptr) shown_->hide();
    shown_ = nullptr;
  });
}

void SpokenNotice::Say(const QString& words) {
  if (shown_ != nullptr) shown_->hide();
  QWidget* notice = notices_[static_cast<std::size_t>(next_)];
  next_ = (next_ + 1) % kKept;
  // Only a notification's appearing is spoken, with the words it has then.
  notice->hide();
  notice->setAccessibleName(words);
  notice->show();
  shown_ = notice;
  shownFor_->start();
  emit said(words);
}

}  // namespace plumpsel::ui
