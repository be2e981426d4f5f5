#pragma once
// What the engine knows about the running application. Everything here is
// settable so tests and the host program can play any platform.

#include <string>

namespace kiln {

// The platforms the client is built for; the host picks one at start.
enum class PlatformProfile { Android, Windows, OSX };

// Values as scripts and stored data know them.
enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
};

enum class NetworkReachability : int {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
 public:
  explicit Application(PlatformProfile profile = PlatformProfile::Android) { set_profile(profile); }

  PlatformProfile profile() const { return profile_; }
  void set_profile(PlatformProfile profile);
  RuntimePlatform platform() const { return platform_; }
  void set_platform(RuntimePlatform p) { platform_ = p; }
  bool isEditor() const {
    return platform_ == RuntimePlatform::OSXEditor || platform_ == RuntimePlatform::WindowsEditor;
  }
  bool isMobilePlatform() const {
    return platform_ == RuntimePlatform::Android || platform_ == RuntimePlatform::IPhonePlayer;
  }

  std::string version = "1.0.0";
  std::string identifier = "com.vorn.demo";
  std::string productName = "vorn";
  std::string companyName = "vorn";
  std::string unityVersion = "kiln-1";
  std::string systemLanguage = "English";
  // Inside the installed package on Android ("{dataPath}!/assets" holds
  // the packaged files), the application folder elsewhere.
  std::string dataPath;
  std::string streamingAssetsPath;
  std::string persistentDataPath;
  std::string temporaryCachePath;
  int targetFrameRate = -1;
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  bool runInBackground = false;
  bool isFocused = true;
  bool isPlaying = true;

  void Quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  PlatformProfile profile_ = PlatformProfile::Android;
  RuntimePlatform platform_ = RuntimePlatform::Android;
  bool quit_requested_ = false;
};

}  // namespace kiln
