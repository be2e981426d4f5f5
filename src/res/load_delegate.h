#pragma once
// The completion callbacks that requesters hand to loads through their
// records: whether the load succeeded, what it produced, the loader whose
// reference the record now holds (none after a failure) and the path.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Object;
}

namespace vorn {

class AbstractLoader;

using LoadDelegate = std::function<void(bool success, kiln::Object* obj,
                                        const std::shared_ptr<AbstractLoader>& loader, const std::string& path)>;
using LoadAllDelegate = std::function<void(bool success, const std::vector<kiln::Object*>& objs,
                                           const std::shared_ptr<AbstractLoader>& loader, const std::string& path)>;

}  // namespace vorn
