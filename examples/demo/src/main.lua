-- The demo product's entry: shows what the start-up's package check left
-- for the news board (a package downloaded on demand), loads the board,
-- which downloads and verifies it first, then logs, round-trips a record
-- through cjson, waits a few frames on the beat events and a named wait,
-- and quits.

local cjson = require("cjson")

local FRAMES_TO_WAIT = 3
local NEWS_BOARD = "news/board"
local NEWS_PACKAGE = "news/board.bytes"
local LAZY_WEB_PREFIX = "__lazy_web_download__"

function __G__TRACKBACK_ERROR__(prefix, message, traceback)
  print(tostring(prefix) .. tostring(message) .. "\n" .. tostring(traceback))
end

local function quit()
  print("demo: done, quitting")
  VornSDK.Instance:QuitGame()
end

local function after_frames()
  print(string.format("demo: beats counted %d frames", vorn.demo.frames))
  UpdateBeat:Remove(vorn.demo.on_update, vorn.demo)
  VornCo.WaitForTime(0.1, quit, "demo_quit")
end

local function count_frames()
  local record = { name = "vorn", frames = FRAMES_TO_WAIT, tags = { "demo", "cjson" } }
  local text = cjson.encode(record)
  local back = cjson.decode(text)
  print("demo: cjson round trip " .. text .. " -> name=" .. back.name)

  vorn.demo = { frames = 0 }
  function vorn.demo:on_update(dt, unscaled)
    self.frames = self.frames + 1
  end
  UpdateBeat:Add(vorn.demo.on_update, vorn.demo)
  VornCo.WaitForFrame(FRAMES_TO_WAIT, after_frames, "demo_frames")
end

local function on_download(status, progress, path, md5, downloaded, size)
  if status == DownloadStatus.Success then
    print(string.format("demo: downloaded %s, %d bytes, md5 %s verified", path, size, md5))
  elseif status == DownloadStatus.Failed then
    print(string.format("demo: download of %s failed, nothing replaced", path))
  end
end

local NEWS_HEADLINE = "What is new in 1.0.0"

local function on_news_package(ok, _, loader)
  local board = ok and ResCache.LoadInstanceGameObject(NEWS_BOARD)
  if board and board:NodeByName(NEWS_HEADLINE) then
    print(string.format("demo: %s loaded from %s: \"%s\"", NEWS_BOARD, loader.Url, NEWS_HEADLINE))
  else
    print("demo: news board not loaded")
  end
  ResManager.SetDownloadAssetCallback(nil)
  count_frames()
end

function main()
  print("demo: main started on " .. VornDef.GetBuildPlatformName())
  local marked = StreamPrefs.HasKey(LAZY_WEB_PREFIX .. NEWS_PACKAGE, true)
  print(string.format("demo: start-up check %s %s for download", marked and "marked" or "did not mark", NEWS_PACKAGE))
  ResManager.SetDownloadAssetCallback(on_download)
  ResManager.TryLoadRes(NEWS_PACKAGE, on_news_package, false)
end
