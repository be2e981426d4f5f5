/*
 * Steps a new engine through one frame and checks the count.
 */
#include "kiln/engine.h"

#include <gtest/gtest.h>

TEST(Engine, StepsAFrame) {
  kiln::Engine engine;
  engine.step(0.016);
  EXPECT_EQ(engine.time().frameCount(), 1);
}
