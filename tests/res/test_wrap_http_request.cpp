/*
 * Tests the Lua binding of the HTTP request class against a test server. A script makes a request,
 * sets fields, limits and callbacks, and sends it; the engine is then stepped until the static
 * callback list is empty or a Lua global appears, and the test reads what the callbacks stored. A
 * request joins the list when its first real callback is added, not when it is sent, and leaves
 * once it has finished. The last test restarts the Lua state while a request is in flight.
 */
#include "res/wrap_http_request.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/service_registry.h"
#include "http_requests_fixture.h"
#include "kiln/web/web_request_service.h"
#include "lbind/lbind.h"
#include "res/res_wiring.h"
#include "script/lua_host_fixture.h"

namespace vorn_test {
namespace {

using vorn::HttpRequest;

// Runs scripts in a bare Lua state with the binding registered. Members are destroyed in reverse
// order, so lua closes while lua_errors still exists; the error handler holds this and writes to
// that vector.
class LuaHttpRequest : public HttpRequestsFixture {
 protected:
  LuaHttpRequest() {
    vorn::RegisterHttpRequest(lua);
    lua.SetErrorHandler([this](const lbind::ErrorEvent& event) {
      lua_errors.emplace_back(event.message);
      return event.requested;
    });
  }
  bool Run(const std::string& code) { return static_cast<bool>(lua.DoString(code, "=test")); }
  // Takes dotted paths such as posted.status to reach into tables. A value that cannot be read
  // fails the test but still returns T{}, so the remaining checks run.
  template <class T>
  T Global(const std::string& path) {
    auto value = lua.GetGlobal<T>(path);
    EXPECT_TRUE(value) << path;
    return value.value_or(T{});
  }
  bool IsNil(const std::string& path) { return !lua.GetGlobal<lbind::Value>(path); }

