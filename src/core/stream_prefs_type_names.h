/*
 * The full names are compared byte for byte by the exact layout reader, so a changed space or
 * assembly detail makes it give up on the stream. The shapes are the same generic names without
 * those details.
 */
#pragma once
// The type names the platform's serialiser writes into a stream-preferences
// file (mscorlib 4.0.0.0), and their shapes with assembly names stripped.

#include <string_view>

namespace vorn::stream_prefs_types {

// A macro because only literals can be joined at compile time; it is undefined below so that it
// does not reach including files.
#define VORN_MSCORLIB "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
inline constexpr std::string_view kDictionary =
    "System.Collections.Generic.Dictionary`2[[System.String, " VORN_MSCORLIB "],[System.Object, " VORN_MSCORLIB "]]";
inline constexpr std::string_view kComparer =
    "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " VORN_MSCORLIB "]]";
inline constexpr std::string_view kPair =
    "System.Collections.Generic.KeyValuePair`2[[System.String, " VORN_MSCORLIB "],[System.Object, " VORN_MSCORLIB
    "]]";
// The pair's name with an array suffix; the two must change together.
inline constexpr std::string_view kPairArray =
    "System.Collections.Generic.KeyValuePair`2[[System.String, " VORN_MSCORLIB "],[System.Object, " VORN_MSCORLIB
    "]][]";
#undef VORN_MSCORLIB

inline constexpr std::string_view kDictionaryShape =
    "System.Collections.Generic.Dictionary`2[[System.String],[System.Object]]";
inline constexpr std::string_view kPairShape = "System.Collections.Generic.KeyValuePair`2[[System.String],[System.Object]]";

}  // namespace vorn::stream_prefs_types
