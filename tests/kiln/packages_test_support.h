/*
 * Carries a speed and a texture reference between JSON and a live component, counts its Awake
 * calls, and registers the type per engine.
 */
#pragma once
// A component with authored properties, for templates and scenes.

#include <nlohmann/json.hpp>

#include "kiln/assets/authored_component.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"

namespace packages_fixture {

class Spinner : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  float speed = 0;
  kiln::Ref<kiln::Texture2D> texture;
  int awakes = 0;

  // A missing speed becomes 0, while a missing texture key keeps the current reference; a resolved
  // object of another type casts to null.
  void ReadProperties(const nlohmann::json& p) override {
    speed = p.value("speed", 0.0f);
    if (p.contains("texture")) texture = dynamic_cast<kiln::Texture2D*>(kiln::ResolveObjectRef(engine(), p["texture"]));
  }
  nlohmann::json WriteProperties() const override {
    return {{"speed", speed}, {"texture", kiln::ObjectRef(texture.get())}};
  }

 protected:
  void Awake() override { ++awakes; }
};

inline void RegisterSpinner(kiln::Engine& engine) { engine.types().Register<Spinner>("Spinner"); }

}  // namespace packages_fixture
