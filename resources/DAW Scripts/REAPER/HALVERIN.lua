-- HALVERIN's script for REAPER. It tells HALVERIN which tracks are armed and selected, turns the
-- record monitoring off on the tracks whose input HALVERIN plays, and answers HALVERIN's requests. The two sides talk
-- through two files in Scripts/Quorlin/tolven-link under REAPER's resource folder: HALVERIN
-- writes "hello.json", this script writes "reaper.json"; each is replaced whole.
--
-- The protocol layer knows nothing of REAPER; the REAPER layer at the end is the only code that
-- calls REAPER's API.

local VERSION = "tolven-reaper-1.9.1"

--------------------------------------------------------------------------------------------------
-- JSON: REAPER's Lua has no library for it.

local json = {}

local escapes = { ['"'] = '\\"', ['\\'] = '\\\\', ['\b'] = '\\b', ['\f'] = '\\f', ['\n'] = '\\n', ['\r'] = '\\r',
                  ['\t'] = '\\t' }

local function encodeString(s)
  return '"' .. s:gsub('[%c"\\]', function(c) return escapes[c] or string.format('\\u%04x', c:byte()) end) .. '"'
end

json.null = setmetatable({}, { __tostring = function() return "null" end })

function json.isArray(t)
  if getmetatable(t) == json.arrayMeta then return true end
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n > 0 and n == #t
end

json.arrayMeta = {}
function json.array(t) return setmetatable(t or {}, json.arrayMeta) end

