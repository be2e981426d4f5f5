/*
 * Runs the download queue against a local HTTP server and checks the status each caller hears, the
 * bytes on disk, leftover temporary files and the warnings. A download writes to a ".tmp" file and
 * replaces its target only after the answer and the digest are accepted, so a failure must leave
 * the old contents alone. Many tests repeat the same cases with writes on the main thread and on
 * workers; worker tests wait for the workers to go idle where a late write could blur the result.
 * Later tests cover shared transfers, refused targets, script records, start-up and reset,
 * statistics sent to Lua and progress reports.
 */
#include "res/res_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "download_fixture.h"
#include "kiln/digest.h"
#include "core/core_wiring.h"
#include "core/service_registry.h"
#include "core/stream_prefs.h"
#include "core/vorn_def.h"
#include "kiln/file_system.h"
#include "res/res_cache.h"
#include "res/res_wiring.h"
#include "lbind/lbind.h"
#include "script/lua_const.h"
#include "script/lua_manager.h"
#include "script/script_wiring.h"
#include "script/verified_scripts.h"

namespace vorn_test {
namespace {

using vorn::DownloadStatus;

constexpr size_t kMiB = size_t{1} << 20;

// Several fragments and a short last one.
std::string Body(size_t size, char salt) {
  std::string body(size, '\0');
  // Gives bytes that depend on position and salt: with 'n', which is 110, byte 0 is 110, byte 1 is
  // 141 and byte 5 is 265 & 255 = 9. The mask keeps the value within one byte before the cast.
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 31 + static_cast<size_t>(salt)) & 0xff);
  return body;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// MainThread and Workers write to a target file. Memory is asked for by an empty target name and
// delivers the bytes through the callback instead.
enum class Mode { MainThread, Workers, Memory };

struct Md5Case {
  const char* name;
  std::string md5;
  bool accepted;
};

using DownloadDigests = DownloadFixture;

// A wrong digest must never replace a file; a right one, in any case,
// must; none at all means no check.
TEST_F(DownloadDigests, TargetIsReplacedOnlyWhenTheDigestMatches) {
  // The size is 2097152 + 12345 = 2109497 bytes, so the digest has to cover several writes and an
  // uneven end.
  const std::string body = Body(2 * kMiB + 12345, 'n');
  const std::string right = kiln::Md5Hex(body);
  server.Serve("/file.bin", body);
  // The wrong digest is well formed but belongs to another text, so it is the comparison that
  // refuses it, not a check of its shape.
  const std::vector<Md5Case> digests = {
      {"right", right, true},
      {"wrong", kiln::Md5Hex(std::string("other")), false},
      {"empty", "", true},
      {"upper-case", Upper(right), true},
  };
  int run = 0;
  for (Mode mode : {Mode::MainThread, Mode::Workers, Mode::Memory}) {
    queue->SetUseThreadDownload(mode == Mode::Workers);
    for (const Md5Case& digest : digests) {
      for (bool present : {true, false}) {
        // A download to memory has no target that could be present, so only the absent pass runs.
        // That leaves 2 x 4 x 2 + 4 = 20 runs.
        if (mode == Mode::Memory && present) continue;
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", md5 " << digest.name
                                        << ", target " << (present ? "present" : "absent"));
        // The running number gives each run its own target, so a file left by an accepted run
        // cannot be mistaken for the result of the next.
        const std::string name = "out/t" + std::to_string(run++) + ".bin";
        if (present) dir.Write("data/" + name, "old contents");
        // Messages pile up across runs; without this a warning from an earlier digest failure
        // would satisfy the check for the current one.
        warnings.clear();
        auto heard = Download(Request("/file.bin", digest.md5, mode == Mode::Memory ? "" : name));
        ASSERT_TRUE(WaitEnd(heard));
        EXPECT_EQ(heard->calls, 1);
        EXPECT_EQ(heard->status, digest.accepted ? DownloadStatus::Success : DownloadStatus::Failed);
        EXPECT_TRUE(TempFiles().empty());
        if (mode == Mode::Memory) {
          ASSERT_EQ(heard->body != nullptr, digest.accepted);
          if (heard->body) {
            EXPECT_EQ(std::string(heard->body->begin(), heard->body->end()), body);
          }
        } else {
          EXPECT_EQ(heard->body, nullptr);
          // Three outcomes: accepted gives the new body, refused over an existing file gives the
          // old text, and refused with nothing there reads back as empty.
          const std::string expected = digest.accepted ? body : present ? "old contents" : "";
          EXPECT_EQ(TempDir::Read(Data(name)), expected);
        }
        if (!digest.accepted) {
          // The number in the message names the place that made the check: 1 for main-thread
          // files, 2 for memory, 3 for workers. Checking it proves that the mode switch really
          // chose a different path.
          const char* number = mode == Mode::MainThread ? "1" : mode == Mode::Memory ? "2" : "3";
          EXPECT_TRUE(warnings.Contains(std::string("Error: md5 verification failed ") + number + ". url: "))
              << testing::PrintToString(warnings.Messages());
        }
        // A finished download must leave the pool, whether it succeeded or not, or a later request
        // for the same address would join a dead one.
        EXPECT_EQ(queue->pooledCount(), 0u);
      }
    }
  }
}

