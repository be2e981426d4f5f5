/*
 * Builds game objects from JSON descriptions and describes live objects in the same form. The
 * builders read vectors and component types without checking them, so a description from outside
 * has to pass ValidateTemplate first, and ResolveAssetRefs has to have replaced its asset names by
 * ids. BuildTemplatePrototype and BuildHierarchy both go through BuildInactive and switch the top
 * object on last. Instantiate describes the original and builds the result, so a copy holds what
 * the description carries and nothing else. A TemplateStore per engine keeps the prototypes'
 * common parent and their source descriptions.
 */
#include "kiln/assets/object_template.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

#include "kiln/assets/authored_component.h"
#include "kiln/engine.h"

namespace kiln {
using nlohmann::json;

namespace {

// Prototypes live under one inactive root kept across scene loads.
struct TemplateStore {
  Ref<GameObject> holder;
  // Holds the JSON a prototype was built from, which DescribeHierarchy prefers to the live object.
  std::unordered_map<int32_t, json> descriptions;  // by prototype root id
};

TemplateStore& Store(Engine& engine) { return engine.instances().GetOrCreate<TemplateStore>(); }

GameObject& Holder(Engine& engine) {
  TemplateStore& store = Store(engine);
  if (!store.holder) {
    GameObject& holder = engine.CreateGameObject("[templates]");
    // With the parent inactive, a prototype can have its own active flag on and still not be
    // active in the scene.
    holder.SetActive(false);
    engine.DontDestroyOnLoad(&holder);
    store.holder = &holder;
  }
  return *store.holder;
}

// Returns an empty string for a missing or well-formed vector. ReadVector indexes three elements
// and converts them unchecked, so it relies on this test.
std::string CheckVector(const json& node, const char* key, const std::string& where) {
  if (!node.contains(key)) return {};
  const json& v = node[key];
  if (!v.is_array() || v.size() != 3) return fmt::format("{}.{}: expected [x, y, z]", where, key);
  for (const json& n : v)
    if (!n.is_number()) return fmt::format("{}.{}: expected numbers", where, key);
  return {};
}

// Returns the first problem with its path, such as "root.children[0].components[1].properties:
// expected an object", or an empty string when the tree is usable.
std::string Validate(const json& node, const std::string& where, int depth) {
  // The root is depth 0, so 256 levels below it pass. BuildInactive recurses with no limit of its
  // own and depends on this one.
  if (depth > 256) return where + ": hierarchy too deep";
  if (!node.is_object()) return where + ": expected an object";
  if (node.contains("name") && !node["name"].is_string()) return where + ".name: expected a string";
  if (node.contains("tag") && !node["tag"].is_string()) return where + ".tag: expected a string";
  // The integer test comes first, so 3.0 is refused as well as 32; 0 and 31 pass.
  if (node.contains("layer") && !(node["layer"].is_number_integer() && node["layer"] >= 0 && node["layer"] < 32))
    return where + ".layer: expected 0..31";
  if (node.contains("active") && !node["active"].is_boolean()) return where + ".active: expected true or false";
  for (const char* key : {"position", "rotation", "scale"})
    if (auto e = CheckVector(node, key, where); !e.empty()) return e;
  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) return where + ".components: expected an array";
    for (size_t i = 0; i < list.size(); ++i) {
      std::string at = fmt::format("{}.components[{}]", where, i);
      if (!list[i].is_object() || !list[i].contains("type") || !list[i]["type"].is_string())
        return at + ": expected {\"type\": name}";
      if (list[i].contains("properties") && !list[i]["properties"].is_object())
        return at + ".properties: expected an object";
    }
  }
  if (node.contains("children")) {
    const json& children = node["children"];
    if (!children.is_array()) return where + ".children: expected an array";
    for (size_t i = 0; i < children.size(); ++i)
      if (auto e = Validate(children[i], fmt::format("{}.children[{}]", where, i), depth + 1); !e.empty())
        return e;
  }
  return {};
}

