#pragma once
// Shaders are named records (nothing is compiled). `Find` sees the built-in
// names and every shader object still alive, such as those loaded from
// packages; property ids are stable for the life of one engine.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/math/color.h"
#include "kiln/object.h"

namespace kiln {

class Shader : public Object {
 public:
  Shader() = default;
  Shader(int renderQueue, std::vector<std::string> properties)
      : render_queue_(renderQueue), properties_(std::move(properties)) {}

  int renderQueue() const { return render_queue_; }
  const std::vector<std::string>& properties() const { return properties_; }
  int maximumLOD = -1;

  // Null when no such shader is built in or loaded.
  static Shader* Find(Engine& engine, std::string_view name);
  static int PropertyToID(Engine& engine, std::string_view name);
  // Colours every shader sees unless a material sets its own; transparent
  // black when never set, as the engine reads them.
  static void SetGlobalColor(Engine& engine, std::string_view name, const Color& color);
  static Color GetGlobalColor(Engine& engine, std::string_view name);

 private:
  int render_queue_ = 2000;
  std::vector<std::string> properties_;
};

// One per engine (engine.instances()).
class ShaderLibrary {
 public:
  explicit ShaderLibrary(Engine& engine);

  Shader* Find(std::string_view name);
  // Built-in shaders exist from the start, as those of the engine do.
  void AddBuiltin(std::string name, int renderQueue = 2000);
  void Track(Shader& shader);  // a shader created elsewhere (a package)
  int PropertyToID(std::string_view name);
  // "" for an id never handed out.
  const std::string& PropertyName(int id) const;
  void SetGlobalColor(int id, const Color& color) { global_colors_[id] = color; }
  Color GetGlobalColor(int id) const;

 private:
  Engine& engine_;
  std::unordered_map<std::string, std::vector<Ref<Shader>>> by_name_;
  std::unordered_map<std::string, int> property_ids_;
  std::vector<std::string> property_names_;
  std::unordered_map<int, Color> global_colors_;
};

ShaderLibrary& Shaders(Engine& engine);

}  // namespace kiln
