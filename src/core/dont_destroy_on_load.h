#pragma once
// The base component of persistent scene objects: its object survives
// scene changes from creation on; derived classes start in OnAwake.

#include "kiln/behaviour.h"

namespace vorn {

class DontDestroyOnLoad : public kiln::Behaviour {
 protected:
  void Awake() final;
  virtual void OnAwake() {}
};

}  // namespace vorn