using DownloadAnswers = DownloadFixture;

// Only a final 2xx answer is the file: a 304 or a redirect page never
// replaces one, a followed redirect does.
TEST_F(DownloadAnswers, OnlyAFinal2xxReplacesTheTarget) {
  server.Serve("/ok", "fresh");
  // The redirect ends at /ok, so following it must deliver "fresh" and count as success although
  // the first answer was a 302.
  server.Redirect("/moved", "/ok", 302);
  server.Serve("/same", "", 304);
  server.Serve("/missing", "no such file", 404);
  server.Serve("/broken", "oops", 500);
  struct Case {
    std::string path;
    bool success;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/ok", true, ""},
      {"/moved", true, ""},
      {"/same", false, "Http Request code not between 200~400: 304 url: "},
      {"/missing", false, "Http Request code not between 200~400: 404 url: "},
      {"/broken", false, "Http Request code not between 200~400: 500 url: "},
  };
  for (bool workers : {false, true}) {
    queue->SetUseThreadDownload(workers);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path + (workers ? " (workers)" : ""));
      // The path starts with a slash, so the name becomes a file in a folder, such as answers/ok
      // or, for workers, answers/ok-w.
      const std::string name = "answers" + c.path + (workers ? "-w" : "");
      dir.Write("data/" + name, "old");
      warnings.clear();
      // No digest is given, so nothing but the status code can keep an error page from replacing
      // the old file.
      auto heard = Download(Request(c.path, "", name));
      ASSERT_TRUE(WaitEnd(heard));
      EXPECT_EQ(heard->calls, 1);
      EXPECT_EQ(heard->status, c.success ? DownloadStatus::Success : DownloadStatus::Failed);
      EXPECT_EQ(TempDir::Read(Data(name)), c.success ? "fresh" : "old");
      EXPECT_TRUE(TempFiles().empty());
      if (!c.message.empty()) {
        EXPECT_TRUE(warnings.Contains(c.message)) << testing::PrintToString(warnings.Messages());
      }
    }
  }
}