  std::vector<std::string> lua_errors;
  lbind::State lua;
};

TEST_F(LuaHttpRequest, ScriptsPostFormsAndReadEveryFieldOfTheResponse) {
  server.Serve("/form", "taken", 201);
  server.Serve("/missing", "nothing here", 404);
  server.Stall("/stuck");
  lua.SetGlobal("form_url", server.url("/form"));
  lua.SetGlobal("missing_url", server.url("/missing"));
  lua.SetGlobal("stuck_url", server.url("/stuck"));
  // The script covers three ways to make a request (Request, New and calling the class) and passes
  // callbacks both wrapped in the delegate and as plain functions. The keep helper copies the
  // response into a global table and counts its calls, so a callback that ran twice would show.
  ASSERT_TRUE(Run(R"(
    local function keep(into)
      return function(r)
        _G[into] = {status = r.StatusCode, ok = r.IsSuccess, data = r.Data, text = r.DataAsText,
                    message = r.Message, state = r.ReqState, calls = (_G[into] and _G[into].calls or 0) + 1}
      end
    end
    local posted = HttpRequest.Request(form_url, "POST", 2, "https://game.example")
    posted:AddField("name", "\195\133sa")
    posted:AddBinaryData("raw", "a\0b")
    posted:AddBinaryData("pic", "PNG", "a.png")
    posted:AddBinaryData("doc", "{}", "d.json", "application/json")
    posted:SetConnectTimeout(5)
    posted:SetTimeout(5)
    posted:SetDisableCache(true)
    posted:AddCallback(HttpRequest_FinishDelegate(keep("posted")))
    before_send = posted.State
    posted:Send()
    after_send = posted.State

    local missing = HttpRequest.New(missing_url, "GET", 0, "")
    missing:AddCallback(keep("missing"))
    missing:Send()

    local stuck = HttpRequest(stuck_url, "GET", 0, "")
    stuck:SetTimeout(1)
    stuck:AddCallback(keep("stuck"))
    stuck:Send()
    listed = #HttpRequest.CallbackRequestList
  )")) << lua_errors.back();
  EXPECT_EQ(Global<int>("before_send"), 0);
  EXPECT_EQ(Global<int>("after_send"), 1);
  EXPECT_EQ(Global<int>("listed"), 3);
  // An empty list means all three requests have ended, the stuck one through its timeout of 1.
  ASSERT_TRUE(StepUntil([&] { return HttpRequest::CallbackRequestList().empty(); }));

  EXPECT_EQ(Global<int>("posted.status"), 201);
  EXPECT_TRUE(Global<bool>("posted.ok"));
  EXPECT_EQ(Global<std::string>("posted.data"), "taken");
  EXPECT_EQ(Global<std::string>("posted.text"), "taken");
  EXPECT_EQ(Global<std::string>("posted.message"), "Created");
  EXPECT_EQ(Global<int>("posted.state"), 3);
  EXPECT_EQ(Global<int>("posted.calls"), 1);
  std::map<std::string, SeenRequest::Part> parts;
  for (const auto& seen : server.requests()) {
    if (seen.path != "/form") continue;
    EXPECT_EQ(seen.header("cache-control"), "no-cache");
    for (const auto& part : seen.parts) parts[part.name] = part;
  }
  // The script wrote the bytes as decimal escapes, 195 and 133, which are c3 and 85 in hex; they
  // must arrive unchanged. A field the server did not see would give an empty part here, so the
  // check fails without crashing.
  EXPECT_EQ(parts["name"].content, "\xc3\x85sa");
  EXPECT_EQ(parts["raw"].content, std::string("a\0b", 3));
  // No file name was given for raw, so the field name stands in for it.
  EXPECT_EQ(parts["raw"].fileName, "raw");
  EXPECT_EQ(parts["pic"].fileName, "a.png");
  EXPECT_EQ(parts["doc"].contentType, "application/json");

  EXPECT_EQ(Global<int>("missing.status"), 404);
  EXPECT_FALSE(Global<bool>("missing.ok"));
  EXPECT_EQ(Global<std::string>("missing.text"), "nothing here");
  EXPECT_EQ(Global<std::string>("missing.message"), "Not Found");

  // No response came before the timeout: the status is -1 and Data is nil, yet DataAsText and
  // Message are empty strings, so scripts can use them without a nil check.
  EXPECT_EQ(Global<int>("stuck.status"), -1);
  EXPECT_FALSE(Global<bool>("stuck.ok"));
  EXPECT_TRUE(IsNil("stuck.data"));
  EXPECT_EQ(Global<std::string>("stuck.text"), "");
  EXPECT_EQ(Global<std::string>("stuck.message"), "");
  EXPECT_EQ(Global<int>("stuck.state"), 7);
  EXPECT_TRUE(lua_errors.empty()) << lua_errors.front();
}

TEST_F(LuaHttpRequest, BadArgumentsAreLuaErrorsAndMakeNothing) {
  lua.SetGlobal("url", server.url("/ok"));
  ASSERT_TRUE(Run(R"(
    local n = 0
    local function try(...)
      n = n + 1
      local ok, err = pcall(...)
      _G["ok_" .. n], _G["err_" .. n] = ok, tostring(err)
    end
    try(HttpRequest.New, url, "PUT", 0, "")
    try(HttpRequest.Request, url, "get", 0, "")
    try(HttpRequest, url, "POST", 9, "")
    try(HttpRequest.New, "", "GET", 0, "")
    try(HttpRequest.New, url, "GET", 1.5, "")
    local get = HttpRequest.New(url, "GET", 0, "")
    get:AddField("a", "b")
    try(get.Send, get)
    try(get.SetTimeout, get, -1)
    try(get.AddCallback, get, 12)
  )")) << lua_errors.back();
  // Kept in the order of the try calls, since entry i is matched with the globals numbered i + 1.
  // Lower-case get is refused because method names are matched by case, and the sixth entry comes
  // from sending a GET that carries a form field.
  const std::vector<std::string> expected = {"PUT", "get", "form usage 9", "empty url", "integer", "GET", "negative",
                                             "function"};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    const std::string n = std::to_string(i + 1);
    EXPECT_FALSE(Global<bool>("ok_" + n));
    EXPECT_NE(Global<std::string>("err_" + n).find(expected[i]), std::string::npos) << Global<std::string>("err_" + n);
  }
  EXPECT_EQ(kiln::WebRequestService::Of(engine).activeCount(), 0u);
  EXPECT_TRUE(HttpRequest::CallbackRequestList().empty());
}

TEST_F(LuaHttpRequest, TheCallbackListIsReadableAndReplaceable) {
  lua.SetGlobal("url", server.url("/ok"));
  ASSERT_TRUE(Run(R"(
    req = HttpRequest.New(url, "GET", 0, "")
    other = HttpRequest.New(url, "GET", 0, "")
    req:AddCallback(nil)
    empty_after_nil = #HttpRequest.CallbackRequestList
    req:AddCallback(function() end)
    req:AddCallback(function() end)
    once = #HttpRequest.CallbackRequestList
    same = HttpRequest.CallbackRequestList[1] == req
    different = HttpRequest.CallbackRequestList[1] == other
    HttpRequest.CallbackRequestList = {other, req}
    replaced = #HttpRequest.CallbackRequestList
    first_now_other = HttpRequest.CallbackRequestList[1] == other
    HttpRequest.Reset()
    after_reset = #HttpRequest.CallbackRequestList
  )")) << lua_errors.back();
  // A nil callback does not list the request, and a second callback does not list it twice.
  EXPECT_EQ(Global<int>("empty_after_nil"), 0);
  EXPECT_EQ(Global<int>("once"), 1);
  EXPECT_TRUE(Global<bool>("same"));
  EXPECT_FALSE(Global<bool>("different"));
  EXPECT_EQ(Global<int>("replaced"), 2);
  EXPECT_TRUE(Global<bool>("first_now_other"));
  EXPECT_EQ(Global<int>("after_reset"), 0);
  auto req = Global<std::shared_ptr<HttpRequest>>("req");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->callbackCount(), 0u) << "Reset forgot the callbacks of the listed requests";
}

TEST_F(LuaHttpRequest, AResponseMadeByAScriptReadsItsRequest) {
  server.Serve("/ok", "fine");
  lua.SetGlobal("url", server.url("/ok"));
  ASSERT_TRUE(Run(R"(
    req = HttpRequest.New(url, "GET", 0, "")
    req:AddCallback(function(r) got = r end)
    local early = HttpResponse.Response(req, nil)
    early_status, early_state, early_data = early.StatusCode, early.ReqState, early.Data
    req:Send()
  )")) << lua_errors.back();
  // Built with no underlying response, so status and data hold their no-answer values, while the
  // state comes from the request: 0, as it was not sent yet.
  EXPECT_EQ(Global<int>("early_status"), -1);
  EXPECT_EQ(Global<int>("early_state"), 0);
  EXPECT_TRUE(IsNil("early_data"));
  ASSERT_TRUE(StepUntil([&] { return !IsNil("got"); }));
  ASSERT_TRUE(Run(R"(
    local copy = HttpResponse.Response(req, got)
    copy_status, copy_text, copy_state = copy.StatusCode, copy.DataAsText, copy.ReqState
  )")) << lua_errors.back();
  // The copy, made outside the callback, takes status and text from got and the state, now 3, from
  // req.
  EXPECT_EQ(Global<int>("copy_status"), 200);
  EXPECT_EQ(Global<std::string>("copy_text"), "fine");
  EXPECT_EQ(Global<int>("copy_state"), 3);
}

// The Lua host's own state, restarted while a request is in flight: the
// server comes first so the engine's clients go before it.
struct ServerFirst {
  HttpServer server;
};

// Bases are built left to right and destroyed in reverse; swapping them would take the server down
// while the engine still had clients on it.
class HttpRequestAcrossRestarts : public ServerFirst, public LuaHostFixture {};

// A callback of a closed state would run on freed Lua memory; scripts that
// replaced the list keep Reset from reaching the request, so only the
// callback's own tie to its state can stop it.
TEST_F(HttpRequestAcrossRestarts, NoCallbackOfTheOldStateRuns) {
  vorn::WireWebManager();
  server.Stall("/slow", "go", "late");
  server.Serve("/ok", "fine");
  WriteMain("function main() end");
  Start();
  Run(R"(
    pending = HttpRequest.New(")" + server.url("/slow") + R"(", "GET", 0, "")
    pending:AddCallback(function(r) print("old state called back") end)
    pending:Send()
    HttpRequest.CallbackRequestList = {}
  )");
  // Held weakly so the test does not keep the request alive; the wait below depends on it
  // expiring.
  std::weak_ptr<HttpRequest> old_request = lua().GetGlobal<std::shared_ptr<HttpRequest>>("pending").value_or(nullptr);
  ASSERT_FALSE(old_request.expired());
  // The request must have reached the server before the restart, or nothing would be in flight.
  ASSERT_TRUE(web_test::StepUntil(engine, [&] { return server.inFlight() == 1; }));

  auto& registry = vorn::ServiceRegistry::Instance();
  registry.RunReset(vorn::ResetSlot::LuaManager);
  registry.RunReset(vorn::ResetSlot::HttpRequest);
  Start();
  Run(R"(
    fresh = HttpRequest.New(")" + server.url("/ok") + R"(", "GET", 0, "")
    fresh:AddCallback(function(r) print("new state called back " .. r.StatusCode) end)
    fresh:Send()
  )");
  // Opened only now, so the late answer comes in after the old state has closed and the new one is
  // running.
  server.OpenGate("go");
  ASSERT_TRUE(web_test::StepUntil(engine, [&] {
    return old_request.expired() && HttpRequest::CallbackRequestList().empty();
  }));
  web_test::StepFor(engine, std::chrono::milliseconds(50));
  EXPECT_TRUE(LinesContaining("old state called back").empty());
  EXPECT_EQ(LinesContaining("new state called back 200").size(), 1u);
}

}  // namespace
}  // namespace vorn_test
