/*
 * Stores the start-up steps and the calls into higher layers, and runs them so that one failure is
 * logged instead of ending the sequence. Steps, screen calls and the Lua start go through Guarded,
 * which catches whatever they throw. GuardedScreen adds a run-once wrapper around the completion
 * callback, so the sequence also moves on when a screen throws.
 */
#include "core/service_registry.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Keeps the stored pointers from ever being null, which the accessors rely on when they
// dereference without a check.
template <class T>
std::unique_ptr<T> OrDefault(std::unique_ptr<T> calls) {
  return calls ? std::move(calls) : std::make_unique<T>();
}

}  // namespace

ServiceRegistry::ServiceRegistry()
    : bridge_(std::make_unique<BridgeCalls>()),
      lua_host_(std::make_unique<LuaHostCalls>()),
      screens_(std::make_unique<ScreenCalls>()),
      resources_(std::make_unique<ResourceCalls>()),
      sound_(std::make_unique<SoundCalls>()),
      fonts_(std::make_unique<FontCalls>()) {}

ServiceRegistry& ServiceRegistry::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("ServiceRegistry needs a current engine");
  return engine->instances().GetOrCreate<ServiceRegistry>();
}

void ServiceRegistry::SetReset(ResetSlot slot, Step step) {
  // at() throws std::out_of_range for kCount, which is 13 here. A later call for the same slot
  // replaces the earlier step.
  resets_.at(static_cast<size_t>(slot)) = std::move(step);
}
void ServiceRegistry::SetRun(RunSlot slot, Step step) { runs_.at(static_cast<size_t>(slot)) = std::move(step); }

// The previous object is destroyed here, so a reference kept from bridge() must not be used
// afterwards.
void ServiceRegistry::SetBridge(std::unique_ptr<BridgeCalls> calls) { bridge_ = OrDefault(std::move(calls)); }
void ServiceRegistry::SetLuaHost(std::unique_ptr<LuaHostCalls> calls) { lua_host_ = OrDefault(std::move(calls)); }
void ServiceRegistry::SetScreens(std::unique_ptr<ScreenCalls> calls) { screens_ = OrDefault(std::move(calls)); }
void ServiceRegistry::SetResources(std::unique_ptr<ResourceCalls> calls) {
  resources_ = OrDefault(std::move(calls));
}
void ServiceRegistry::SetSound(std::unique_ptr<SoundCalls> calls) { sound_ = OrDefault(std::move(calls)); }
void ServiceRegistry::SetFonts(std::unique_ptr<FontCalls> calls) { fonts_ = OrDefault(std::move(calls)); }

void ServiceRegistry::Guarded(std::string_view name, const Step& step) {
  if (!step) return LogNotProvided(name);
  // Each service handles its own failures; one that escapes must not stop
  // the services after it.
  try {
    step();
  } catch (const std::exception& e) {
    VornLog::Error("ServiceRegistry", "{0} failed: {1}", name, e.what());
  } catch (...) {
    VornLog::Error("ServiceRegistry", "{0} failed: unknown exception", name);
  }
}

void ServiceRegistry::GuardedScreen(std::string_view name, void (ScreenCalls::*show)(Done), Done done) {
  // The flag is shared because passing the callback to the screen copies it, and the copies must
  // agree on whether it has run.
  auto taken = std::make_shared<bool>(false);
  Done once = [taken, done = std::move(done)] {
    if (std::exchange(*taken, true)) return;
    done();
  };
  // Guarded reports nothing back, so this is cleared only once the screen call has returned
  // normally. If a screen calls its callback and then throws, the flag is already set and the
  // second call below does nothing.
  bool failed = true;
  Guarded(name, [&] {
    (screens_.get()->*show)(once);
    failed = false;
  });
  if (failed) once();
}

void ServiceRegistry::RunReset(ResetSlot slot) { Guarded(NameOf(slot), resets_.at(static_cast<size_t>(slot))); }
void ServiceRegistry::RunRun(RunSlot slot) { Guarded(NameOf(slot), runs_.at(static_cast<size_t>(slot))); }
void ServiceRegistry::ShowSplash(Done done) {
  GuardedScreen(ScreenCalls::kShowSplash, &ScreenCalls::ShowSplash, std::move(done));
}
void ServiceRegistry::ShowKoInform(Done done) {
  GuardedScreen(ScreenCalls::kShowKoInform, &ScreenCalls::ShowKoInform, std::move(done));
}
void ServiceRegistry::ShowLoading() {
  Guarded(ScreenCalls::kShowLoading, [this] { screens_->ShowLoading(); });
}
void ServiceRegistry::CloseAll() {
  Guarded(ScreenCalls::kCloseAll, [this] { screens_->CloseAll(); });
}
void ServiceRegistry::StartLua() {
  Guarded(LuaHostCalls::kStartInit, [this] { lua_host_->StartInit(); });
}

}  // namespace vorn
