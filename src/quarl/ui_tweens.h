#pragma once
// Tweeners of widget values: alpha (of the object's widget, or else its
// panel), colour, width and height. Begin gets or adds one on an object and
// plays it from the current value to the target; with no time it sets the
// target at once.

#include "kiln/game_object.h"
#include "kiln/math/color.h"
#include "quarl/ui_tweener.h"
#include "quarl/ui_widget.h"

namespace quarl {

class TweenAlpha : public ValueTweener<float> {
 public:
  TweenAlpha() { from = to = 1; }
  float value() const;
  static TweenAlpha& Begin(kiln::GameObject& go, float duration, float alpha);

 protected:
  void OnUpdate(float value) override;
};

class TweenColor : public ValueTweener<kiln::Color> {
 public:
  TweenColor() { from = to = kiln::Color::white; }
  kiln::Color value() const;
  static TweenColor& Begin(kiln::GameObject& go, float duration, const kiln::Color& color);

 protected:
  void OnUpdate(float value) override;
};

// Width or height of the object's widget, by its accessors.
template <int (UIWidget::*Get)() const, void (UIWidget::*Set)(int)>
class DimensionTweener : public ValueTweener<int> {
 public:
  DimensionTweener() { from = to = 100; }

 protected:
  void OnUpdate(float value) override;
};

class TweenWidth : public DimensionTweener<&UIWidget::width, &UIWidget::set_width> {
 public:
  static TweenWidth& Begin(kiln::GameObject& go, float duration, int width);
};

class TweenHeight : public DimensionTweener<&UIWidget::height, &UIWidget::set_height> {
 public:
  static TweenHeight& Begin(kiln::GameObject& go, float duration, int height);
};

}  // namespace quarl
