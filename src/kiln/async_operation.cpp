/*
 * Carries queued jobs across frames and completes their operations. Tick advances each job, runs
 * its finish function on the last frame and passes the resulting text to Complete, which calls the
 * callbacks. BeginFrame must move the frame counter between Ticks, because a job still in its
 * starting frame is only carried over.
 */
#include "kiln/async_operation.h"

#include <algorithm>

namespace kiln {

void AsyncOperation::AddCompleted(Completed fn) {
  if (!fn) return;
  if (done_) {
    fn(*this);
    return;
  }
  completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  progress_ = 1;
  done_ = true;
  // With done_ set and the list moved out, a callback added by a callback runs at once and leaves
  // this loop's list alone. The operation must be owned by a shared_ptr, or shared_from_this
  // throws; keep_alive protects it if a callback drops the last other owner.
  auto callbacks = std::move(completed_);
  completed_.clear();
  auto keep_alive = shared_from_this();
  for (auto& fn : callbacks) fn(*this);
}

void AsyncRunner::Start(std::shared_ptr<AsyncOperation> op, std::function<std::string()> finish,
                        int frames) {
  Job job{std::move(op), std::move(finish), frames < 1 ? default_frames_ : frames, 0, {}, frame_};
  if (fail_next_ > 0) {
    --fail_next_;
    job.forced_error = fail_error_;
  }
  jobs_.push_back(std::move(job));
}

void AsyncRunner::FailNext(int count, std::string error) {
  fail_next_ = count;
  fail_error_ = error.empty() ? "injected failure" : std::move(error);
}

void AsyncRunner::Tick() {
  // Jobs started by a finishing job wait for the next frame.
  std::vector<Job> current;
  current.swap(jobs_);
  // Higher priority goes first; the stable sort keeps equal priorities in their queued order.
  std::stable_sort(current.begin(), current.end(), [](const Job& a, const Job& b) {
    return a.op->priority() > b.op->priority();
  });
  std::vector<Job> keep;
  for (auto& job : current) {
    // An operation completed from elsewhere is dropped without running its finish function.
    if (job.op->isDone()) continue;
    if (job.started_frame == frame_) {
      keep.push_back(std::move(job));
      continue;
    }
    ++job.frames_done;
    if (job.frames_done < job.frames_total) {
      // With frames_total 3, progress reads 0.3, then 0.6, and the third counted frame finishes.
      job.op->SetProgress(0.9f * static_cast<float>(job.frames_done) / job.frames_total);
      keep.push_back(std::move(job));
      continue;
    }
    if (!job.op->allowSceneActivation()) {
      job.op->SetProgress(0.9f);
      keep.push_back(std::move(job));
      continue;
    }
    // A forced error skips the finish function, so none of its work happens.
    std::string error = job.forced_error.empty() && job.finish ? job.finish() : job.forced_error;
    job.op->Complete(std::move(error));
  }
  keep.insert(keep.end(), std::make_move_iterator(jobs_.begin()),
              std::make_move_iterator(jobs_.end()));
  jobs_.swap(keep);
}

}  // namespace kiln