Vector3 ReadVector(const json& node, const char* key, Vector3 fallback) {
  if (!node.contains(key)) return fallback;
  const json& v = node[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

json WriteVector(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

void ApplyComponents(GameObject& go, const json& node) {
  if (!node.contains("components")) return;
  for (const json& c : node["components"]) {
    const std::string type = c["type"].get<std::string>();
    // The object already has its transform, and BuildInactive fills it from the node's position,
    // rotation and scale.
    if (type == "Transform") continue;
    Component* component = go.AddComponent(type);  // logs unknown types
    if (!component) continue;
    if (auto* authored = dynamic_cast<AuthoredComponent*>(component); authored && c.contains("properties")) {
      // ReadProperties may throw, as TextListProperty does on a wrong list. The component then
      // stays with whatever it had read, and the rest of the template is still built.
      try {
        authored->ReadProperties(c["properties"]);
      } catch (const std::exception& e) {
        go.engine().debug().LogError(fmt::format("template '{}': {} properties: {}", go.name(), type, e.what()));
      }
    }
    // Validate does not look at "enabled", so its type is tested here. It is applied even when
    // reading the properties failed.
    if (auto* b = dynamic_cast<Behaviour*>(component); b && c.contains("enabled") && c["enabled"].is_boolean())
      b->set_enabled(c["enabled"].get<bool>());
  }
}

// Builds `node` as an inactive object under `parent` (or a root); the
// caller activates the top object once everything exists.
GameObject& BuildInactive(Engine& engine, const json& node, Transform* parent) {
  GameObject& go = engine.CreateGameObject(node.value("name", std::string("GameObject")));
  // Switched off before components are added, so they are attached and given their properties
  // while the object is inactive.
  go.SetActive(false);
  if (parent) go.transform().SetParent(parent, false);
  go.set_tag(node.value("tag", std::string("Untagged")));
  go.set_layer(node.value("layer", 0));
  Transform& t = go.transform();
  // Set after parenting, because these values are relative to the parent; missing ones give an
  // unmoved, unrotated object of scale 1.
  t.set_localPosition(ReadVector(node, "position", Vector3::zero));
  t.set_localEulerAngles(ReadVector(node, "rotation", Vector3::zero));
  t.set_localScale(ReadVector(node, "scale", Vector3::one));
  ApplyComponents(go, node);
  if (node.contains("children"))
    for (const json& child : node["children"]) {
      GameObject& c = BuildInactive(engine, child, &t);
      // The parent is still inactive here, so this sets just the child's own flag; the child comes
      // alive with the rest when the top object is activated.
      c.SetActive(child.value("active", true));
    }
  return go;
}

}  // namespace

json ObjectRef(const Object* object) {
  // A dead object is written as null, the same as no object, and ResolveObjectRef reads null back
  // as a null pointer.
  if (!object || !object->alive()) return nullptr;
  return json{{"$id", object->GetInstanceID()}};
}

std::vector<std::string> TextListProperty(const json& properties, const char* key) {
  std::vector<std::string> out;
  // find() gives end() on a JSON value that is not an object, so null properties also yield an
  // empty list.
  auto it = properties.find(key);
  if (it == properties.end()) return out;
  if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
  out.reserve(it->size());
  for (const auto& each : *it) {
    if (!each.is_string()) throw std::invalid_argument(std::string(key) + " holds a value that is not text");
    out.push_back(each.get<std::string>());
  }
  return out;
}

Object* ResolveObjectRef(Engine& engine, const json& ref) {
  if (!ref.is_object() || !ref.contains("$id") || !ref["$id"].is_number_integer()) return nullptr;
  return engine.FindObjectFromInstanceID(ref["$id"].get<int32_t>());
}

std::string ValidateTemplate(const json& node) { return Validate(node, "root", 0); }

void ResolveAssetRefs(json& value, const AssetLookup& lookup) {
  if (value.is_object()) {
    if (value.contains("$asset") && value["$asset"].is_string()) {
      std::string type = value.contains("$type") && value["$type"].is_string() ? value["$type"].get<std::string>() : "";
      // The whole object is replaced in place: {"$asset": "a.png", "$type": "Texture2D"} becomes
      // {"$id": 42} if the lookup finds an object with id 42, or null if it finds none. There is
      // nothing left inside to walk, hence the return.
      value = ObjectRef(lookup ? lookup(value["$asset"].get<std::string>(), type) : nullptr);
      return;
    }
    for (auto& [key, item] : value.items()) ResolveAssetRefs(item, lookup);
  } else if (value.is_array()) {
    for (auto& item : value) ResolveAssetRefs(item, lookup);
  }
}

GameObject& BuildTemplatePrototype(Engine& engine, const json& node, std::string name) {
  GameObject& prototype = BuildInactive(engine, node, &Holder(engine).transform());
  prototype.set_name(std::move(name));
  prototype.SetActive(node.value("active", true));  // still inactive in the hierarchy
  TemplateStore& store = Store(engine);
  // Entries whose prototype no longer exists are dropped at each build, so the map does not keep
  // growing as prototypes come and go.
  std::erase_if(store.descriptions, [&](const auto& entry) { return !engine.FindObjectFromInstanceID(entry.first); });
  store.descriptions[prototype.GetInstanceID()] = node;
  return prototype;
}

GameObject& BuildHierarchy(Engine& engine, const json& node, Transform* parent) {
  GameObject& go = BuildInactive(engine, node, parent);
  go.SetActive(node.value("active", true));
  return go;
}

bool IsTemplatePrototype(const GameObject& go) {
  TemplateStore& store = Store(go.engine());
  // The holder itself is ruled out explicitly, and without a holder the answer is false, since no
  // prototype has been built yet.
  return store.holder && go.transform().IsChildOf(store.holder->transform()) && &go != store.holder.get();
}

json DescribeHierarchy(const GameObject& go) {
  TemplateStore& store = Store(go.engine());
  // This finds prototype roots alone; a child inside a prototype is described from its live state
  // below.
  if (auto it = store.descriptions.find(go.GetInstanceID()); it != store.descriptions.end()) {
    // The stored description is returned as it was given, so later changes to the prototype do not
    // show up in copies, apart from its name.
    json copy = it->second;
    copy["name"] = go.name();
    return copy;
  }
  const Transform& t = go.transform();
  json node{{"name", go.name()},
            {"tag", go.tag()},
            {"layer", go.layer()},
            {"active", go.activeSelf()},
            {"position", WriteVector(t.localPosition())},
            {"rotation", WriteVector(t.localEulerAngles())},
            {"scale", WriteVector(t.localScale())}};
  json components = json::array();
  for (Component* c : go.components()) {
    // The transform is already written as position, rotation and scale above, and destroyed
    // components are left out.
    if (c == &t || !c->alive()) continue;
    json entry{{"type", std::string(c->type_name())}};
    // A component that is not an AuthoredComponent is listed by type alone, so a copy gets it with
    // its default values.
    if (auto* authored = dynamic_cast<const AuthoredComponent*>(c)) entry["properties"] = authored->WriteProperties();
    if (auto* b = dynamic_cast<const Behaviour*>(c)) entry["enabled"] = b->enabled();
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  json children = json::array();
  for (Transform* child : t.children()) children.push_back(DescribeHierarchy(child->gameObject()));
  node["children"] = std::move(children);
  return node;
}

GameObject& Instantiate(GameObject& original, Transform* parent, bool worldPositionStays) {
  Engine& engine = original.engine();
  json node = DescribeHierarchy(original);
  node["name"] = original.name() + "(Clone)";
  GameObject& copy = BuildInactive(engine, node, parent);
  // The build has applied the original's local values under the new parent. With an original at
  // world (5, 0, 0) and no parent, a plain parent at (10, 0, 0) would put the copy at 15; this
  // moves it back to 5. Scale is not corrected and stays the local value.
  if (parent && worldPositionStays) {
    copy.transform().set_position(original.transform().position());
    copy.transform().set_rotation(original.transform().rotation());
  }
  // Comes last, so the copy is complete and in place when it is switched on. For a prototype the
  // flag is the template's own, so its copy can be active although the prototype sits under the
  // inactive holder.
  copy.SetActive(node.value("active", true));
  return copy;
}

}  // namespace kiln
