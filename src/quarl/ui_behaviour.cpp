/*
 * Runs a component's VisitProperties with one of three visitors: Reader copies JSON into the
 * fields, Writer gathers the fields into a JSON object, and Resolver turns stored paths into
 * objects. A link given as a path takes two steps: ReadLink keeps its text as pending, and Awake
 * looks it up from the owner's transform. Writer puts out a path that is still pending as it
 * stands, so a component can be written before it wakes. A wrong kind of value throws through
 * Wrong, while a path that leads nowhere only logs a warning.
 */
#include "quarl/ui_behaviour.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/engine.h"
#include "quarl/object_path.h"

namespace quarl {
namespace {

using nlohmann::json;

[[noreturn]] void Wrong(std::string_view name, std::string_view expected) {
  throw std::invalid_argument(fmt::format("{}: expected {}", name, expected));
}

// The object a template names, checked against the link's type.
void ReadLink(kiln::Engine& engine, std::string_view name, const json& v, ObjectLinkBase& link) {
  // An earlier pending path is dropped first; otherwise Awake would later replace the link read
  // here with the object at the old path.
  link.set_pendingPath({});
  if (v.is_null()) {
    link.Accept(nullptr);
    return;
  }
  if (v.is_object() && v.contains("$path")) {
    if (!v["$path"].is_string()) Wrong(name, "a path string");
    // The link stays empty until Awake, because the object at the path may not exist yet while the
    // template is being read.
    link.Accept(nullptr);
    link.set_pendingPath(v["$path"].get<std::string>());
    return;
  }
  if (!v.is_object() || !v.contains("$id")) Wrong(name, "an object link");
  kiln::Object* object = kiln::ResolveObjectRef(engine, v);
  if (object && !link.Accept(object)) Wrong(name, "an object of another type");
}

// Each Field leaves its value alone when the key is absent, so defaults hold unless the JSON names
// the field. Fields are stored as they are visited: when one throws, those before it keep their
// new values and those after it are not reached.
class Reader final : public PropertyVisitor {
 public:
  Reader(const json& j, kiln::Engine& engine) : j_(j), engine_(engine) {}

  void Field(std::string_view name, bool& value) override {
    if (const json* v = Find(name)) {
      if (!v->is_boolean()) Wrong(name, "true or false");
      value = v->get<bool>();
    }
  }
  void Field(std::string_view name, int& value) override {
    if (const json* v = Find(name)) {
      if (!v->is_number_integer() || *v < INT32_MIN || *v > INT32_MAX) Wrong(name, "a 32-bit integer");
      value = v->get<int>();
    }
  }
  void Field(std::string_view name, float& value) override {
    if (const json* v = Find(name)) {
      if (!v->is_number()) Wrong(name, "a number");
      value = v->get<float>();
    }
  }
  void Field(std::string_view name, std::string& value) override {
    if (const json* v = Find(name)) {
      if (!v->is_string()) Wrong(name, "a string");
      value = v->get<std::string>();
    }
  }
  // The last two arguments are the number of components and the fewest accepted. Floats writes
  // through the first component's address, so the components must lie next to each other in
  // declaration order. A shorter array leaves the rest unchanged: [5, 6] read into a Vector3 of
  // (1, 2, 3) gives (5, 6, 3), and a colour of three numbers keeps its alpha.
  void Field(std::string_view name, kiln::Vector2& value) override { Floats(name, &value.x, 2, 2); }
  void Field(std::string_view name, kiln::Vector3& value) override { Floats(name, &value.x, 3, 2); }
  void Field(std::string_view name, kiln::Vector4& value) override { Floats(name, &value.x, 4, 4); }
  void Field(std::string_view name, kiln::Color& value) override { Floats(name, &value.r, 4, 3); }
  void Field(std::string_view name, ObjectLinkBase& link) override {
    if (const json* v = Find(name)) ReadLink(engine_, name, *v, link);
  }
  void Field(std::string_view name, EventDelegateList& list) override {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array()) Wrong(name, "an array of delegates");
    // Delegates are collected apart from the list, so a malformed entry throws before the existing
    // delegates are touched. The new ones are then appended behind the callbacks that stayed.
    std::vector<EventDelegate> read;
    for (const json& d : *v) {
      if (!d.is_object() || !d.contains("method") || !d["method"].is_string()) Wrong(name, "{\"method\": name}");
      EventDelegate delegate;
      delegate.method = d["method"].get<std::string>();
      if (d.contains("oneShot")) delegate.oneShot = d["oneShot"].is_boolean() && d["oneShot"].get<bool>();
      if (d.contains("target")) ReadLink(engine_, name, d["target"], delegate.target);
      read.push_back(std::move(delegate));
    }
    // Callbacks set in code stay; the template's delegates replace its own.
    std::erase_if(list.items(), [](const EventDelegate& d) { return !d.callback; });
    for (auto& d : read) list.items().push_back(std::move(d));
  }
  void Json(std::string_view name, const std::function<json()>&, const std::function<void(const json&)>& read) override {
    if (const json* v = Find(name)) read(*v);
  }

 private:
  const json* Find(std::string_view name) const {
    auto it = j_.find(name);
    return it == j_.end() ? nullptr : &*it;
  }
  void Floats(std::string_view name, float* out, size_t n, size_t minimum) {
    const json* v = Find(name);
    if (!v) return;
    if (!v->is_array() || v->size() < minimum || v->size() > n) Wrong(name, fmt::format("an array of {} numbers", n));
    // Numbers are stored as they are checked, so [1, "a"] sets the first component to 1 and then
    // throws.
    for (size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number()) Wrong(name, "numbers");
      out[i] = (*v)[i].get<float>();
    }
  }

