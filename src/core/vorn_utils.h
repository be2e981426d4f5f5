#pragma once
// VornUtils: common helpers used from everywhere and offered to the
// scripts. The implementation is split by theme into vorn_utils_*.cpp.
// Caches live per engine (one engine is one process). Main thread.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_dll.h"

namespace ext::timeline {
class PlayableDirector;
}
namespace ext::tween {
class Sequence;
}

namespace quarl {
class EventDelegateList;
class UILabel;
class UISlider;
}

namespace kiln {
class Material;
class GameObject;
class Object;
class Mesh;
class MeshFilter;
class Renderer;
class Volume;
struct Color32;
class Texture2D;
class Transform;
struct Color;
struct Rect;
struct Vector2;
struct Vector3;
}

namespace vorn {

class VornUtils {
 public:
  static constexpr int32_t EscapeTreshold = 32765;
  static constexpr int32_t kMaxInt = 2147483647;
  // Callback ids of the ping-then-upload routine.
  static constexpr int32_t kPingOpCode = 20;
  static constexpr int32_t kUploadOpCode = 21;

  // --- login funnel and first start ------------------------------------------
  // True when no non-empty "__version__" preference exists (the store with
  // its fall-back to the engine's preferences). Computed once per engine.
  static bool IsFirstStart();
  // Sends one funnel stage on a first start only: `desc` alone when
  // `simple`, else the device summary with "stageDesc" set to `desc`.
  static void LogGameLoginEvent(std::string_view desc, int stageId, std::string_view appV,
                                bool simple);
  // The device summary as JSON text with "stageDesc" last.
  static std::string DeviceSummaryWith(std::string_view desc);

  // --- language -----------------------------------------------------------------
  // Cached in VornCoreCache until the core service resets.
  static std::string GetGameLang();
  static std::string GetSetLang();
  static std::string GetGameLangCode();
  static std::string GetTransLangCode();
  static bool IsSupportLang(std::string_view lang);
  static bool IsSupportDeviceLang();
  static bool IsArabicLang();
  static bool IsKo();
  // Calls the Lua global "__" with 1 to 5 strings (other counts: no
  // arguments); the empty text without a host or when the call failed.
  static std::string DoTranslate(const std::vector<std::string>& args);

  // --- device numbers and the opening A/B test ----------------------------------
  static int32_t GetDeviceID2Int();
  static int64_t GetDeviceID2Long();
  static bool IsInOpeningAB();

  // --- versions, hashing, text and time ----------------------------------------
  // Numeric parts compare in 64 bits; a part that is not a number counts 0.
  static int CompVersion(std::string_view versionA, std::string_view versionB);
  static std::string CalcMD5(std::span<const uint8_t> data);
  static std::string CalcMD5(std::string_view text);
  // The empty text when the file is missing or unreadable (logged).
  static std::string CalcMD5ByPath(const std::string& path);
  // Percent-encodes the whole UTF-8 text, so a character is never cut.
  static std::string EscapeDataString(std::optional<std::string_view> text);
  // Bytes of the text; a byte outside ASCII becomes '?'.
  static std::vector<uint8_t> Str2Byte(std::string_view text);
  // Seconds since 1970-01-01 UTC, rounded to nearest (halves to even); 64-bit.
  static int64_t TimeStamp();
  static int64_t TimeStampOfMilliseconds(int64_t unix_ms);
  // Milliseconds since 1970-01-01 UTC as decimal text.
  static std::string GetNowTicks();
  // a^b in 64 bits (wrapping); 1 when b <= 0.
  static int64_t IntPow(int64_t a, int32_t b);
  static int32_t MaxInt() { return kMaxInt; }

  // --- platform and device ---------------------------------------------------------
  static std::string GetArch();
  static bool Is32Bit();
  static bool Is64Bit();
  static bool IsIPhoneX() { return false; }
  // An unknown dpi (0 or less) is not a pad.
  static bool IsPad();
  static bool IsSupportARGB32();
  // Probes once whether a half-float render texture reads back white; the
  // probe's material and texture are destroyed and the answer is cached.
  static bool IsSupportARGBHalf();
  static bool IsGooglePlayGamesOnPC();
  static bool IsGooglePlayGamesLogin();
  static void QuitGame();
  static void MonoGC() {}
  static void SetChildCameraActive(std::string_view tag, bool active);

