// HALVERIN's MIDI Remote script for Cubase and Nuendo 12 and later. It tells HALVERIN the
// tracks of the mixer bank (which is armed, selected, muted, their levels) as JSON in SysEx
// parts on the "HALVERIN link" port pair, answers every hello of HALVERIN with the state, turns
// Monitor off on the tracks HALVERIN plays (and back on after), and tells the parameters of
// the selected track's plug-in in focus.
var VERSION = "tolven-cubase-0.3.11"

var UNIT = 0x43
var PART_TEXT = 200
var MOST_PARTS = 127
var MOST_PENDING = 8
var BANK = 8
var PARAMS_AT_ONCE = 16
var MOST_ANSWERED = 64
var FOLLOW_FOR_MS = 5000 // HALVERIN says hello every second: this long without one, it is gone

//-----------------------------------------------------------------------------------------------
// The protocol layer: plain values only, so it runs outside Cubase too.

/** The JSON text as the parts carry it: every character above 127 as a \u escape. */
function sevenBitJson(message) {
    return JSON.stringify(message).replace(/[\u0080-\uffff]/g, function (c) {
        return "\\u" + ("0000" + c.charCodeAt(0).toString(16)).slice(-4)
    })
}

/** The parts of one message: F0 7D 52 43, part index, part count, 14-bit id low bits first, text, F7. */
function packMessage(message, id) {
    var text = sevenBitJson(message)
    var count = Math.max(1, Math.ceil(text.length / PART_TEXT))
    if (count > MOST_PARTS)
        return []
    var parts = []
    for (var i = 0; i < count; ++i) {
        var part = [0xf0, 0x7d, 0x52, UNIT, i, count, id & 0x7f, (id & 0x3fff) >> 7]
        var slice = text.substring(i * PART_TEXT, (i + 1) * PART_TEXT)
        for (var k = 0; k < slice.length; ++k)
            part.push(slice.charCodeAt(k))
        part.push(0xf7)
        parts.push(part)
    }
    return parts
}

/** Collects parts into messages; a malformed part is dropped, the oldest of nine unfinished goes. */
function Assembler() {
    this.pending = {}
    this.order = []
}

Assembler.prototype.take = function (bytes) {
    var n = bytes.length
    if (n < 9 || n > 809 || bytes[0] !== 0xf0 || bytes[1] !== 0x7d || bytes[2] !== 0x52 || bytes[3] !== UNIT ||
        bytes[n - 1] !== 0xf7)
        return null
    var index = bytes[4], count = bytes[5]
    if (count === 0 || count > MOST_PARTS || index >= count)
        return null
    var text = ""
    for (var k = 8; k < n - 1; ++k) {
        if (bytes[k] & 0x80)
            return null
        text += String.fromCharCode(bytes[k])
    }
    var id = bytes[7] * 128 + bytes[6]
    if (!this.pending[id]) {
        this.pending[id] = {}
        this.order.push(id)
        while (this.order.length > MOST_PENDING)
            delete this.pending[this.order.shift()]
    }
    var parts = this.pending[id]
    parts[index] = text
    var whole = ""
    for (var i = 0; i < count; ++i) {
        if (parts[i] === undefined)
            return null
        whole += parts[i]
    }
    delete this.pending[id]
    this.order.splice(this.order.indexOf(id), 1)
    try {
        var message = JSON.parse(whole)
        return message !== null && typeof message === "object" && !Array.isArray(message) ? message : null
    } catch (e) {
        return null
    }
}

function trackId(name) {
    return "cubase:" + name.toLowerCase()
}

/** A reference from HALVERIN matches a bank track by its id, else by its name; its index,
    when given, picks between tracks of one name. */
function refMatches(ref, track, index) {
    if (ref === null || typeof ref !== "object" || track.name === "")
        return false
    var named = typeof ref.id === "string" && ref.id !== "" ? ref.id === trackId(track.name) : ref.name === track.name
    return named && (typeof ref.index !== "number" || ref.index < 0 || ref.index === index)
}

