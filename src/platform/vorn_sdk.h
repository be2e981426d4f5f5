#pragma once
// VornSDK: the single bridge between the game and the platform's native
// services. Calls go out by method name to the current activity (directly,
// or through the generic, result and escaped JSON channels); replies come
// back as messages to the bridge's scene object naming one of its entry
// points, and reach the shared callback or the callback registered for the
// reply's "opCode".
//
// Main thread only, except CallNativeThread's native call, which runs on
// the bridge's pool thread with a copy of the activity handle.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ext/native/activity.h"
#include "kiln/assets/texture.h"
#include "kiln/behaviour.h"
#include "platform/keyboard_events.h"
#include "platform/native_call_worker.h"
#include "platform/sdk_callback.h"
#include "platform/sdk_callback_registry.h"
#include "platform/sdk_operations.h"

namespace vorn {

class VornSDK : public kiln::Behaviour {
 public:
  // The scene object that carries the bridge; the native layer addresses it.
  static constexpr std::string_view kObjectName = "VornSDK";
  static constexpr std::string_view kTag = "VornSDK";
  using SdkCallback = vorn::SdkCallback;

  VornSDK();
  ~VornSDK() override;

  // The bridge of the current engine, or null before it exists.
  static VornSDK* Instance();

  // --- lifecycle (the application object) ---------------------------------------
  void Reset();
  void Run() { SetSDKLanguage(); }
  void SetSDKLanguage();
  void initSDK() {}

  // --- outgoing channels ---------------------------------------------------------
  void CallAndroidSDKFunc(const std::string& method, const std::string& param);
  std::string CallAndroidSDKResultFunc(const std::string& method, const std::string& param);
  void CallNative(const std::string& jsonStr);
  void CallGMNative(const std::string& jsonStr);
  // Returns at once; the pool thread escapes the text and calls `callNative`.
  void CallNativeThread(std::string jsonStr);
  void CallIOSSDKFunc(const std::string&, const std::string&) {}
  void CallOSXSDKFunc(const std::string&, const std::string&) {}
  // One native method on the current activity. A native failure is logged
  // with the method's name and gives the empty value of `result`.
  OpResult CallDirect(std::string_view method, OpResultType result, ext::native::Args args);

  // --- entry points (messages from the native layer) ------------------------------
  void BeCallFunc(const std::string& jsonStr);
  void ChatCallFunc(const std::string& jsonStr) { BeCallFunc(jsonStr); }
  void BeCallFunc2(const std::string& jsonStr);
  void DeleteSurroundingText(const std::string& strLength);
  void KeyboardCommitText(const std::string& text);
  void ComposingTextEvent(const std::string& text);
  void FinishComposingTextEvent(const std::string& text);
  void ComposingRegionEvent(const std::string& lengthStr);
  void KeyboardVisiabilityChanged(const std::string& isKeyboardShown);
  // A desktop host's delivery of an entry point by name. Only the entry
  // points above are reachable; any other name does nothing. `name` is unused.
  static void MacSDKCallback(const std::string& name, const std::string& method,
                             const std::string& dicStr);
  static bool IsEntryPoint(std::string_view method);

  // --- callback registry ------------------------------------------------------------
  void AddSdkCallBack(SdkCallback callback) { onSdkCallback_.Add(std::move(callback)); }
  void DeleteSdkCallBack(const SdkCallback& callback) { onSdkCallback_.Remove(callback); }
  SdkMulticast& onSdkCallback() { return onSdkCallback_; }
  const SdkMulticast& onSdkCallback() const { return onSdkCallback_; }
  SdkCallbackToken AddSdkCallback(int32_t opCode, SdkCallback callback) {
    return onSdkCallbacks_.Add(opCode, std::move(callback));
  }
  // Beside every other registration under `opCode`; see SdkCallbackRegistry::Join.
  SdkCallbackToken JoinSdkCallback(int32_t opCode, SdkCallback callback,
                                   kiln::Ref<kiln::Object> owner = {}) {
    return onSdkCallbacks_.Join(opCode, std::move(callback), std::move(owner));
  }
  void RemoveSdkCallback(int32_t opCode) { onSdkCallbacks_.Remove(opCode); }
  bool RemoveSdkCallback(SdkCallbackToken token) { return onSdkCallbacks_.Remove(token); }
  void RemoveAllSdkCallback() { onSdkCallbacks_.Clear(); }
  SdkCallbackRegistry& onSdkCallbacks() { return onSdkCallbacks_; }

