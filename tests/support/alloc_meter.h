#pragma once
// Counts the bytes the process holds through operator new, so that a test of
// hostile input can check that memory stays bounded by a small multiple of
// the input. Every test program links the counting operator new; memory that
// C libraries take with malloc directly is not seen.

#include <cstddef>

namespace vorn_test {

// The peak of live operator-new bytes since construction, above what was
// live then. One meter at a time: a second one restarts the peak.
class AllocMeter {
 public:
  AllocMeter();
  AllocMeter(const AllocMeter&) = delete;
  AllocMeter& operator=(const AllocMeter&) = delete;

  size_t peak_above_start() const;
  size_t live_above_start() const;

 private:
  size_t start_;
};

}  // namespace vorn_test
