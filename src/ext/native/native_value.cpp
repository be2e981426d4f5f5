/*
 * Maps the variants' alternatives to type tags, names and readable text; the tag and name lookups
 * go by alternative index, so declaration order is part of the contract.
 */
#include "ext/native/native_value.h"

#include <sstream>

namespace ext::native {

Result EmptyResult(ResultType type) {
  switch (type) {
    case ResultType::Void: return std::monostate{};
    case ResultType::String: return std::string{};
    case ResultType::Bool: return false;
    case ResultType::Int32: return int32_t{0};
    case ResultType::Int64: return int64_t{0};
    case ResultType::Bytes: return Bytes{};
  }
  // Reached only by a value outside the enumerators.
  return std::monostate{};
}

// Holds only while both lists keep one order: an int32_t sits at index 3, and Int32 is enumerator
// 3.
ResultType TypeOf(const Result& result) { return static_cast<ResultType>(result.index()); }

std::string_view NameOf(ResultType type) {
  switch (type) {
    case ResultType::Void: return "void";
    case ResultType::String: return "string";
    case ResultType::Bool: return "bool";
    case ResultType::Int32: return "int";
    case ResultType::Int64: return "long";
    case ResultType::Bytes: return "byte[]";
  }
  return "?";
}

std::string_view KindNameOf(const Arg& arg) {
  // Must follow the order of Arg's alternatives.
  static constexpr std::string_view kNames[] = {"string", "int", "bool", "double", "float"};
  return kNames[arg.index()];
}

std::string Describe(const Arg& arg) {
  std::ostringstream out;
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          out << '"';
          for (char c : v) {
            // Escaping keeps the closing quote unambiguous: a"b prints as "a\"b".
            if (c == '"' || c == '\\') out << '\\';
            out << c;
          }
          out << '"';
        } else if constexpr (std::is_same_v<T, bool>) {
          out << (v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, double>) {
          // Default stream precision gives six significant digits: 3.0 prints as 3d, 0.1234567 as
          // 0.123457d.
          out << v << 'd';
        } else if constexpr (std::is_same_v<T, float>) {
          out << v << 'f';
        } else {
          out << v;
        }
      },
      arg);
  return out.str();
}

// No arguments give "()"; a string and an int give ("hi", 3).
std::string Describe(const Args& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += Describe(args[i]);
  }
  return out + ")";
}

}  // namespace ext::native
