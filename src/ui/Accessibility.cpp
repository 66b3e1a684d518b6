#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace plumpsel::ui {

namespace {

constexpr char kRoleProperty[] = "plumpselAccessibleRole";

// Asked for every class of a widget from the most derived one up, before the toolkit's own
// interfaces. The windows are plain widgets, which the toolkit takes for fillers; their panels
// are plain frames, which it takes for frames in their own right.
QAccessibleInterface* RoleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (role.isValid()) {
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
  }
  if (className == QLatin1String("QFrame"))
    return new QAccessibleWidget(widget, QAccessible::Grouping);
  if (className == QLatin1String("QWidget") && widget->isWindow()) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

QAccessible::UpdateHandler previousUpdateHandler = nullptr;

bool IsTextChange(QAccessible::Event type) {
  switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
    case QAccessible::ValueChanged:
    case QAccessible::VisibleDataChanged:
      return true;
    default:
      return false;
  }
}

// Whether assistive technology is told of event. A screen reader works through every event it
// is sent, a few hundredths of a second each, asking the window about it; sent what no one can
// see, it falls behind the game.
bool WorthTelling(const QAccessibleEvent& event) {
  auto* widget = qobject_cast<QWidget*>(event.object());
  if (widget == nullptr) return true;
  const QAccessible::Event type = event.type();
  if (!widget->isVisible()) {
    if (IsTextChange(type)) return false;
    if (type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged) return false;
  }
  // A notification that goes away has been spoken; only its appearing is news.
  return !(type == QAccessible::ObjectHide &&
           widget->property(kRoleProperty).toInt() == QAccessible::Notification);
}

void UpdateUnlessUnseen(QAccessibleEvent* event) {
  if (!WorthTelling(*event)) return;
  if (previousUpdateHandler != nullptr) {
    previousUpdateHandler(event);
    return;
  }
  // Without a handler of its own the toolkit sends the event to the platform's bridge; for that
  // this handler steps aside for the one event.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(UpdateUnlessUnseen);
}

}  // namespace

void SilenceUnseenChanges() {
  static const bool installed = [] {
    previousUpdateHandler = QAccessible::installUpdateHandler(UpdateUnlessUnseen);
    return true;
  }();
  (void)installed;
}

void InstallAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  InstallAccessibleRoles();
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace plumpsel::ui