function paramRow(p) {
    return [p.name, p.value, 0, 1, p.text]
}

/** The script's side of the conversation over the bank's tracks. send takes one part's bytes;
    host (optional) carries out what HALVERIN asks of Cubase: setMonitor(index, on), and may give
    the clock, now() in milliseconds. */
function Protocol(send, host) {
    this.send = send
    this.host = host || {}
    this.assembler = new Assembler()
    this.nextId = 0
    this.serial = 0
    this.run = "cubase-" + Date.now().toString(36)
    this.follows = ""
    this.heardAt = 0
    this.monitoring = []
    this.compare = false
    // Tracks whose Monitor the script turned off for HALVERIN, by bank index: name, was.
    this.held = {}
    // Held tracks the bank scrolled away from, by name: given back where they show again.
    this.away = []
    this.answered = []
    // The plug-in Cubase shows for the selected track, and whether HALVERIN follows it.
    this.plugin = { name: "", vendor: "", params: [], followed: false }
    this.tracks = []
    for (var i = 0; i < BANK; ++i)
        this.tracks.push({ name: "", armed: false, selected: false, mute: false, solo: false, monitor: "",
                           vol: null, volDb: "", pan: 0 })
}

Protocol.prototype.now = function () {
    return this.host.now ? this.host.now() : Date.now()
}

/** A copy of HALVERIN that stopped saying hello without its "bye" (it crashed) is not followed
    any more: the Monitors it had turned off go back on. */
Protocol.prototype.idle = function () {
    if (this.follows === "" || this.now() - this.heardAt < FOLLOW_FOR_MS)
        return
    this.follows = ""
    this.giveBackAll()
    this.sendMessage(this.stateMessage())
}

Protocol.prototype.sendMessage = function (message) {
    this.nextId = (this.nextId + 1) & 0x3fff
    var parts = packMessage(message, this.nextId)
    for (var i = 0; i < parts.length; ++i)
        this.send(parts[i])
}

Protocol.prototype.selectedIndex = function () {
    for (var i = 0; i < this.tracks.length; ++i)
        if (this.tracks[i].selected && this.tracks[i].name !== "")
            return i
    return -1
}

Protocol.prototype.stateMessage = function () {
    var tracks = [], names = [], held = [], armed = 0
    for (var i = 0; i < this.tracks.length; ++i) {
        var t = this.tracks[i]
        if (t.name === "")
            continue
        names.push(t.name)
        armed += t.armed ? 1 : 0
        var entry = { index: i, name: t.name, id: trackId(t.name), armed: t.armed, selected: t.selected, mute: t.mute,
                      solo: t.solo, monitor: t.monitor }
        // Cubase shows one insert of a track: the selected track's plug-in in focus. HALVERIN
        // compares it with the saved projects to tell which one is open.
        if (t.selected && this.plugin.name !== "") {
            entry.inserts = [[1, this.plugin.name, this.plugin.vendor, true, false]]
            entry.inserts_from = "selected"
        }
        if (t.vol !== null) {
            entry.vol = t.vol
            entry.vol_db = t.volDb
            entry.pan = t.pan
        }
        tracks.push(entry)
    }
    for (var index in this.held) {
        var h = this.held[index]
        held.push({ index: Number(index), name: h.name, was: h.was, compare: this.compare })
    }
    return { event: "tolven_tracks", version: VERSION, serial: ++this.serial, run: this.run, follows: this.follows,
             project: "", audio_tracks: tracks.length, armed_count: armed, selected: this.selectedIndex(),
             compare: this.compare, tracks: tracks, names: names, held: held }
}

Protocol.prototype.sendState = function () {
    if (this.follows !== "")
        this.sendMessage(this.stateMessage())
}

Protocol.prototype.setMonitor = function (index, on) {
    if (this.host.setMonitor)
        this.host.setMonitor(index, on)
}

