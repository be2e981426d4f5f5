#pragma once
// The download workers start their threads with the first task; tests that
// look at the thread counts run one first.

#include <gtest/gtest.h>

#include <chrono>

#include "res/download_workers.h"

namespace vorn_test {

inline void RunOneTask(vorn::DownloadWorkers& workers) {
  workers.MakeChain()->Post([] {});
  ASSERT_TRUE(workers.WaitIdle(std::chrono::seconds(10)));
}

}  // namespace vorn_test
