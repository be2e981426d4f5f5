/*
 * Keeps one manager per engine and applies the font table for a language. The table object exists
 * only during SetupFontNames, which hands _font to it to be set.
 */
#include "ui/fonts_manager.h"

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "ui/language_fonts.h"
#include "ui/ui_resource_objects.h"

namespace vorn {

FontsManager& FontsManager::Instance() {
  kiln::Engine& engine = kiln::CurrentEngine();
  // Awake binds the component here and OnDestroy unbinds it, so a destroyed manager is not found
  // again.
  if (FontsManager* existing = engine.instances().Get<FontsManager>()) return *existing;
  kiln::GameObject& go = engine.CreateGameObject("FontsManager");
  engine.DontDestroyOnLoad(&go);
  return go.AddComponent<FontsManager>();
}

void FontsManager::Awake() { engine().instances().Bind(this); }
void FontsManager::OnDestroy() { engine().instances().Unbind(this); }

void FontsManager::SetupFontNames(std::string_view lang) {
  kiln::GameObject* table = UiResourceObjects::Of(engine()).AddGameObject(&transform(), kLanguageFontsPath);
  if (!table) {
    VornLog::Warning("FontsManager", fmt::format("cannot make {}; the fonts stay as they are", kLanguageFontsPath));
    return;
  }
  // Without the component _font stays as it was, and the table object is still destroyed below.
  if (const auto* fonts = table->GetComponent<LanguageFonts>()) fonts->SetupFontNames(lang, _font);
  engine().DestroyImmediate(table);
}

}  // namespace vorn
