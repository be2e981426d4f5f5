#pragma once
// How the toolkit calls the client layer: one small interface per engine,
// doing nothing until the client sets its own. Main thread.

#include <memory>
#include <string>
#include <string_view>

#include "quarl/ui_keyboard.h"

namespace kiln {
class AudioClip;
class Engine;
class GameObject;
}  // namespace kiln

namespace quarl {

class UIWidget;

// What a script set directly on a widget.
enum class PictureKind : int { SpriteName = 0, MainTexture = 1, Material = 2 };

class UIHooks {
 public:
  virtual ~UIHooks() = default;
  // A widget's sprite name, main texture or material was set: a load still
  // pending for that widget and kind must not apply over it.
  virtual void OnPictureSet(UIWidget& /*widget*/, PictureKind /*kind*/) {}
  // A widget is being destroyed (what it holds may be given back).
  virtual void OnWidgetDestroyed(UIWidget& /*widget*/) {}
  // Before the click handlers of `clicked` run.
  virtual void BeforeClick(kiln::GameObject& /*clicked*/) {}
  // A UI sound to play; volume already scaled by the sound settings.
  virtual void PlaySound(kiln::AudioClip& /*clip*/, float /*volume*/, float /*pitch*/) {}
  // The stencil variant of a shader for draw calls of stencilled widgets;
  // empty to keep the shader.
  virtual std::string ReplacementShader(std::string_view /*shader*/) { return {}; }
  // The software keyboard for a field taking focus; null where there is
  // none (typed text then comes from the engine's input). By default the
  // engine's keyboard provider's, if one is set.
  virtual UIKeyboard* OpenKeyboard(const KeyboardRequest& request);
};

// Where the software keyboard comes from, apart from the other hooks (the
// layer that has one is not the layer that sets the hooks).
class KeyboardProvider {
 public:
  virtual ~KeyboardProvider() = default;
  virtual UIKeyboard* Open(const KeyboardRequest& request) = 0;
};
void SetKeyboardProvider(kiln::Engine& engine, std::unique_ptr<KeyboardProvider> provider);

// The engine's hooks (the do-nothing set until one is given).
UIHooks& Hooks(kiln::Engine& engine);
void SetHooks(kiln::Engine& engine, std::unique_ptr<UIHooks> hooks);

}  // namespace quarl