  // --- service URLs -------------------------------------------------------------------
  static bool IsTest();
  static std::string VersionCheckUrl();
  static std::string CdnUrl();
  static std::string AvatarUrl();
  static std::string ChatResUrl();
  static std::string UploadUrl();
  static void SetCdnUrl(std::string_view url, std::string_view domain);

  // --- click records and crash reporter ---------------------------------------------------
  static void BigDataRecord(const kiln::GameObject* obj, int32_t type, int32_t actType,
                            std::string_view other);
  static void SetFallwatchPlayerID(std::string_view playerID);
  static void SetFallwatchCustomKey(std::string_view key, std::string_view value);
  static void SetFallwatchLog(std::string_view message);
  static void SetFallwatchLogException(const std::exception& e);
  static void SetFallwatchLogException(std::string_view text);

  // --- game-log upload ---------------------------------------------------------------------
  using UploadDone = std::function<void(const std::string& json)>;
  // Pings the servers, then uploads the log whatever the ping said, then
  // hands the upload reply to `callback`. Each step joins the bridge's
  // callbacks by token and leaves again on its reply, so other listeners of
  // the same opCodes keep theirs. False (logged) when there is no bridge.
  static bool UploadGameLogFile2(const std::string& urls, bool inGame, const std::string& playerID,
                                 const std::string& logPath, UploadDone callback);

  // --- desktop file helpers ---------------------------------------------------------------
  // The image upload and download of the picture helpers, filled by them.
  struct ImageTransfer {
    std::function<void(const std::string& path)> upload;
    std::function<void(const std::string& path, const std::string& name)> download;
  };
  static void SetImageTransfer(ImageTransfer transfer);
  // The desktop file-open dialog; a chosen file is uploaded.
  static void OpenFileWin();
  static void PutImageInPrsistent(const std::string& path);
  static void DownloadPCFile(const std::string& path, const std::string& name);
  // The record OpenFileWin hands to the dialog.
  static OpenFileName OpenFileRecord();

  // --- kept for the scripts, no effect in this build --------------------------------------
  static void SdkTest() {}
  static void SetQuitCntValue(int32_t) {}
  static void ClearShaderVariants() {}
  static void AddSaveOnModeChange() {}
  static int32_t AddEditorError(int32_t, std::string_view, std::string_view) { return 0; }
  static std::string GetLatestCrashLogPath() { return {}; }
  static void GetLatestCrashLogTimeAndSize(std::string& time, std::string& size) {
    time.clear();
    size.clear();
  }
  static void AddLocalResMd5(std::string_view path, std::string_view md5);
  static std::optional<std::string> LocalResMd5(std::string_view path);

  // --- objects and hierarchy ---------------------------------------------------------
  static kiln::GameObject* CreateGameObject(std::string_view name);
  // The active scene object with that tag, or null.
  static kiln::GameObject* FindGameObject(std::string_view tag);
  // Keeps the world placement, then sets the local scale to one.
  static void SetTransformParent(kiln::Transform* child, kiln::Transform* parent);
  static kiln::Transform* FindChild(const kiln::Transform* obj, std::string_view name);
  // A direct (path) match below `target` beats a deeper one at every level.
  static kiln::Transform* FindDeepChild(const kiln::Transform* target, std::string_view childName);
  // "Btn/Panel": the object and at most 10 ancestors upward, stopping before
  // the first ancestor whose name contains "WindowLayer_".
  static std::string GetFullPath(const kiln::GameObject* obj);
  // "Panel/Btn": at most 10 ancestors downward, stopping before `rootName`.
  static std::string GetChildPath(const kiln::GameObject* obj, std::string_view rootName);

