#pragma once
// A recycling grid on the toolkit's recycling list: items in rows of rowNum
// (columns, when the scroll view moves horizontally), rowWidth apart inside
// a row and itemSize apart between rows. Only whole rows take part; the
// items of a last, partial row are deactivated. An item's real index is
// column + row * rowNum. Settings that would divide by zero (rowNum <= 0,
// itemSize 0) leave the layout untouched. Main thread.

#include "quarl/ui_wrap_content.h"

namespace vorn {

class MultiRowWrapContent : public quarl::UIWrapContent {
 public:
  int rowNum = 3;
  int rowWidth = 100;

  void SortBasedOnScrollMovement() override;
  void WrapContent() override;

  bool firstTime() const { return mFirstTime; }
  const std::vector<kiln::Ref<kiln::Transform>>& children() const { return mChildren; }

 protected:
  void ResetChildPositions() override;
  void UpdateItem(kiln::Transform* item, int index) override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  bool Usable() const { return rowNum > 0 && itemSize != 0; }
};

}  // namespace vorn
