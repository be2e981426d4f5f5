#pragma once
// An engine made current with the bridge on its scene object and the native
// activity at hand, and helpers that build a screen's controls in code, as
// its template would; the screens are made directly, not through the
// screen manager.

#include <string>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "platform/sdk_fixture.h"
#include "quarl/quarl_types.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"

namespace vorn_test {

class BridgeScreenFixture : public SdkFixture {
 protected:
  BridgeScreenFixture() : sdk(MakeBridge()) {
    engine.MakeCurrent();
    quarl::RegisterQuarlTypes(engine.types());  // copies of templates carry their widgets
  }

  kiln::GameObject& Child(kiln::GameObject& parent, const std::string& name) {
    kiln::GameObject& go = engine.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    return go;
  }
  template <class T>
  T& Control(kiln::GameObject& parent, const std::string& name) {
    return Child(parent, name).AddComponent<T>();
  }
  quarl::UILabel& Label(kiln::GameObject& parent, const std::string& name) {
    return Control<quarl::UILabel>(parent, name);
  }
  kiln::GameObject& Named(const std::string& name) { return engine.CreateGameObject(name); }

  vorn::VornSDK& sdk;
};

}  // namespace vorn_test
