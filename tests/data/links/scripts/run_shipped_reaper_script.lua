-- Runs the program's REAPER script outside REAPER: a stub `reaper` table over a project of the
-- arguments' tracks (the first armed), its defer loop every 50 ms. Prints one JSON line
-- {"hello": ...} for every new hello the script's exchange folder holds, read with lua-cjson as a
-- second reader, {"muted": name, "on": bool} whenever the script mutes or unmutes a track, and
-- {"monitor": name, "value": n} whenever it sets a track's record monitoring (REAPER's numbers:
-- 0 off, 1 on, 2 on while not playing). Every track's monitoring starts at 1, or at the number
-- the environment's REAPER_MONITOR gives.
-- Ends after a hello with "bye" (running REAPER's exit handler first) or after 60 seconds.
-- Every plug-in has two parameters, or as many as the environment's REAPER_PARAM_COUNT says; or,
-- when REAPER_FX_PARAMS holds a JSON list of [name, shown text], those. REAPER_FX_CONFIG, a JSON
-- object of texts, holds the plug-in's named config (ReaEQ's "BANDTYPE0" ...); without it there is none.
-- Every track holds one plug-in, listed as "ReaEQ (Cockos)" or as REAPER_FX_NAME says, or the
-- plug-ins REAPER_FX_NAMES lists (JSON); its state chunk holds ReaEQ's, or REAPER_CHUNK's text.
-- REAPER_DELETE names a track that is deleted 0.3 s after the script first turns a monitoring off
-- and comes back, as REAPER's undo brings it, 1.5 s later.
-- REAPER_START_AGAIN, a number of seconds, starts the script a second time then, as the Actions
-- list does beside __startup.lua; {"started": n} is printed at each start. Both run in this one
-- REAPER, sharing its ExtState; each ends as REAPER ends a script (its exit handler runs) when it
-- stops deferring.
--
-- usage: lua5.4 run_shipped_reaper_script.lua <script> <resource folder> <track names...>

local cjson = require("cjson")
local script, resources = arg[1], arg[2]
local tracks = {}
for i = 3, #arg do
  tracks[#tracks + 1] = { name = arg[i], guid = string.format("{%08d-0000-0000-0000-000000000000}", i - 3),
                          I_RECARM = i == 3 and 1 or 0, B_MUTE = 0, I_RECINPUT = (i - 3) * 2,
                          I_RECMON = tonumber(os.getenv("REAPER_MONITOR") or "1"),
                          selected = i == 3, fx = os.getenv("REAPER_FX_NAMES") and cjson.decode(os.getenv("REAPER_FX_NAMES"))
                                                  or { os.getenv("REAPER_FX_NAME") or "ReaEQ (Cockos)" } }
end

local clock, deferred, exits, extState = 0.0, {}, {}, {}
local deleteAt, deleted, deletedAt = nil, nil, nil
local fxParams = os.getenv("REAPER_FX_PARAMS") and cjson.decode(os.getenv("REAPER_FX_PARAMS")) or nil
local fxConfig = os.getenv("REAPER_FX_CONFIG") and cjson.decode(os.getenv("REAPER_FX_CONFIG")) or {}

