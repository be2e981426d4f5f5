#include "quarl/ui_tweens.h"

#include "quarl/ui_panel.h"
#include "quarl/ui_widget.h"

namespace quarl {
namespace {

// One tweener of the kind per object, playing from the start.
template <class T>
T& Prepare(kiln::GameObject& go, float duration) {
  T* tween = go.GetComponent<T>();
  if (!tween) tween = &go.AddComponent<T>();
  tween->duration = duration;
  tween->style = UITweener::Style::Once;
  return *tween;
}

// Plays it, or applies the end at once when there is no time to play.
template <class T>
T& PlayFromStart(T& tween, float duration) {
  tween.PlayForward();
  tween.ResetToBeginning();
  if (duration <= 0) {
    tween.Sample(1);
    tween.set_enabled(false);
  }
  return tween;
}

int Lerp(int a, int b, float t) { return kiln::Mathf::RoundToInt(static_cast<float>(a) + static_cast<float>(b - a) * t); }

}  // namespace

float TweenAlpha::value() const {
  if (const UIWidget* w = gameObject().GetComponent<UIWidget>()) return w->alpha();
  if (const UIPanel* p = gameObject().GetComponent<UIPanel>()) return p->alpha;
  return 1;
}

void TweenAlpha::OnUpdate(float v) {
  const float a = from + (to - from) * v;
  if (UIWidget* w = gameObject().GetComponent<UIWidget>()) w->set_alpha(a);
  else if (UIPanel* p = gameObject().GetComponent<UIPanel>()) p->alpha = a;
}

TweenAlpha& TweenAlpha::Begin(kiln::GameObject& go, float duration, float alpha) {
  TweenAlpha& t = Prepare<TweenAlpha>(go, duration);
  t.from = t.value();
  t.to = alpha;
  return PlayFromStart(t, duration);
}

void TweenAlpha::VisitProperties(PropertyVisitor& v) {
  UITweener::VisitProperties(v);
  v.Field("from", from);
  v.Field("to", to);
}

kiln::Color TweenColor::value() const {
  const UIWidget* w = gameObject().GetComponent<UIWidget>();
  return w ? w->color : kiln::Color::white;
}

void TweenColor::OnUpdate(float v) {
  if (UIWidget* w = gameObject().GetComponent<UIWidget>())
    w->color = {from.r + (to.r - from.r) * v, from.g + (to.g - from.g) * v, from.b + (to.b - from.b) * v,
                from.a + (to.a - from.a) * v};
}

TweenColor& TweenColor::Begin(kiln::GameObject& go, float duration, const kiln::Color& color) {
  TweenColor& t = Prepare<TweenColor>(go, duration);
  t.from = t.value();
  t.to = color;
  return PlayFromStart(t, duration);
}

void TweenColor::VisitProperties(PropertyVisitor& v) {
  UITweener::VisitProperties(v);
  v.Field("from", from);
  v.Field("to", to);
}

void TweenWidth::OnUpdate(float v) {
  if (UIWidget* w = gameObject().GetComponent<UIWidget>()) w->set_width(Lerp(from, to, v));
}

TweenWidth& TweenWidth::Begin(kiln::GameObject& go, float duration, int width) {
  TweenWidth& t = Prepare<TweenWidth>(go, duration);
  const UIWidget* w = go.GetComponent<UIWidget>();
  t.from = w ? w->width() : width;
  t.to = width;
  return PlayFromStart(t, duration);
}

void TweenWidth::VisitProperties(PropertyVisitor& v) {
  UITweener::VisitProperties(v);
  v.Field("from", from);
  v.Field("to", to);
}

void TweenHeight::OnUpdate(float v) {
  if (UIWidget* w = gameObject().GetComponent<UIWidget>()) w->set_height(Lerp(from, to, v));
}

TweenHeight& TweenHeight::Begin(kiln::GameObject& go, float duration, int height) {
  TweenHeight& t = Prepare<TweenHeight>(go, duration);
  const UIWidget* w = go.GetComponent<UIWidget>();
  t.from = w ? w->height() : height;
  t.to = height;
  return PlayFromStart(t, duration);
}

void TweenHeight::VisitProperties(PropertyVisitor& v) {
  UITweener::VisitProperties(v);
  v.Field("from", from);
  v.Field("to", to);
}

}  // namespace quarl