/** Monitor off on every bank track HALVERIN plays (so Cubase doesn't play its input too), and
    the setting before given back once HALVERIN lets go or compares with Cubase's own sound. */
Protocol.prototype.applyMonitoring = function () {
    var wanted = {}
    for (var i = 0; i < this.tracks.length; ++i)
        for (var k = 0; k < this.monitoring.length; ++k)
            if (refMatches(this.monitoring[k], this.tracks[i], i))
                wanted[i] = true

    for (var index in this.held) {
        var h = this.held[index]
        if (wanted[index] && !this.compare)
            continue
        if (h.was !== "off" && this.tracks[index].monitor === "off")
            this.setMonitor(Number(index), true)
        if (!wanted[index])
            delete this.held[index]
    }

    for (var w in wanted) {
        var t = this.tracks[w]
        if (this.held[w] === undefined) {
            if (t.monitor === "off")
                continue
            this.held[w] = { name: t.name, was: t.monitor === "" ? "in" : t.monitor }
        }
        if (!this.compare && t.monitor !== "off")
            this.setMonitor(Number(w), false)
    }
}

/** Everything held given back: HALVERIN said goodbye, or Cubase closes the project. */
Protocol.prototype.giveBackAll = function () {
    this.monitoring = []
    this.applyMonitoring()
}

Protocol.prototype.paramsAnswer = function (request) {
    var answer = { cmd: "tolven_params", id: request.id, ok: false, device: String(request.device || ""),
                   nth: Math.max(0, request.nth | 0), from: Math.max(0, request.from | 0) }
    var index = -1
    for (var i = 0; i < this.tracks.length && index < 0; ++i)
        if (refMatches(request.track, this.tracks[i], i))
            index = i
    if (index < 0) {
        answer.error = "the track isn't in Cubase's mixer bank"
        return answer
    }
    var t = this.tracks[index]
    answer.track = { id: trackId(t.name), name: t.name, index: index }
    // Cubase shows the parameters of one plug-in: the one whose window has the focus on the
    // selected track.
    if (index !== this.selectedIndex() || this.plugin.name !== answer.device || answer.nth !== 0) {
        answer.error = "Cubase shows only the selected track's plug-in in focus"
        answer.not_followed = "not in focus"
        return answer
    }
    var rows = this.plugin.params.slice(answer.from, answer.from + PARAMS_AT_ONCE)
    answer.ok = true
    answer.count = this.plugin.params.length
    answer.next = answer.from + rows.length < answer.count ? answer.from + rows.length : -1
    answer.params = rows.map(paramRow)
    this.plugin.followed = true
    return answer
}

/** Each request of a hello, answered once by its id. */
Protocol.prototype.answerRequests = function (requests) {
    if (!Array.isArray(requests))
        return
    for (var i = 0; i < requests.length; ++i) {
        var request = requests[i]
        if (request === null || typeof request !== "object" || typeof request.id !== "number" ||
            this.answered.indexOf(request.id) >= 0)
            continue
        this.answered.push(request.id)
        while (this.answered.length > MOST_ANSWERED)
            this.answered.shift()
        if (request.cmd === "tolven_params")
            this.sendMessage(this.paramsAnswer(request))
        else
            this.sendMessage({ cmd: String(request.cmd), id: request.id, ok: false,
                               error: "unknown cmd " + String(request.cmd) })
    }
}

/** One SysEx message from HALVERIN. */
Protocol.prototype.takeSysex = function (bytes) {
    var message = this.assembler.take(bytes)
    if (message === null || message.cmd !== "tolven_hello")
        return
    // Any program that reaches the port can say hello: while the copy followed keeps saying it,
    // another run's hello (its monitoring, its requests, its bye) is not taken.
    var run = typeof message.run === "string" ? message.run : ""
    if (this.follows !== "" && run !== this.follows && this.now() - this.heardAt < FOLLOW_FOR_MS)
        return
    if (message.bye) {
        this.giveBackAll()
        this.follows = ""
        return
    }
    this.follows = run
    this.heardAt = this.now()
    this.monitoring = Array.isArray(message.monitoring) ? message.monitoring : []
    this.compare = message.compare === true
    this.applyMonitoring()
    this.answerRequests(message.requests)
    this.sendState()
}

