#pragma once
// The ordered service registry: one named slot per step of the start-up
// sequence's reset and run lists, plus the screen calls, the start of Lua
// and the few platform answers the application object needs. A subsystem
// fills its slots when it is built, so the application object never
// includes a higher subsystem.
//
// Running a list calls every slot in order. An empty slot is skipped with a
// line in the engine log; a slot that throws is logged and the next one
// still runs. One registry per engine (Instance()). Main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lbind/value.h"

namespace vorn {

enum class ResetSlot : int {
  ResModule,
  VornScheduler,
  VornCo,
  VornCore,
  VornSDK,
  VornNotification,
  ShakeTest,
  LuaManager,
  HttpRequest,
  LabelFontMaterial,
  VolumetricLights,
  SceneUtils,
  StringMappingData,
  kCount,
};

enum class RunSlot : int {
  UICamera,
  ResModule,
  VornScheduler,
  VornCore,
  VornSDK,
  VornNotification,
  LuaManager,
  SoundEffects,
  ShaderCache,
  VolumetricLights,
  kCount,
};

class ServiceRegistry {
 public:
  using Step = std::function<void()>;
  using Done = std::function<void()>;
  // A screen that calls `done` once, when it has finished (or at once).
  using ScreenWithDone = std::function<void(Done done)>;

  // A registration the bridge handed out for an opCode reply; 0 is none.
  using ReplyToken = uint64_t;
  using Reply = std::function<void(const std::string& json)>;

  // The platform-services calls of the start-up and the utilities. Filled
  // by the platform layer; each gives the empty answer until the bridge
  // object exists.
  struct Bridge {
    std::function<bool()> Ready;  // the bridge object exists
    std::function<std::string(int weight_a, int weight_b, const std::string& experiment)>
        GetDeviceGroups;
    std::function<void(const std::string& experiment, const std::string& player_id,
                       const std::string& event, const std::string& value,
                       const std::string& group)>
        UploadTargetExperimentalLog;
    std::function<int()> GetAppMaxWidth;
    std::function<int()> GetAppMaxHeight;
    std::function<void(const std::string& text, int stage, const std::string& app_version)>
        LogGameLoginEvent;
    std::function<std::string()> GetDeviceID;
    std::function<std::string()> GetDeviceLang;
    std::function<std::string(const std::string& path)> ReadSDCardFile;
    std::function<std::string(const std::string& method, const std::string& param)> CallAndroidSDKResultFunc;
    std::function<void()> QuitGame;
    // Both join `reply` beside other users of the opCode; the caller removes
    // the token when done.
    std::function<ReplyToken(int32_t op_code, const std::string& urls, bool in_game, Reply reply)> GetPingRes2;
    std::function<ReplyToken(int32_t op_code, const std::string& player_id, const std::string& log_path,
                             Reply reply)>
        UpLoadGameLogFile2;
    std::function<void(ReplyToken token)> RemoveSdkCallback;
  };

  // The Lua host's calls, filled by the script layer; nothing (or none)
  // until the host object exists.
  struct LuaHost {
    std::function<void(std::string_view name, std::vector<lbind::Value> args)> CallFunction;
    // The script translation function "__": none when it is missing, raised
    // or gave no text.
    std::function<std::optional<std::string>(std::vector<lbind::Value> args)> Translate;
  };

  // Answers of helpers outside core.
  struct Queries {
    std::function<bool()> IsKo;                    // the game language is "ko_kr"
    std::function<bool()> IsGooglePlayGamesOnPC;   // the Android build runs on a PC
  };

  static ServiceRegistry& Instance();

  void SetReset(ResetSlot slot, Step step);
  void SetRun(RunSlot slot, Step step);
  void SetShowSplash(ScreenWithDone show) { show_splash_ = std::move(show); }
  void SetShowKoInform(ScreenWithDone show) { show_ko_inform_ = std::move(show); }
  void SetShowLoading(Step step) { show_loading_ = std::move(step); }
  void SetCloseAll(Step step) { close_all_ = std::move(step); }
  void SetStartLua(Step step) { start_lua_ = std::move(step); }
  Bridge& bridge() { return bridge_; }
  Queries& queries() { return queries_; }
  LuaHost& luaHost() { return lua_host_; }

  void RunReset(ResetSlot slot);
  void RunRun(RunSlot slot);
  void ShowSplash(Done done);
  void ShowKoInform(Done done);
  void ShowLoading();
  void CloseAll();
  void StartLua();

  static std::string_view NameOf(ResetSlot slot);
  static std::string_view NameOf(RunSlot slot);

 private:
  void Call(std::string_view name, const Step& step);
  void CallScreen(std::string_view name, const ScreenWithDone& show, Done done);

  std::array<Step, static_cast<size_t>(ResetSlot::kCount)> resets_;
  std::array<Step, static_cast<size_t>(RunSlot::kCount)> runs_;
  ScreenWithDone show_splash_;
  ScreenWithDone show_ko_inform_;
  Step show_loading_;
  Step close_all_;
  Step start_lua_;
  Bridge bridge_;
  Queries queries_;
  LuaHost lua_host_;
};

}  // namespace vorn
