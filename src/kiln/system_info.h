#pragma once
// Device facts. All settable; the defaults describe a mid-range phone.

#include <map>
#include <set>
#include <string>

namespace kiln {

class SystemInfo {
 public:
  std::string deviceModel = "kiln Phone";
  std::string deviceName = "kiln";
  std::string deviceUniqueIdentifier = "00000000-0000-0000-0000-000000000000";
  int deviceType = 1;  // 1 handheld, 2 console, 3 desktop
  std::string operatingSystem = "Android OS 13 / API-33";
  int operatingSystemFamily = 0;  // 0 other, 1 macOS, 2 Windows, 3 Linux
  std::string processorType = "ARM64 FP ASIMD AES";
  int processorCount = 8;
  int processorFrequency = 2400;
  int systemMemorySize = 6144;  // MB
  std::string graphicsDeviceName = "kiln GPU";
  std::string graphicsDeviceVendor = "kiln";
  int graphicsDeviceVendorID = 0;
  int graphicsDeviceID = 0;
  std::string graphicsDeviceVersion = "OpenGL ES 3.2";
  int graphicsDeviceType = 11;  // 11 OpenGLES3
  int graphicsMemorySize = 2048;
  int graphicsShaderLevel = 50;
  bool graphicsMultiThreaded = true;
  int maxTextureSize = 8192;
  int maxCubemapSize = 8192;
  int supportedRenderTargetCount = 8;
  bool supportsComputeShaders = true;
  bool supportsInstancing = true;
  bool supportsShadows = true;
  bool supportsAsyncGPUReadback = true;
  bool supportsGyroscope = true;
  bool supportsAccelerometer = true;
  bool supportsVibration = true;
  bool supportsLocationService = true;
  bool supportsAudio = true;
  int batteryStatus = 2;  // 0 unknown, 1 charging, 2 discharging, 3 not charging, 4 full
  float batteryLevel = 0.8f;

  // Texture and render-texture formats by their engine numbers; a format is
  // supported unless listed here.
  std::set<int> unsupportedTextureFormats;
  std::set<int> unsupportedRenderTextureFormats;
  bool SupportsTextureFormat(int format) const { return !unsupportedTextureFormats.count(format); }
  bool SupportsRenderTextureFormat(int format) const {
    return !unsupportedRenderTextureFormats.count(format);
  }

  // Anything else a caller needs, by name.
  std::map<std::string, std::string> extra;
};

}  // namespace kiln
