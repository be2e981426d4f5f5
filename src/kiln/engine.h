#pragma once
// One engine: every object, scene, clock and service of a running game.
// Nothing lives outside it, so two engines in one process never see each
// other. Main thread only, except post(), SendMessage() and debug().
//
// Frame order of step(dt):
//   posted work, pending scene loads, Start of new behaviours,
//   0..n fixed steps (FixedUpdate, physics hook, fixed-step waits),
//   Start of behaviours enabled during the fixed steps, Update,
//   async operations, routines and frame waits, LateUpdate, render hook,
//   end-of-frame waits, deferred destroys, end hook.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/application.h"
#include "kiln/async_operation.h"
#include "kiln/behaviour.h"
#include "kiln/debug.h"
#include "kiln/file_system.h"
#include "kiln/frame_phase_list.h"
#include "kiln/game_object.h"
#include "kiln/guarded_call.h"
#include "kiln/input.h"
#include "kiln/instances.h"
#include "kiln/player_prefs.h"
#include "kiln/routine_scheduler.h"
#include "kiln/scene_manager.h"
#include "kiln/screen.h"
#include "kiln/system_info.h"
#include "kiln/time.h"
#include "kiln/transform.h"
#include "kiln/type_registry.h"
#include "kiln/wait_scheduler.h"

namespace kiln {

enum class FramePhase {
  FrameStart,   // after posted work and scene loads, before any Start
  PhysicsStep,  // inside each fixed step, after FixedUpdate
  PostUpdate,   // after Update, before async operations and routines
  Render,       // after LateUpdate
  FrameEnd,     // after deferred destroys
};

struct EngineOptions {
  PlatformProfile platform = PlatformProfile::Android;
};

class Engine {
 public:
  Engine() : Engine(EngineOptions{}) {}
  explicit Engine(EngineOptions options);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Destroys every object (OnDisable, OnDestroy) and saves the preferences.
  ~Engine();

  // The engine of the calling thread: the most recently constructed one
  // still alive, unless MakeCurrent chose another. Null on other threads;
  // code that cannot work without one calls CurrentEngine() instead.
  static Engine* Current();
  void MakeCurrent();

  // --- the frame loop --------------------------------------------------------
  void step(double dt);
  // Any thread: runs `fn` on the main thread at the start of the next frame.
  void post(std::function<void()> fn);
  // Any thread: delivers `text` to the `method` handlers of the active object
  // named `object_name`, on the main thread at the start of the next frame.
  void SendMessage(std::string object_name, std::string method, std::string text);

  using HookId = uint64_t;
  HookId AddFrameHook(FramePhase phase, std::function<void()> fn);
  void RemoveFrameHook(HookId id);

  // --- application events, delivered to every live behaviour ----------------
  void Pause(bool paused);
  void Focus(bool focused);
  // Delivers OnApplicationQuit (once) and asks the host to stop.
  void Quit();
  bool quitting() const { return quit_delivered_; }

