#pragma once
// A loader's claim on another loader (an asset on its package, a package on
// the packages it depends on), found again through the cache pool by class,
// url and asset type. Only a successful dependency holds a reference that
// must be given back.

#include <string>
#include <typeindex>
#include <utility>

namespace vorn {

struct Dependency {
  Dependency(std::type_index Type, std::string Url, std::type_index Type2, bool IsSuccess)
      : Type(Type), Url(std::move(Url)), Type2(Type2), IsSuccess(IsSuccess) {}

  std::type_index Type;   // class of the loader depended on
  std::string Url;        // its url
  std::type_index Type2;  // its asset type
  bool IsSuccess;         // it finished successfully and a reference is held
};

}  // namespace vorn
