#pragma once
// Tweeners of widget values: alpha (of the object's widget, or else its
// panel), colour, width and height. Begin gets or adds one on an object and
// plays it from the current value to the target.

#include "kiln/game_object.h"
#include "kiln/math/color.h"
#include "quarl/ui_tweener.h"

namespace quarl {

class TweenAlpha : public UITweener {
 public:
  float from = 1;
  float to = 1;
  float value() const;
  static TweenAlpha& Begin(kiln::GameObject& go, float duration, float alpha);

 protected:
  void OnUpdate(float value) override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

class TweenColor : public UITweener {
 public:
  kiln::Color from = kiln::Color::white;
  kiln::Color to = kiln::Color::white;
  kiln::Color value() const;
  static TweenColor& Begin(kiln::GameObject& go, float duration, const kiln::Color& color);

 protected:
  void OnUpdate(float value) override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

class TweenWidth : public UITweener {
 public:
  int from = 100;
  int to = 100;
  static TweenWidth& Begin(kiln::GameObject& go, float duration, int width);

 protected:
  void OnUpdate(float value) override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

class TweenHeight : public UITweener {
 public:
  int from = 100;
  int to = 100;
  static TweenHeight& Begin(kiln::GameObject& go, float duration, int height);

 protected:
  void OnUpdate(float value) override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
