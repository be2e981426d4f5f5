/*
 * Forwards the listener's static volume and pause calls to the engine's one AudioSystem, which
 * holds both values, so nothing is stored here.
 */
#include "kiln/audio_listener.h"

#include "kiln/audio_system.h"

namespace kiln {

float AudioListener::volume(Engine& engine) { return AudioSystem::Of(engine).volume(); }
void AudioListener::set_volume(Engine& engine, float volume) { AudioSystem::Of(engine).set_volume(volume); }
bool AudioListener::pause(Engine& engine) { return AudioSystem::Of(engine).pause(); }
void AudioListener::set_pause(Engine& engine, bool pause) { AudioSystem::Of(engine).set_pause(pause); }

}  // namespace kiln
