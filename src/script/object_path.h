#pragma once
// The hierarchy path of a scene object ("root/child/leaf"), for log lines.

#include <string>

namespace kiln {
class GameObject;
}

namespace vorn {

std::string GetFullPath(const kiln::GameObject& object);

}  // namespace vorn
