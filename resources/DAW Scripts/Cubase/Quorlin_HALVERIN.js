// HALVERIN's MIDI Remote script for Cubase and Nuendo 12 and later. It tells HALVERIN the
// tracks of the mixer bank (which is armed, selected, muted, their levels) as JSON in SysEx
// parts on the "HALVERIN link" port pair, and answers every hello of HALVERIN with the state.
var VERSION = "tolven-cubase-0.3.11"

var UNIT = 0x43
var PART_TEXT = 200
var MOST_PARTS = 127
var MOST_PENDING = 8
var BANK = 8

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

/** The script's side of the conversation over the bank's tracks; send takes one part's bytes. */
function Protocol(send) {
    this.send = send
    this.assembler = new Assembler()
    this.nextId = 0
    this.serial = 0
    this.run = "cubase-" + Date.now().toString(36)
    this.follows = ""
    this.tracks = []
    for (var i = 0; i < BANK; ++i)
        this.tracks.push({ name: "", armed: false, selected: false, mute: false, solo: false, monitor: "",
                           vol: null, volDb: "", pan: 0 })
}

Protocol.prototype.sendMessage = function (message) {
    this.nextId = (this.nextId + 1) & 0x3fff
    var parts = packMessage(message, this.nextId)
    for (var i = 0; i < parts.length; ++i)
        this.send(parts[i])
}

Protocol.prototype.stateMessage = function () {
    var tracks = [], names = [], armed = 0
    for (var i = 0; i < this.tracks.length; ++i) {
        var t = this.tracks[i]
        if (t.name === "")
            continue
        names.push(t.name)
        armed += t.armed ? 1 : 0
        var entry = { index: i, name: t.name, id: trackId(t.name), armed: t.armed, selected: t.selected, mute: t.mute,
                      solo: t.solo, monitor: t.monitor }
        if (t.vol !== null) {
            entry.vol = t.vol
            entry.vol_db = t.volDb
            entry.pan = t.pan
        }
        tracks.push(entry)
    }
    return { event: "tolven_tracks", version: VERSION, serial: ++this.serial, run: this.run, follows: this.follows,
             project: "", audio_tracks: tracks.length, armed_count: armed, tracks: tracks, names: names }
}

Protocol.prototype.sendState = function () {
    if (this.follows !== "")
        this.sendMessage(this.stateMessage())
}

/** One SysEx message from HALVERIN. */
Protocol.prototype.takeSysex = function (bytes) {
    var message = this.assembler.take(bytes)
    if (message === null || message.cmd !== "tolven_hello")
        return
    if (message.bye) {
        this.follows = ""
        return
    }
    this.follows = typeof message.run === "string" ? message.run : ""
    this.sendState()
}

/** A track of the bank changed in Cubase; only a real change is told. */
Protocol.prototype.setTrack = function (index, key, value) {
    var t = this.tracks[index]
    if (t === undefined || t[key] === value)
        return
    t[key] = value
    this.sendState()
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
    var protocol = new Protocol(function (bytes) {
        if (device !== null)
            output.sendMidi(device, bytes)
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
            follow(channel.mValue.mMonitorEnable, "monitor", function (v) { return v > 0.5 ? "in" : "off" })
            follow(channel.mValue.mPan, "pan", function (v) { return v * 2 - 1 })
            var volume = follow(channel.mValue.mVolume, "vol", function (v) { return v })
            volume.mOnDisplayValueChange = function (activeDevice, text, units) {
                device = activeDevice
                protocol.setTrack(index, "volDb", units ? text + " " + units : text)
            }
        })(i)
    }

    driver.mOnActivate = function (activeDevice) {
        device = activeDevice
    }

    return { driver: driver, protocol: protocol }
}

var halverin = makeDriver(require("midiremote_api_v1"))

if (typeof module !== "undefined" && module.exports)
    module.exports = { VERSION: VERSION, packMessage: packMessage, Assembler: Assembler, Protocol: Protocol,
                       halverin: halverin }
