#include "net/wrap_socket_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "loopback_server.h"
#include "net/socket_connection.h"

namespace {

using namespace vorn_test;

class LuaSocketTest : public ::testing::Test {
 protected:
  LuaSocketTest() {
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterSocketConnection(state);
  }
  ~LuaSocketTest() override {
    if (auto* go = engine.Find("SocketConnection")) engine.DestroyImmediate(go);
  }
  void Run(const std::string& code) {
    ASSERT_TRUE(state.DoString(code, "=test")) << (errors.empty() ? "" : errors.back());
  }
  vorn::SocketConnection* Connection() {
    auto* go = engine.Find("SocketConnection");
    return go ? go->GetComponent<vorn::SocketConnection>() : nullptr;
  }
  bool PumpUntil(const std::string& lua_condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      engine.step(0.1);
      if (state.DoString("__done = (" + lua_condition + ") and true or false", "=cond") &&
          state.GetGlobal<bool>("__done").value_or(false))
        return true;
      if (auto* c = Connection()) c->WaitForEvents(std::chrono::milliseconds(20));
    }
    return false;
  }

  kiln::Engine engine;
  lbind::State state;
  std::vector<std::string> errors;
};

TEST_F(LuaSocketTest, ScriptConnectsSendsAndReceivesBytesWithNuls) {
  LoopbackServer server;
  state.SetGlobal("PORT", static_cast<int>(server.port()));
  Run(R"(
    events = {}
    conn = SocketConnection.Create()
    function on_message(c, id, f, b, data)
      assert(c == conn)
      got = { id = id, f = f, b = b, data = data }
    end
    conn.OnSocketConnected = function(c)
      events[#events + 1] = "connected"
      c:Send(7, c:NextSequence(), "a\0b\0")
    end
    conn.OnSocketMessage = on_message
    conn.OnSocketError = function(c, text) events[#events + 1] = "error:" .. text end
    conn.OnSocketDisconnected = function(c) events[#events + 1] = "disconnected" end
    assert(conn.OnSocketMessage == on_message)
    conn:Connect("127.0.0.1", PORT)
    assert(conn.Host == "127.0.0.1" and conn.Port == PORT)
  )");
  auto peer = server.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(PumpUntil("events[1] == 'connected'"));
  EXPECT_EQ(peer->Read(14), ClientFrame(7, 1, {'a', 0, 'b', 0}));

  peer->Send(ServerFrame(9, 2, 3, {0, 'x', 0}));
  ASSERT_TRUE(PumpUntil("got ~= nil"));
  Run(R"(
    assert(got.id == 9 and got.f == 2 and got.b == 3, "header fields")
    assert(got.data == "\0x\0", "payload bytes")
    assert(conn.IsSocketConnected and not conn.IsClosed)
    assert(conn.SendTimeout == 15000 and conn.ConnectionTimeout == 10)
    conn.SendTimeout = 2000
    assert(conn.SendTimeout == 2000)
  )");

  peer->Close();
  ASSERT_TRUE(PumpUntil("events[#events] == 'disconnected'"));
  Run("assert(conn.IsClosed)");
}

TEST_F(LuaSocketTest, SendPastTheQueueBoundRaisesInTheScript) {
  // A script must learn that its frame was not queued.
  LoopbackServer server;
  state.SetGlobal("PORT", static_cast<int>(server.port()));
  Run(R"(
    conn = SocketConnection.Create()
    conn.OnSocketConnected = function(c) connected = true end
    conn:Connect("127.0.0.1", PORT)
  )");
  auto peer = server.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(PumpUntil("connected"));
  Connection()->set_max_send_queue(100);
  Run(R"(
    local ok, err = pcall(conn.Send, conn, 1, 1, string.rep("x", 100))
    assert(not ok)
    refused = tostring(err)
    conn:Send(2, 2, "fits")
  )");
  EXPECT_NE(state.GetGlobal<std::string>("refused").value_or("").find("send queue full"),
            std::string::npos);
  EXPECT_EQ(peer->Read(14), ClientFrame(2, 2, {'f', 'i', 't', 's'}));
}

TEST_F(LuaSocketTest, HandlersClearAndDisposedConnectRaises) {
  Run(R"(
    conn = SocketConnection.Create()
    conn.OnSocketError = function() end
    conn.OnSocketError = nil
    assert(conn.OnSocketError == nil)
    conn:Disconnect()
    conn:Disconnect(true)
    conn:Dispose()
    conn:Dispose()
    assert(conn.IsDisposed)
    local ok, err = pcall(conn.Connect, conn, "127.0.0.1", 1)
    assert(not ok)
    disposed_error = tostring(err)
  )");
  EXPECT_NE(state.GetGlobal<std::string>("disposed_error").value_or("").find("SockentConnection"),
            std::string::npos);
}

}  // namespace
