/*
 * Binds SocketConnection to Lua as a class whose methods and properties mostly go straight to the
 * C++ members. Handler properties pass through HandlerProperty, which wraps the script's function
 * in a LuaHandler, stores that in the connection's std::function member and digs the function out
 * again on reading. Send goes through SendForScript, which turns a refusal into an exception, and
 * Create through CreateForScript, which supplies the engine.
 */
#include "net/wrap_socket_connection.h"

#include <stdexcept>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "net/socket_connection.h"

namespace vorn {
namespace {

using S = SocketConnection;

// A Lua function installed as a handler. Kept inside the std::function so
// reading the property gives the script back the very function it set.
template <class... A>
struct LuaHandler {
  lbind::Delegate<void(S*, A...)> fn;
  void operator()(S& connection, const A&... args) const { fn(&connection, args...); }
};

// Getter and setter of one handler member.
template <auto Member, class... A>
struct HandlerProperty {
  static lbind::Delegate<void(S*, A...)> Get(const S& connection) {
    // target() matches only when the member holds exactly this LuaHandler type. A handler
    // installed from C++ as another callable therefore reads back as an empty delegate, just like
    // no handler at all.
    if (auto* handler = (connection.*Member).template target<LuaHandler<A...>>()) return handler->fn;
    return {};
  }
  static void Set(S& connection, lbind::Delegate<void(S*, A...)> fn) {
    // An empty delegate clears the member instead of being wrapped: a LuaHandler around nothing
    // would make the std::function test as set, and calling it would reach an empty delegate.
    if (fn.empty()) {
      connection.*Member = nullptr;
    } else {
      connection.*Member = LuaHandler<A...>{std::move(fn)};
    }
  }
};

using ConnectedProperty = HandlerProperty<&S::OnSocketConnected>;
using SendTimedoutProperty = HandlerProperty<&S::OnSendTimedout>;
using ConnectTimedoutProperty = HandlerProperty<&S::OnConnectTimedout>;
using DisconnectedProperty = HandlerProperty<&S::OnSocketDisconnected>;
using ErrorProperty = HandlerProperty<&S::OnSocketError, std::string>;
using MessageProperty = HandlerProperty<&S::OnSocketMessage, uint16_t, uint32_t, uint32_t, Bytes>;

// A refused frame is an error in the calling script, never a silent drop.
void SendForScript(S& connection, uint16_t type, uint32_t sequence_id_f, Bytes data) {
  if (kiln::Expected<void> queued = connection.Send(type, sequence_id_f, std::move(data)); !queued)
    throw std::runtime_error(queued.error());
}

// Uses the engine that is current at the moment of the call, so one must be current whenever a
// script creates a connection.
SocketConnection* CreateForScript() { return &SocketConnection::Create(kiln::CurrentEngine()); }

}  // namespace

void RegisterSocketConnection(lbind::State& state) {
  // Disconnect may be called from a script without its argument, which is then false.
  state.Global()
      .Class<S>("SocketConnection")
      .Static<&CreateForScript>("Create")
      .Method<&S::NextSequence>("NextSequence")
      .Method<&S::Connect>("Connect")
      .Method<&SendForScript>("Send")
      .Method<&S::CancelCurrentSend>("CancelCurrentSend")
      .Method<&S::ResumeSend>("ResumeSend")
      .Method<&S::Disconnect>("Disconnect", lbind::Defaults(false))
      .Method<&S::Dispose>("Dispose")
      .Property<&S::SendTimeout, &S::set_SendTimeout>("SendTimeout")
      .Property<&S::ConnectionTimeout, &S::set_ConnectionTimeout>("ConnectionTimeout")
      .ReadOnly<&S::IsSocketConnected>("IsSocketConnected")
      .ReadOnly<&S::IsClosed>("IsClosed")
      .ReadOnly<&S::IsDisposed>("IsDisposed")
      .ReadOnly<&S::LastSendTime>("LastSendTime")
      .ReadOnly<&S::LastReceiveTime>("LastReceiveTime")
      .ReadOnly<&S::Host>("Host")
      .ReadOnly<&S::Port>("Port")
      .Property<&ConnectedProperty::Get, &ConnectedProperty::Set>("OnSocketConnected")
      .Property<&SendTimedoutProperty::Get, &SendTimedoutProperty::Set>("OnSendTimedout")
      .Property<&ConnectTimedoutProperty::Get, &ConnectTimedoutProperty::Set>("OnConnectTimedout")
      .Property<&DisconnectedProperty::Get, &DisconnectedProperty::Set>("OnSocketDisconnected")
      .Property<&ErrorProperty::Get, &ErrorProperty::Set>("OnSocketError")
      .Property<&MessageProperty::Get, &MessageProperty::Set>("OnSocketMessage");
}

}  // namespace vorn