  // --- UI toolkit ----------------------------------------------------------------------
  // The panels in and below `obj` (inactive ones count) take consecutive
  // depths from `depth` on, in their depth order; equal depths keep their
  // hierarchy order.
  static void SetTargetMinPanel(const kiln::GameObject* obj, int32_t depth);
  // The largest panel depth in and below `obj`; -1 without a panel.
  static int32_t GetMaxTargetDepth(const kiln::GameObject* obj, bool includeInactive);
  // The object of the deepest (or shallowest) panel in and below `target`.
  static kiln::GameObject* GetPanelDepthMaxMin(const kiln::GameObject* target, bool maxDepth, bool includeInactive);
  // The same over `target` and its ancestors.
  static kiln::GameObject* GetParentPanelDepthMaxMin(const kiln::GameObject* target, bool maxDepth,
                                                     bool includeInactive);
  static bool IsFingerOverUI();
  static bool IsMouseOverUI();
  static void SetUICameraTouchDragThreshold(float threshold);
  // -100 without a current UI event camera.
  static int32_t GetUICameraCurrentTouchID();
  static int32_t GetUICameraLateUpdateFrameCount();
  // Nothing for a missing list.
  static void AddEventDelegate(quarl::EventDelegateList* list, std::function<void()> callback,
                               bool oneShot = false);
  static void AddUISliderDragFinish(quarl::UISlider* slider, std::function<void()> handler);
  // Adds up the integer parts of `types` split at "|" (others are skipped).
  static void SetUILabelArabic(quarl::UILabel* label, std::string_view types);

  // --- timeline and tweens -----------------------------------------------------------
  // The speed of the director's root playable; nothing without a graph.
  static void SetTimelineSpeed(ext::timeline::PlayableDirector* director, double speed);
  // Binds `obj` to the first output whose stream name is `bindingName`.
  static void SetTimelineBinding(ext::timeline::PlayableDirector* director, std::string_view bindingName,
                                 kiln::Object* obj);
  // In the first output named `bindingName`, the first clip named
  // `clipName` gets `obj` as its source; a clip of that name that is not a
  // control clip is skipped with a warning.
  static void SetTimelineControlTrackBinding(ext::timeline::PlayableDirector* director, std::string_view bindingName,
                                             std::string_view clipName, kiln::GameObject* obj);
  static std::shared_ptr<ext::tween::Sequence> CreateTweenSequence();
  static int32_t ClearCachedTweens();
  static int32_t KillAllTweens(bool complete);

