#pragma once
// A particle system as far as its timing goes: nothing is simulated or
// drawn, but its main module carries the duration and looping that code
// waiting for an effect to end reads, and it knows whether it plays.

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

  // This system alone; callers that mean "with its children" walk them.
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

 private:
  MainModule main_;
  bool playing_ = false;
};

}  // namespace kiln