  // --- objects -----------------------------------------------------------------
  // In the active scene (or the scene being built), as a root.
  GameObject& CreateGameObject(std::string name = "GameObject");
  // A plain object (an asset); owned by the engine until destroyed.
  template <class T, class... Args>
  T& CreateObject(std::string name, Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *object;
    Register(std::move(object), std::move(name));
    return ref;
  }
  // Deferred to the end of the frame (or `delay` seconds of game time later).
  void Destroy(Object* object, float delay = 0);
  void DestroyImmediate(Object* object);
  // As DestroyImmediate (handles read null at once), but the memory stays
  // until the end of the frame: for objects whose own code may still be
  // running further up the stack.
  void DestroyImmediateFreeAtFrameEnd(Object* object);
  void DontDestroyOnLoad(Object* object);
  Object* FindObjectFromInstanceID(int32_t id) const;
  // Active objects only. A name, or a path "a/b" from a root ("/a/b" too).
  GameObject* Find(std::string_view name_or_path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](Object& o) {
      if (auto* t = dynamic_cast<T*>(&o)) {
        if (auto* c = dynamic_cast<Component*>(&o);
            c && !include_inactive && !c->gameObject().activeInHierarchy())
          return;
        out.push_back(t);
      }
    });
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    auto all = FindObjectsOfType<T>(include_inactive);
    return all.empty() ? nullptr : all.front();
  }
  size_t object_count() const { return objects_.size(); }
  // How many objects have been destroyed so far: raw pointers taken from
  // handles stay good while it does not move.
  uint64_t destroyed_count() const { return destroyed_count_; }

  // Calls user code of `target` as the frame loop calls its callbacks:
  // what the call destroys stays allocated until the outermost such call
  // returns, and what it throws is logged as "<Type>.<what>: ...".
  template <class Fn>
  void Dispatch(const Object& target, const char* what, Fn&& fn);

  // --- services ----------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Debug& debug() { return debug_; }
  FileSystem& files() { return files_; }
  PlayerPrefs& prefs() { return prefs_; }
  Application& application() { return application_; }
  Screen& screen() { return screen_; }
  Input& input() { return input_; }
  SystemInfo& systemInfo() { return system_info_; }
  SceneManager& scenes() { return scenes_; }
  TypeRegistry& types() { return types_; }
  RoutineScheduler& routines() { return routines_; }
  WaitScheduler& waits() { return waits_; }
  AsyncRunner& async() { return async_; }
  Instances& instances() { return instances_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;
  friend class SceneManager;

  void Register(std::unique_ptr<Object> object, std::string name);
  Component& AttachComponent(GameObject& go, std::unique_ptr<Component> component);
  void ForEachObject(const std::function<void(Object&)>& fn) const;

  // Lifecycle.
  void RefreshActive(GameObject& go);
  void ActivateBehaviour(Behaviour& b);
  void DeactivateBehaviour(Behaviour& b);
  void SetBehaviourEnabled(Behaviour& b, bool enabled);
  void RunPendingStarts();
  // Phase lists hold started behaviours only, so the loop need not check.
  void AddToPhaseLists(Behaviour& b);
  // The behaviour has no such phase: it leaves that list for good.
  void DropUnusedPhase(Behaviour& b, uint8_t phase_bit);
  template <class Fn>
  void RunPhase(FramePhaseList& list, const char* what, Fn&& call);
  std::string CallbackName(const Object& target, const char* what) const;
  void RunHooks(FramePhase phase);
  void BroadcastToBehaviours(const char* what, const std::function<void(Behaviour&)>& fn);

  // Destruction.
  void DestroyNow(Object& object);
  void DestroyGameObject(GameObject& go);
  void DestroyComponent(Component& c);
  void Kill(Object& object);
  void RunDeferredDestroys();
  void FreeGraveyard();
  void FreeFrameGraveyard();
  void DestroyAll();

  // Hierarchy bookkeeping (also used by Transform and SceneManager).
  void AddRoot(GameObject& go, Scene& scene);
  void RemoveRoot(GameObject& go);
  void MoveToScene(GameObject& root, Scene& scene);

  EngineOptions options_;
  Engine* previous_current_ = nullptr;
  Time time_;
  Debug debug_;
  FileSystem files_;
  PlayerPrefs prefs_{files_, debug_};
  Application application_;
  Screen screen_;
  Input input_;
  SystemInfo system_info_;
  TypeRegistry types_;
  WaitScheduler waits_{time_};
  RoutineScheduler routines_{waits_, debug_};
  AsyncRunner async_;
  SceneManager scenes_{*this};

  int32_t next_id_ = 1;
  uint64_t destroyed_count_ = 0;
  std::unordered_map<int32_t, std::unique_ptr<Object>> objects_;
  std::vector<std::unique_ptr<Object>> graveyard_;  // freed at a safe point
  std::vector<std::unique_ptr<Object>> frame_graveyard_;  // freed at the end of the frame
  int dispatch_depth_ = 0;

  FramePhaseList fixed_list_{0};
  FramePhaseList update_list_{1};
  FramePhaseList late_list_{2};
  std::vector<Ref<Behaviour>> pending_start_;

  struct DeferredDestroy {
    Ref<Object> object;
    double at;  // game time
  };
  std::vector<DeferredDestroy> deferred_destroys_;

  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  HookId next_hook_ = 1;

  std::mutex posted_mutex_;  // guards posted_
  std::vector<std::function<void()>> posted_;

  bool quit_delivered_ = false;
  bool shut_down_ = false;

  // Last, so everything above is still valid while instances are destroyed.
  Instances instances_;
};

// Misuse: code that needs an engine ran on a thread without one.
class NoCurrentEngine : public std::logic_error {
 public:
  NoCurrentEngine() : std::logic_error("no current engine") {}
};

// Engine::Current(), or NoCurrentEngine when there is none.
Engine& CurrentEngine();

template <class Fn>
inline void Engine::Dispatch(const Object& target, const char* what, Fn&& fn) {
  GuardedCall(dispatch_depth_, debug_, [&] { return CallbackName(target, what); }, fn);
}

template <class Fn>
inline void Engine::RunPhase(FramePhaseList& list, const char* what, Fn&& call) {
  // One depth count for the whole phase (nothing destroyed in it is freed
  // before it ends), not one per behaviour: this loop is the frame's cost,
  // so it reads nothing back after a call (an unused phase removes itself).
  DepthCount phase(dispatch_depth_);
  list.ForEach([&](Behaviour& b) {
    CallCatching(debug_, [&] { return CallbackName(b, what); }, [&] { call(b); });
  });
}

}  // namespace kiln
