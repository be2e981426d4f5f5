/*
 * Drives the frame loop and keeps the object table, the searches over it and the root lists of
 * scenes. step() moves the clocks first, then runs posted work, behaviours, waits and hooks in a
 * fixed order. User code is called through GuardedCall, Dispatch or RunPhase, which share
 * dispatch_depth_, so what a callback destroys is not freed while that callback is still running.
 * Objects enter through Register, whose ids also decide which match a search returns first.
 */
#include "kiln/engine.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

namespace kiln {
namespace {
thread_local Engine* current_engine = nullptr;
}

Engine::Engine(EngineOptions options) : options_(options), application_(options.platform) {
  // Remembered so that the destructor can hand the thread back to the engine that was current
  // before this one.
  previous_current_ = current_engine;
  current_engine = this;
}

Engine::~Engine() {
  // OnDisable and OnDestroy may still change preferences, so this comes before the dirty check.
  DestroyAll();
  if (prefs_.dirty()) prefs_.Save();
  instances_.Clear();
  if (current_engine == this) current_engine = previous_current_;
}

Engine* Engine::Current() { return current_engine; }

Engine& CurrentEngine() {
  if (!current_engine) throw NoCurrentEngine();
  return *current_engine;
}

void Engine::MakeCurrent() { current_engine = this; }

// --- frame loop ---------------------------------------------------------------

void Engine::post(std::function<void()> fn) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(fn));
}

void Engine::SendMessage(std::string object_name, std::string method, std::string text) {
  // The strings are moved into the closure because it outlives this call. The object is looked up
  // only when the closure runs, so one created in the meantime is found.
  post([this, object_name = std::move(object_name), method = std::move(method),
        text = std::move(text)] {
    GameObject* go = Find(object_name);
    if (!go) {
      debug_.LogWarning(fmt::format("SendMessage: object {} not found!", object_name));
      return;
    }
    if (!go->DeliverMessage(method, text))
      debug_.LogWarning(fmt::format("SendMessage {} has no receiver!", method));
  });
}

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  hooks_.push_back({next_hook_, phase, std::move(fn)});
  return next_hook_++;
}