function json.encode(value)
  local kind = type(value)
  if value == nil or value == json.null then return "null" end
  if kind == "boolean" then return value and "true" or "false" end
  if kind == "number" then
    if value ~= value or value == math.huge or value == -math.huge then return "null" end
    if math.type(value) == "integer" or (value == math.floor(value) and math.abs(value) < 2^53) then
      return string.format("%d", value)
    end
    return string.format("%.15g", value)
  end
  if kind == "string" then return encodeString(value) end
  if json.isArray(value) then
    local out = {}
    for i = 1, #value do out[i] = json.encode(value[i]) end
    return "[" .. table.concat(out, ",") .. "]"
  end
  local keys = {}
  for k in pairs(value) do keys[#keys + 1] = tostring(k) end
  table.sort(keys)
  local out = {}
  for _, k in ipairs(keys) do out[#out + 1] = encodeString(k) .. ":" .. json.encode(value[k]) end
  return "{" .. table.concat(out, ",") .. "}"
end

local function utf8Of(code)
  return utf8 and utf8.char(code) or "?"
end

function json.decode(text)
  local at = 1
  local function fail() error("bad JSON at " .. at, 0) end
  local function skip() at = text:find("[^ \t\r\n]", at) or #text + 1 end
  local value
  local function str()
    at = at + 1
    local parts = {}
    while true do
      local c = text:sub(at, at)
      if c == "" then fail() end
      if c == '"' then at = at + 1 return table.concat(parts) end
      if c == "\\" then
        local e = text:sub(at + 1, at + 1)
        local simple = { b = "\b", f = "\f", n = "\n", r = "\r", t = "\t", ['"'] = '"', ["\\"] = "\\", ["/"] = "/" }
        if simple[e] then parts[#parts + 1] = simple[e] at = at + 2
        elseif e == "u" then
          local code = tonumber(text:sub(at + 2, at + 5), 16) or fail()
          at = at + 6
          if code >= 0xD800 and code < 0xDC00 and text:sub(at, at + 1) == "\\u" then
            local low = tonumber(text:sub(at + 2, at + 5), 16)
            if low and low >= 0xDC00 and low < 0xE000 then
              code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00)
              at = at + 6
            end
          end
          parts[#parts + 1] = utf8Of(code)
        else fail() end
      else
        local stop = text:find('["\\]', at) or fail()
        parts[#parts + 1] = text:sub(at, stop - 1)
        at = stop
      end
    end
  end
  value = function()
    skip()
    local c = text:sub(at, at)
    if c == "{" then
      at = at + 1
      local object = {}
      skip()
      if text:sub(at, at) == "}" then at = at + 1 return object end
      while true do
        skip()
        if text:sub(at, at) ~= '"' then fail() end
        local key = str()
        skip()
        if text:sub(at, at) ~= ":" then fail() end
        at = at + 1
        object[key] = value()
        skip()
        local d = text:sub(at, at)
        at = at + 1
        if d == "}" then return object end
        if d ~= "," then fail() end
      end
    elseif c == "[" then
      at = at + 1
      local array = json.array()
      skip()
      if text:sub(at, at) == "]" then at = at + 1 return array end
      while true do
        array[#array + 1] = value()
        skip()
        local d = text:sub(at, at)
        at = at + 1
        if d == "]" then return array end
        if d ~= "," then fail() end
      end
    elseif c == '"' then return str()
    elseif text:sub(at, at + 3) == "true" then at = at + 4 return true
    elseif text:sub(at, at + 4) == "false" then at = at + 5 return false
    elseif text:sub(at, at + 3) == "null" then at = at + 4 return json.null
    else
      local number = text:match("^-?%d+%.?%d*[eE]?[-+]?%d*", at)
      if not number or number == "" then fail() end
      at = at + #number
      return math.tointeger(tonumber(number)) or tonumber(number)
    end
  end
  local ok, result = pcall(function()
    local v = value()
    skip()
    if at <= #text then fail() end
    return v
  end)
  if ok then return result end
  return nil, result
end

--------------------------------------------------------------------------------------------------
-- The protocol: what HALVERIN and this script tell each other. `daw` is the REAPER layer below,
-- or a stand-in with the same functions.

local Protocol = {}
Protocol.__index = Protocol

local FOLLOW_FOR = 5.0     -- seconds a hello counts after it was last rewritten
local BEAT_EVERY = 1.0     -- seconds between states that say nothing new
local KEPT_MESSAGES = 64
local KEPT_GONE = 64

function Protocol.new(daw)
  local self = setmetatable({}, Protocol)
  self.daw = daw
  self.folder = daw.linkFolder()
  self.run = string.format("%08x%08x", math.random(0, 0x7fffffff), math.random(0, 0x7fffffff))
  self.serial, self.beat, self.seq = 0, 0, 0
  self.messages = {}
  self.answered = {}
  self.held = {}         -- track key -> {former monitoring, silenced, index, name} while HALVERIN plays it
  self.gone, self.goneOrder = {}, {}  -- track key -> former monitoring of a held track that was deleted
  self.compare = false
  self.lastHelloText = nil
  self.helloChangedAt = nil
  self.follows, self.followsApp = "", ""
  self.lastStateText, self.lastWrite = nil, nil
  return self
end

-- The deleted tracks whose monitoring waits to go back, the latest KEPT_GONE of them.
function Protocol:keepGone(key, former)
  for i = #self.goneOrder, 1, -1 do
    if self.goneOrder[i] == key then table.remove(self.goneOrder, i) end
  end
  self.gone[key] = former
  self.goneOrder[#self.goneOrder + 1] = key
  while #self.goneOrder > KEPT_GONE do self.gone[table.remove(self.goneOrder, 1)] = nil end
end

function Protocol:trackKey(track) return track.id ~= "" and track.id or ("#" .. track.index .. ":" .. track.name) end

function Protocol:readHello(now)
  local text = self.daw.readFile(self.folder .. "/hello.json")
  if text and text ~= self.lastHelloText then
    local hello = json.decode(text)
    if type(hello) == "table" and hello.cmd == "tolven_hello" then
      self.lastHelloText = text
      self.hello = hello
      -- A hello counts from when HALVERIN wrote it: one left by a copy that ended without its
      -- "bye" (a crash) is old news at REAPER's start, and no track goes quiet for it.
      local age = 0
      local wall = self.daw.wallClock and self.daw.wallClock()
      if type(hello.time) == "number" and wall then age = math.max(0, wall - hello.time) end
      self.helloChangedAt = now - age
    end
  end
  local alive = self.hello and not self.hello.bye and now - (self.helloChangedAt or now) < FOLLOW_FOR
  if alive then
    self.follows, self.followsApp = tostring(self.hello.run or ""), tostring(self.hello.app or "")
  else
    self.follows, self.followsApp = "", ""
  end
  self.compare = alive and self.hello.compare == true
  return alive
end

function Protocol:say(message)
  self.seq = self.seq + 1
  message.seq = self.seq
  self.messages[#self.messages + 1] = message
  while #self.messages > KEPT_MESSAGES do table.remove(self.messages, 1) end
  self.changed = true
end

function Protocol:debug(text) self:say({ event = "tolven_debug", text = text }) end

-- The tracks HALVERIN plays get their record monitoring off here, so REAPER doesn't play their input
-- a second time, and get it back when HALVERIN stops playing them. While the user compares with
-- REAPER's own sound they monitor again and stay listed as held. A track whose monitoring is off
-- already is left alone: there is nothing to give back.
function Protocol:hold(tracks, wanted, compare)
  local want, byKey = {}, {}
  for _, track in ipairs(tracks) do byKey[self:trackKey(track)] = track end
  -- The state told after this pass says what the tracks monitor now.
  local function givenBack(key, former)
    self.daw.giveBack(key, former)
    local track = byKey[key]
    if track and track.monitor == "off" then track.monitor = former end
  end
  for _, ref in ipairs(wanted or {}) do
    for _, track in ipairs(tracks) do
      if (ref.id and ref.id ~= "" and ref.id == track.id) or (not ref.id and ref.index == track.index and ref.name == track.name)
        or (ref.id == "" and ref.index == track.index and ref.name == track.name) then
        want[self:trackKey(track)] = track
      end
    end
  end
  -- A track deleted while its monitoring was off for HALVERIN may come back with it off (REAPER's
  -- undo): it is held again if HALVERIN still plays it, else it gets its monitoring back.
  for key, former in pairs(self.gone) do
    if byKey[key] then
      self.gone[key] = nil
      if want[key] then self.held[key] = { former = former, silenced = byKey[key].monitor == "off" }
      else givenBack(key, former) end
    end
  end
  for key, held in pairs(self.held) do
    if not want[key] then
      if held.silenced then
        if byKey[key] then givenBack(key, held.former) else self:keepGone(key, held.former) end
      end
      self.held[key] = nil
    elseif compare and held.silenced then
      givenBack(key, held.former)
      held.silenced = false
    end
  end
  for key, track in pairs(want) do
    local held = self.held[key]
    if held == nil and track.monitor ~= "off" then
      held = { former = track.monitor, silenced = false }
      self.held[key] = held
    end
    if held ~= nil then
      if not compare and not held.silenced then
        self.daw.silence(track)
        track.monitor = "off"
        held.silenced = true
      end
      held.index, held.name = track.index, track.name
    end
  end
end

function Protocol:answer(request)
  local track, device, nth = request.track or {}, tostring(request.device or ""), tonumber(request.nth) or 0
  local answer = { cmd = request.cmd, id = request.id, device = device, nth = nth }
  if request.cmd == "tolven_show_device" then
    answer.ok = self.daw.showDevice(track, device, nth)
    answer.track = tostring(track.name or "")
  elseif request.cmd == "tolven_chunk" then
    local chunk = self.daw.deviceChunk(track, device, nth)
    answer.ok = chunk ~= nil
    answer.chunk = chunk or ""
    answer.track = track
  elseif request.cmd == "tolven_params" then
    local from = tonumber(request.from) or 0
    local params, count = self.daw.deviceParams(track, device, nth, from)
    answer.ok = params ~= nil
    answer.track = track
    answer.from, answer.count = from, count or 0
    answer.params = json.array(params or {})
    -- A plug-in of more parameters than a page is asked on from where this page ends.
    answer.next = (params and from + #params < (count or 0)) and from + #params or -1
    if not params then answer.error = "no such device" end
  else
    answer.ok = false
    answer.error = "unknown cmd " .. tostring(request.cmd)
  end
  self:say(answer)
end

function Protocol:state(tracks, bye)
  local armed, list = 0, json.array()
  for _, t in ipairs(tracks) do
    if t.armed then armed = armed + 1 end
    list[#list + 1] = { index = t.index, name = t.name, id = t.id, armed = t.armed, selected = t.selected,
                        in_type = t.inType, in_cat = t.inCat, in_ch = t.inCh, stereo = t.stereo, monitor = t.monitor,
                        mute = t.muted, devices = json.array(t.devices) }
  end
  local heldList = json.array()
  for _, held in pairs(self.held) do
    heldList[#heldList + 1] = { index = held.index, name = held.name, was = held.former, compare = self.compare }
  end
  table.sort(heldList, function(a, b) return a.index < b.index end)
  return { event = "tolven_tracks", version = VERSION, tracks = list, armed_count = armed, audio_tracks = #tracks,
           set = self.daw.projectFile(), follows = self.follows, follows_app = self.followsApp,
           held = heldList, compare = self.compare, bye = bye or false }
end

function Protocol:tick(now, bye)
  local following = self:readHello(now) and not bye
  local tracks = self.daw.tracks()
  self:hold(tracks, following and self.hello.monitoring or {}, following and self.compare)

  if following then
    for _, request in ipairs(self.hello.requests or {}) do
      if request.id ~= nil and not self.answered[request.id] then
        self.answered[request.id] = true
        self:answer(request)
      end
    end
  end

  local state = self:state(tracks, bye)
  local text = json.encode(state)
  if text ~= self.lastStateText then
    self.lastStateText = text
    self.serial = self.serial + 1
    self.changed = true
  end
  if self.changed or self.lastWrite == nil or now - self.lastWrite >= BEAT_EVERY then
    self.beat = self.beat + 1
    state.serial, state.beat = self.serial, self.beat
    self.daw.replaceFile(self.folder .. "/reaper.json",
      json.encode({ run = self.run, messages = json.array(self.messages), state = state }))
    self.lastWrite = now
    self.changed = false
  end
end

-- REAPER is closing: everything held goes back, and HALVERIN hears it.
function Protocol:close(now)
  self:say({ event = "tolven_bye" })
  self:tick(now, true)
end

--------------------------------------------------------------------------------------------------
-- The REAPER layer.

local function reaperLayer()
  local r = reaper
  local layer = {}

  function layer.linkFolder() return r.GetResourcePath() .. "/Scripts/Quorlin/tolven-link" end

  -- Seconds since 1970, as HALVERIN stamps its hello.
  function layer.wallClock() return os.time() end

  function layer.readFile(path)
    local f = io.open(path, "rb")
    if not f then return nil end
    local text = f:read("a")
    f:close()
    return text
  end

  function layer.replaceFile(path, text)
    local temporary = path .. ".tmp"
    local f = io.open(temporary, "wb")
    if not f then return end
    f:write(text)
    f:close()
    -- Windows renames onto no existing file; elsewhere the rename replaces it at once.
    if not os.rename(temporary, path) then
      os.remove(path)
      os.rename(temporary, path)
    end
  end

  function layer.projectFile()
    local _, path = r.EnumProjects(-1, "")
    return path or ""
  end

  local function fxNames(track)
    local names = {}
    for fx = 0, r.TrackFX_GetCount(track) - 1 do
      local _, name = r.TrackFX_GetFXName(track, fx, "")
      names[#names + 1] = name
    end
    return names
  end

  -- REAPER shows a channel layout after a plug-in's maker: "(64 out)", "(2->6ch)", "(8 in 8 out)".
  local function isChannelGroup(inside)
    local rest = inside:lower():gsub("%d+", ""):gsub("->", ""):gsub("[%s,]", "")
    local words = rest:gsub("out", ""):gsub("in", ""):gsub("ch", "")
    return inside:find("%d") ~= nil and rest ~= "" and words == ""
  end

  local function trimmed(text) return text:match("^%s*(.-)%s*$") end

  -- The name HALVERIN knows an effect by, as it reads it from the project: REAPER's name
  -- without its type ("VST: ", "JS: "), channel layout and maker ("ReaEQ" for "VST: ReaEQ (Cockos)");
  -- then the type and the maker.
  local function shownFx(name)
    local rest, prefix, vendor = name, "", ""
    local colon = rest:find(": ", 1, true)
    if colon and colon >= 2 and colon <= 7 then prefix, rest = trimmed(rest:sub(1, colon - 1)), rest:sub(colon + 2) end
    rest = trimmed(rest)
    local before, inside = rest:match("^(.+) %((.*)%)$")
    if before and isChannelGroup(inside) then rest = trimmed(before) end
    local named, maker = rest:match("^(.+) %((.*)%)$")
    if named then rest, vendor = trimmed(named), trimmed(maker) end
    return rest, prefix, vendor
  end

  function layer.tracks()
    local tracks = {}
    for i = 0, r.CountTracks(0) - 1 do
      local track = r.GetTrack(0, i)
      local _, name = r.GetTrackName(track)
      local input = r.GetMediaTrackInfo_Value(track, "I_RECINPUT")
      local midi = input >= 4096
      local channel = math.floor(input) % 1024
      local stereo = not midi and input >= 0 and math.floor(input / 1024) % 2 == 1
      local monitor = ({ [0] = "off", [1] = "in", [2] = "auto" })[math.floor(r.GetMediaTrackInfo_Value(track, "I_RECMON"))]
      local devices = {}
      -- Listed as the project names them, so HALVERIN matches them with its saved chain; REAPER's
      -- own effects (its JS effects and Cockos' plug-ins) apart from the plug-ins.
      for fx, fxName in ipairs(fxNames(track)) do
        local shown, prefix, vendor = shownFx(fxName)
        local own = prefix == "JS" or vendor == "Cockos"
        devices[#devices + 1] = json.array({ shown, own and "ReaperFx" or "PluginDevice",
                                             r.TrackFX_GetEnabled(track, fx - 1), 0 })
      end
      tracks[#tracks + 1] = {
        index = i, name = name, id = r.GetTrackGUID(track), armed = r.GetMediaTrackInfo_Value(track, "I_RECARM") == 1,
        selected = r.IsTrackSelected(track), muted = r.GetMediaTrackInfo_Value(track, "B_MUTE") == 1,
        inType = midi and "MIDI" or "Ext. In", inCat = midi and "midi" or "external",
        inCh = input < 0 and "" or (stereo and (channel + 1) .. "/" .. (channel + 2) or tostring(channel + 1)),
        stereo = stereo, monitor = monitor or "off", devices = devices, handle = track }
    end
    return tracks
  end

  local function findTrack(ref)
    for _, t in ipairs(layer.tracks()) do
      if (ref.id and ref.id ~= "" and t.id == ref.id) or ((not ref.id or ref.id == "") and t.index == ref.index) then
        return t.handle
      end
    end
  end

  local function findFx(track, device, nth)
    local seen = 0
    for fx, name in ipairs(fxNames(track)) do
      if name == device or shownFx(name) == device then
        if seen == nth then return fx - 1 end
        seen = seen + 1
      end
    end
  end

  local MONITOR_VALUES = { off = 0, ["in"] = 1, auto = 2 }

  function layer.silence(track)
    r.SetMediaTrackInfo_Value(track.handle, "I_RECMON", 0)
  end

  -- Only a monitoring still off goes back: one the user set meanwhile stays as they set it.
  function layer.giveBack(key, former)
    for _, t in ipairs(layer.tracks()) do
      if ((t.id ~= "" and t.id == key) or ("#" .. t.index .. ":" .. t.name) == key) and t.monitor == "off" then
        r.SetMediaTrackInfo_Value(t.handle, "I_RECMON", MONITOR_VALUES[former] or 1)
      end
    end
  end

  function layer.showDevice(ref, device, nth)
    local track = findTrack(ref)
    local fx = track and findFx(track, device, nth)
    if not fx then return false end
    r.TrackFX_Show(track, fx, 3)
    return true
  end

  -- The blocks of an FX chain that are its effects; a plug-in's parameter envelopes ("<PARMENV")
  -- stand beside them in the chain and are none.
  local FX_BLOCKS = { VST = true, AU = true, JS = true, CLAP = true, LV2 = true, DX = true, VIDEO_EFFECT = true,
                      CONTAINER = true }

  function layer.deviceChunk(ref, device, nth)
    local track = findTrack(ref)
    local fx = track and findFx(track, device, nth)
    if not fx then return nil end
    local _, chunk = r.GetTrackStateChunk(track, "", false)
    local lines, inChain, depth, index, out = {}, false, 0, -1, nil
    for line in chunk:gmatch("[^\n]+") do lines[#lines + 1] = line end
    for _, line in ipairs(lines) do
      local trimmed = line:match("^%s*(.-)%s*$")
      -- The track's FX, not its input FX ("<FXCHAIN_REC").
      if trimmed == "<FXCHAIN" or trimmed:find("^<FXCHAIN%s") then inChain = true depth = 0
      elseif inChain then
        if trimmed:sub(1, 1) == "<" then
          depth = depth + 1
          if depth == 1 and FX_BLOCKS[trimmed:match("^<([%w_]+)")] then
            index = index + 1
            if index == fx then out = {} end
          end
        elseif trimmed == ">" then
          depth = depth - 1
          if depth < 0 then break end
          if depth == 0 and out then return table.concat(out, "\n") end
        elseif out and depth == 1 then
          out[#out + 1] = trimmed
        end
      end
    end
    return out and table.concat(out, "\n") or nil
  end

  function layer.deviceParams(ref, device, nth, from)
    local track = findTrack(ref)
    local fx = track and findFx(track, device, nth)
    if not fx then return nil end
    local count, params = r.TrackFX_GetNumParams(track, fx), {}
    for p = from, math.min(count, from + 64) - 1 do
      local _, name = r.TrackFX_GetParamName(track, fx, p, "")
      local _, text = r.TrackFX_GetFormattedParamValue(track, fx, p, "")
      params[#params + 1] = json.array({ name, r.TrackFX_GetParamNormalized(track, fx, p), 0, 1, text })
    end
    -- ReaEQ keeps its bands' types and on switches as config, not as parameters: the last page
    -- tells them after the parameters, under REAPER's own names.
    if from + 64 >= count and r.TrackFX_GetNamedConfigParm then
      for band = 0, 63 do
        local hasType, bandType = r.TrackFX_GetNamedConfigParm(track, fx, "BANDTYPE" .. band)
        if not hasType then break end
        params[#params + 1] = json.array({ "BANDTYPE" .. band, tonumber(bandType) or 0, 0, 1, bandType })
        local hasSwitch, enabled = r.TrackFX_GetNamedConfigParm(track, fx, "BANDENABLED" .. band)
        if hasSwitch then
          params[#params + 1] = json.array({ "BANDENABLED" .. band, tonumber(enabled) or 0, 0, 1, enabled })
        end
      end
    end
    return params, count
  end

  return layer
end

local protocol = Protocol.new(reaperLayer())

-- REAPER runs this script a second time when the user starts it from the Actions list while
-- __startup.lua's start runs. Both would write the one exchange file, each under its own run, and
-- HALVERIN would take every write for a restart. So the running start stamps REAPER's ExtState at
-- every pass, and a start that sees the stamp move ends without a word: it holds nothing, so it
-- has nothing to give back. A stamp that stands still was left by a start that is gone.
local OWNER_SECTION, OWNER_KEY = "Quorlin HALVERIN", "script"
local OWNER_QUIET_FOR = 1.0 -- seconds a start waits for the running one's next pass
local owning, startedAt, firstStamp = false, nil, nil

local function mayRun(now)
  if owning then return true end
  local stamp = reaper.GetExtState(OWNER_SECTION, OWNER_KEY)
  if startedAt == nil then startedAt, firstStamp = now, stamp end
  if stamp ~= "" and stamp ~= firstStamp then return false end
  if stamp ~= "" and now - startedAt < OWNER_QUIET_FOR then return nil end
  owning = true
  return true
end

local lastError = nil

local function loop()
  local now = reaper.time_precise()
  local may = mayRun(now)
  if may == false then return end
  if may then
    reaper.SetExtState(OWNER_SECTION, OWNER_KEY, protocol.run .. " " .. now, false)
    -- One failing pass must not end the script: REAPER would stop calling it.
    local ok, problem = pcall(protocol.tick, protocol, now)
    if not ok and problem ~= lastError then
      lastError = problem
      protocol:debug("script error: " .. tostring(problem))
    end
  end
  reaper.defer(loop)
end

reaper.atexit(function()
  if not owning then return end
  protocol:close(reaper.time_precise())
  if reaper.GetExtState(OWNER_SECTION, OWNER_KEY):sub(1, #protocol.run + 1) == protocol.run .. " " then
    reaper.DeleteExtState(OWNER_SECTION, OWNER_KEY, false)
  end
end)
loop()
