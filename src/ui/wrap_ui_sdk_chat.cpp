/*
 * Binds the chat window and its input field to Lua, with members bound directly and no functions
 * in between.
 */
#include "ui/wrap_ui_sdk_chat.h"

#include <string>

#include "lbind/lbind.h"
#include "ui/chat_input.h"
#include "ui/ui_sdk_chat.h"

namespace vorn {

void RegisterSdkChat(lbind::State& state) {
  using S = UISdkChat;
  using Str = const std::string&;
  lbind::Module global = state.Global();
  // Inited is read-only for scripts. Init is registered twice, and the casts pick the one-string
  // and the four-string overload, since the bare name would be ambiguous.
  global.Class<S>("UISdkChat")
      .StaticReadOnly<&S::Inited>("Inited")
      .Field<&S::UIName>("UIName")
      .Field<&S::version>("version")
      .Field<&S::standardWidth>("standardWidth")
      .Field<&S::iphoneXTop>("iphoneXTop")
      .Field<&S::iphoneXBot>("iphoneXBot")
      .Method<&S::InitWindow>("InitWindow")
      .Method<static_cast<void (S::*)(Str)>(&S::Init)>("Init")
      .Method<static_cast<void (S::*)(Str, Str, Str, Str)>(&S::Init)>("Init")
      .Method<&S::OnClickClose>("OnClickClose")
      .Method<&S::OnClose>("OnClose")
      .Method<&S::Close>("Close");
  // Deselect is the only member of the input field that scripts get from here.
  global.Class<ChatInput>("ChatInput").Method<&ChatInput::Deselect>("Deselect");
}

}  // namespace vorn
