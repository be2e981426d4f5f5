// Start-up: from constructing the host on the demo product to the moment
// the demo's `main` is entered, against a bare LuaJIT state (luaL_openlibs
// and cjson) running the same main.lua, with the few globals it touches
// stubbed. Both write their log lines to a discarded stderr; the host's
// shutdown is not timed. Prints the ratio; the target is 3.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "host.h"
#include "host_options.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "ratio_reporter.h"
#include "script/lua_manager.h"
#include "script/script_wiring.h"
#include "startup_wiring.h"

extern "C" int luaopen_cjson(lua_State* L);

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VORN_SOURCE_ROOT) / "examples" / "demo";
constexpr std::string_view kMainEntered = "demo: main started";
constexpr int kFrameLimit = 100;

// stderr goes to /dev/null while it lives: start-up logs a screenful.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

class DataFolder {
 public:
  DataFolder() : path_(fs::temp_directory_path() / fmt::format("bench_startup_{}", ::getpid())) {}
  ~DataFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_HostToMain(benchmark::State& st) {
  DataFolder data;
  QuietStderr quiet;
  for (auto _ : st) {
    vorn_host::HostOptions options;
    options.product = kDemo;
    options.data = data.path();
    auto host = std::make_unique<vorn_host::Host>(options);
    if (!host->Prepare()) {
      st.SkipWithError("the host could not be prepared");
      return;
    }
    bool entered = false;
    host->engine().debug().AddHook([&entered](std::string_view message, std::string_view, kiln::LogType) {
      entered = entered || message.find(kMainEntered) != std::string_view::npos;
    });
    for (int frame = 0; !entered && frame < kFrameLimit; ++frame) host->engine().step(1.0 / 30);
    if (!entered) {
      st.SkipWithError("the demo's main was not entered");
      return;
    }
    // Shutting down (the preferences' save on quit among it) is not start-up.
    st.PauseTiming();
    host.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_HostToMain)->Unit(benchmark::kMillisecond);

// The share of start-up that makes a state and registers the whole script
// API into it (what `vorn api` lists), for scale.
void BM_OpenState(benchmark::State& st) {
  QuietStderr quiet;
  kiln::Engine engine(kiln::EngineOptions{vorn_host::HostOptions{}.platform});
  engine.debug().set_console(nullptr);
  vorn_host::WireStartupServices(engine);
  vorn::AddLuaHostObjects(engine);
  vorn::LuaManager* host = vorn::LuaManager::Instance();
  if (!host) {
    st.SkipWithError("no Lua host");
    return;
  }
  for (auto _ : st) host->OpenState();
}
BENCHMARK(BM_OpenState)->Unit(benchmark::kMillisecond);

constexpr const char* kStubs = R"(
print = function(...) io.stderr:write(table.concat({...}, "\t"), "\n") end
vorn = {}
VornDef = { GetBuildPlatformName = function() return "Android" end }
UpdateBeat = { Add = function() end, Remove = function() end }
VornCo = { WaitForFrame = function() end, WaitForTime = function() end }
VornSDK = { Instance = { QuitGame = function() end } }
StreamPrefs = { HasKey = function() return false end }
DownloadStatus = { Success = 1, Failed = 2 }
ResManager = { SetDownloadAssetCallback = function() end, TryLoadRes = function(_, done) done(false) end }
ResCache = { LoadInstanceGameObject = function() return nil end }
)";

std::string ReadMain() {
  std::ifstream in(kDemo / "src" / "main.lua", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One bare start: the state, its libraries, the stubs, main.lua and main().
bool RunBare(const std::string& main_lua) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, luaopen_cjson);
  lua_setfield(L, -2, "cjson");
  lua_pop(L, 2);
  bool ran = luaL_dostring(L, kStubs) == 0 &&
             luaL_loadbuffer(L, main_lua.data(), main_lua.size(), "main") == 0 && lua_pcall(L, 0, 0, 0) == 0;
  if (ran) {
    lua_getglobal(L, "main");
    ran = lua_pcall(L, 0, 0, 0) == 0;
  }
  lua_close(L);
  return ran;
}

void BM_BareLuaMain(benchmark::State& st) {
  const std::string main_lua = ReadMain();
  QuietStderr quiet;
  for (auto _ : st) {
    if (!RunBare(main_lua)) {
      st.SkipWithError("main.lua did not run in the bare state");
      return;
    }
  }
}
BENCHMARK(BM_BareLuaMain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, 5, reporter);
  vorn_bench::PrintRatio("BM_HostToMain", "BM_BareLuaMain", reporter.BestRatio("BM_HostToMain", "BM_BareLuaMain"),
                         3.0);
  return 0;
}
