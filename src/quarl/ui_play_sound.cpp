/*
 * Matches each UI event against the one trigger chosen for the component and, when they agree, has
 * Play() scale the volume by the sound settings and pass the clip to the hook.
 */
#include "quarl/ui_play_sound.h"

#include "kiln/engine.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_sound_settings.h"

namespace quarl {
namespace {

constexpr float kAudible = 0.01f;

}  // namespace

void UIPlaySound::Play() {
  kiln::AudioClip* clip = audioClip.get();
  UISoundSettings& settings = UISoundSettings::Of(engine());
  if (!clip || !settings.soundOn()) return;
  // At or below kAudible nothing is played: 0.1 times a setting of 0.05 gives 0.005, which stays
  // silent.
  const float v = volume * settings.soundVolume();
  if (v > kAudible) Hooks(engine()).PlaySound(*clip, v, pitch);
}

void UIPlaySound::OnClick() {
  if (trigger == Trigger::OnClick) Play();
}

void UIPlaySound::OnHover(bool isOver) {
  if (trigger == (isOver ? Trigger::OnMouseOver : Trigger::OnMouseOut)) Play();
}

void UIPlaySound::OnPress(bool isPressed) {
  if (trigger == (isPressed ? Trigger::OnPress : Trigger::OnRelease)) Play();
}

void UIPlaySound::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("audioClip", audioClip);
  v.Enum("trigger", trigger, 5);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
}

}  // namespace quarl
