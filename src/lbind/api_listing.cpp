/*
 * Keeps a log of what was registered into a state and prints it as Markdown. Registration appends
 * compact notes, or whole members, to the record; Build replays the notes not yet applied, in
 * order, into member lists per class and per module path, where a join rule decides whether a
 * repeated name adds an overload, updates an accessor or replaces the earlier member. ApiListing
 * groups those lists into sections by path and runs the describe functions against the live Lua
 * state to get the type texts.
 */
#include "lbind/api_listing.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "lbind/detail/api_record.h"
#include "lbind/detail/call_impl.h"
#include "lbind/detail/class_info.h"
#include "lbind/state.h"

namespace lbind {
namespace detail {

// --- type texts -------------------------------------------------------------------

std::string ClassText(lua_State* L, int slot, const std::type_info& type) {
  return ClassNameOfSlot(L, slot, ShortTypeName(type.name()).c_str());
}

// "any" already covers nil, so only other types get the prefix: "string" becomes "nil-or-string".
std::string NilOr(std::string text) {
  if (text == "any" || text == "nil") return text;
  return "nil-or-" + text;
}

// Fourteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3, and 2.0 as 2.
std::string NumberText(double value) { return fmt::format("{:.14g}", value); }

// Printable ASCII only, so the listing stays one stable text whatever a
// default holds; backticks would end the Markdown code span.
std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // A decimal escape of exactly three digits, so that a digit following it cannot be read as
        // part of it: byte 7 and then the character 1 give \0071.
        if (c < 0x20 || c >= 0x7f || c == '`') out += fmt::format("\\{:03d}", c);
        else out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// --- the record -----------------------------------------------------------------

namespace {

// An overload without a describe function is hand-written, and a member holding one takes no
// further overloads. An empty overload list counts as bound.
bool IsBound(const ApiMember& member) {
  return std::all_of(member.overloads.begin(), member.overloads.end(),
                     [](const ApiMember::Overload& o) { return o.describe != nullptr; });
}

// `same_key` says which earlier member the new one meets.
template <class SameKey>
void Join(std::vector<ApiMember>& members, ApiMember member, ApiRecord::Join join, SameKey same_key) {
  auto it = std::find_if(members.begin(), members.end(), [&](const ApiMember& m) { return same_key(m, member); });
  if (it == members.end()) {
    members.push_back(std::move(member));
    return;
  }
  // A case that breaks out, because the kinds differ or the earlier member is hand-written,
  // reaches the assignment at the end: the new member then takes over the old one's place in the
  // list.
  switch (join) {
    case ApiRecord::Join::Overload:
      if (it->kind == member.kind && IsBound(*it)) {
        it->overloads.insert(it->overloads.end(), member.overloads.begin(), member.overloads.end());
        return;
      }
      break;
    case ApiRecord::Join::Getter:
      if (it->kind == member.kind) {
        // Only the overloads change, so a setter recorded earlier survives a getter that is
        // registered again.
        it->overloads = std::move(member.overloads);
        return;
      }
      break;
    case ApiRecord::Join::Setter:
      if (it->kind == member.kind) {
        // The getter's overloads stay as they are. A setter that met no earlier member was already
        // appended above, with whatever overloads it came with, possibly none.
        it->setter = member.setter;
        return;
      }
      break;
    case ApiRecord::Join::Replace:
      break;
  }
  *it = std::move(member);
}

}  // namespace

void ApiRecord::ApplyClassPath(const ClassInfo& cls, std::string path) const {
  ClassEntry& entry = classes_[&cls];
  entry.cls = &cls;
  // The first path is the one the class is printed under and later ones become aliases, so order
  // matters. A repeated path is dropped, which keeps a class from being listed as an alias of
  // itself.
  if (std::find(entry.paths.begin(), entry.paths.end(), path) == entry.paths.end())
    entry.paths.push_back(std::move(path));
}

// Methods, statics, accessors and metamethods live in tables of their own:
// a name meets only a member of its own kind.
void ApiRecord::ApplyClassMember(const ClassInfo& cls, ApiMember member, Join join) const {
  ClassEntry& entry = classes_[&cls];
  entry.cls = &cls;
  detail::Join(entry.members, std::move(member), join,
               [](const ApiMember& a, const ApiMember& b) { return a.name == b.name && a.kind == b.kind; });
}

// A module table has one value per name.
void ApiRecord::ApplyModuleMember(const std::string& path, ApiMember member, Join join) const {
  detail::Join(modules_[path], std::move(member), join,
               [](const ApiMember& a, const ApiMember& b) { return a.name == b.name; });
}

// Returns the offset of the appended text. Notes keep offsets and sizes instead of pointers,
// because the shared buffer may move as it grows.
uint32_t ApiRecord::Text(std::string_view text) {
  const auto at = static_cast<uint32_t>(text_.size());
  text_.append(text);
  return at;
}

uint32_t ApiRecord::PathIndex(const std::string& path) {
  // Registrations come module by module.
  if (!paths_.empty() && paths_.back() == path) return static_cast<uint32_t>(paths_.size() - 1);
  // The current size is the index a new path will get; for a known path the map keeps its old
  // index and nothing is pushed. The two containers must grow together, since notes refer to paths
  // by this index.
  auto [it, added] = path_index_.try_emplace(path, static_cast<uint32_t>(paths_.size()));
  if (added) paths_.push_back(path);
  return it->second;
}

void ApiRecord::AddClassPath(const ClassInfo& cls, std::string path) {
  Note note;
  note.op = Note::Op::ClassPath;
  note.cls = &cls;
  note.text = Text(path);
  note.text_size = static_cast<uint32_t>(path.size());
  notes_.push_back(note);
}

void ApiRecord::AddClassMember(const ClassInfo& cls, ApiMember member, Join join) {
  Note note;
  note.op = Note::Op::ClassMember;
  note.cls = &cls;
  note.join = join;
  // Taken before the push, this is the index the member is about to get: with three members
  // stored, the new one is number 3.
  note.full = static_cast<uint32_t>(full_.size());
  full_.push_back(std::move(member));
  notes_.push_back(note);
}

void ApiRecord::AddModuleMember(const std::string& path, ApiMember member, Join join) {
  Note note;
  note.op = Note::Op::ModuleMember;
  note.path = PathIndex(path);
  note.join = join;
  note.full = static_cast<uint32_t>(full_.size());
  full_.push_back(std::move(member));
  notes_.push_back(note);
}

void ApiRecord::NoteClassMember(const ClassInfo& cls, std::string_view name, ApiKind kind, Join join,
                                const ApiMember::Overload* overload, DescribeFn setter) {
  Note note;
  note.op = Note::Op::ClassMember;
  note.kind = kind;
  note.join = join;
  note.cls = &cls;
  note.text = Text(name);
  note.text_size = static_cast<uint32_t>(name.size());
  // The absence of an overload is recorded explicitly, so Apply leaves the list empty. A default
  // overload in its place would have no describe function and would pass for a hand-written one.
  note.has_overload = overload != nullptr;
  if (overload) note.overload = *overload;
  note.setter = setter;
  notes_.push_back(note);
}

void ApiRecord::NoteModuleMember(const std::string& path, std::string_view name, ApiKind kind, Join join,
                                 ApiMember::Overload overload) {
  Note note;
  note.op = Note::Op::ModuleMember;
  note.kind = kind;
  note.join = join;
  note.path = PathIndex(path);
  note.text = Text(name);
  note.text_size = static_cast<uint32_t>(name.size());
  note.has_overload = true;
  note.overload = overload;
  notes_.push_back(note);
}

// The counter remembers how far the replay got, so a later call applies just the notes added
// since. It advances after Apply returns, so a note whose Apply throws is not counted as done.
void ApiRecord::Build() const {
  for (; built_ < notes_.size(); ++built_) Apply(notes_[built_]);
}

void ApiRecord::Apply(const Note& note) const {
  const std::string_view text(text_.data() + note.text, note.text_size);
  if (note.op == Note::Op::ClassPath) return ApplyClassPath(*note.cls, std::string(text));
  ApiMember member;
  // A member added whole brings its own name, kind, overloads and setter, so the note's fields for
  // these are not read. Otherwise the member is put together from the note.
  if (note.full != kNoFull) {
    member = full_[note.full];
  } else {
    member.name = std::string(text);
    member.kind = note.kind;
    if (note.has_overload) member.overloads.push_back(note.overload);
    member.setter = note.setter;
  }
  if (note.op == Note::Op::ClassMember) ApplyClassMember(*note.cls, std::move(member), note.join);
  else ApplyModuleMember(paths_[note.path], std::move(member), note.join);
}

ApiRecord& ApiRecordOf(State& state) {
  // A reference to the pointer kept in the class table, so that the assignment below is remembered
  // and later registrations skip the Extension call.
  ApiRecord*& record = state.classes().api_record;
  if (!record) record = &state.Extension<ApiRecord>();
  return *record;
}

void RecordClassPath(State& state, const ClassInfo& cls, std::string path) {
  ApiRecordOf(state).AddClassPath(cls, std::move(path));
}

void RecordConstant(State& state, const std::string& path, std::string_view name, DescribeFn describe) {
  ApiMember member;
  member.name = std::string(name);
  member.kind = ApiKind::Constant;
  member.overloads.push_back({describe, nullptr});
  ApiRecordOf(state).AddModuleMember(path, std::move(member), ApiRecord::Join::Replace);
}

// The missing describe function marks the overload as hand-written, and `results` is all the
// listing then knows of it: a negative count prints "-> ...", zero prints no arrow, and 2 prints
// "-> any, any".
void RecordHandWritten(State& state, const std::string& path, std::string_view name, ApiKind kind, int results) {
  ApiMember member;
  member.name = std::string(name);
  member.kind = kind;
  member.overloads.push_back({nullptr, nullptr, results});
  ApiRecordOf(state).AddModuleMember(path, std::move(member), ApiRecord::Join::Replace);
}

// Events are filed under the empty path, which prints as Globals. A module table holds one value
// per name, so an event displaces an earlier global of the same name whatever its kind.
void RecordEvent(State& state, std::string_view name, std::string text) {
  ApiMember member;
  member.name = std::string(name);
  member.kind = ApiKind::Event;
  member.text = std::move(text);
  ApiRecordOf(state).AddModuleMember("", std::move(member), ApiRecord::Join::Replace);
}

// --- printing -------------------------------------------------------------------

namespace {

const char* KindText(ApiKind kind) {
  switch (kind) {
    case ApiKind::Constructor: return "constructor";
    case ApiKind::Static: return "static";
    case ApiKind::StaticProperty: return "static property";
    case ApiKind::Method: return "method";
    case ApiKind::Property: return "property";
    case ApiKind::Operator: return "operator";
    case ApiKind::Function: return "function";
    case ApiKind::Delegate: return "delegate";
    case ApiKind::Constant: return "constant";
    case ApiKind::Enum: return "enum";
    case ApiKind::Event: return "event";
  }
  return "member";
}

const char* ClassKindText(Kind kind) {
  switch (kind) {
    case Kind::Engine: return "engine object";
    case Kind::Shared: return "class";
    case Kind::Value: return "value type";
  }
  return "class";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += ", ";
    out += text;
  }
  return out;
}

ApiSignature Describe(lua_State* L, DescribeFn describe, const void* defaults) {
  ApiSignature signature;
  TopGuard guard(L);
  describe(L, defaults, signature);
  return signature;
}

std::string HandWrittenLine(const ApiMember& member, const ApiMember::Overload& overload) {
  std::string line = fmt::format("`{}(...)", member.name);
  if (overload.raw_results < 0) line += " -> ...";
  else if (overload.raw_results > 0)
    line.append(" -> ").append(Joined(std::vector<std::string>(overload.raw_results, "any")));
  return line + "`";
}

std::string CallLine(lua_State* L, const ApiMember& member, const ApiMember::Overload& overload) {
  if (!overload.describe) return HandWrittenLine(member, overload);
  ApiSignature signature = Describe(L, overload.describe, overload.defaults);
  // A method's self is the object it is called on.
  if (member.kind == ApiKind::Method && !signature.params.empty())
    signature.params.erase(signature.params.begin());
  // For example, a function Hit with the parameters number and nil-or-string and one boolean
  // result gives `Hit(number, nil-or-string) -> boolean`.
  std::string line = fmt::format("`{}({})", member.name, Joined(signature.params));
  if (!signature.results.empty()) line.append(" -> ").append(Joined(signature.results));
  return line + "`";
}

// A property's or constant's value, as its getter gives it.
std::string ResultText(lua_State* L, const ApiMember& member) {
  // A hand-written member, or one of which only the setter is known, has no describe function to
  // ask.
  if (member.overloads.empty() || !member.overloads.front().describe) return "any";
  return Joined(Describe(L, member.overloads.front().describe, nullptr).results);
}

std::string PropertyLine(lua_State* L, const ApiMember& member) {
  std::string type = ResultText(L, member);
  std::string line = fmt::format("`{}: {}`", member.name, type);
  if (!member.setter) return line + " (read-only)";
  // A setter may accept other types than the getter returns, so its parameters are described
  // separately and shown only when the texts differ, for example `x: number`, set as
  // `nil-or-number` (read/write).
  std::string set = Joined(Describe(L, member.setter, nullptr).params);
  if (set != type) line.append(", set as `").append(set).append("`");
  return line + " (read/write)";
}

std::string EnumLine(const ApiMember& member) {
  // Sorted in a copy, so the record keeps its own order.
  auto values = member.values;
  // By value first and then by name, so that names sharing a value have a fixed order: B = 1, A =
  // 1, C = 0 prints as C, A, B.
  std::sort(values.begin(), values.end(),
            [](const auto& a, const auto& b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
  std::string line = fmt::format("`{}`:", member.name);
  for (size_t i = 0; i < values.size(); ++i)
    line.append(i ? ", `" : " `").append(values[i].first).append("` = ").append(std::to_string(values[i].second));
  return line;
}

void AppendMember(lua_State* L, const ApiMember& member, std::string& out) {
  auto bullet = [&](const std::string& text) {
    out.append("- ").append(KindText(member.kind)).append(" ").append(text).append("\n");
  };
  switch (member.kind) {
    case ApiKind::Property:
    case ApiKind::StaticProperty:
      bullet(PropertyLine(L, member));
      return;
    case ApiKind::Enum:
      bullet(EnumLine(member));
      return;
    case ApiKind::Constant:
      bullet(fmt::format("`{}: {}`", member.name, ResultText(L, member)));
      return;
    case ApiKind::Delegate:
      bullet(fmt::format("`{}(function) -> function`", member.name));
      return;
    case ApiKind::Event:
      bullet(fmt::format("`{}`: {}", member.name, member.text));
      return;
    default:
      // One bullet per overload in recorded order; a member without overloads prints nothing here.
      for (const ApiMember::Overload& overload : member.overloads) bullet(CallLine(L, member, overload));
  }
}

// What is printed under one path. A path can name both a class and a module table, in which case
// the members of both end up here. The pointers lead into the record, so it must not change while
// sections are in use.
struct Section {
  const ApiRecord::ClassEntry* cls = nullptr;
  std::string alias_of;
  std::vector<const ApiMember*> members;
};

// Names the first base only, by the path it is printed under. A base that was put in no table
// falls back to its class name, and a class without bases gives an empty text, which suppresses
// the line.
std::string BaseText(const ApiRecord& record, const ClassInfo& cls) {
  if (cls.bases.empty()) return {};
  const ClassInfo* base = cls.bases.front().base;
  auto it = record.classes().find(base);
  return it != record.classes().end() && !it->second.paths.empty() ? it->second.paths.front() : base->name;
}

void AppendSection(lua_State* L, const ApiRecord& record, const std::string& path, Section& section,
                   std::string& out) {
  out.append(path.empty() ? std::string("## Globals") : fmt::format("## `{}`", path));
  if (section.cls) out.append(" (").append(ClassKindText(section.cls->cls->kind)).append(")");
  out += "\n\n";
  if (!section.alias_of.empty()) out.append("The class `").append(section.alias_of).append("` under another name.\n\n");
  if (section.cls) {
    if (std::string base = BaseText(record, *section.cls->cls); !base.empty())
      out.append("Base: `").append(base).append("`\n\n");
  }
  // The sort is stable, so members equal in name and kind stay in the order ApiListing collected
  // them: those of the module table before those of the class.
  std::stable_sort(section.members.begin(), section.members.end(), [](const ApiMember* a, const ApiMember* b) {
    return std::tie(a->name, a->kind) < std::tie(b->name, b->kind);
  });
  for (const ApiMember* member : section.members) AppendMember(L, *member, out);
  if (!section.members.empty()) out += "\n";
}

}  // namespace
}  // namespace detail

std::string ApiListing(State& state) {
  lua_State* L = state.lua();
  if (!L) throw std::logic_error("lbind: the state is closed");
  const detail::ApiRecord& record = detail::ApiRecordOf(state);
  // Classes are keyed by address, whose order says nothing about their names, so this map puts the
  // sections in path order. The empty path sorts before the others, which puts Globals first.
  std::map<std::string, detail::Section> sections;
  for (const auto& [path, members] : record.modules()) {
    if (members.empty()) continue;
    auto& section = sections[path];
    for (const auto& member : members) section.members.push_back(&member);
  }
  for (const auto& [cls, entry] : record.classes()) {
    if (entry.paths.empty()) continue;  // opaque: in no table
    auto& section = sections[entry.paths.front()];
    section.cls = &entry;
    for (const auto& member : entry.members) section.members.push_back(&member);
    // With the paths A and B, the members are printed under A, while B gets a line referring to A
    // and whatever a module table at B holds itself.
    for (size_t i = 1; i < entry.paths.size(); ++i) sections[entry.paths[i]].alias_of = entry.paths.front();
  }
  std::string out;
  for (auto& [path, section] : sections) detail::AppendSection(L, record, path, section, out);
  return out;
}

}  // namespace lbind
