#pragma once
// A particle system as far as its timing goes: nothing is simulated or
// drawn, but its main module carries the duration and looping that code
// waiting for an effect to end reads.

#include "kiln/component.h"

namespace kiln {

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5.0f;  // seconds of one cycle
    bool loop = true;
  };

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }

 private:
  MainModule main_;
};

}  // namespace kiln