  // --- textures, meshes and arrays ----------------------------------------------
  static constexpr int32_t kMaxTextureSize = 16384;
  static constexpr int32_t kMaxMeshArrayLength = 1 << 24;
  // Sizes outside 1..kMaxTextureSize throw std::invalid_argument.
  // Null (logged) when no shader has that name.
  static kiln::Material* CreateMaterialWithShader(std::string_view shaderName);
  static kiln::Texture2D* CreateTexture2D(int32_t width, int32_t height);
  static kiln::Texture2D* CreateTexture2D(int32_t width, int32_t height, int32_t format, bool mipMap);
  static kiln::Texture2D* CreateTexture2D(int32_t width, int32_t height, int32_t format, bool mipMap, bool linear);
  static std::vector<uint8_t> EncodeToPNG(const kiln::Texture2D* texture);
  // A quad named "Mesh" in the x-z plane, every vertex of that colour.
  static kiln::Mesh* CreatePlane(float width, float height, float pivotX, float pivotZ, const kiln::Rect& uvRect,
                                 const kiln::Color& color);
  // Sets vertices, uvs and triangles in that order and recalculates the
  // bounds; false (triangles unchanged) when an index is outside the vertices.
  static bool SetMeshDatas(kiln::Mesh* mesh, std::vector<kiln::Vector3> vertices, std::vector<kiln::Vector2> uv,
                           std::vector<int> triangles);
  // The filter's own mesh gets eight UVs (x1, 0.25), (x1, 0.75) ... (x4, 0.75);
  // nothing without a filter or shared mesh, or (logged) when the mesh does
  // not have the eight vertices the line is made of.
  static void UpdateMarchLineUV(kiln::MeshFilter* meshFilter, float x1, float x2, float x3, float x4);
  // The engine's numbering 0..3; other values are refused with a warning.
  static void SetRendererShadowCastingMode(kiln::Renderer* renderer, int32_t mode);
  static void SetPhysicsAutoSimulation(bool active);
  // Type 2: UI transparent texture on, camera one off, UI downsampling =
  // scale; type 1 the other way round; 0 both off; other types nothing.
  static void SetSupportsCameraTransparentTexture(int32_t type, float scale);
  // None for a missing object.
  static kiln::Volume* AddVolumeComponent(kiln::GameObject* obj);
  // Eight engine log lines: the first eight coefficients of the first
  // colour channel of the light probe interpolated at `position`.
  static void OutPutLightProbos(const kiln::Vector3& position, const std::string& extreInfo);
  // Empty lists with that capacity; a negative or absurd one is refused.
  static std::vector<kiln::Color32> CreateColorList(int32_t capacity);
  static std::vector<kiln::Vector2> CreateVector2List(int32_t capacity);
  // A new scene object with that name and tag carrying a camera.
  static kiln::GameObject* CreateCamera(const std::string& name, const std::string& tag);
  // Indices outside the array throw std::out_of_range and write nothing.
  static void SetArrayVector3Value(std::vector<kiln::Vector3>& array, int32_t index, float x, float y, float z);
  static void SetArrayVector2Value(std::vector<kiln::Vector2>& array, int32_t index, float x, float y);
  static void SetArrayColorValue(std::vector<kiln::Color>& array, int32_t index, float r, float g, float b, float a);
  // The reusable per-length arrays. Start makes the array of that length
  // current (a new one is zero-filled); it keeps the values of its last use.
  // Set without a current array or outside it throws std::out_of_range.
  static std::span<kiln::Vector2> StartCreateMeshUVArray(int32_t length);
  static void SetMeshUVArray(int32_t index, float u, float v);
  static void EndCreateAndSetMeshUVArray(kiln::Mesh* mesh);
  static std::span<kiln::Vector3> StartCreateMeshVerticesArray(int32_t length);
  static void SetMeshVerticesArray(int32_t index, float x, float y, float z);
  static void EndCreateAndSetMeshVerticesArray(kiln::Mesh* mesh, bool calBounds);
  static std::span<kiln::Color> StartCreateMeshColorArray(int32_t length);
  static void SetMeshColorArray(int32_t index, float r, float g, float b, float a);
  static void EndCreateAndSetMeshColorArray(kiln::Mesh* mesh);

  // --- math -------------------------------------------------------------------------------
  static float SmoothDamp1(float cur, float tar, float& speed, float time);
  static kiln::Vector3 SmoothDamp3(const kiln::Vector3& cur, const kiln::Vector3& tar, kiln::Vector3& speed, float time);
  // The straight-line value, clamped to the end values when `limit`;
  // equal distances give a1.
  static float LinearInterpokation(float d1, float d2, float a1, float a2, float d, bool limit);
  // Where the line meets the plane y = 0; `hit` false (and the zero vector)
  // for a line parallel to it.
  static kiln::Vector3 Tracing(const kiln::Vector3& lineVector, const kiln::Vector3& linePoint, bool& hit);
  static kiln::Vector3 Tracing(const kiln::Vector3& lineVector, const kiln::Vector3& linePoint);

  // --- frame and input ---------------------------------------------------------------------
  static int32_t GetFrameCount();
  static void GetInputMousePosition(float& x, float& y);
  static void GetInputTouchPosition(int32_t index, float& x, float& y);
  static int32_t GetInputTouchPhase(int32_t index);

  // --- fields ------------------------------------------------------------------------------------
  static bool CrashReporterInited();
  static void SetCrashReporterInited(bool inited);
  static bool FilterButtonBD();
  static void SetFilterButtonBD(bool on);
  static std::string DeviceInfo();
  static void SetDeviceInfo(std::string info);
};

}  // namespace vorn
