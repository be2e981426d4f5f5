#pragma once
// Plays a clip through the client's sound hook when its object is clicked,
// pressed, released or hovered, unless UI sounds are off.

#include "kiln/assets/audio_clip.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_event_receiver.h"

namespace quarl {

class UIPlaySound : public UIBehaviour, public UIEventReceiver {
 public:
  enum class Trigger : int { OnClick = 0, OnMouseOver = 1, OnMouseOut = 2, OnPress = 3, OnRelease = 4 };

  ObjectLink<kiln::AudioClip> audioClip;
  Trigger trigger = Trigger::OnClick;
  float volume = 1;
  float pitch = 1;

  // Plays now, whatever the trigger.
  void Play();

  void OnClick() override;
  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;

 protected:
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
