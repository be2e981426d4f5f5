#include "core/wrap_transform_ext.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/input_static_ext.h"
#include "core/object_ext.h"
#include "core/transform_ext.h"
#include "core/tween_ext.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

using Out = lbind::Out<float>;

template <class R>
kiln::Transform& T(R& r) {
  if constexpr (std::is_same_v<R, kiln::Transform>) return r;
  else return r.transform();
}

// One glue per operation, over the three receivers.
template <class R> kiln::Transform* NodeByName(R& r, std::string_view name) {
  return TransformExt::NodeByName(T(r), name);
}
template <class R> kiln::Transform* NodeByIndex(R& r, int name) { return TransformExt::NodeByName(T(r), name); }
template <class R> kiln::Component* ComponentByName(R& r, std::string_view name, std::string_view type) {
  return TransformExt::ComponentByName(T(r), name, type);
}
template <class R> kiln::Component* ComponentByIndex(R& r, int name, int type) {
  return TransformExt::ComponentByName(T(r), name, type);
}
template <class R> std::vector<kiln::Component*> ComponentsByName(R& r, std::string_view type) {
  return TransformExt::ComponentsByName(T(r), type);
}
template <class R> kiln::Component* AddComponent(R& r, std::string_view type) {
  return TransformExt::AddComponent(T(r), type);
}
template <class R> kiln::Component* GetComponent(R& r, std::string_view type) {
  return TransformExt::GetComponent(T(r), type);
}
template <class R> kiln::Component* GetComponentByIndex(R& r, int type) { return TransformExt::GetComponent(T(r), type); }
template <class R> kiln::Component* AttachComponent(R& r, std::string_view type) {
  return TransformExt::AttachComponent(T(r), type);
}
template <class R> void RemoveComponent(R& r, std::string_view type) { TransformExt::RemoveComponent(T(r), type); }
template <class R> void SetActive(R& r, bool active) { TransformExt::SetActive(T(r), active); }

template <class R> void SetLocalPosition(R& r, float x, float y, float z) { TransformExt::SetLocalPosition(T(r), x, y, z); }
template <class R> void SetPosition(R& r, float x, float y, float z) { TransformExt::SetPosition(T(r), x, y, z); }
template <class R> void SetLocalScale(R& r, float x, float y, float z) { TransformExt::SetLocalScale(T(r), x, y, z); }
template <class R> void SetLocalEulerAngles(R& r, float x, float y, float z) {
  TransformExt::SetLocalEulerAngles(T(r), x, y, z);
}
template <class R> void SetLocalRotation(R& r, float x, float y, float z, float w) {
  TransformExt::SetLocalRotation(T(r), x, y, z, w);
}
template <class R> void SetRotation(R& r, float x, float y, float z, float w) { TransformExt::SetRotation(T(r), x, y, z, w); }

template <void (*Get)(const kiln::Transform&, float&, float&, float&), class R>
void Get3(R& r, Out x, Out y, Out z) {
  Get(T(r), *x, *y, *z);
}
template <void (*Get)(const kiln::Transform&, float&, float&, float&, float&), class R>
void Get4(R& r, Out x, Out y, Out z, Out w) {
  Get(T(r), *x, *y, *z, *w);
}
template <class R> void TransformPoint(R& r, float px, float py, float pz, Out x, Out y, Out z) {
  TransformExt::TransformPoint(T(r), px, py, pz, *x, *y, *z);
}
template <class R> void InverseTransformPoint(R& r, float px, float py, float pz, Out x, Out y, Out z) {
  TransformExt::InverseTransformPoint(T(r), px, py, pz, *x, *y, *z);
}
template <class R> void SetObjectName(R& r, int name) { TransformExt::SetObjectName(T(r), name); }

// The members every receiver has.
template <class R>
void AddCommon(lbind::ClassBuilder<R> cls) {
  cls.template Method<&NodeByName<R>>("NodeByName")
      .template Method<&NodeByIndex<R>>("NodeByName")
      .template Method<&ComponentByName<R>>("ComponentByName")
      .template Method<&ComponentByIndex<R>>("ComponentByName")
      .template Method<&ComponentsByName<R>>("ComponentsByName")
      .template Method<&AttachComponent<R>>("AttachComponent")
      .template Method<&RemoveComponent<R>>("RemoveComponent")
      .template Method<&SetLocalPosition<R>>("SetLocalPosition")
      .template Method<&SetPosition<R>>("SetPosition")
      .template Method<&SetLocalScale<R>>("SetLocalScale")
      .template Method<&SetLocalEulerAngles<R>>("SetLocalEulerAngles")
      .template Method<&SetLocalRotation<R>>("SetLocalRotation")
      .template Method<&SetRotation<R>>("SetRotation")
      .template Method<&Get3<&TransformExt::GetPosition, R>>("GetPosition")
      .template Method<&Get3<&TransformExt::GetLocalPosition, R>>("GetLocalPosition")
      .template Method<&Get3<&TransformExt::GetLossyScale, R>>("GetLossyScale")
      .template Method<&Get3<&TransformExt::GetLocalScale, R>>("GetLocalScale")
      .template Method<&Get3<&TransformExt::GetEulerAngles, R>>("GetEulerAngles")
      .template Method<&Get3<&TransformExt::GetLocalEulerAngles, R>>("GetLocalEulerAngles")
      .template Method<&Get4<&TransformExt::GetRotation, R>>("GetRotation")
      .template Method<&Get4<&TransformExt::GetLocalRotation, R>>("GetLocalRotation")
      .template Method<&TransformPoint<R>>("TransformPoint")
      .template Method<&InverseTransformPoint<R>>("InverseTransformPoint")
      .template Method<&SetObjectName<R>>("SetObjectName");
}

