/*
 * Compile parses and lays out the markup once; Render then draws the stored layout as often as it
 * is called, so it shows what the last Compile left, which is nothing after a failure.
 */
#include "ext/richtext/compiler.h"

#include "ext/richtext/rich_text_engine.h"
#include "kiln/engine.h"
#include "kiln/transform.h"
#include "quarl/ui_font.h"

namespace ext::richtext {

kiln::Expected<void> Compiler::Compile(std::string_view markup, int width, int lineGap) {
  layout_ = {};
  drew_height_ = 0;
  kiln::Expected<std::vector<Run>> runs = ParseMarkup(markup);
  if (!runs) return kiln::Failure{runs.error()};
  kiln::Expected<std::shared_ptr<const quarl::UIFont>> font = quarl::UIFonts::Of(kiln::CurrentEngine()).Default();
  if (!font) return kiln::Failure{font.error()};
  const LayoutSettings settings{static_cast<float>(width), static_cast<float>(lineGap), mergeSameTextChunks};
  layout_ = LayOutRuns(*runs, **font, settings);
  return {};
}

void Compiler::Render(float /*deltaTime*/, kiln::Transform& target, int maxLines) {
  const size_t lines = maxLines <= 0 ? 0 : std::min(layout_.lines.size(), static_cast<size_t>(maxLines));
  drew_height_ = layout_.HeightOf(lines);
  DrawingDevice* device = RichTextEngine::Of(target.engine()).device();
  if (!device) return;
  kiln::Ref<kiln::Transform> alive(&target);
  for (const Piece& piece : layout_.pieces) {
    // Pieces are stored in line order, so the first one past the limit ends the drawing. The
    // reference is tested before each piece because a device call may destroy the target.
    if (static_cast<size_t>(piece.line) >= lines || !alive) break;
    device->Draw(piece, layout_.lines[piece.line].height, target);
  }
}

}  // namespace ext::richtext
