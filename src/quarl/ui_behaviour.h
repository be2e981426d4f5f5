#pragma once
// The base of the toolkit's components that templates describe. Each class
// lists its authored fields once, in VisitProperties, and that one list
// reads a template, writes a copy and resolves the links that a template
// gives as paths (when the component wakes, the whole copy standing).
//
// Values in a template: numbers, true/false, strings, [x, y(, z, w)] for
// vectors, [r, g, b(, a)] for colours, enum values as integers, object
// links as {"$id": id}, {"$asset": ...} or {"$path": "../Bg"}, delegate
// lists as [{"target": link, "method": "OnClick", "oneShot": false}].
// A value of the wrong kind throws std::invalid_argument naming the field;
// the template loader logs it and goes on.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "kiln/assets/authored_component.h"
#include "kiln/behaviour.h"
#include "kiln/math/color.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/math/vector4.h"
#include "quarl/event_delegate.h"
#include "quarl/object_link.h"

namespace quarl {

class PropertyVisitor {
 public:
  virtual ~PropertyVisitor() = default;
  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, kiln::Vector2& value) = 0;
  virtual void Field(std::string_view name, kiln::Vector3& value) = 0;
  virtual void Field(std::string_view name, kiln::Vector4& value) = 0;
  virtual void Field(std::string_view name, kiln::Color& value) = 0;
  virtual void Field(std::string_view name, ObjectLinkBase& link) = 0;
  virtual void Field(std::string_view name, EventDelegateList& list) = 0;
  // A value of its own shape: `write` gives it, `read` takes one.
  virtual void Json(std::string_view name, const std::function<nlohmann::json()>& write,
                    const std::function<void(const nlohmann::json&)>& read) = 0;

  // Enum values 0..count-1.
  template <class E>
  void Enum(std::string_view name, E& value, int count) {
    Enum(name, value, 0, count - 1);
  }
  template <class E>
  void Enum(std::string_view name, E& value, int first, int last) {
    int v = static_cast<int>(value);
    Field(name, v);
    CheckEnum(name, v, first, last);
    value = static_cast<E>(v);
  }

 private:
  static void CheckEnum(std::string_view name, int value, int first, int last);
};

class UIBehaviour : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

 protected:
  virtual void VisitProperties(PropertyVisitor& /*visitor*/) {}
  // Overrides call this first.
  void Awake() override;
};

}  // namespace quarl