void Engine::RemoveFrameHook(HookId id) {
  // Only the function is cleared. RunHooks may be walking hooks_ by index, so erasing here would
  // shift entries under it; it erases the empty ones after its loop.
  for (auto& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
  // The count is fixed before the loop, so a hook added by another hook waits for the next run of
  // its phase.
  const size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    auto fn = hooks_[i].fn;  // the hook may add or remove hooks
    GuardedCall(dispatch_depth_, debug_, [] { return "frame hook"; }, fn);
  }
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Engine::step(double dt) {
  if (dt < 0) dt = 0;
  ++time_.frame_count_;
  time_.unscaled_delta_time_ = dt;
  time_.unscaled_time_ += dt;
  time_.realtime_ += dt;
  // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a dt of 0.5 gives
  // 0.2 of game time, while the unscaled clocks advance by the full 0.5.
  time_.delta_time_ = std::min(dt, time_.maximum_delta_time_) * time_.time_scale_;
  time_.time_ += time_.delta_time_;
  waits_.BeginFrame();
  async_.BeginFrame();
  input_.NewFrame(time_.deltaTime());

  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(posted_mutex_);
    // Swapped out so that the lock is not held while the work runs. A function may call post()
    // itself, and what it posts waits for the next frame.
    posted.swap(posted_);
  }
  for (auto& fn : posted) GuardedCall(dispatch_depth_, debug_, [] { return "posted work"; }, fn);
  scenes_.ApplyPendingLoads();
  RunHooks(FramePhase::FrameStart);
  RunPendingStarts();

  time_.fixed_accumulator_ += time_.delta_time_;
  int fixed_steps = 0;
  // Whole steps are taken and the remainder is carried over: with a step of 0.02 and 0.05
  // accumulated, two steps run and 0.01 stays for the next frame. The slack lets a step run when
  // rounding leaves the sum just short.
  while (time_.fixed_accumulator_ + Time::kSlack >= time_.fixed_delta_time_) {
    if (fixed_steps == time_.max_fixed_steps_) {
      time_.fixed_accumulator_ = 0;  // drop the backlog rather than spiral
      break;
    }
    time_.fixed_accumulator_ -= time_.fixed_delta_time_;
    time_.fixed_time_ += time_.fixed_delta_time_;
    time_.in_fixed_step_ = true;
    RunPhase(fixed_list_, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    RunHooks(FramePhase::PhysicsStep);
    waits_.RunFixedStep();
    time_.in_fixed_step_ = false;
    ++fixed_steps;
  }
  RunPendingStarts();

  RunPhase(update_list_, "Update", [](Behaviour& b) { b.Update(); });
  RunHooks(FramePhase::PostUpdate);
  async_.Tick();
  waits_.RunFramePhase();
  RunPhase(late_list_, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
  RunHooks(FramePhase::Render);
  waits_.RunEndOfFrame();
  RunDeferredDestroys();
  RunHooks(FramePhase::FrameEnd);
  // Comes last, when none of this frame's callbacks is still on the stack.
  FreeFrameGraveyard();
}

std::string Engine::CallbackName(const Object& target, const char* what) const {
  return fmt::format("{}.{}", types_.NameOf(target), what);
}

void Engine::RunPendingStarts() {
  while (!pending_start_.empty()) {
    // The batch is moved out because a Start may enable other behaviours, which appends to
    // pending_start_ during this loop.
    auto pending = std::move(pending_start_);
    pending_start_.clear();
    for (auto& ref : pending) {
      Behaviour* b = ref.get();
      // The entry may be stale. A behaviour enabled, disabled and enabled again before its Start
      // is queued twice, and the second entry stops here. One that is disabled now is queued again
      // by ActivateBehaviour when it is next enabled.
      if (!b || b->started_ || !b->active_enabled_) continue;
      // Set before the call, so a Start that throws is not run a second time.
      b->started_ = true;
      Dispatch(*b, "Start", [b] { b->Start(); });
      // Start may have destroyed or disabled the behaviour, so its state is read again before it
      // joins the lists.
      if (ref.get() && b->active_enabled_ && !b->destroying_) AddToPhaseLists(*b);
    }
    // Behaviours enabled by a Start also start before this frame's updates.
  }
}

// --- application events ------------------------------------------------------------

void Engine::BroadcastToBehaviours(const char* what, const std::function<void(Behaviour&)>& fn) {
  // Only what has woken on an active object hears application events.
  std::vector<Ref<Behaviour>> all;
  for (auto* b : FindObjectsOfType<Behaviour>())
    if (b->awoken_) all.emplace_back(b);
  // A callback may destroy behaviours further down the list; their refs then read null and are
  // skipped.
  for (auto& ref : all)
    if (Behaviour* b = ref.get()) Dispatch(*b, what, [&] { fn(*b); });
  // When called from inside another callback, the dead must stay allocated until that callback has
  // returned.
  if (dispatch_depth_ == 0) FreeGraveyard();
}

void Engine::Pause(bool paused) {
  BroadcastToBehaviours("OnApplicationPause", [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::Focus(bool focused) {
  // Set before the broadcast, so callbacks that read it see the new state.
  application_.isFocused = focused;
  BroadcastToBehaviours("OnApplicationFocus", [focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Engine::Quit() {
  application_.Quit();
  if (quit_delivered_) return;
  // Set before the broadcast, so a Quit() called from OnApplicationQuit does not deliver the event
  // again.
  quit_delivered_ = true;
  BroadcastToBehaviours("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
}

// --- objects -------------------------------------------------------------------------

void Engine::Register(std::unique_ptr<Object> object, std::string name) {
  // Ids count up from 1 and are not reused, so an old id cannot come to mean a newer object.
  // Running out throws instead of overflowing.
  if (next_id_ == INT32_MAX) throw std::runtime_error("engine: instance ids exhausted");
  object->engine_ = this;
  object->id_ = next_id_++;
  object->name_ = std::move(name);
  objects_.emplace(object->id_, std::move(object));
}

// Copies and sorts the pointers of all live objects on each call, which makes searches costly in a
// large game. Objects that `fn` creates are not visited, and `fn` must not cause any to be freed.
void Engine::ForEachObject(const std::function<void(Object&)>& fn) const {
  // Instance-id order, so searches are deterministic.
  std::vector<Object*> all;
  all.reserve(objects_.size());
  for (auto& [id, o] : objects_)
    if (o->alive()) all.push_back(o.get());
  std::sort(all.begin(), all.end(),
            [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  for (Object* o : all) fn(*o);
}

GameObject& Engine::CreateGameObject(std::string name) {
  auto owned = std::make_unique<GameObject>();
  GameObject& go = *owned;
  Register(std::move(owned), std::move(name));
  auto transform = std::make_unique<Transform>();
  go.transform_ = transform.get();
  AttachComponent(go, std::move(transform));
  // A scene under construction takes precedence, so objects made while it loads join it and not
  // the active scene.
  Scene* scene = scenes_.building() ? scenes_.building() : &scenes_.GetActiveScene();
  AddRoot(go, *scene);
  return go;
}

Component& Engine::AttachComponent(GameObject& go, std::unique_ptr<Component> component) {
  Component& c = *component;
  c.game_object_ = &go;
  Register(std::move(component), go.name());
  go.components_.push_back(&c);
  // Comes last because Awake and OnEnable run inside this call, and by then the component must be
  // registered and listed on its object.
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && go.active_in_hierarchy_) ActivateBehaviour(*b);
  return c;
}

Object* Engine::FindObjectFromInstanceID(int32_t id) const {
  auto it = objects_.find(id);
  return it != objects_.end() && it->second->alive() ? it->second.get() : nullptr;
}

GameObject* Engine::Find(std::string_view name_or_path) const {
  if (name_or_path.empty()) return nullptr;
  std::string_view path = name_or_path;
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view root_name = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // A plain "door" matches an active object at any depth, but "/door" matches only a root.
  // "house/door" splits into root_name "house" and rest "door".
  bool rooted = name_or_path.front() == '/' || slash != std::string_view::npos;
  GameObject* found = nullptr;
  ForEachObject([&](Object& o) {
    if (found) return;
    auto* go = dynamic_cast<GameObject*>(&o);
    if (!go || !go->activeInHierarchy() || go->name() != root_name) return;
    if (!rooted) {
      found = go;
      return;
    }
    if (go->transform().parent()) return;
    if (rest.empty()) {
      found = go;
      return;
    }
    // If this root has no such active descendant, the search goes on to the next root of the same
    // name.
    if (Transform* t = go->transform().Find(rest); t && t->gameObject().activeInHierarchy())
      found = &t->gameObject();
  });
  return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](Object& o) {
    auto* go = dynamic_cast<GameObject*>(&o);
    if (go && go->activeInHierarchy() && go->CompareTag(tag)) out.push_back(go);
  });
  return out;
}

// --- scenes and hierarchy --------------------------------------------------------------

void Engine::AddRoot(GameObject& go, Scene& scene) {
  go.scene_ = &scene;
  scene.roots_.push_back(&go);
  // Only the root is listed in the scene, but each descendant keeps its own scene pointer, so the
  // whole subtree is updated.
  std::vector<Transform*> stack(go.transform().children().begin(), go.transform().children().end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().scene_ = &scene;
    stack.insert(stack.end(), t->children().begin(), t->children().end());
  }
}

void Engine::RemoveRoot(GameObject& go) {
  if (go.scene_) std::erase(go.scene_->roots_, &go);
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
  if (root.transform().parent() || root.scene_ == &scene) return;
  // Must precede AddRoot, which overwrites the scene_ that RemoveRoot uses to find the old list.
  RemoveRoot(root);
  AddRoot(root, scene);
}

void Engine::DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (auto* c = dynamic_cast<Component*>(object)) go = &c->gameObject();
  if (!go || !go->alive()) return;
  if (go->transform().parent()) {
    debug_.LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  MoveToScene(*go, scenes_.dont_destroy_scene());
}

}  // namespace kiln
