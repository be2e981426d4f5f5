#pragma once
// A rich-text view: compiles its markup to a line width with the rich-text
// engine and lets the engine's device draw it as child labels and sprites.
// The children of the previous text are pooled (useCache, up to MaxCacheNum
// per pool) or destroyed (at the end of the frame). Pools and the static
// settings are shared by all views of one engine; pooled children wait
// under the pool's own root, so a destroyed view leaves none behind.
// Markup the engine refuses draws nothing and is logged. Main thread.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "quarl/ui_behaviour.h"

namespace ext::richtext {
class Compiler;
}

namespace vorn {

class QUARLHTML : public quarl::UIBehaviour {
 public:
  enum class AutoScrollType : int { MANUAL = 0, AUTO_TOP = 1, AUTO_BOTTOM = 2 };

  // The settings every view of an engine shares.
  struct Shared {
    int LINE_GAP = 5;
    int MaxCacheNum = 0;
    int MaxLabelNum = 0;
    int MaxSpriteNum = 0;
  };
  static Shared& shared();

  std::string _html;
  int maxLineWidth = 0;  // <= 0: the screen's width
  int maxLineNums = INT_MAX;
  AutoScrollType autoScroll = AutoScrollType::MANUAL;
  bool isMergeSameTextChunks = false;
  bool ignoreSameText = false;
  int newLineGap = 5;
  bool isArabicFlip = false;
  bool useCache = false;
  bool changed = false;

  const std::string& html() const { return _html; }
  void set_html(std::string html);
  void Execute() { changed = true; }

  int getCompilerHeight() const;
  int getDrewHeight() const;
  int getMaxWidth() const;
  int getLineNum() const;

  // The shared pools: type 1 labels, any other type sprites.
  static void ReturnChild(int type, kiln::GameObject& child);
  static kiln::GameObject* GetFreeChild(int type);
  static void ClearLists();
  static std::vector<int> GetCachedNums();

  ext::richtext::Compiler* compiler() const { return compiler_.get(); }

  QUARLHTML();
  ~QUARLHTML() override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  void Redraw();
  void HideChildren();
  void ResetScrollViewAfterFrame();

  std::unique_ptr<ext::richtext::Compiler> compiler_;
};

}  // namespace vorn
