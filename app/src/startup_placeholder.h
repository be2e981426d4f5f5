#pragma once
// Stands in for the application object on the start-up scene until the
// client layer provides one.

#include <string>

#include "kiln/behaviour.h"

namespace vorn_host {

class StartupPlaceholder : public kiln::Behaviour {
 public:
  std::string product;

 protected:
  void Start() override;
};

}  // namespace vorn_host
