#include "script/object_path.h"

#include <vector>

#include "kiln/game_object.h"
#include "kiln/transform.h"

namespace vorn {

std::string GetFullPath(const kiln::GameObject& object) {
  std::vector<const kiln::Transform*> chain;
  for (const kiln::Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(t);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->gameObject().name();
  }
  return path;
}

}  // namespace vorn
