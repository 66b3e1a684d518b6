// Words a screen reader speaks by itself, wherever the listener's focus is: this Qt has no
// announcement of its own, and screen readers ignore a description that changes on an element
// without the focus. What they do speak is a notification as it appears, so every line is a
// notification that appears. They take no room and no focus, and draw nothing.
#pragma once

#include <QObject>
#include <QString>
#include <array>

class QTimer;
class QWidget;

namespace plumpsel::ui {

class SpokenNotice : public QObject {
  Q_OBJECT
 public:
  /// The notifications are children of window, which must outlive this.
  explicit SpokenNotice(QWidget* window);

  /// Shows words as a new notification; a screen reader speaks them once.
  void Say(const QString& words);

  /// How many lines are kept before the oldest notification takes new words.
  static constexpr int kKept = 16;
  /// How long a notification is shown at most, in milliseconds; the next one ends it sooner.
  static constexpr int kShownMs = 3000;

 signals:
  /// After words were handed to assistive technology.
  void said(const QString& words);

 private:
  // A screen reader reads a notification's words when it comes to the event, which may be a few
  // moves late while the game is busy: a notification that had taken the next line's words by
  // then would say those twice and lose its own. So each line gets a notification of its own,
  // reused only kKept lines later.
  std::array<QWidget*, kKept> notices_{};
  int next_ = 0;
  // Spoken notifications go away, so that a reader's review of the window does not find old
  // words; unseen, they tell no one of going, and a reader that comes to one late still has
  // its words.
  QWidget* shown_ = nullptr;
  QTimer* shownFor_ = nullptr;
};

}  // namespace plumpsel::ui