// Peers that drop or stall: the download fails with the request's state,
// the old file stays and nothing is left half-written.
TEST_F(DownloadAnswers, PeersThatDropOrStallFailWithoutDamage) {
  server.Drop("/cut", 3 * kMiB, 3 * kMiB / 2);
  // One byte short of the announced 1000 is the tightest case: a body that ends early must fail
  // even when almost all of it came and no digest is there to notice.
  server.Drop("/short", 1000, 999);
  server.Stall("/stall");
  struct Case {
    std::string path;
    std::string message;
    float timeout;
  };
  const std::vector<Case> cases = {
      {"/cut", "Http Request State: Error url: ", 0},
      {"/short", "Http Request State: Error url: ", 0},
      {"/stall", "Http Request State: TimedOut url: ", 0.3f},
  };
  for (bool workers : {false, true}) {
    queue->SetUseThreadDownload(workers);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path + (workers ? " (workers)" : ""));
      const std::string name = "peers" + c.path + (workers ? "-w" : "");
      dir.Write("data/" + name, "old");
      warnings.clear();
      auto heard = Download(Request(c.path, "", name), [&](vorn::ResDownloader& d) {
        // A timeout of 0 in the table means the downloader keeps its default. Only the stalled
        // peer needs a short one, as it would otherwise hold the test up.
        if (c.timeout > 0) d.SetTimeOut(c.timeout);
      });
      ASSERT_TRUE(WaitEnd(heard));
      EXPECT_EQ(heard->status, DownloadStatus::Failed);
      EXPECT_EQ(TempDir::Read(Data(name)), "old");
      // The callback may be heard while a worker is still busy with the temporary file, so the
      // folder is looked at only after the workers are idle.
      ASSERT_TRUE(queue->workers().WaitIdle(std::chrono::seconds(5)));
      EXPECT_TRUE(TempFiles().empty());
      EXPECT_TRUE(warnings.Contains(c.message)) << testing::PrintToString(warnings.Messages());
    }
  }
}

using DownloadEnds = DownloadFixture;

// A reset mid-download calls nobody, stops the writes and removes the ".tmp".
TEST_F(DownloadEnds, AbortAndReleaseAllMidDownloadCallNobodyAndLeaveNoTemp) {
  HttpServer::StreamPlan plan;
  plan.chunks = {Body(kMiB, 'a'), Body(kMiB, 'b'), Body(kMiB, 'c')};
  // Chunks 0 and 1 go out and chunk 2 waits for the gate, so the transfer stays open at 2 of 3 MiB
  // while the test resets it.
  plan.holdBefore = 2;
  plan.gate = "rest";
  server.Stream("/held", plan);
  for (bool workers : {false, true}) {
    for (bool viaReleaseAll : {false, true}) {
      SCOPED_TRACE(testing::Message() << (workers ? "workers" : "main thread")
                                      << (viaReleaseAll ? ", ReleaseAll" : ", Abort"));
      queue->SetUseThreadDownload(workers);
      const std::string name = std::string("held") + (workers ? "-w" : "") + (viaReleaseAll ? "-r" : "-a");
      dir.Write("data/" + name, "old");
      auto heard = Download(Request("/held", "", name));
      // Fetched before the reset, because the queue gives up its entry then and the state checks
      // below still need the downloader.
      auto downloader = queue->GetLoader(server.url("/held"));
      ASSERT_TRUE(downloader);
      // Received bytes are not yet written bytes. Waiting for the first MiB and then for idle
      // workers ensures that a temporary file exists, without which its later absence would prove
      // nothing.
      ASSERT_TRUE(StepUntil([&] { return downloader->Downloaded() >= static_cast<int64_t>(kMiB); }));
      ASSERT_TRUE(queue->workers().WaitIdle(std::chrono::seconds(5)));
      EXPECT_FALSE(TempFiles().empty()) << "a fragment was written";
      if (viaReleaseAll) queue->ReleaseAll();
      else downloader->Abort();
      // Under workers the file is removed after their pending writes, so the test waits again
      // before looking.
      ASSERT_TRUE(queue->workers().WaitIdle(std::chrono::seconds(5)));
      EXPECT_TRUE(TempFiles().empty());
      // Runs more frames to give a stray callback the chance to arrive; checking at once could
      // miss one.
      web_test::StepFor(engine, std::chrono::milliseconds(100));
      EXPECT_EQ(heard->calls, 0);
      // A reset download counts as completed but not as successful, so code that polls it stops
      // waiting without taking the file as good.
      EXPECT_TRUE(downloader->IsCompleted());
      EXPECT_FALSE(downloader->IsSuccess());
      EXPECT_EQ(queue->pooledCount(), 0u);
      EXPECT_EQ(TempDir::Read(Data(name)), "old");
    }
  }
  // Opened only at the end, since all four runs need the gate closed; it lets the held answers
  // finish.
  server.OpenGate("rest");
}

