#pragma once
// Lays its children out in columns by their own sizes (the widgets at and
// below each child): each column as wide as its widest child, each row as
// tall as its tallest, `padding` around every cell. Rows run down, or up.

#include <functional>
#include <vector>

#include "kiln/math/vector2.h"
#include "kiln/transform.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

class UITable : public UIBehaviour {
 public:
  enum class Direction : int { Down = 0, Up = 1 };
  enum class Sorting : int { None = 0, Alphabetic = 1, Custom = 2 };

  int columns = 0;  // 0: one row
  Direction direction = Direction::Down;
  Sorting sorting = Sorting::None;
  kiln::Vector2 padding;
  bool hideInactive = true;
  bool keepWithinPanel = false;
  bool repositionNow = false;
  std::function<void()> onReposition;
  std::function<bool(const kiln::Transform*, const kiln::Transform*)> onCustomSort;

  std::vector<kiln::Transform*> GetChildList() const;
  virtual void Reposition();

 protected:
  void Start() override;
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;
};

}  // namespace quarl
