#pragma once
// KilnThreadDetect: the main-thread watchdog. Scripts start it and report
// the frame number every frame; a background thread looks once per interval
// and, when no new frame was reported since its last look, writes the
// latest breadcrumbs to the engine's log. After the limit of stalled looks
// in a row it logs the freeze as an error, which the error reporter hands
// to the scripts on the main thread, and stops.
//
// Breadcrumbs say which engine call (package load, file load, asset load,
// animation event) ran last, with its path and stage. They are kept only
// while the watchdog runs.
//
// Static, on the current engine's watchdog (one per engine, whose end stops
// its thread). Every call is the main thread's: the watchdog thread never
// calls scripts and never starts or stops itself through this class. While
// the application is paused the watchdog does not look.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/kiln_thread_detect_pace.h"
#include "core/kiln_thread_detect_records.h"

namespace vorn {

enum class ThreadDetectRecordFuncType : int32_t {
  RescacheAddGameObject = 0,
  AssetLoaderOnFinish = 1,
  AssetBundleLoaderLoad = 2,
  LoadFromFile = 3,
  AssetLoaderLoad = 4,
  OnAnimationEvent = 5,
  AnimationEventSetCallback = 6,
  AnimationEventDestroy = 7,
};

class KilnThreadDetect {
 public:
  static constexpr int32_t kDefaultCheckInterval = 1000;  // milliseconds
  static constexpr int32_t kDefaultFreezeTimesLimit = 5;
  static constexpr size_t kMaxRecords = ThreadDetectRecords::kMaxRecords;

  // Starts the watchdog thread unless one runs, with a stall count of 0.
  static void Start();
  // Ends the thread, waiting for it to leave a look in progress, and
  // forgets it; a Start right after starts a new one.
  static void Stop();

  // Milliseconds between two looks; std::invalid_argument unless above 0.
  static void SetCheckInterval(int32_t interval);
  // Stalled looks in a row that count as a freeze; one of 1 or less makes
  // the first stalled look a freeze.
  static void SetFreezeTimesLimit(int32_t num);
  // The main thread's frame report.
  static void SetFrameCount(int32_t frameCount);
  // Records "name==url==index" with the engine's frame number, while the
  // watchdog runs; the oldest of more than kMaxRecords is dropped.
  static void SetLastFuncName(ThreadDetectRecordFuncType funcType, int32_t index, std::string_view url = {});

  // The wait between looks, used from the next Start on.
  static void SetPace(std::shared_ptr<ThreadDetectPace> pace);

  // What the watchdog holds, for the host and tests.
  static bool IsRunning();
  static int32_t FreezeTimes();
  // The latest breadcrumb, or empty.
  static std::string LastFuncName();
  // Oldest first.
  static std::vector<std::string> RecordList();
};

}  // namespace vorn
