/*
 * Static helpers that manage scenes, set a few rendering values and ask the 3D and 2D physics what
 * lies where. They use the engine that is current at the time of the call, and nothing is kept
 * here between calls. The single-hit 3D ray queries all pass through FirstHit and differ only in
 * which part of that one hit they hand back. A miss comes back as null, an empty optional or
 * default values, not as an error.
 */
#include <utility>

#include "kiln/assets/shader.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/math/color.h"
#include "kiln/physics.h"
#include "kiln/physics_2d.h"
#include "kiln/physics_events.h"
#include "kiln/rendering.h"
#include "kiln/scene_manager.h"
#include "kiln/transform.h"
#include "res/scene_utils.h"

namespace vorn {
namespace {

// Looked up anew on each call, so the helpers follow a change of the current engine.
kiln::SceneManager& Scenes() { return kiln::CurrentEngine().scenes(); }

std::optional<kiln::RaycastHit> FirstHit(const kiln::Ray& ray) { return kiln::Physics::Raycast(kiln::CurrentEngine(), ray); }

// Component form for callers without a Ray; the direction is passed on as given, with no
// normalising here.
std::optional<kiln::RaycastHit> FirstHit(float ox, float oy, float oz, float dx, float dy, float dz) {
  return FirstHit(kiln::Ray({ox, oy, oz}, {dx, dy, dz}));
}

// Null means either no hit or a hit whose collider reference is empty, so callers need only one
// test before they use the object.
kiln::GameObject* HitObject(const std::optional<kiln::RaycastHit>& hit) {
  if (!hit || !hit->collider) return nullptr;
  return &hit->collider->gameObject();
}

void Write(const kiln::Vector3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

}  // namespace

kiln::Scene* SceneUtils::CreateScene(const std::string& sceneName) { return &Scenes().CreateScene(sceneName); }

// A null scene gives false before the scene manager is reached, since that takes a reference.
bool SceneUtils::SetActiveScene(kiln::Scene* scene) { return scene && Scenes().SetActiveScene(*scene); }

kiln::Scene* SceneUtils::GetSceneByName(const std::string& sceneName) { return Scenes().GetSceneByName(sceneName); }

int SceneUtils::GetSceneCount() { return Scenes().sceneCount(); }

kiln::Scene* SceneUtils::GetSceneAt(int index) { return Scenes().GetSceneAt(index); }

void SceneUtils::MoveGameObjectToScene(kiln::GameObject* go, kiln::Scene* scene) {
  // Only a living root object moves, and only into a loaded scene; any other request is ignored
  // without a report. An object with a parent is refused, so a child is not split from its
  // hierarchy by this call.
  if (!go || !go->alive() || go->transform().parent() || !scene || !scene->isLoaded()) return;
  Scenes().MoveGameObjectToScene(*go, *scene);
}

void SceneUtils::MoveGameObjectToScene(kiln::GameObject* go, const std::string& sceneName) {
  kiln::Scene* scene = Scenes().GetSceneByName(sceneName);
  // The pointer overload still checks the object itself. An unknown scene name gives null here,
  // and nothing moves.
  if (scene && scene->isLoaded()) MoveGameObjectToScene(go, scene);
}

bool SceneUtils::HasLoadedScene(const std::string& sceneName) {
  kiln::Scene* scene = Scenes().GetSceneByName(sceneName);
  return scene && scene->IsValid() && scene->isLoaded();
}

void SceneUtils::SetGlobalShadowColor(float r, float g, float b, float a) {
  kiln::Shader::SetGlobalColor(kiln::CurrentEngine(), "_ShadowColor", kiln::Color(r, g, b, a));
}

void SceneUtils::SetLightProbeEnable(kiln::GameObject* go, bool enable) {
  if (!go || !go->alive()) return;
  // A renderer that is disabled at this moment is skipped and keeps its old setting. Enabling it
  // later does not apply the change; the call has to be made again.
  for (kiln::SkinnedMeshRenderer* renderer : go->GetComponentsInChildren<kiln::SkinnedMeshRenderer>(false))
    if (renderer->enabled)
      renderer->lightProbeUsage = enable ? kiln::LightProbeUsage::BlendProbes : kiln::LightProbeUsage::Off;
}

// The pipeline draws its shadows itself; kept for the scripts that call them.
void SceneUtils::SetGlobalShadowDirAndShader(float, float, float, bool) {}
void SceneUtils::SetGlobalShadowCameraEnable(bool) {}

kiln::Collider2D* SceneUtils::OverlapCircle(const kiln::Vector2& point, float radius) {
  return kiln::Physics2D::OverlapCircle(kiln::CurrentEngine(), point, radius);
}

std::vector<kiln::Collider2D*> SceneUtils::OverlapCircleAll(const kiln::Vector2& point, float radius) {
  return kiln::Physics2D::OverlapCircleAll(kiln::CurrentEngine(), point, radius);
}

std::vector<kiln::Collider2D*> SceneUtils::OverlapCircleAll(const kiln::Vector2& point, float radius, int layerMask) {
  return kiln::Physics2D::OverlapCircleAll(kiln::CurrentEngine(), point, radius, layerMask);
}

kiln::GameObject* SceneUtils::RayCastIn3D(const kiln::Ray& ray) { return HitObject(FirstHit(ray)); }

kiln::GameObject* SceneUtils::RayCastIn3DXYZ(float ox, float oy, float oz, float dx, float dy, float dz) {
  return HitObject(FirstHit(ox, oy, oz, dx, dy, dz));
}

// A miss is filled in with a default hit and carries no flag of its own. RayCastHitInfoPoint and
// RayCastHitInfoNormal return a bool that tells the two apart.
kiln::RaycastHit SceneUtils::RayCastHitInfo(const kiln::Ray& ray) { return FirstHit(ray).value_or(kiln::RaycastHit{}); }

// The outputs are written on a miss too, with a default vector, so old values do not survive the
// call. The result tells only whether there was a hit, not whether its collider is still there.
bool SceneUtils::RayCastHitInfoPoint(float ox, float oy, float oz, float dx, float dy, float dz, float& x, float& y,
                                     float& z) {
  auto hit = FirstHit(ox, oy, oz, dx, dy, dz);
  Write(hit ? hit->point : kiln::Vector3{}, x, y, z);
  return hit.has_value();
}

kiln::Collider* SceneUtils::RayCastHitInfoCollider(float ox, float oy, float oz, float dx, float dy, float dz) {
  auto hit = FirstHit(ox, oy, oz, dx, dy, dz);
  return hit ? hit->collider.get() : nullptr;
}

bool SceneUtils::RayCastHitInfoNormal(float ox, float oy, float oz, float dx, float dy, float dz, float& x, float& y,
                                      float& z) {
  auto hit = FirstHit(ox, oy, oz, dx, dy, dz);
  Write(hit ? hit->normal : kiln::Vector3{}, x, y, z);
  return hit.has_value();
}

// Point, normal and collider come from one cast, where the three separate queries would cast three
// times. Null can also mean a hit with an empty collider; the six outputs then hold that hit's
// values.
kiln::Collider* SceneUtils::RayCastHitInfos(float ox, float oy, float oz, float dx, float dy, float dz, float& px,
                                            float& py, float& pz, float& nx, float& ny, float& nz) {
  auto hit = FirstHit(ox, oy, oz, dx, dy, dz);
  Write(hit ? hit->point : kiln::Vector3{}, px, py, pz);
  Write(hit ? hit->normal : kiln::Vector3{}, nx, ny, nz);
  return hit ? hit->collider.get() : nullptr;
}

// The empty optional keeps "no object was hit" apart from an object whose name is an empty string.
std::optional<std::string> SceneUtils::RayCastHitInfoName(float ox, float oy, float oz, float dx, float dy, float dz) {
  if (kiln::GameObject* go = HitObject(FirstHit(ox, oy, oz, dx, dy, dz))) return go->name();
  return std::nullopt;
}

std::optional<std::string> SceneUtils::RayCastHitInfoParentName(float ox, float oy, float oz, float dx, float dy,
                                                                float dz) {
  kiln::GameObject* go = RayCastIn3DXYZ(ox, oy, oz, dx, dy, dz);
  // Two cases share the empty result: no object was hit, or the object hit is a root. A hit on
  // "Door" under "House" gives "House".
  if (!go || !go->transform().parent()) return std::nullopt;
  return go->transform().parent()->gameObject().name();
}

std::vector<kiln::Collider*> SceneUtils::RayCastHitInfoColliders(float ox, float oy, float oz, float dx, float dy,
                                                                 float dz) {
  std::vector<kiln::Collider*> colliders;
  // Colliders keep the order in which RaycastAll returns its hits. Hits with an empty collider are
  // dropped, so three hits with one empty give two entries, neither of them null.
  for (const kiln::RaycastHit& hit :
       kiln::Physics::RaycastAll(kiln::CurrentEngine(), kiln::Ray({ox, oy, oz}, {dx, dy, dz})))
    if (hit.collider) colliders.push_back(hit.collider.get());
  return colliders;
}

}  // namespace vorn
