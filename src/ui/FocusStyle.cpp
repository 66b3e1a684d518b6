#include "FocusStyle.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace plumpsel::ui {

namespace {

// The frame is this thick, so it reads as a frame and not as a hairline.
constexpr int kFocusWidth = 2;

double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// What the frame is drawn on: a push button's face, or the colour a check box fills itself with.
QColor BackgroundOf(const QStyleOption& option, const QWidget* widget) {
  const bool onButtonFace = qobject_cast<const QAbstractButton*>(widget) != nullptr &&
                            qobject_cast<const QCheckBox*>(widget) == nullptr;
  if (onButtonFace) return option.palette.color(QPalette::Button);
  if (widget != nullptr) return widget->palette().color(widget->backgroundRole());
  return option.palette.color(QPalette::Window);
}

// A text area with the keyboard focus: Fusion shows only the blinking caret.
bool IsFocusedTextArea(const QWidget* widget) {
  return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr && widget->hasFocus() &&
         widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace

FocusStyle::FocusStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

int FocusStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  // Room for the whole focus frame around a text area's contents, which would cover half of it.
  if (metric == PM_DefaultFrameWidth && qobject_cast<const QAbstractScrollArea*>(widget) != nullptr)
    return std::max(base, kFocusWidth);
  return base;
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element == PE_Frame && IsFocusedTextArea(widget)) {
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(*option);
    frame.palette.setColor(QPalette::Window, option->palette.color(QPalette::Base));
    frame.state |= State_KeyboardFocusChange;
    drawPrimitive(PE_FrameFocusRect, &frame, painter, nullptr);
    return;
  }
  // Like Fusion, no frame before the keyboard has moved the focus in that window: a click
  // needs none to show where it went.
  if (element == PE_FrameFocusRect && !(option->state & State_KeyboardFocusChange)) return;
  if (element != PE_FrameFocusRect) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(Qt::NoPen);
  painter->setBrush(FocusColorOn(BackgroundOf(*option, widget)));
  const QRect r = option->rect;
  const int w = kFocusWidth;
  painter->drawRect(r.left(), r.top(), r.width(), w);
  painter->drawRect(r.left(), r.bottom() - w + 1, r.width(), w);
  painter->drawRect(r.left(), r.top(), w, r.height());
  painter->drawRect(r.right() - w + 1, r.top(), w, r.height());
  painter->restore();
}

void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  // Fusion marks a focused push button only by a faint blue outline. It gets the same frame as
  // every other control, on its edge and under the caption: the captions fill the narrow
  // buttons nearly to the edge.
  if (element == CE_PushButtonBevel && (option->state & State_HasFocus)) {
    QStyleOptionFocusRect frame;
    frame.QStyleOption::operator=(*option);
    frame.rect = option->rect.adjusted(1, 1, -1, -1);
    drawPrimitive(PE_FrameFocusRect, &frame, painter, widget);
  }
}

QColor FocusColorOn(const QColor& background) {
  return ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white) ? Qt::black
                                                                                      : Qt::white;
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace plumpsel::ui
