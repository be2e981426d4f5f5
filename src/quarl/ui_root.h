#pragma once
// A UI root: maps the screen onto UI units. Its active height is the height
// of the screen in UI units: the screen's pixels (flexible), or fitted to
// the design size (constrained: the design height, or the design width
// when the screen is narrower than the design and the width must fit). The
// root scales itself by 2 / active height, as a camera one unit tall sees
// it, and its screen rect is centred on it. A root that ignores screen-size
// scaling keeps its scale and screen when the screen changes. Main thread.

#include <vector>

#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_rect.h"

namespace quarl {

class UIRoot : public UIBehaviour {
 public:
  enum class Scaling : int { Flexible = 0, Constrained = 1 };

  Scaling scalingStyle = Scaling::Constrained;
  int designWidth = 1080;
  int designHeight = 1920;
  bool fitWidth = true;
  bool fitHeight = false;
  bool ignoreScreenSizeScaling = false;

  // The screen in UI units, as of the last update.
  int activeHeight() const { return active_height_; }
  float activeWidth() const { return static_cast<float>(active_height_) * aspect_; }
  // UI units per screen pixel.
  float pixelSizeAdjustment() const { return pixel_size_; }
  // Takes the current screen size now (unless ignoring it after the first time).
  void UpdateScale();
  Corners worldCorners() const;
  // Where a screen point (pixels, origin bottom left) lies in the world.
  kiln::Vector3 ScreenToWorldPoint(kiln::Vector2 screen) const;

  // The root on the object or nearest above it, or null.
  static UIRoot* Find(const kiln::Transform& t);
  static std::vector<UIRoot*> list();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  int ActiveHeightFor(int screen_width, int screen_height) const;

  int active_height_ = 1920;
  float aspect_ = 1080.0f / 1920.0f;
  float pixel_size_ = 1;
  bool scaled_ = false;
};

}  // namespace quarl
