#pragma once
// Work that completes on a later frame: scene and asset loads. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using Completed = std::function<void(AsyncOperation&)>;
  virtual ~AsyncOperation() = default;

  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  int priority() const { return priority_; }
  void set_priority(int p) { priority_ = p; }
  // While false, a scene load holds at progress 0.9 and does not finish.
  bool allowSceneActivation() const { return allow_scene_activation_; }
  void set_allowSceneActivation(bool allow) { allow_scene_activation_ = allow; }
  // Empty on success.
  const std::string& error() const { return error_; }
  bool failed() const { return done_ && !error_.empty(); }

  // Runs once when the operation completes; at once when it already has.
  void AddCompleted(Completed fn);

  // Producer side.
  void SetProgress(float p) { progress_ = p; }
  void Complete(std::string error = {});

 private:
  float progress_ = 0;
  bool done_ = false;
  int priority_ = 0;
  bool allow_scene_activation_ = true;
  std::string error_;
  std::vector<Completed> completed_;
};

// Drives operations that take a number of frames. Tests set how long loads
// take and make the next ones fail.
class AsyncRunner {
 public:
  // `finish` does the operation's work on its last frame and returns an
  // error text ("" for success); the operation then completes with it.
  void Start(std::shared_ptr<AsyncOperation> op, std::function<std::string()> finish,
             int frames = -1);

  void set_default_frames(int frames) { default_frames_ = frames < 1 ? 1 : frames; }
  int default_frames() const { return default_frames_; }
  // The next `count` operations started fail with `error` instead of finishing.
  void FailNext(int count, std::string error);

  // Once per frame, by the engine, before anything of the frame runs. A job
  // counts only the frames after the one it started in, so no operation
  // completes in the frame that started it.
  void BeginFrame() { ++frame_; }
  void Tick();  // once per frame, by the engine
  size_t running() const { return jobs_.size(); }

 private:
  struct Job {
    std::shared_ptr<AsyncOperation> op;
    std::function<std::string()> finish;
    int frames_total;
    int frames_done = 0;
    std::string forced_error;
    uint64_t started_frame = 0;
  };
  std::vector<Job> jobs_;
  int default_frames_ = 1;
  int fail_next_ = 0;
  uint64_t frame_ = 0;
  std::string fail_error_;
};

}  // namespace kiln