  // --- operations by name ------------------------------------------------------------
  // Runs the operation row `name` taking args.size() arguments. Unknown
  // names and arguments of the wrong kind throw std::invalid_argument.
  OpResult Invoke(std::string_view name, OpArgs args);
  template <class R = void, class... A>
  R Call(std::string_view name, A&&... args) {
    OpResult result = Invoke(name, OpArgs{OpArg(std::forward<A>(args))...});
    if constexpr (!std::is_void_v<R>) return std::get<R>(std::move(result));
  }

  // Registers `callback` beside the others under `opCode`, then asks for
  // the ping; the opCode is not passed on. The caller removes the token
  // when it is done; an `owner` that dies drops its replies.
  SdkCallbackToken GetPingRes2(int32_t opCode, const std::string& str, bool inGame,
                               SdkCallback callback, kiln::Ref<kiln::Object> owner = {});
  SdkCallbackToken UpLoadGameLogFile2(int32_t opCode, const std::string& playerID,
                                      const std::string& logPath, SdkCallback callback,
                                      kiln::Ref<kiln::Object> owner = {});
  // Decodes the native screenshot into chatTexture; null when it does not decode.
  kiln::Texture2D* GetScreenShot();
  std::pair<int32_t, int32_t> GetScreenMaxSize() const { return {1920, 1080}; }

  // Typed forms of the operations the rest of the system calls.
  std::string GetDeviceID() { return Call<std::string>("GetDeviceID"); }
  std::string GetLang() { return Call<std::string>("GetLang"); }
  int32_t AndroidOSVersion() { return Call<int32_t>("AndroidOSVersion"); }
  int32_t GetAppMaxWidth() const { return 1920; }
  int32_t GetAppMaxHeight() const { return 1080; }
  std::string GetDeviceGroups(int32_t ratio1, int32_t ratio2, const std::string& key) {
    return Call<std::string>("GetDeviceGroups", ratio1, ratio2, key);
  }
  void UploadTargetExperimentalLog(const std::string& expID, const std::string& playerID,
                                   const std::string& eventName, const std::string& eventValue,
                                   const std::string& trackingGroup) {
    Call("UploadTargetExperimentalLog", expID, playerID, eventName, eventValue, trackingGroup);
  }
  void LogGameLoginEvent(const std::string& info, int32_t stageId, const std::string& appVersion) {
    Call("LogGameLoginEvent", info, stageId, appVersion);
  }
  void Login(const std::string& tpCode) { Call("Login", tpCode); }
  void ShowKeyboard(int32_t keyboardType, bool autocorrection, bool multiline, bool secure) {
    Call("ShowKeyboard", keyboardType, autocorrection, multiline, secure);
  }
  void ShowKeyboard() { Call("ShowKeyboard"); }
  void HideKeyboard() { Call("HideKeyboard"); }
  void CancelPing() { Call("CancelPing"); }
  void QuitGame() { Call("QuitGame"); }
  std::string ReadSdcardFile(const std::string& path) { return Call<std::string>("ReadSdcardFile", path); }
  bool WriteSdcardFile(const std::string& path, const std::string& content) {
    return Call<bool>("WriteSdcardFile", path, content);
  }
  bool DeleteSdcardFile(const std::string& path) { return Call<bool>("DeleteSdcardFile", path); }

  // Static shortcuts to the single instance; before it exists they give the
  // empty value and log once.
  static std::string GetDeviceLang();
  static int32_t GetAndroidOSVersion();
  static std::string ReadSDCardFile(const std::string& path);
  static bool WriteSDCardFile(const std::string& path, const std::string& content);
  static bool DeleteSDCardFile(const std::string& path);
  static void SetAppUserModelID(const std::string&) {}

  // --- state -------------------------------------------------------------------------
  kiln::Texture2D* chatTexture() const { return chatTexture_.get(); }
  void set_chatTexture(kiln::Texture2D* texture) { chatTexture_ = texture; }
  bool keyboardShow() const { return keyboardShow_; }
  void set_keyboard_events(std::shared_ptr<KeyboardEvents> events) { keyboard_ = std::move(events); }
  // Blocks until every CallNativeThread so far has made its call.
  void DrainNativeThread() { worker_.Drain(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FetchActivity();
  void CallEscaped(std::string_view method, const std::string& jsonStr);
  template <class Fn>
  void WithKeyboard(Fn&& fn);

  SdkMulticast onSdkCallback_;
  SdkCallbackRegistry onSdkCallbacks_;
  kiln::Ref<kiln::Texture2D> chatTexture_;
  bool keyboardShow_ = false;
  // Main thread; the pool thread gets its own copy with each item.
  std::shared_ptr<ext::native::Activity> activity_;
  std::shared_ptr<KeyboardEvents> keyboard_;
  NativeCallWorker worker_;  // last: joined before the rest goes
};

}  // namespace vorn