  const json& j_;
  kiln::Engine& engine_;
};

class Writer final : public PropertyVisitor {
 public:
  explicit Writer(const kiln::Component& owner) : owner_(owner) {}
  json result = json::object();

  void Field(std::string_view name, bool& value) override { result[std::string(name)] = value; }
  void Field(std::string_view name, int& value) override { result[std::string(name)] = value; }
  void Field(std::string_view name, float& value) override { result[std::string(name)] = value; }
  void Field(std::string_view name, std::string& value) override { result[std::string(name)] = value; }
  void Field(std::string_view name, kiln::Vector2& v) override { result[std::string(name)] = {v.x, v.y}; }
  void Field(std::string_view name, kiln::Vector3& v) override { result[std::string(name)] = {v.x, v.y, v.z}; }
  void Field(std::string_view name, kiln::Vector4& v) override { result[std::string(name)] = {v.x, v.y, v.z, v.w}; }
  void Field(std::string_view name, kiln::Color& c) override { result[std::string(name)] = {c.r, c.g, c.b, c.a}; }
  void Field(std::string_view name, ObjectLinkBase& link) override { result[std::string(name)] = Link(link); }
  void Field(std::string_view name, EventDelegateList& list) override {
    json out = json::array();
    // A delegate that holds a callback is left out, since JSON can carry only a target and a
    // method name. Reader matches this by keeping such delegates when it replaces the others.
    for (EventDelegate& d : list.items())
      if (!d.callback) out.push_back({{"target", Link(d.target)}, {"method", d.method}, {"oneShot", d.oneShot}});
    result[std::string(name)] = std::move(out);
  }
  void Json(std::string_view name, const std::function<json()>& write, const std::function<void(const json&)>&) override {
    result[std::string(name)] = write();
  }

 private:
  // Inside the owner's hierarchy as a path, so copies point into the copy.
  json Link(const ObjectLinkBase& link) const {
    // Before Awake a path link holds no object, so its text is written back; going by the object
    // alone would lose where it points.
    if (!link.pendingPath().empty()) return {{"$path", link.pendingPath()}};
    kiln::Object* object = link.object();
    const kiln::Transform* target = nullptr;
    // Both game objects and components have a transform to measure a path to. An object of neither
    // kind, a null link, or a target for which PathBetween gives no path is written as a plain
    // object reference instead.
    if (auto* go = dynamic_cast<kiln::GameObject*>(object)) target = &go->transform();
    if (auto* c = dynamic_cast<kiln::Component*>(object)) target = &c->transform();
    if (target)
      if (auto path = PathBetween(owner_.transform(), *target)) return {{"$path", *path}};
    return kiln::ObjectRef(object);
  }

  const kiln::Component& owner_;
};

// Links given as paths, resolved from the owner's object.
class Resolver final : public PropertyVisitor {
 public:
  explicit Resolver(kiln::Component& owner) : owner_(owner) {}
  // Plain values carry no pending path, so these overloads do nothing; they exist because the base
  // declares them pure virtual.
  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, kiln::Vector2&) override {}
  void Field(std::string_view, kiln::Vector3&) override {}
  void Field(std::string_view, kiln::Vector4&) override {}
  void Field(std::string_view, kiln::Color&) override {}
  void Field(std::string_view name, ObjectLinkBase& link) override { Resolve(name, link); }
  void Field(std::string_view name, EventDelegateList& list) override {
    for (EventDelegate& d : list.items()) Resolve(name, d.target);
  }
  void Json(std::string_view, const std::function<json()>&, const std::function<void(const json&)>&) override {}

 private:
  void Resolve(std::string_view name, ObjectLinkBase& link) {
    if (link.pendingPath().empty()) return;
    // The local copy keeps the text for the warning, which is printed after the pending path has
    // been cleared.
    const std::string path = link.pendingPath();
    kiln::Transform* found = ResolvePath(owner_.transform(), path);
    // Cleared whether or not the lookup succeeds, so a path that fails is reported once and a
    // later pass skips it.
    link.set_pendingPath({});
    if (!found || !link.Accept(&found->gameObject()))
      owner_.engine().debug().LogWarning(fmt::format("'{}' {}.{}: nothing of that kind at \"{}\"",
                                                     owner_.gameObject().name(), owner_.type_name(), name, path));
  }

  kiln::Component& owner_;
};

}  // namespace

// Both bounds are inclusive. Enum calls this before it stores the result, so a bad number leaves
// the field unchanged: with the range 0..3, a 4 throws and the old value stays.
void PropertyVisitor::CheckEnum(std::string_view name, int value, int first, int last) {
  if (value < first || value > last) Wrong(name, fmt::format("a value {}..{}", first, last));
}

void UIBehaviour::ReadProperties(const json& properties) {
  Reader reader(properties, engine());
  VisitProperties(reader);
}

json UIBehaviour::WriteProperties() const {
  Writer writer(*this);
  // The visitor only reads the fields here.
  const_cast<UIBehaviour*>(this)->VisitProperties(writer);
  // The result is a member of the writer, so a plain return would copy the whole JSON tree.
  return std::move(writer.result);
}

void UIBehaviour::Awake() {
  Resolver resolver(*this);
  VisitProperties(resolver);
}

}  // namespace quarl