// A full disk fails the download in hand as an I/O failure and every later
// one at once with "Disk full", until the reset.
TEST_F(DownloadEnds, AFullDiskFailsEveryDownloadUntilTheReset) {
  const std::string body = Body(3 * kMiB, 'd');
  server.Serve("/big", body);
  for (bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "workers" : "main thread");
    queue->SetUseThreadDownload(workers);
    kiln::FileFault fault;
    fault.op = kiln::FileOp::Write;
    fault.path_contains = ".tmp";
    // The first matching write succeeds and the second breaks off after 1000 bytes. The failure
    // thus strikes a file already partly written, and the 3 MiB body is large enough to need that
    // second write.
    fault.skip = 1;
    fault.bytes_before_failure = 1000;
    engine.files().InjectFault(fault);
    dir.Write("data/full.bin", "old");
    warnings.clear();
    auto first = Download(Request("/big", "", "full.bin"));
    ASSERT_TRUE(WaitEnd(first));
    EXPECT_EQ(first->status, DownloadStatus::Failed);
    EXPECT_TRUE(warnings.Contains("Error: io failed. url: "));
    // The failure is remembered by the queue itself, not just by the download that met it.
    EXPECT_TRUE(queue->IsDiskFullError());
    EXPECT_EQ(TempDir::Read(Data("full.bin")), "old");
    EXPECT_TRUE(TempFiles().empty());
    // With the fault gone, writing would work again, so the next failure can only come from the
    // queue's remembered state.
    engine.files().ClearFaults();

    const int hits = server.hits("/big");
    // No frame is stepped after this call, so the callback must have run inside it. The unchanged
    // hit count shows that the server was not even asked.
    auto later = Download(Request("/big", "", "full.bin"));
    EXPECT_EQ(later->calls, 1) << "fails at once";
    EXPECT_EQ(later->status, DownloadStatus::Failed);
    EXPECT_TRUE(warnings.Contains("Disk full"));
    EXPECT_EQ(server.hits("/big"), hits);

    // ReleaseAll is the reset that clears the disk-full state; the same request then goes through
    // and replaces the old file.
    queue->ReleaseAll();
    EXPECT_FALSE(queue->IsDiskFullError());
    auto after = Download(Request("/big", "", "full.bin"));
    ASSERT_TRUE(WaitEnd(after));
    EXPECT_EQ(after->status, DownloadStatus::Success);
    EXPECT_EQ(TempDir::Read(Data("full.bin")), body);
  }
}

using DownloadSharing = DownloadFixture;

TEST_F(DownloadSharing, TwoRequestsForOneFileShareOneTransfer) {
  HttpServer::StreamPlan plan;
  plan.chunks = {"first half ", "second half"};
  // The second chunk is held back, so the transfer is still running when the second request comes
  // in and can join it.
  plan.holdBefore = 1;
  plan.gate = "go";
  server.Stream("/shared", plan);
  auto one = Download(Request("/shared", "", "shared.bin"));
  auto two = Download(Request("/shared", "", "shared.bin"));
  EXPECT_EQ(queue->pooledCount(), 1u);
  server.OpenGate("go");
  // Both callers must hear the end, and the checks after it expect exactly one call each from the
  // single server hit.
  ASSERT_TRUE(StepUntil([&] { return one->calls > 0 && two->calls > 0; }));
  EXPECT_EQ(one->calls, 1);
  EXPECT_EQ(two->calls, 1);
  EXPECT_EQ(two->status, DownloadStatus::Success);
  EXPECT_EQ(server.hits("/shared"), 1);
  // The finished download is no longer found under its address, so a later request starts a new
  // transfer.
  EXPECT_EQ(queue->GetLoader(server.url("/shared")), nullptr);
  EXPECT_EQ(TempDir::Read(Data("shared.bin")), "first half second half");
}

