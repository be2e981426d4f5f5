#include "core/nrbf_type_name.h"

#include <optional>

namespace vorn::nrbf {
namespace {

// Real names are a few hundred bytes with a few levels of generic
// arguments. The parser recurses per level, so a stored file must not be
// able to choose the depth.
constexpr size_t kMaxNameBytes = 4096;
constexpr int kMaxNesting = 16;

class TypeNameParser {
 public:
  explicit TypeNameParser(std::string_view text) : text_(text) {}

  std::optional<std::string> Run() {
    if (text_.size() > kMaxNameBytes) return std::nullopt;
    std::string out;
    if (!Type(out)) return std::nullopt;
    // The outermost name may be assembly-qualified too.
    if (pos_ < text_.size() && text_[pos_] != ',') return std::nullopt;
    return out;
  }

 private:
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  bool Type(std::string& out) {
    if (depth_ == kMaxNesting) return false;
    ++depth_;
    const bool parsed = TypeAt(out);
    --depth_;
    return parsed;
  }

  bool TypeAt(std::string& out) {
    while (pos_ < text_.size() && text_[pos_] != '[' && text_[pos_] != ']' && text_[pos_] != ',')
      out.push_back(text_[pos_++]);
    if (out.empty() || out.back() == ' ') return false;
    while (Peek() == '[') {
      char next = Peek(1);
      if (next == '[') {
        if (!QualifiedArguments(out)) return false;
      } else if (next == ']' || next == ',') {
        if (!ArraySuffix(out)) return false;
      } else {
        if (!PlainArguments(out)) return false;
      }
    }
    return true;
  }

  // "[x,y,...]": `argument` reads one x and writes it out; a comma or the
  // closing bracket follows each.
  template <class ReadArgument>
  bool ArgumentList(std::string& out, ReadArgument&& argument) {
    ++pos_;
    out += '[';
    for (;;) {
      if (!argument()) return false;
      if (Peek() == ',') {
        ++pos_;
        out += ',';
        continue;
      }
      if (Peek() != ']') return false;
      ++pos_;
      out += ']';
      return true;
    }
  }

  // "[[A, asm],[B, asm]]"
  bool QualifiedArguments(std::string& out) {
    return ArgumentList(out, [&] {
      if (Peek() != '[') return false;
      ++pos_;
      out += '[';
      while (Peek() == ' ') ++pos_;
      if (!Type(out)) return false;
      if (Peek() == ',' && !SkipAssembly()) return false;
      if (Peek() != ']') return false;
      ++pos_;
      out += ']';
      return true;
    });
  }

  // "[A,B]", written out as "[[A],[B]]".
  bool PlainArguments(std::string& out) {
    return ArgumentList(out, [&] {
      while (Peek() == ' ') ++pos_;
      out += '[';
      if (!Type(out)) return false;
      out += ']';
      return true;
    });
  }

  // "[]" or "[,]" and the like.
  bool ArraySuffix(std::string& out) {
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      out += c;
      if (c == ']') return true;
      if (c != '[' && c != ',') return false;
    }
    return false;
  }

  // From the comma after an argument's type to the bracket that closes it.
  bool SkipAssembly() {
    int depth = 0;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '[') ++depth;
      if (c == ']') {
        if (depth == 0) return true;
        --depth;
      }
      ++pos_;
    }
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

std::string StripAssemblyNames(std::string_view type_name) {
  if (auto stripped = TypeNameParser(type_name).Run()) return *stripped;
  return std::string(type_name);
}

}  // namespace vorn::nrbf
