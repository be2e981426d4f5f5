#pragma once
// lbind: the Lua binding layer (LuaJIT 2.1). Include this header.
//
//   lbind::State state;                                // standard libraries, require searcher
//   lbind::OpenNativeLibraries(state);                 // cjson, lpeg, socket.core, mime.core
//   state.SetErrorHandler([](const lbind::ErrorEvent& e) {
//     log(e.message, e.traceback);
//     return e.requested;                              // raise only where the caller asked
//   });
//
//   lbind::Module vorn = state.ModuleAt("vorn");
//   vorn.Class<Counter>("Counter")                     // shared class: std::shared_ptr<Counter>
//       .Constructor<int>()                            // vorn.Counter.New(5) or vorn.Counter(5)
//       .Method<&Counter::Add>("Add")                  // c:Add(2)
//       .Method<&Counter::AddTwice>("Add")             // an overload: c:Add(2, 3)
//       .Method<&Counter::Format>("Format", lbind::Defaults(std::string("#")))
//       .Property<&Counter::value, &Counter::set_value>("value")
//       .ReadOnly<&Counter::name>("name")
//       .Static<&Counter::Instance>("Instance")
//       .Enum("Mode", {{"Sync", 0}, {"Async", 1}});
//   state.Global().Class<kiln::GameObject>("GameObject")  // engine object: weak handle
//       .Method<&kiln::GameObject::SetActive>("SetActive")
//       .Method<&TransformExt::ResetLocal>("ResetLocal");  // free function, first param the object
//   vorn.Function<&Sum>("Sum");
//   state.Start();                                     // beat events
//
//   state.DoString("function add(a, b) return a + b end");
//   lbind::FunctionRef add = state.GetFunction("add");
//   std::optional<int> r = add.Invoke<int>(1, 2);      // none when the call failed
//   add.Raising().Call(1, "x");                        // the handler may throw ScriptError
//   lbind::Delegate<void(bool)> done(state.GetFunction("onDone"));
//   std::function<void(bool)> cb = done.AsFunction();  // a no-op once the state is closed
//   state.Close();                                     // every ref above is dead now, O(1)
//
// Binding rules (registry.h, convert.h): overloads by argument count and
// type, Out<T> parameters returned as extra results, byte buffers as Lua
// strings with NULs kept, tables to std::vector / std::map, C++ exceptions
// become Lua errors with their text, a destroyed engine object raises
// "object of type X has been destroyed" when used.

#include "lbind/bind_as.h"
#include "lbind/convert.h"
#include "lbind/delegate.h"
#include "lbind/error.h"
#include "lbind/looper.h"
#include "lbind/native_libs.h"
#include "lbind/refs.h"
#include "lbind/registry.h"
#include "lbind/routines.h"
#include "lbind/script_reader.h"
#include "lbind/state.h"
#include "lbind/state_handle.h"
#include "lbind/value.h"
#include "lbind/value_types.h"
#include "lbind/api_listing.h"
#include "lbind/variant_method.h"
#include "lbind/detail/call_impl.h"
