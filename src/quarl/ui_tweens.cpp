/*
 * Connects the tweeners to widget and panel values. Each Begin prepares the object's tweener,
 * reads the present value as the start and hands both ends to PlayFromStart. From then on the base
 * class drives OnUpdate, which blends between the ends and writes the result back to the component
 * it looks up on each call.
 */
#include "quarl/ui_tweens.h"

#include "quarl/ui_panel.h"
#include "quarl/ui_widget.h"

namespace quarl {
namespace {

// One tweener of the kind per object, playing once from the start.
template <class T>
T& Prepare(kiln::GameObject& go, float duration) {
  // A tweener already on the object is reused, so its easing method, delay and onFinished handlers
  // carry over; only duration and style are set here.
  T* tween = go.GetComponent<T>();
  if (!tween) tween = &go.AddComponent<T>();
  tween->duration = duration;
  tween->style = UITweener::Style::Once;
  return *tween;
}

template <class T, class V>
T& PlayFromStart(T& tween, float duration, V from, V to) {
  tween.from = from;
  tween.to = to;
  // Both ends must be set by now, since ResetToBeginning applies a value at once. PlayForward
  // comes before it because the reset goes to factor 0 only when the direction is forward.
  tween.PlayForward();
  tween.ResetToBeginning();
  // Jumps to the target without going through Finish, so onFinished does not run in this case.
  if (duration <= 0) {
    tween.Sample(1);
    tween.set_enabled(false);
  }
  return tween;
}

template <class T>
T& BeginDimension(kiln::GameObject& go, float duration, int target, int (UIWidget::*get)() const) {
  const UIWidget* w = go.GetComponent<UIWidget>();
  // Without a widget both ends are the target, so nothing is left to interpolate.
  return PlayFromStart(Prepare<T>(go, duration), duration, w ? (w->*get)() : target, target);
}

}  // namespace

float TweenAlpha::value() const {
  if (const UIWidget* w = gameObject().GetComponent<UIWidget>()) return w->alpha();
  if (const UIPanel* p = gameObject().GetComponent<UIPanel>()) return p->alpha;
  return 1;
}

void TweenAlpha::OnUpdate(float v) {
  const float a = from + (to - from) * v;
  // Looks for the widget first and then the panel, in the same order as value(), so the start is
  // read from the component that is written.
  if (UIWidget* w = gameObject().GetComponent<UIWidget>()) w->set_alpha(a);
  else if (UIPanel* p = gameObject().GetComponent<UIPanel>()) p->alpha = a;
}

TweenAlpha& TweenAlpha::Begin(kiln::GameObject& go, float duration, float alpha) {
  TweenAlpha& t = Prepare<TweenAlpha>(go, duration);
  return PlayFromStart(t, duration, t.value(), alpha);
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
  return PlayFromStart(t, duration, t.value(), color);
}

template <int (UIWidget::*Get)() const, void (UIWidget::*Set)(int)>
void DimensionTweener<Get, Set>::OnUpdate(float v) {
  // Blends as float and rounds to whole units: from 100 to 201 at 0.25 is 125.25, which gives 125.
  // The setter still applies the widget's minimum size.
  if (UIWidget* w = gameObject().GetComponent<UIWidget>())
    (w->*Set)(kiln::Mathf::RoundToInt(static_cast<float>(from) + static_cast<float>(to - from) * v));
}

// OnUpdate is only declared in the header, so these instantiations supply the bodies that other
// translation units link to.
template class DimensionTweener<&UIWidget::width, &UIWidget::set_width>;
template class DimensionTweener<&UIWidget::height, &UIWidget::set_height>;

TweenWidth& TweenWidth::Begin(kiln::GameObject& go, float duration, int width) {
  return BeginDimension<TweenWidth>(go, duration, width, &UIWidget::width);
}

TweenHeight& TweenHeight::Begin(kiln::GameObject& go, float duration, int height) {
  return BeginDimension<TweenHeight>(go, duration, height, &UIWidget::height);
}

}  // namespace quarl
