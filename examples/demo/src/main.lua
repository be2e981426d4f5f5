-- The demo product's entry: logs, round-trips a record through cjson,
-- waits a few frames on the beat events and a named wait, then quits.

local cjson = require("cjson")

local FRAMES_TO_WAIT = 3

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

function main()
  print("demo: main started on " .. VornDef.GetBuildPlatformName())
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
