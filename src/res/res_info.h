#pragma once
// Where a resource file is: in the downloaded-resource folder or inside the
// application package, with the path (or file url) to open it by.

#include <cstdint>
#include <string>
#include <utility>

namespace vorn {

enum class PathType : int32_t { Invalid = 0, InApp = 1, InData = 2 };

struct ResInfo {
  ResInfo(std::string url, PathType pathType) : Url(std::move(url)), PathType(pathType) {}

  std::string Url;
  vorn::PathType PathType;
};

}  // namespace vorn
