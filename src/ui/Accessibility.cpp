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

}  // namespace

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
