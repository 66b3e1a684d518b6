#include "MediaControl.h"

#include <QStyle>
#include <QToolButton>

#include "Platform.h"

namespace plumpsel::ui {

MediaControl::MediaControl(const std::string& name, QWidget* parent)
    : QWidget(parent), player_(name), button_(new QToolButton(this)) {
  button_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  button_->setGeometry(0, 0, 29, 30);
  setFocusProxy(button_);
  connect(button_, &QToolButton::clicked, this, [this] { RunHandler([this] { Play(); }); });
}

}  // namespace plumpsel::ui
