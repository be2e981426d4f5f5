/*
 * Holds shader property values in one map per value type, beside a keyword set and a render queue
 * that can defer to the shader. The name overloads turn a name into an id through the material's
 * engine and then call the id overloads, so both forms reach the same entry. The setters store a
 * value without asking whether the shader declares the property.
 */
#pragma once
// A shader plus property values and keywords. Properties are keyed by the
// engine's shader property ids; the name forms look the id up.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/shader.h"
#include "kiln/assets/texture.h"
#include "kiln/math/color.h"
#include "kiln/math/vector4.h"

namespace kiln {

class Material : public Object {
 public:
  explicit Material(Shader* shader = nullptr) : shader_(shader) {}
  // A copy with its own identity: same shader, queue, values and keywords.
  Material(const Material& source);
  // An existing material is overwritten through CopyPropertiesFromMaterial instead, which makes it
  // plain that the shader and queue are not taken along.
  Material& operator=(const Material&) = delete;

  Shader* shader() const { return shader_.get(); }
  void set_shader(Shader* shader) { shader_ = shader; }
  // The shader's queue unless set (-1 means "from the shader").
  int renderQueue() const;
  // A negative value undoes an earlier setting, since renderQueue() then asks the shader again.
  void set_renderQueue(int queue) { render_queue_ = queue; }

  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(Id(name)); }

  void SetFloat(int id, float v) { floats_[id] = v; }
  void SetFloat(std::string_view name, float v) { SetFloat(Id(name), v); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Id(name)); }
  void SetInt(int id, int v) { ints_[id] = v; }
  void SetInt(std::string_view name, int v) { SetInt(Id(name), v); }
  int GetInt(int id) const;
  int GetInt(std::string_view name) const { return GetInt(Id(name)); }
  void SetColor(int id, const Color& c) { colors_[id] = c; }
  void SetColor(std::string_view name, const Color& c) { SetColor(Id(name), c); }
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(Id(name)); }
  void SetVector(int id, const Vector4& v) { vectors_[id] = v; }
  void SetVector(std::string_view name, const Vector4& v) { SetVector(Id(name), v); }
  Vector4 GetVector(int id) const;
  Vector4 GetVector(std::string_view name) const { return GetVector(Id(name)); }
  // A null texture is stored as an entry too, so HasProperty is then true while GetTexture gives
  // null.
  void SetTexture(int id, Texture* t) { textures_[id] = Ref<Texture>(t); }
  void SetTexture(std::string_view name, Texture* t) { SetTexture(Id(name), t); }
  Texture* GetTexture(int id) const;
  Texture* GetTexture(std::string_view name) const { return GetTexture(Id(name)); }
  // "_MainTex" and "_Color".
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(Texture* t) { SetTexture("_MainTex", t); }
  Color color() const { return GetColor("_Color"); }
  void set_color(const Color& c) { SetColor("_Color", c); }

  void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
  // The set is keyed by std::string and has no lookup by view, hence the temporary string.
  void DisableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
  bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) != 0; }
  // Sorted and without duplicates, as the set keeps them: setting {"B", "A", "B"} reads back as
  // {"A", "B"}.
  std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }
  void set_shaderKeywords(const std::vector<std::string>& k) { keywords_ = {k.begin(), k.end()}; }

  // Values and keywords of `other`; shader and queue stay.
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  int Id(std::string_view name) const { return Shader::PropertyToID(engine(), name); }

  Ref<Shader> shader_;
  int render_queue_ = -1;
  // The maps are independent: one id may hold a float and a color at once, and setting one leaves
  // the other.
  std::map<int, float> floats_;
  std::map<int, int> ints_;
  std::map<int, Color> colors_;
  std::map<int, Vector4> vectors_;
  std::map<int, Ref<Texture>> textures_;
  std::set<std::string> keywords_;
};

}  // namespace kiln
