#pragma once
// What the registration calls registered, kept per state for the API
// listing (api_listing.h). The registry's calls fill it; nothing else
// should, so the listing follows whatever the glue registers. Internal to
// the layer; main thread only, like the state.

#include <cstddef>
#include <cstdint>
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

// Registration only notes what it did, in a few words per member: the
// listing's entries are built from the notes, in their order, the first
// time someone reads them (most states are never listed).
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
  // The same for a member with one overload (or a setter): no entry is
  // built until the listing asks.
  // `overload` null: a setter (`setter` its half of the property).
  void NoteClassMember(const ClassInfo& cls, std::string_view name, ApiKind kind, Join join,
                       const ApiMember::Overload* overload, DescribeFn setter);
  void NoteModuleMember(const std::string& path, std::string_view name, ApiKind kind, Join join,
                        ApiMember::Overload overload);

  const std::unordered_map<const ClassInfo*, ClassEntry>& classes() const {
    Build();
    return classes_;
  }
  const std::unordered_map<std::string, std::vector<ApiMember>>& modules() const {
    Build();
    return modules_;
  }

  // A whole script API's notes without growing: about 1,500 members today.
  ApiRecord() {
    notes_.reserve(4096);
    text_.reserve(64 * 1024);
  }

 private:
  struct Note {
    enum class Op : uint8_t { ClassPath, ClassMember, ModuleMember };
    Op op = Op::ClassMember;
    ApiKind kind = ApiKind::Function;
    Join join = Join::Replace;
    bool has_overload = false;
    const ClassInfo* cls = nullptr;
    uint32_t path = 0;  // module path, in paths_
    uint32_t text = 0;  // name or class path, in text_
    uint32_t text_size = 0;
    uint32_t full = kNoFull;  // a whole member, in full_
    ApiMember::Overload overload;
    DescribeFn setter = nullptr;
  };
  static constexpr uint32_t kNoFull = UINT32_MAX;

  uint32_t Text(std::string_view text);
  uint32_t PathIndex(const std::string& path);
  void Build() const;
  void Apply(const Note& note) const;
  void ApplyClassPath(const ClassInfo& cls, std::string path) const;
  void ApplyClassMember(const ClassInfo& cls, ApiMember member, Join join) const;
  void ApplyModuleMember(const std::string& path, ApiMember member, Join join) const;

  std::vector<Note> notes_;
  std::string text_;
  std::vector<std::string> paths_;
  std::unordered_map<std::string, uint32_t> path_index_;
  std::vector<ApiMember> full_;
  // Built from the notes on first read; the notes stay for later ones.
  mutable size_t built_ = 0;
  mutable std::unordered_map<const ClassInfo*, ClassEntry> classes_;
  mutable std::unordered_map<std::string, std::vector<ApiMember>> modules_;
};

ApiRecord& ApiRecordOf(State& state);
// A hand-written function (its arguments are its own; `results` as
// Module::Raw promises them) or a named delegate constructor.
void RecordHandWritten(State& state, const std::string& path, std::string_view name, ApiKind kind, int results);
// A global event table of the layer's own Lua code; `text` lists its members.
void RecordEvent(State& state, std::string_view name, std::string text);

}  // namespace lbind::detail
