#pragma once
// What the registration calls registered, kept per state for the API
// listing (api_listing.h). The registry's calls fill it; nothing else
// should, so the listing follows whatever the glue registers. Internal to
// the layer; main thread only, like the state.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lbind/detail/api_types.h"

namespace lbind {
class State;
}

namespace lbind::detail {

struct ClassInfo;

// In the order a member's lines are listed when names are equal.
enum class ApiKind {
  Constructor,
  Static,
  StaticProperty,
  Method,
  Property,
  Operator,
  Function,
  Delegate,
  Constant,
  Enum,
  Event,
};

struct ApiMember {
  std::string name;
  ApiKind kind = ApiKind::Function;
  // One per overload, in registration order (the order calls try them).
  // A null describe is a hand-written function: its arguments are its own.
  struct Overload {
    DescribeFn describe = nullptr;
    const void* defaults = nullptr;
    int raw_results = -1;  // hand-written: the promised count, -1 for any
  };
  std::vector<Overload> overloads;
  DescribeFn setter = nullptr;  // properties; null when read-only
  std::vector<std::pair<std::string, long long>> values;  // enums
  std::string text;  // events: their members, as written by the layer
};

class ApiRecord {
 public:
  struct ClassEntry {
    const ClassInfo* cls = nullptr;
    std::vector<std::string> paths;  // the first is where it was declared
    std::vector<ApiMember> members;
  };

  // How a registration meets an earlier member of the same name: a bound
  // function adds an overload, a getter or setter takes that half of its
  // property, anything else takes the member's place (as in the Lua table).
  enum class Join { Overload, Getter, Setter, Replace };

  void AddClassPath(const ClassInfo& cls, std::string path);
  void AddClassMember(const ClassInfo& cls, ApiMember member, Join join);
  void AddModuleMember(const std::string& path, ApiMember member, Join join);

  const std::unordered_map<const ClassInfo*, ClassEntry>& classes() const { return classes_; }
  const std::unordered_map<std::string, std::vector<ApiMember>>& modules() const { return modules_; }

 private:
  std::unordered_map<const ClassInfo*, ClassEntry> classes_;
  std::unordered_map<std::string, std::vector<ApiMember>> modules_;
};

ApiRecord& ApiRecordOf(State& state);
// A hand-written function (its arguments are its own; `results` as
// Module::Raw promises them) or a named delegate constructor.
void RecordHandWritten(State& state, const std::string& path, std::string_view name, ApiKind kind, int results);
// A global event table of the layer's own Lua code; `text` lists its members.
void RecordEvent(State& state, std::string_view name, std::string text);

}  // namespace lbind::detail
