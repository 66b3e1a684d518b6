// The windows' style: Fusion, with a focus frame that can be seen on every control's own colour.
// Fusion tints its focus frame with the highlight colour, which all but vanishes on the red,
// yellow and black check boxes of the side bar.
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace plumpsel::ui {

class FocusStyle : public QProxyStyle {
  Q_OBJECT
 public:
  FocusStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

/// Black or white, whichever stands out more against background; both give at least 4.5:1.
QColor FocusColorOn(const QColor& background);
/// The contrast ratio of two colours as the Web Content Accessibility Guidelines define it,
/// from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace plumpsel::ui