// Transform and Component also get and add components and switch the object.
template <class R>
void AddComponentAccess(lbind::ClassBuilder<R> cls) {
  cls.template Method<&AddComponent<R>>("AddComponent")
      .template Method<&GetComponent<R>>("GetComponent")
      .template Method<&GetComponentByIndex<R>>("GetComponent")
      .template Method<&SetActive<R>>("SetActive");
}

void KillTween(ext::tween::Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }
void AppendTween(ext::tween::Sequence& s, std::shared_ptr<ext::tween::Tween> t) { s.Append(std::move(t)); }

void RegisterTweenTypes(lbind::Module& global) {
  global.Class<ext::tween::Tween>("Tween")
      .Method<&KillTween>("Kill")
      .Method<&ext::tween::Tween::IsActive>("IsActive")
      .Method<&ext::tween::Tween::IsComplete>("IsComplete");
  global.Class<ext::tween::Sequence>("Sequence")
      .Base<ext::tween::Tween>()
      .Method<&AppendTween>("Append");
  global.Class<quarl::SpringPanel>("SpringPanel");
  global.Class<quarl::TweenPosition>("TweenPosition");
  global.Class<quarl::TweenRotation>("TweenRotation");
  global.Class<quarl::TweenScale>("TweenScale");
  global.Class<TweenPositionExt>("TweenPositionExt")
      .Static<&TweenPositionExt::SetTweenPosFromAndTo>("SetTweenPosFromAndTo")
      .Static<&TweenPositionExt::SetTweenPosFrom>("SetTweenPosFrom")
      .Static<&TweenPositionExt::SetTweenPosTo>("SetTweenPosTo");
  global.Class<TweenRotationExt>("TweenRotationExt")
      .Static<&TweenRotationExt::SetTweenRotationFromAndTo>("SetTweenRotationFromAndTo")
      .Static<&TweenRotationExt::SetTweenRotationFrom>("SetTweenRotationFrom")
      .Static<&TweenRotationExt::SetTweenRotationTo>("SetTweenRotationTo");
  global.Class<TweenScaleExt>("TweenScaleExt")
      .Static<&TweenScaleExt::SetTweenScaleFromAndTo>("SetTweenScaleFromAndTo")
      .Static<&TweenScaleExt::SetTweenScaleFrom>("SetTweenScaleFrom")
      .Static<&TweenScaleExt::SetTweenScaleTo>("SetTweenScaleTo");
}

}  // namespace

void RegisterTransformExt(lbind::State& state) {
  lbind::Module global = state.Global();
  if (!lbind::detail::FindClass(state, lbind::detail::TypeSlot<kiln::Vector3>())) lbind::RegisterValueTypes(global);
  auto transform = global.Class<kiln::Transform>("Transform");
  AddCommon(transform);
  AddComponentAccess(transform);
  transform
      .Method<static_cast<kiln::Vector3 (*)(const kiln::Transform&, const kiln::Vector3&)>(
          &TransformExt::InverseTransformPoint)>("InverseTransformPoint")
      .Method<&TransformExt::AddPosition>("AddPosition")
      .Method<&TransformExt::MulScale>("MulScale")
      .Method<&TransformExt::SetForward>("SetForward")
      .Method<&TransformTweenExt::DOLocalMoveXYZ>("DOLocalMoveXYZ")
      .Method<&TransformTweenExt::DOLocalRotateXYZ>("DOLocalRotateXYZ")
      .Method<&TransformTweenExt::DOLocalJumpXYZ>("DOLocalJumpXYZ")
      .Method<&TransformTweenExt::DOScaleXYZ>("DOScaleXYZ");
  auto component = global.Class<kiln::Component>("Component");
  AddCommon(component);
  AddComponentAccess(component);
  RegisterTweenTypes(global);
  auto game_object = global.Class<kiln::GameObject>("GameObject");
  AddCommon(game_object);
  game_object.Method<&TransformTweenExt::SpringPanelBegin>("SpringPanelBegin");
  global.Class<InputStaticExt>("InputStaticExt")
      .Static<&InputStaticExt::GetAxis>("GetAxis")
      .Static<&InputStaticExt::GetMouseScrollWheelAxis>("GetMouseScrollWheelAxis");
}

}  // namespace vorn
