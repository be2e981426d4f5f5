/*
 * Keeps one replaceable close handler per engine, created on first use with the default that
 * destroys the screen's object.
 */
#include "ui/screen_closing.h"

#include "kiln/engine.h"
#include "kiln/game_object.h"

namespace vorn {
namespace {

struct ClosingSlot {
  std::unique_ptr<ScreenClosing> closing = std::make_unique<ScreenClosing>();
};

}  // namespace

void ScreenClosing::Close(kiln::GameObject& screen, const std::string& /*name*/, bool /*escape*/) {
  screen.engine().Destroy(&screen);
}

ScreenClosing& ScreenClosing::Of(kiln::Engine& engine) { return *engine.instances().GetOrCreate<ClosingSlot>().closing; }

void ScreenClosing::Set(kiln::Engine& engine, std::unique_ptr<ScreenClosing> closing) {
  // Null brings the default back, so the slot is never empty and Of can dereference it unchecked.
  engine.instances().GetOrCreate<ClosingSlot>().closing =
      closing ? std::move(closing) : std::make_unique<ScreenClosing>();
}

}  // namespace vorn