// Nobody is told Success for a file that was not written where it asked.
TEST_F(DownloadSharing, ARequestForAnotherTargetOrDigestGetsItsOwnFile) {
  server.Serve("/one", "payload");
  const std::string md5 = kiln::Md5Hex(std::string("payload"));
  auto a = Download(Request("/one", md5, "a/file.bin"));
  auto b = Download(Request("/one", md5, "b/file.bin"));
  // Request b differs from a only in its target, and c only in its digest. Joining c to a would
  // report success for a digest that does not match, and letting c write would damage the file of
  // a.
  auto c = Download(Request("/one", kiln::Md5Hex(std::string("x")), "a/file.bin"));
  ASSERT_TRUE(StepUntil([&] { return a->calls && b->calls && c->calls; }));
  EXPECT_EQ(a->status, DownloadStatus::Success);
  EXPECT_EQ(b->status, DownloadStatus::Success);
  EXPECT_EQ(c->status, DownloadStatus::Failed);
  EXPECT_EQ(TempDir::Read(Data("a/file.bin")), "payload");
  EXPECT_EQ(TempDir::Read(Data("b/file.bin")), "payload");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloadSharing, AnEmptyUrlFailsItsCallbacksInsteadOfDroppingThem) {
  vorn::DownloadRequest request = Request("/x", "", "x.bin");
  // The address is cleared after the request is built, which leaves the target and the rest filled
  // in, so the empty address is the one thing wrong with it.
  request.url.clear();
  auto heard = Download(request);
  // Heard inside the call, with no frame stepped: a caller waiting on its callback would otherwise
  // hang.
  EXPECT_EQ(heard->calls, 1);
  EXPECT_EQ(heard->status, DownloadStatus::Failed);
  EXPECT_TRUE(warnings.Contains("url is null."));
  EXPECT_EQ(queue->pooledCount(), 0u);
}

// Targets come from manifests and scripts: one that leaves the data
// folder is refused, and nothing is written outside it.
TEST_F(DownloadSharing, TargetsOutsideTheDataFolderAreRefused) {
  server.Serve("/evil", "evil");
  // The first path begins with the data folder's own name and leaves it through "..", so comparing
  // the start of the text is not enough; it has to be resolved first. The last climbs two levels
  // after going down one, which ends one level above its start.
  const std::vector<std::string> targets = {
      (dir.path() / "data" / ".." / "escaped.bin").string(),
      (dir.path() / "elsewhere.bin").string(),
      "/tmp/../etc/escaped.bin",
      "relative/../../escaped.bin",
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    vorn::DownloadRequest request = Request("/evil", "", "");
    // Set directly, so the path reaches the queue exactly as written here.
    request.targetFile = target;
    auto heard = Download(request);
    ASSERT_TRUE(WaitEnd(heard));
    EXPECT_EQ(heard->status, DownloadStatus::Failed);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escaped.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere.bin"));
  // No hits means the refusal comes before any connection, not after the body has arrived.
  EXPECT_EQ(server.hits("/evil"), 0);
}

using DownloadRecords = DownloadFixture;

// The script loader runs a downloaded script only with its digest on record.
TEST_F(DownloadRecords, ScriptsInTheHotUpdateFolderNeedADigestAndAreRecorded) {
  const std::string script = "print('new')";
  server.Serve("/login.lua", script);
  const std::filesystem::path folder = vorn::LuaConst::luaResDir();
  const std::string target = (folder / "ui" / "login.lua").string();
  for (bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "workers" : "main thread");
    queue->SetUseThreadDownload(workers);
    // The first pass leaves the script in place. It has to go, or the check that a refused
    // download created no file would fail in the second pass.
    std::filesystem::remove(target);
    // The empty digest, accepted for ordinary files, is refused here because of the target folder.
    vorn::DownloadRequest unchecked = Request("/login.lua", "", "");
    unchecked.targetFile = target;
    auto refused = Download(unchecked);
    ASSERT_TRUE(WaitEnd(refused));
    EXPECT_EQ(refused->status, DownloadStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));

    vorn::DownloadRequest checked = unchecked;
    // Upper case again: the record must match the script however the caller spelled its digest.
    checked.md5 = Upper(kiln::Md5Hex(script));
    auto heard = Download(checked);
    ASSERT_TRUE(WaitEnd(heard));
    EXPECT_EQ(heard->status, DownloadStatus::Success);
    EXPECT_EQ(TempDir::Read(target), script);
    // The object is given only the hot-update folder, and the script is looked up by its path
    // relative to that folder, with the text compared against the recorded digest.
    vorn::VerifiedScripts verified(folder);
    EXPECT_TRUE(verified.Matches("ui/login.lua", script));
  }
}

