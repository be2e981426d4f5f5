/*
 * Connects the UI layer to the services and script host of the current engine. WireUiApis adds the
 * script registration functions, registers the component types, and installs the start-up screens,
 * the label material reset and the font calls. The two adapter classes hold no state: they turn
 * service calls into calls on UIManager and FontsManager. An engine must be current before
 * WireUiApis runs.
 */
#include "ui/ui_wiring.h"

#include <memory>
#include <string>

#include "core/script_apis.h"
#include "core/service_registry.h"
#include "kiln/engine.h"
#include "quarl/quarl_types.h"
#include "quarl/ui_label.h"
#include "ui/fonts_manager.h"
#include "ui/loading_effects.h"
#include "ui/ui_account_banned.h"
#include "ui/ui_alert.h"
#include "ui/ui_auto_repair.h"
#include "ui/ui_auto_repair_res.h"
#include "ui/ui_base.h"
#include "ui/ui_inform.h"
#include "ui/ui_ko_inform.h"
#include "ui/ui_loading.h"
#include "ui/ui_login.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_login.h"
#include "ui/ui_splash.h"
#include "ui/ui_tip.h"
#include "ui/ui_update_announce.h"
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
    // The names are set up for the language before GetFont is asked, so the font returned is the
    // one that follows from this call.
    fonts.SetupFontNames(lang);
    return fonts.GetFont();
  }
};

// The start-up sequence's screens. A screen that did not open is done at once.
class StartupScreens final : public ScreenCalls {
 public:
  void ShowSplash(Done done) override {
    // done is copied into the call, not moved, because it is still needed when no screen opens. An
    // opened splash runs it inside Init, so it runs once either way; without the fallback a failed
    // splash would stall the start-up sequence.
    if (!UIManager::ShowSplash(done)) done();
  }
  void ShowKoInform(Done done) override {
    // The fallback is the same, but an opened screen is given done through its Init and this
    // method does not run it.
    if (!UIManager::ShowKoInform(done)) done();
  }
  void ShowLoading() override { UIManager::ShowLoading(); }
  void CloseAll() override { UIManager::CloseAll(); }
};

}  // namespace

// Templates name screens by these strings, so a new screen needs its line here before a template
// can carry it.
void RegisterScreenTypes(kiln::TypeRegistry& types) {
  types.RegisterOnce<UIBase>("UIBase");
  types.RegisterOnce<UISplash>("UISplash");
  types.RegisterOnce<UIKoInform>("UIKoInform");
  types.RegisterOnce<UIAlert>("UIAlert");
  types.RegisterOnce<UIInform>("UIInform");
  types.RegisterOnce<UITip>("UITip");
  types.RegisterOnce<UIUpdateAnnounce>("UIUpdateAnnounce");
  types.RegisterOnce<UILoading>("UILoading");
  types.RegisterOnce<LoadingAnimation>("LoadingAnimation");
  types.RegisterOnce<LoadingFlash>("LoadingFlash");
  types.RegisterOnce<UILogin>("UILogin");
  types.RegisterOnce<UIPcLogin>("UIPcLogin");
  types.RegisterOnce<UIAccountBanned>("UIAccountBanned");
  types.RegisterOnce<UIAutoRepair>("UIAutoRepair");
  types.RegisterOnce<UIAutoRepairRes>("UIAutoRepairRes");
}

void WireUiApis() {
  kiln::Engine& engine = kiln::CurrentEngine();
  // Add receives the registration functions themselves and not their results, so the host can run
  // them for each new Lua state.
  ScriptApis::Instance().Add("RecyclingLists", RegisterRecyclingLists);
  ScriptApis::Instance().Add("RichText", RegisterRichText);
  ScriptApis::Instance().Add("SdkChat", RegisterSdkChat);
  ScriptApis::Instance().Add("UIManager", RegisterUIManager);
  // The toolkit's components and the screens, as templates name them.
  quarl::RegisterQuarlTypes(engine.types());
  RegisterScreenTypes(engine.types());
  ServiceRegistry::Instance().SetScreens(std::make_unique<StartupScreens>());
  // The restart's reset drops the labels' shared z-offset font material.
  ServiceRegistry::Instance().SetReset(ResetSlot::LabelFontMaterial, [] {
    // Asks for the current engine when the reset runs, and not the reference held above, so the
    // lambda never keeps an engine beyond its life.
    quarl::UILabel::ClearSharedZOffsetFontMaterial(kiln::CurrentEngine());
  });
  ServiceRegistry::Instance().SetFonts(std::make_unique<UiFontCalls>());
}

}  // namespace vorn
