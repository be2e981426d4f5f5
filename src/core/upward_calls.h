#pragma once
// The calls the core layer makes into the layers above it: the platform
// bridge, the Lua host, the resource layer, the fonts and the screens. Each layer installs its own
// implementation into the service registry from its wiring; until then
// every call writes the one "[ServiceRegistry] X not provided, skipped"
// line and gives the empty answer. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "lbind/value.h"

namespace kiln {
class AudioClip;
class Font;
class Object;
class Shader;
}

namespace vorn {

// Writes "[ServiceRegistry] `name` not provided, skipped" to the engine log.
void LogNotProvided(std::string_view name);

// The platform bridge's calls of the start-up sequence and the utilities.
class BridgeCalls {
 public:
  // A registration the bridge handed out for an opCode reply; 0 is none.
  using ReplyToken = uint64_t;
  using Reply = std::function<void(const std::string& json)>;

  virtual ~BridgeCalls() = default;

  // Whether the bridge object exists; asking writes no line.
  virtual bool Ready() { return false; }
  virtual std::string GetDeviceGroups(int weight_a, int weight_b, const std::string& experiment);
  virtual void UploadTargetExperimentalLog(const std::string& experiment, const std::string& player_id,
                                           const std::string& event, const std::string& value,
                                           const std::string& group);
  virtual int GetAppMaxWidth();
  virtual int GetAppMaxHeight();
  virtual void LogGameLoginEvent(const std::string& text, int stage, const std::string& app_version);
  virtual std::string GetDeviceID();
  virtual std::string GetDeviceLang();
  virtual std::string ReadSDCardFile(const std::string& path);
  virtual std::string CallAndroidSDKResultFunc(const std::string& method, const std::string& param);
  virtual void QuitGame();
  // Both join `reply` beside other users of the opCode; the caller removes
  // the token when done.
  virtual ReplyToken GetPingRes2(int32_t op_code, const std::string& urls, bool in_game, Reply reply);
  virtual ReplyToken UpLoadGameLogFile2(int32_t op_code, const std::string& player_id, const std::string& log_path,
                                        Reply reply);
  virtual void RemoveSdkCallback(ReplyToken token);
};

// The Lua host's calls of the utilities and the start of Lua.
class LuaHostCalls {
 public:
  static constexpr std::string_view kStartInit = "LuaManager.StartInit";

  virtual ~LuaHostCalls() = default;

  virtual void CallFunction(std::string_view name, std::vector<lbind::Value> args);
  // The script translation function "__": none when it is missing, raised
  // or gave no text.
  virtual std::optional<std::string> Translate(std::vector<lbind::Value> args);
  // Creates the Lua state and runs the script "main".
  virtual void StartInit();
};

// The resource layer's calls of the core service.
class ResourceCalls {
 public:
  static constexpr std::string_view kReloadManifest = "AssetBundleLoader.ReloadManifest";

  virtual ~ResourceCalls() = default;

  virtual void ReloadManifest();
  // The shader cache's lookup. Until the resource layer is wired only the
  // engine's own shaders are found, without a log line: tools and tests of
  // the core run without packages.
  virtual kiln::Shader* LoadShader(std::string_view name);
  static constexpr std::string_view kLoadAsset = "ResManager.LoadAsset";
  // A synchronous load of the asset at a resource path; none when it is
  // missing or not of `type`.
  virtual kiln::Object* LoadAsset(std::string_view path, std::type_index type);
};

// The UI layer's fonts, which the core service prepares at each start.
class FontCalls {
 public:
  static constexpr std::string_view kSetupFontNames = "FontsManager.SetupFontNames";

  virtual ~FontCalls() = default;

  // Sets the fonts' fallback names for `lang` and gives the main font
  // (none when there is none).
  virtual kiln::Font* SetupFontNames(std::string_view lang);
};

// The audio layer's calls from below it: the UI toolkit's click sounds.
class SoundCalls {
 public:
  static constexpr std::string_view kPlayQUARLSFX = "AudioManager.PlayQUARLSFX";

  virtual ~SoundCalls() = default;

  virtual void PlayQUARLSFX(kiln::AudioClip& clip, float volume);
};

// The screens the start-up sequence shows.
class ScreenCalls {
 public:
  using Done = std::function<void()>;
  static constexpr std::string_view kShowSplash = "UIManager.ShowSplash";
  static constexpr std::string_view kShowKoInform = "UIManager.ShowKoInform";
  static constexpr std::string_view kShowLoading = "UIManager.ShowLoading";
  static constexpr std::string_view kCloseAll = "UIManager.CloseAll";

  virtual ~ScreenCalls() = default;

  // Each calls `done` once, when the screen has finished (the default: at once).
  virtual void ShowSplash(Done done);
  virtual void ShowKoInform(Done done);
  virtual void ShowLoading();
  virtual void CloseAll();
};

}  // namespace vorn