// The lazy-download marker goes only once the package has arrived.
TEST_F(DownloadRecords, TheLazyMarkerIsDeletedOnlyOnSuccess) {
  server.Serve("/pkg", "package bytes");
  auto& prefs = vorn::StreamPrefs::Instance();
  for (bool good : {true, false}) {
    SCOPED_TRACE(good ? "good" : "bad digest");
    const std::string abUrl = good ? "ui/good.bytes" : "ui/bad.bytes";
    // The marker's key is the prefix followed by the package's abUrl. Each pass uses its own
    // package, so deleting one marker cannot affect the other check.
    const std::string key = std::string(vorn::VornDef::LazyWebDownloadPrefix) + abUrl;
    prefs.SetString(key, "{}");
    vorn::DownloadRequest request =
        Request("/pkg", good ? kiln::Md5Hex(std::string("package bytes")) : kiln::Md5Hex(std::string("x")), abUrl);
    request.abUrl = abUrl;
    auto heard = Download(request);
    ASSERT_TRUE(WaitEnd(heard));
    // After the good digest the key is gone; after the bad one it stays, so the package still
    // counts as due for download.
    EXPECT_EQ(prefs.HasKey(key), !good);
  }
}

// Scripts set the switches through ResCache; the queue must act on them.
TEST_F(DownloadRecords, TheScriptsDownloadSwitchesAreTheQueues) {
  // Set through the static ResCache calls and read from the queue object, which shows that both
  // work on the same switches.
  vorn::ResCache::SetUseThreadDownload(true);
  vorn::ResCache::SetDownloadCounterEnabled(true);
  vorn::ResCache::SetDownloadErrorMsgEnabled(true);
  EXPECT_TRUE(queue->UseThreadDownload());
  EXPECT_TRUE(queue->CounterInfoEnabled());
  queue->AddErrorMsg("Test", "the first problem", true);
  EXPECT_NE(vorn::ResCache::GetDownloadErrorMessages().find("the first problem"), std::string::npos);
  vorn::ResCache::SetUseThreadDownload(false);
  EXPECT_FALSE(queue->UseThreadDownload());
}

// The start-up gives each engine a real queue (a queue already there
// stays), and the restart's reset drops every running download silently.
TEST_F(DownloadRecords, WiringInstallsTheQueueAndTheResetReleasesIt) {
  {
    // The current queue belongs to the current engine, so a second engine starts with none and the
    // wiring has to make one. The block ends that engine before the next part.
    kiln::Engine other;
    other.MakeCurrent();
    EXPECT_EQ(vorn::DownloadQueue::Current(), nullptr);
    vorn::WireWebManager();
    EXPECT_NE(vorn::ResDownloadQueue::Current(), nullptr);
  }
  // The fixture's engine must be made current again before wiring. The second call then has to
  // find the queue already there and keep it, or downloads it holds would be lost to Current().
  engine.MakeCurrent();
  vorn::WireWebManager();
  EXPECT_EQ(vorn::ResDownloadQueue::Current(), queue);
  server.Stall("/held", "never");
  auto heard = Download(Request("/held", "", "held.bin"));
  // Waits until the server has the request, so the reset meets a running transfer and not one that
  // is still queued.
  ASSERT_TRUE(StepUntil([&] { return server.inFlight() == 1; }));
  // The restart runs what was registered for this slot. The wiring put the queue's release there,
  // so the pool is empty at once and the caller is never told.
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::ResModule);
  EXPECT_EQ(queue->pooledCount(), 0u);
  web_test::StepFor(engine, std::chrono::milliseconds(50));
  EXPECT_EQ(heard->calls, 0);
  EXPECT_TRUE(TempFiles().empty());
}

