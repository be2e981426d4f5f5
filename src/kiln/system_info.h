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

  // Graphics capabilities, with the engine's enumeration numbers where noted.
  int constantBufferOffsetAlignment = 256;
  int copyTextureSupport = 31;  // flags: 1 basic, 2 3D, 4 different types, 8 texture to RT, 16 RT to texture
  bool graphicsUVStartsAtTop = false;
  bool hasDynamicUniformArrayIndexingInFragmentShaders = true;
  bool hasHiddenSurfaceRemovalOnGPU = false;
  bool hasMipMaxLevel = true;
  int hdrDisplaySupportFlags = 0;  // flags: 1 supported, 2 runtime switchable, 4 automatic tonemapping
  int maxComputeBufferInputsCompute = 16;
  int maxComputeBufferInputsDomain = 0;
  int maxComputeBufferInputsFragment = 16;
  int maxComputeBufferInputsGeometry = 0;
  int maxComputeBufferInputsHull = 0;
  int maxComputeBufferInputsVertex = 16;
  int maxComputeWorkGroupSize = 1024;
  int maxComputeWorkGroupSizeX = 1024;
  int maxComputeWorkGroupSizeY = 1024;
  int maxComputeWorkGroupSizeZ = 64;
  int npotSupport = 2;  // 0 none, 1 restricted, 2 full
  int renderingThreadingMode = 2;  // 0 direct, 1 single-threaded, 2 multi-threaded, 3 legacy jobified, 4 native jobs, 5 native jobs without render thread
  int supportedRandomWriteTargetCount = 8;
  bool supports2DArrayTextures = true;
  bool supports32bitsIndexBuffer = true;
  bool supports3DRenderTextures = true;
  bool supports3DTextures = true;
  bool supportsAsyncCompute = false;
  bool supportsCompressed3DTextures = true;
  bool supportsConservativeRaster = false;
  bool supportsCubemapArrayTextures = true;
  bool supportsGeometryShaders = false;
  bool supportsGpuRecorder = false;
  bool supportsGraphicsFence = true;
  bool supportsHardwareQuadTopology = false;
  bool supportsMipStreaming = true;
  bool supportsMotionVectors = true;
  bool supportsMultisampleAutoResolve = true;
  bool supportsMultisampled2DArrayTextures = true;
  int supportsMultisampledTextures = 1;  // a sample count
  bool supportsMultiview = true;
  bool supportsRawShadowDepthSampling = true;
  bool supportsRayTracing = false;
  bool supportsRenderTargetArrayIndexFromVertexShader = false;
  bool supportsSeparatedRenderTargetsBlend = true;
  bool supportsSetConstantBuffer = true;
  bool supportsSparseTextures = false;
  bool supportsStoreAndResolveAction = true;
  bool supportsTessellationShaders = false;
  int supportsTextureWrapMirrorOnce = 1;
  bool usesLoadStoreActions = true;
  bool usesReversedZBuffer = true;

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