reaper = {
  GetResourcePath = function() return resources end,
  CountTracks = function() return #tracks end,
  GetTrack = function(_, i) return tracks[i + 1] end,
  GetTrackName = function(t) return true, t.name end,
  GetTrackGUID = function(t) return t.guid end,
  GetMediaTrackInfo_Value = function(t, key) return t[key] or 0 end,
  SetMediaTrackInfo_Value = function(t, key, value)
    if key == "B_MUTE" and t[key] ~= value then print(cjson.encode({ muted = t.name, on = value == 1 })) end
    if key == "I_RECMON" and t[key] ~= value then print(cjson.encode({ monitor = t.name, value = value })) end
    if key == "I_RECMON" and value == 0 and not deleteAt then deleteAt = clock + 0.3 end
    t[key] = value
  end,
  IsTrackSelected = function(t) return t.selected end,
  TrackFX_GetCount = function(t) return #t.fx end,
  TrackFX_GetFXName = function(t, fx) return true, t.fx[fx + 1] end,
  TrackFX_GetEnabled = function() return true end,
  TrackFX_Show = function() end,
  TrackFX_GetNumParams = function()
    return fxParams and #fxParams or tonumber(os.getenv("REAPER_PARAM_COUNT") or "2")
  end,
  TrackFX_GetParamName = function(_, _, p) return true, fxParams and fxParams[p + 1][1] or "Gain " .. p end,
  TrackFX_GetFormattedParamValue = function(_, _, p) return true, fxParams and fxParams[p + 1][2] or "0.0 dB" end,
  TrackFX_GetNamedConfigParm = function(_, _, name)
    if fxConfig[name] == nil then return false, "" end
    return true, fxConfig[name]
  end,
  TrackFX_GetParamNormalized = function() return 0.5 end,
  GetTrackStateChunk = function(t)
    if os.getenv("REAPER_CHUNK") then return true, os.getenv("REAPER_CHUNK") end
    return true, "<TRACK\nNAME " .. t.name .. "\n<FXCHAIN\nSHOW 0\n<VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1919247729\n" ..
           "QUJD\nREVG\n>\n>\n>\n"
  end,
  EnumProjects = function() return 0, resources .. "/Song.rpp" end,
  time_precise = function() return clock end,
  GetExtState = function(section, key) return extState[section .. "/" .. key] or "" end,
  SetExtState = function(section, key, value) extState[section .. "/" .. key] = value end,
  DeleteExtState = function(section, key) extState[section .. "/" .. key] = nil end,
  -- the start that is running now gets these two
  defer = nil,
  atexit = nil,
}

-- One start of the script: its own defer chain and exit handler, as REAPER keeps them per run.
local starts = 0
local function startScript()
  starts = starts + 1
  local run = { exit = nil }
  local function bind()
    reaper.defer = function(f) deferred[#deferred + 1] = { run = run, f = f } end
    reaper.atexit = function(f) run.exit = f end
  end
  run.bind = bind
  bind()
  print(cjson.encode({ started = starts }))
  dofile(script)
  exits[#exits + 1] = run
end

startScript()
local startAgainAt = tonumber(os.getenv("REAPER_START_AGAIN") or "")

local folder = resources .. "/Scripts/Quorlin/tolven-link"
local lastHello = nil
io.stdout:setvbuf("line")

while #deferred > 0 and clock < 60 do
  local f = io.open(folder .. "/hello.json", "rb")
  local text = f and f:read("a")
  if f then f:close() end
  if text and text ~= lastHello then
    lastHello = text
    local ok, hello = pcall(cjson.decode, text)
    if ok then
      print(cjson.encode({ hello = hello }))
      if hello.bye then break end
    end
  end
  local wanted = os.getenv("REAPER_DELETE")
  if wanted and deleteAt and clock >= deleteAt and not deleted and not deletedAt then
    for i, t in ipairs(tracks) do
      if t.name == wanted then deleted = { at = i, track = table.remove(tracks, i) } break end
    end
    deletedAt = clock
  elseif deleted and clock >= deletedAt + 1.5 then
    table.insert(tracks, deleted.at, deleted.track)
    deleted = nil
  end
  if startAgainAt and clock >= startAgainAt then
    startAgainAt = nil
    startScript()
  end
  local steps = deferred
  deferred = {}
  local deferring = {}
  for _, step in ipairs(steps) do
    step.run.bind()
    step.f()
  end
  for _, step in ipairs(deferred) do deferring[step.run] = true end
  -- A run that deferred nothing more has ended: REAPER calls its exit handler.
  for _, step in ipairs(steps) do
    if not deferring[step.run] and not step.run.ended then
      step.run.ended = true
      if step.run.exit then step.run.bind() step.run.exit() end
    end
  end
  os.execute("sleep 0.05")
  clock = clock + 0.05
end

for _, run in ipairs(exits) do
  if not run.ended and run.exit then
    run.ended = true
    run.bind()
    run.exit()
  end
end
