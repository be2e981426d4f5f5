#pragma once
// The display. Tests and the host set the size; SetResolution records the
// request and applies it, as a windowed desktop player would.

#include <vector>

namespace kiln {

enum class ScreenOrientation : int {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  int width = 1920;
  int height = 1080;
  float dpi = 320;
  bool fullScreen = true;
  int sleepTimeout = kSystemSetting;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  Resolution currentResolution{1920, 1080, 60};

  void SetResolution(int w, int h, bool full_screen) {
    width = w;
    height = h;
    fullScreen = full_screen;
    requests.push_back({w, h, 60});
  }
  // Every SetResolution call, in order (for tests).
  std::vector<Resolution> requests;
};

}  // namespace kiln
