#include "ui/ui_wiring.h"

#include <memory>
#include <string>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "kiln/engine.h"
#include "quarl/ui_label.h"
#include "ui/fonts_manager.h"
#include "ui/ui_base.h"
#include "ui/wrap_recycling_lists.h"
#include "ui/wrap_rich_text.h"
#include "ui/wrap_ui_manager.h"
#include "ui/wrap_ui_sdk_chat.h"

namespace vorn {
namespace {

class UiFontCalls final : public FontCalls {
 public:
  kiln::Font* SetupFontNames(std::string_view lang) override {
    FontsManager& fonts = FontsManager::Instance();
    fonts.SetupFontNames(lang);
    return fonts.GetFont();
  }
};

}  // namespace

void RegisterScreenTypes(kiln::TypeRegistry& types) { types.RegisterOnce<UIBase>("UIBase"); }

void WireUiApis() {
  kiln::Engine& engine = kiln::CurrentEngine();
  ScriptApis::Instance().Add("RecyclingLists", RegisterRecyclingLists);
  ScriptApis::Instance().Add("RichText", RegisterRichText);
  ScriptApis::Instance().Add("SdkChat", RegisterSdkChat);
  ScriptApis::Instance().Add("UIManager", RegisterUIManager);
  RegisterScreenTypes(engine.types());
  // The restart's reset drops the labels' shared z-offset font material.
  ServiceRegistry::Instance().SetReset(ResetSlot::LabelFontMaterial, [] {
    quarl::UILabel::ClearSharedZOffsetFontMaterial(kiln::CurrentEngine());
  });
  ServiceRegistry::Instance().SetFonts(std::make_unique<UiFontCalls>());
}

}  // namespace vorn
