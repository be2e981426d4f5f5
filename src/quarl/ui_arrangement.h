#pragma once
// What grids and tables share: which children they lay out, when they do
// (on their first frame, when repositionNow is set, or at once through
// Reposition), and what follows: the enclosing scroll view keeps its
// content in view when asked, and onReposition runs.

#include <functional>
#include <vector>

#include "kiln/transform.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

class UIArrangement : public UIBehaviour {
 public:
  bool hideInactive = false;
  bool keepWithinPanel = false;
  bool repositionNow = false;
  std::function<void()> onReposition;
  std::function<bool(const kiln::Transform*, const kiln::Transform*)> onCustomSort;

  virtual void Reposition() = 0;

 protected:
  void Start() override { Reposition(); }
  void Update() override;
  void VisitProperties(PropertyVisitor& visitor) override;

  // The children taking part, by name or in the custom order when asked.
  std::vector<kiln::Transform*> Children(bool byName, bool custom) const;
  void Repositioned();
};

}  // namespace quarl
