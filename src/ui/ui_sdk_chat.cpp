/*
 * Drives the native chat view through named SDK calls. The set-up flag and last size are kept per
 * engine and shared by its chat screens, while showing_ belongs to one screen and makes its hide
 * call go out once per show. Set-up always comes before the show call, and Update compares sizes
 * to resize the view later.
 */
#include "ui/ui_sdk_chat.h"

#include <algorithm>

#include "kiln/engine.h"
#include "platform/vorn_sdk.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"

namespace vorn {
namespace {

// Per engine: a run sets the native view up once, then only for new sizes.
struct ChatViewState {
  bool inited = false;
  int width = 0;
  int height = 0;
};

ChatViewState& State() { return kiln::CurrentEngine().instances().GetOrCreate<ChatViewState>(); }

// The code the native view files an error under: "e:" messages lose their brackets.
std::string ErrorCode(const std::string& message) {
  // The mark may stand anywhere in the text: "(e:12)" becomes "e:12", while "(12)" is returned
  // unchanged.
  if (message.find("e:") == std::string::npos) return message;
  std::string code = message;
  std::erase_if(code, [](char c) { return c == '(' || c == ')'; });
  return code;
}

}  // namespace

bool UISdkChat::Inited() { return State().inited; }

void UISdkChat::SizeNativeView() {
  VornSDK* sdk = VornSDK::Instance();
  // Without an SDK the state stays not inited, so a later Init tries the set-up again.
  if (!sdk) return;
  ChatViewState& state = State();
  const kiln::Screen& screen = engine().screen();
  const int w = screen.width;
  const int h = screen.height;
  // In integers: w / standardWidth * 114 in floating point misses whole heights.
  const int top = standardWidth > 0 ? static_cast<int>(int64_t{w} * kTopBarHeight / standardWidth) : 0;
  sdk->Call("InitGMChatSystem", w, h - top, top, version);
  state.inited = true;
  state.width = w;
  state.height = h;
}

void UISdkChat::InitWindow() {
  if (State().inited) return;
  if (quarl::UILabel* title = TitleLabel.get()) title->set_text("GM");
  SizeNativeView();
}

void UISdkChat::Init(const std::string& errorMsg) {
  InitWindow();
  if (VornSDK* sdk = VornSDK::Instance()) {
    sdk->Call("ShowGMChatView", errorMsg);
    showing_ = true;
  }
}

void UISdkChat::Init(const std::string& errorMsg, const std::string& playerID, const std::string& playerName,
                     const std::string& displayPlayerID) {
  InitWindow();
  if (VornSDK* sdk = VornSDK::Instance()) {
    // The player's details go over before the view is shown.
    sdk->Call("SetPlayerInfo", playerID, playerName, displayPlayerID);
    sdk->Call("ShowGMChatView", errorMsg, ErrorCode(errorMsg));
    showing_ = true;
  }
}

void UISdkChat::HideNativeView() {
  if (!showing_) return;
  // Cleared before the call, so the several closing paths can all come here and only the first one
  // reaches the SDK.
  showing_ = false;
  if (VornSDK* sdk = VornSDK::Instance()) sdk->Call("HideGMChatView");
}

void UISdkChat::OnClickClose() {
  Close();
  HideNativeView();
}

void UISdkChat::OnClose() { HideNativeView(); }

void UISdkChat::OnEnable() {
  if (framed_) return;
  // Set before the inset check, so the framing is decided on the first enable only; a zero in
  // either inset leaves both sprites as they are.
  framed_ = true;
  if (iphoneXTop == 0 || iphoneXBot == 0) return;
  quarl::UISprite* top = spTop.get();
  quarl::UISprite* bottom = spBot.get();
  if (top) {
    top->SetAnchor(&gameObject());
    top->set_height(iphoneXTop);
  }
  if (bottom) {
    bottom->SetAnchor(&gameObject());
    bottom->set_height(iphoneXBot);
  }
}

void UISdkChat::Update() {
  const ChatViewState& state = State();
  const kiln::Screen& screen = engine().screen();
  if (state.inited && (screen.width != state.width || screen.height != state.height)) SizeNativeView();
}

void UISdkChat::OnDestroy() { HideNativeView(); }

}  // namespace vorn
