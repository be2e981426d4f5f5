#pragma once
// Registry keys of the layer (addresses of these constants).

namespace lbind::detail {

inline constexpr char kCoreKey = 0;         // light userdata: StateCore*
inline constexpr char kTracebackKey = 0;    // traceback of the last failed call
inline constexpr char kObjectCacheKey = 0;  // weak table: ObjectLife* -> userdata
inline constexpr char kSharedMetaKey = 0;   // table of metamethods shared by all classes
inline constexpr char kUnbuiltKey = 0;      // table: class table of a class not built yet -> ClassInfo*
inline constexpr char kUnbuiltMetaKey = 0;  // the metatable of those class tables

inline void* Key(const char& k) { return const_cast<char*>(&k); }

}  // namespace lbind::detail
