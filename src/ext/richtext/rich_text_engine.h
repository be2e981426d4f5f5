#pragma once
// The rich-text engine of one kiln engine: the drawing device that turns
// laid-out pieces into objects, the link colours and handler names, and the
// pool of compilers that views borrow. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "kiln/math/color.h"

namespace kiln {
class Engine;
class Transform;
}  // namespace kiln

namespace ext::richtext {

struct Piece;
class Compiler;

// Draws the pieces of one compiled text under a target.
class DrawingDevice {
 public:
  virtual ~DrawingDevice() = default;
  virtual void Draw(const Piece& piece, float lineHeight, kiln::Transform& target) = 0;
};

struct LinkHandlerNames {
  std::string click;
  std::string mouseOver;
  std::string mouseOut;
  std::string press;
};

class RichTextEngine {
 public:
  static RichTextEngine& Of(kiln::Engine& engine);

  // None until one is registered; a compiler then draws nothing.
  DrawingDevice* device() const { return device_.get(); }
  void RegisterDevice(std::unique_ptr<DrawingDevice> device) { device_ = std::move(device); }
  void ReleaseDevice() { device_.reset(); }

  kiln::Color linkHoverColor = kiln::Color(1, 0.2667f, 0.2667f, 1);
  // A pressed link's colour is its colour times this.
  float linkPressedFactor = 0.5f;
  LinkHandlerNames linkHandlers;

  std::unique_ptr<Compiler> TakeCompiler();
  void ReturnCompiler(std::unique_ptr<Compiler> compiler);
  size_t pooledCompilers() const { return compilers_.size(); }

 private:
  std::unique_ptr<DrawingDevice> device_;
  std::vector<std::unique_ptr<Compiler>> compilers_;
};

}  // namespace ext::richtext
