#pragma once
// How a screen asks to be closed, for screens that the screen manager will
// own: by its name, with or without the escape flag. Until one is set the
// screen's object is destroyed at the end of the frame. Main thread.

#include <memory>
#include <string>

namespace kiln {
class Engine;
class GameObject;
}  // namespace kiln

namespace vorn {

class ScreenClosing {
 public:
  virtual ~ScreenClosing() = default;
  virtual void Close(kiln::GameObject& screen, const std::string& name, bool escape);

  static ScreenClosing& Of(kiln::Engine& engine);
  static void Set(kiln::Engine& engine, std::unique_ptr<ScreenClosing> closing);
};

}  // namespace vorn