/** A track of the bank changed in Cubase; only a real change is told. */
Protocol.prototype.setTrack = function (index, key, value) {
    this.idle()
    var t = this.tracks[index]
    if (t === undefined || t[key] === value)
        return
    t[key] = value
    // Another track in that place of the bank: what was held there is out of reach until the
    // bank shows it again, so it is kept by name rather than dropped.
    if (key === "name" && this.held[index] !== undefined && this.held[index].name !== value) {
        this.away.push(this.held[index])
        delete this.held[index]
    }
    if (key === "name")
        this.meetAway(index)
    this.sendState()
}

/** A held track the bank scrolled away from shows again at index: HALVERIN holds it there
    again when it still plays it, else its Monitor setting is given back. */
Protocol.prototype.meetAway = function (index) {
    var t = this.tracks[index]
    for (var k = 0; k < this.away.length; ++k) {
        var h = this.away[k]
        if (t.name === "" || h.name !== t.name || this.held[index] !== undefined)
            continue
        this.away.splice(k, 1)
        var wanted = false
        for (var m = 0; m < this.monitoring.length; ++m)
            wanted = wanted || refMatches(this.monitoring[m], t, index)
        if (wanted)
            this.held[index] = h
        else if (h.was !== "off")
            this.setMonitor(index, true)
        return
    }
}

/** Cubase shows another plug-in: its parameters come anew and nobody follows them yet. */
Protocol.prototype.setPlugin = function (name, vendor) {
    if (this.plugin.name === name && this.plugin.vendor === (vendor || ""))
        return
    this.plugin = { name: name || "", vendor: vendor || "", params: [], followed: false }
    this.sendState()
}

/** A parameter of the plug-in in focus: its name, value (0 to 1) or text; a change of a
    followed plug-in's value is told at once. */
Protocol.prototype.setParam = function (place, key, value) {
    if (place < 0 || place >= PARAMS_AT_ONCE)
        return
    var params = this.plugin.params
    while (params.length <= place)
        params.push({ name: "", value: 0, text: "" })
    var p = params[place]
    if (p[key] === value)
        return
    p[key] = value
    var index = this.selectedIndex()
    if (key === "name" || !this.plugin.followed || index < 0 || p.name === "" || this.follows === "")
        return
    var t = this.tracks[index]
    this.sendMessage({ event: "tolven_params",
                       tracks: [{ id: trackId(t.name), index: index,
                                  devices: [{ name: this.plugin.name, nth: 0, first: false, count: params.length,
                                              params: [paramRow(p)] }] }] })
}

/** Cubase closes the project or the script: what it holds goes back first. */
Protocol.prototype.goodbye = function () {
    this.giveBackAll()
    if (this.follows !== "")
        this.sendMessage({ event: "tolven_bye" })
}

//-----------------------------------------------------------------------------------------------
// The MIDI Remote layer: binds Cubase's mixer bank to the protocol.