class DownloadStatistics : public DownloadFixture {
 protected:
  // Wires the core, the Lua host and the web manager before the state is opened, and only then
  // switches on counter information, without which no records would be sent.
  DownloadStatistics() {
    vorn::WireCore(engine);
    vorn::WireLuaHost(engine);
    vorn::WireWebManager();
    host = &engine.CreateGameObject("LuaHost").AddComponent<vorn::LuaManager>();
    host->OpenState();
    queue->SetEnableCounterInfo(true);
  }
  // Valid only after OpenState, which the constructor calls, and as long as the host object lives.
  lbind::State& lua() { return *host->GetLuaState(); }
  // The records the scripts got, one line each.
  std::vector<std::string> Records() {
    // Lets Lua join the lines into one string and splits it here. If the chunk fails, for instance
    // because lines was never set, the result is empty.
    std::vector<std::string> out;
    if (!lua().DoString("joined = table.concat(lines, '\\n')", "=test")) return out;
    std::string all = lua().GetGlobal<std::string>("joined").value_or("");
    // The last record has no newline after it, so the end of the text closes it. For "a\nb" the
    // loop cuts at 0 to 1 and 2 to 3, then start is 4 and it stops. An empty text gives no
    // records.
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      out.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  vorn::LuaManager* host = nullptr;
};

// Records go out after the verdict with the real outcome; only worker
// writes send a finish record; a script error never breaks a download.
TEST_F(DownloadStatistics, RecordsCarryTheVerdictAndScriptErrorsStayInTheScripts) {
  // Stands in for the game's statistics manager. Each line is kept before failNext can raise, so a
  // record that reached the script is still counted. The tostring calls turn missing fields into
  // "nil", since table.concat rejects nil values.
  ASSERT_TRUE(lua().DoString(R"(
    lines = {}
    vorn = { mgrs = { downloadBD = {} } }
    function vorn.mgrs.downloadBD:uploadHttp2DownloadInfo(r)
      assert(self == vorn.mgrs.downloadBD)
      lines[#lines + 1] = table.concat({r.action, tostring(r.issuccess), tostring(r.errormsg),
                                        tostring(r.starttimestamp ~= nil), tostring(r.versionmajoy)}, ",")
      if failNext then error("statistics broke") end
    end
  )", "=test"));
  server.Serve("/s", "stats body");
  const std::string right = kiln::Md5Hex(std::string("stats body"));
  queue->SetUseThreadDownload(false);
  auto main = Download(Request("/s", right, "s1.bin"));
  ASSERT_TRUE(WaitEnd(main));
  // From here on workers write the files, so each download adds a finish record to its start
  // record. The main-thread download before it adds only a start.
  queue->SetUseThreadDownload(true);
  auto good = Download(Request("/s", right, "s2.bin"));
  ASSERT_TRUE(WaitEnd(good));
  auto bad = Download(Request("/s", kiln::Md5Hex(std::string("x")), "s3.bin"));
  ASSERT_TRUE(WaitEnd(bad));
  // Makes the script raise on both records of the next download, which must still end in success.
  ASSERT_TRUE(lua().DoString("failNext = true", "=test"));
  auto despite = Download(Request("/s", right, "s4.bin"));
  ASSERT_TRUE(WaitEnd(despite));
  EXPECT_EQ(despite->status, DownloadStatus::Success);
  // One line for the main-thread download and two for each of the three on workers make seven.
  // Start records carry a start time and no outcome; finish records carry the outcome and no start
  // time. The failed one has the full warning as its text, with the expected digest before the
  // computed one.
  const std::vector<std::string> expected = {
      "StartDownload,nil,nil,true,0",
      "StartDownload,nil,nil,true,0",
      "FinishDownload,true,,false,1",
      "StartDownload,nil,nil,true,0",
      "FinishDownload,false,Error: md5 verification failed 3. url: " + server.url("/s") + ", " +
          kiln::Md5Hex(std::string("x")) + ", " + right + ",false,1",
      "StartDownload,nil,nil,true,0",
      "FinishDownload,true,,false,1",  // its script raised after keeping it
  };
  EXPECT_EQ(Records(), expected);
}

// Scripts build and send records themselves; no statistics table: nothing sent.
TEST_F(DownloadStatistics, ScriptsSendTheirOwnRecordsWithTheFixedKeys) {
  // The first send happens before the vorn table exists and must return quietly, because an error
  // would end the chunk and fail the assertion. The size is above 4294967295, so it would come
  // back changed if it passed through 32 bits. Unset times arrive as empty strings, while fields
  // that do not belong to a kind of record are absent.
  ASSERT_TRUE(lua().DoString(R"(
    local info = DownloadCounterInfo.New()
    info.fileName = "f"
    info.fileSize = 5000000000
    info.action = "Custom"
    DownloadCounter.AddStartCounterInfo("unused", info)
    got = {}
    vorn = { mgrs = { downloadBD = { uploadHttp2DownloadInfo = function(self, r) got[#got + 1] = r end } } }
    DownloadCounter.AddStartCounterInfo("unused", info)
    info.isSuccess = true
    DownloadCounter.AddCounterInfo("unused", info)
    start, finish = got[1], got[2]
    ok = #got == 2 and start.filename == "f" and start.filesize == 5000000000 and start.action == "Custom"
      and start.issuccess == nil and start.starttimestamp == "" and start.versionmajoy == 0
      and finish.issuccess == true and finish.starttimestamp == nil and finish.endtimestamp == ""
  )", "=test"));
  EXPECT_EQ(lua().GetGlobal<bool>("ok"), true);
}

using DownloadProgress = DownloadFixture;

// Reports come at most every interval of game time, the first at once;
// an unknown length reads as 0, never NaN.
TEST_F(DownloadProgress, ReportsFollowTheVirtualClockAndStayInRange) {
  HttpServer::StreamPlan plan;
  plan.chunks = {Body(100000, 'p'), "end"};
  // The 100000 bytes arrive and then the answer pauses, so reports keep coming while the amount
  // received stands still. A streamed answer gives no total length, which is the case where a
  // plain division would go wrong.
  plan.holdBefore = 1;
  plan.gate = "end";
  server.Stream("/chunked", plan);
  std::vector<double> times;
  std::vector<float> values;
  queue->Add(Request("/chunked", "", "p.bin"));
  // Neither this call nor LastDownloadLoader names a request: both refer to the one just added, so
  // they come right after Add and before Start.
  queue->AddProgressCallback([&](DownloadStatus status, float progress, float) {
    EXPECT_EQ(status, DownloadStatus::Progress);
    // Game time is recorded, not wall time, because the interval is counted on the engine's clock,
    // which the steps move forward.
    times.push_back(engine.time().timeAsDouble());
    values.push_back(progress);
  });
  auto downloader = queue->LastDownloadLoader();
  queue->Start();
  // Keeps stepping at the gate until four reports are in. With at least 0.5 seconds between them,
  // that spans 1.5 seconds of game time or more.
  ASSERT_TRUE(StepUntil([&] { return downloader->Downloaded() >= 100000 && times.size() >= 4; }));
  server.OpenGate("end");
  ASSERT_TRUE(StepUntil([&] { return downloader->IsCompleted(); }));
  ASSERT_GE(times.size(), 4u);
  // The small allowance absorbs rounding in the sums of frame times; without it a gap of just
  // under 0.5 would fail by chance.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.5 - 1e-6);
  for (float v : values) {
    EXPECT_FALSE(std::isnan(v));
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace vorn_test
