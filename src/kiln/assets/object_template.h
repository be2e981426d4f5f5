#pragma once
// Object templates: a GameObject hierarchy with components and their
// properties, described in JSON. A loaded template is an inactive prototype
// GameObject (its behaviours never wake); Instantiate makes deep copies.
//
// Node format:
//   {"name": "root", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//    "components": [{"type": "RegisteredName", "enabled": true,
//                    "properties": {...}}],
//    "children": [node, ...]}

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kiln {

class Engine;
class GameObject;
class Object;
class Transform;

// Finds an asset named in a template ({"$asset": name, "$type": type}).
using AssetLookup = std::function<Object*(std::string_view name, std::string_view type)>;

// Empty when the node tree is well formed, else what is wrong and where.
std::string ValidateTemplate(const nlohmann::json& node);

// Replaces every {"$asset": ...} in `value` by the ObjectRef of what
// `lookup` finds (null when it finds nothing).
void ResolveAssetRefs(nlohmann::json& value, const AssetLookup& lookup);

// Builds a prototype under the engine's hidden template holder. `node`
// must be valid and have its asset references resolved.
GameObject& BuildTemplatePrototype(Engine& engine, const nlohmann::json& node, std::string name);

// Builds the node as a live hierarchy: under `parent`, else as a root of
// the active scene (or the scene being loaded). Behaviours wake only once
// the whole hierarchy is built.
GameObject& BuildHierarchy(Engine& engine, const nlohmann::json& node, Transform* parent);

// A deep copy named "<name>(Clone)". Prototypes copy from their template;
// other objects copy their transforms, registered components and authored
// properties.
GameObject& Instantiate(GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);

// The description Instantiate copies from.
nlohmann::json DescribeHierarchy(const GameObject& root);

// True for a template prototype (or an object inside one).
bool IsTemplatePrototype(const GameObject& go);

}  // namespace kiln
