#pragma once
// Where the game hears from. The listener's volume and pause belong to the
// engine (one for all listeners), as scripts reach them through the class.

#include "kiln/behaviour.h"

namespace kiln {

class Engine;

class AudioListener : public Behaviour {
 public:
  static float volume(Engine& engine);
  static void set_volume(Engine& engine, float volume);  // clamped to 0..1
  // Pausing stops every source's time and delay until unpaused.
  static bool pause(Engine& engine);
  static void set_pause(Engine& engine, bool pause);
};

}  // namespace kiln