function makeDriver(api) {
    var driver = api.makeDeviceDriver("Quorlin", "HALVERIN", "Quorlin")
    var input = driver.mPorts.makeMidiInput()
    var output = driver.mPorts.makeMidiOutput()
    driver.makeDetectionUnit().detectPortPair(input, output)
        .expectInputNameEquals("HALVERIN link")
        .expectOutputNameEquals("HALVERIN link")

    var device = null
    var monitorValues = []
    var protocol = new Protocol(function (bytes) {
        if (device !== null)
            output.sendMidi(device, bytes)
    }, {
        setMonitor: function (index, on) {
            if (device !== null && monitorValues[index])
                monitorValues[index].setProcessValue(device, on ? 1 : 0)
        }
    })

    input.mOnSysex = function (activeDevice, bytes) {
        device = activeDevice
        protocol.takeSysex(bytes)
    }

    var page = driver.mMapping.makePage("HALVERIN")
    var bank = page.mHostAccess.mMixConsole.makeMixerBankZone()

    for (var i = 0; i < BANK; ++i) {
        (function (index) {
            var channel = bank.makeMixerBankChannel()
            channel.mOnTitleChange = function (activeDevice, activeMapping, title) {
                device = activeDevice
                protocol.setTrack(index, "name", title || "")
            }

            function follow(hostValue, word, read) {
                var value = driver.mSurface.makeCustomValueVariable("halverin" + word + index)
                page.makeValueBinding(value, hostValue)
                value.mOnProcessValueChange = function (activeDevice, v) {
                    device = activeDevice
                    protocol.setTrack(index, word, read(v))
                }
                return value
            }

            follow(channel.mValue.mRecordEnable, "armed", function (v) { return v > 0.5 })
            follow(channel.mValue.mMute, "mute", function (v) { return v > 0.5 })
            follow(channel.mValue.mSolo, "solo", function (v) { return v > 0.5 })
            follow(channel.mValue.mSelected, "selected", function (v) { return v > 0.5 })
            monitorValues[index] =
                follow(channel.mValue.mMonitorEnable, "monitor", function (v) { return v > 0.5 ? "in" : "off" })
            follow(channel.mValue.mPan, "pan", function (v) { return v * 2 - 1 })
            var volume = follow(channel.mValue.mVolume, "vol", function (v) { return v })
            volume.mOnDisplayValueChange = function (activeDevice, text, units) {
                device = activeDevice
                protocol.setTrack(index, "volDb", units ? text + " " + units : text)
            }
        })(i)
    }

    // The plug-in whose window has the focus on the selected track, one bank of its parameters.
    var viewer = page.mHostAccess.mTrackSelection.mMixerChannel.mInsertAndStripEffects
        .makeInsertEffectViewer("HALVERIN inserts").followPluginWindowInFocus()
    viewer.mOnChangePluginIdentity = function (activeDevice, activeMapping, name, vendor) {
        device = activeDevice
        protocol.setPlugin(name, vendor)
    }
    for (var p = 0; p < PARAMS_AT_ONCE; ++p) {
        (function (place) {
            var value = driver.mSurface.makeCustomValueVariable("halverinParam" + place)
            page.makeValueBinding(value, viewer.mParameterBankZone.makeParameterValue())
            value.mOnTitleChange = function (activeDevice, objectTitle, valueTitle) {
                device = activeDevice
                protocol.setParam(place, "name", valueTitle || "")
            }
            value.mOnProcessValueChange = function (activeDevice, v) {
                device = activeDevice
                protocol.setParam(place, "value", v)
            }
            value.mOnDisplayValueChange = function (activeDevice, text, units) {
                device = activeDevice
                protocol.setParam(place, "text", units ? text + " " + units : text)
            }
        })(p)
    }

    driver.mOnActivate = function (activeDevice) {
        device = activeDevice
    }
    driver.mOnDeactivate = function (activeDevice) {
        device = activeDevice
        protocol.goodbye()
    }
    // Cubase 13 and later call these regularly; Cubase 12 never does, and there a silent copy
    // is let go at Cubase's next change of a bank track.
    driver.mOnIdle = function (activeDevice) {
        device = activeDevice
        protocol.idle()
    }
    page.mOnIdle = function (activeDevice) {
        device = activeDevice
        protocol.idle()
    }

    return { driver: driver, protocol: protocol }
}

var halverin = makeDriver(require("midiremote_api_v1"))

if (typeof module !== "undefined" && module.exports)
    module.exports = { VERSION: VERSION, packMessage: packMessage, Assembler: Assembler, Protocol: Protocol,
                       halverin: halverin }
