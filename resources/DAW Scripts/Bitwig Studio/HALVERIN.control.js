// HALVERIN's controller script for Bitwig Studio. It tells HALVERIN which tracks are armed and
// selected, silences the tracks whose input HALVERIN plays, and answers HALVERIN's requests. The
// two sides send each other OSC messages "/tolven" with one string, a JSON text, over loopback
// UDP: this script listens on 47257 and sends to 47258.
//
// The protocol layer knows nothing of Bitwig Studio; the Bitwig layer at the end is the only code
// that calls Bitwig Studio's API.

var VERSION = "tolven-bitwig-1.14.0";
var LISTEN_PORT = 47257;
var SEND_PORT = 47258;

// ------------------------------------------------------------------------------------------------
// OSC and UTF-8: the script engine has neither.

function utf8Bytes(text) {
    var out = [];
    for (var i = 0; i < text.length; i++) {
        var c = text.charCodeAt(i);
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.length) {
            var low = text.charCodeAt(i + 1);
            if (low >= 0xdc00 && low < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i++;
            }
        }
        if (c < 0x80) out.push(c);
        else if (c < 0x800) out.push(0xc0 | (c >> 6), 0x80 | (c & 63));
        else if (c < 0x10000) out.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
        else out.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    }
    return out;
}

function utf8Text(bytes, from, to) {
    var text = "";
    for (var i = from; i < to;) {
        var b = bytes[i] & 255, c, n;
        if (b < 0x80) { c = b; n = 1; }
        else if (b >= 0xf0) { c = b & 7; n = 4; }
        else if (b >= 0xe0) { c = b & 15; n = 3; }
        else { c = b & 31; n = 2; }
        for (var k = 1; k < n; k++) c = (c << 6) | (bytes[i + k] & 63);
        i += n;
        if (c >= 0x10000) {
            c -= 0x10000;
            text += String.fromCharCode(0xd800 + (c >> 10), 0xdc00 + (c & 1023));
        } else {
            text += String.fromCharCode(c);
        }
    }
    return text;
}

function oscPacket(json) {
    var packet = [47, 116, 111, 108, 118, 101, 110, 0, 44, 115, 0, 0]; // "/tolven", ",s"
    var text = utf8Bytes(json);
    for (var i = 0; i < text.length; i++) packet.push(text[i]);
    do { packet.push(0); } while (packet.length % 4 !== 0);
    return packet;
}

// The zero-ended string at `at` and the offset behind its padding; null when it has no end.
function oscStringAt(bytes, at, size) {
    for (var end = at; end < size; end++) {
        if (bytes[end] === 0) {
            var next = at + ((end - at + 1 + 3) & ~3);
            return next <= size ? { text: utf8Text(bytes, at, end), next: next } : null;
        }
    }
    return null;
}

function oscText(bytes, from, size) {
    if (size - from < 8) return null;
    if (size - from >= 16 && utf8Text(bytes, from, from + 7) === "#bundle" && bytes[from + 7] === 0) {
        for (var at = from + 16; at + 4 <= size;) {
            var length = ((bytes[at] & 255) << 24) | ((bytes[at + 1] & 255) << 16) | ((bytes[at + 2] & 255) << 8) |
                (bytes[at + 3] & 255);
            at += 4;
            if (length > size - at) return null;
            var inner = oscText(bytes, at, at + length);
            if (inner !== null) return inner;
            at += length;
        }
        return null;
    }
    var address = oscStringAt(bytes, from, size);
    if (address === null || address.text !== "/tolven") return null;
    var tag = oscStringAt(bytes, address.next, size);
    if (tag === null || tag.text.indexOf(",s") !== 0) return null;
    var value = oscStringAt(bytes, tag.next, size);
    return value === null ? null : value.text;
}

// ------------------------------------------------------------------------------------------------
// The protocol: what HALVERIN and this script tell each other. `daw` is the Bitwig layer below, or
// a stand-in with the same functions.

var FOLLOW_FOR_MS = 5000; // a copy that says nothing for this long is not followed any more
var BEAT_EVERY_MS = 1000;
var KEPT_GONE = 64; // deleted held tracks whose mute waits for Bitwig Studio's undo
var DATAGRAM_BYTES = 65000; // loopback UDP carries at most 65507 bytes in one datagram

function utf8Length(value) {
    return utf8Bytes(JSON.stringify(value)).length;
}

// A state too long for one datagram, made to fit in `most` bytes of OSC packet: the tracks that
// are neither armed, selected nor held lose their devices ("devices_cut": HALVERIN reads them from
// the saved project), and then, from the last, their place in the list ("cut"). The counts are
// the whole project's still. Other messages are sent as they are: a page of values always fits.
function fitted(message, most) {
    if (!message || message.event !== "tolven_tracks" || !(message.tracks instanceof Array)) return message;
    var held = {};
    (message.held || []).forEach(function (h) { if (h) held[h.index] = true; });
    var kept = function (t) { return t.armed || t.selected || held[t.index] === true; };
    var short = {};
    Object.keys(message).forEach(function (key) { short[key] = message[key]; });
    short.tracks = message.tracks.map(function (t) {
        if (kept(t)) return t;
        var bare = {};
        Object.keys(t).forEach(function (key) { if (key !== "sends") bare[key] = t[key]; });
        bare.devices = [];
        bare.devices_cut = true;
        return bare;
    });
    var size = oscPacket(JSON.stringify(short)).length;
    if (size <= most) return short;
    short.cut = true;
    size += ',"cut":true'.length; // the padding's few bytes are within the margin under 65507
    for (var at = short.tracks.length - 1; at >= 0 && size > most; at--) {
        if (kept(short.tracks[at])) continue;
        size -= utf8Length(short.tracks[at]) + 1;
        short.tracks.splice(at, 1);
    }
    return short;
}

function Protocol(daw) {
    this.daw = daw;
    this.run = Math.floor(Math.random() * 0x7fffffff).toString(16) + Math.floor(Math.random() * 0x7fffffff).toString(16);
    this.serial = 0;
    this.beat = 0;
    this.follows = "";
    this.followsApp = "";
    this.heardAt = -1;
    this.hello = null;
    this.answered = {};
    this.held = {}; // track key -> {former mute, silenced, index, name} while HALVERIN plays it
    this.gone = []; // [track key, former mute] of held tracks deleted while muted, the latest KEPT_GONE
    this.compare = false;
    this.lastStateText = null;
    this.lastSent = -1;
}

Protocol.prototype.send = function (message) {
    var packet = oscPacket(JSON.stringify(message));
    if (packet.length > DATAGRAM_BYTES) packet = oscPacket(JSON.stringify(fitted(message, DATAGRAM_BYTES)));
    this.daw.send(packet);
};

Protocol.prototype.receive = function (bytes, now) {
    var text = oscText(bytes, 0, bytes.length);
    if (text === null) return;
    var hello;
    try { hello = JSON.parse(text); } catch (e) { return; }
    if (!hello || hello.cmd !== "tolven_hello") return;
    // Any program on this machine can reach the port, and Bitwig Studio names no sender: while the
    // copy followed keeps saying hello, another run's hello (its requests, its monitoring, its bye)
    // is not taken.
    if (this.followsFresh(now) && String(hello.run || "") !== String(this.hello.run || "")) return;
    this.hello = hello;
    this.heardAt = now;
    this.tick(now, true);
};

Protocol.prototype.followsFresh = function (now) {
    return this.hello !== null && !this.hello.bye && now - this.heardAt < FOLLOW_FOR_MS;
};

Protocol.prototype.trackKey = function (t) {
    return t.id ? t.id : "#" + t.index + ":" + t.name;
};

// A held track that was renamed, or moved by a track put in above it, is still the one held: it
// is found again by its name, else, renamed, at its place under a name no track had before. So
// its mute goes back to it, and HALVERIN's own mute is never taken for the user's. `alias` keeps
// the name and place that the hello may still give it until HALVERIN hears of the change.
Protocol.prototype.follow = function (tracks) {
    var self = this, before = this.lastNames || {}, moved = [];
    Object.keys(this.held).forEach(function (key) {
        var held = self.held[key];
        if (tracks.some(function (t) { return self.trackKey(t) === key; })) return;
        var named = tracks.filter(function (t) { return t.name === held.name; });
        var there = tracks.filter(function (t) { return t.index === held.index && !before[t.name]; });
        var found = named.length === 1 ? named[0] : named.length === 0 && there.length === 1 ? there[0] : null;
        if (found === null) return;
        delete self.held[key];
        held.alias = key;
        held.index = found.index;
        held.name = found.name;
        moved.push(held);
    });
    moved.forEach(function (held) {
        var key = "#" + held.index + ":" + held.name;
        if (self.held[key] === undefined) self.held[key] = held;
    });
    this.lastNames = {};
    tracks.forEach(function (t) { self.lastNames[t.name] = true; });
};

// The tracks HALVERIN plays are muted here, and given back when it stops playing them. While the
// user compares with Bitwig Studio's own sound they sound again and stay listed as held.
Protocol.prototype.hold = function (tracks, wanted, compare) {
    var want = {}, self = this;
    this.follow(tracks);
    (wanted || []).forEach(function (ref) {
        var named = tracks.filter(function (t) { return t.index === ref.index && t.name === ref.name; });
        named.forEach(function (t) { want[self.trackKey(t)] = t; });
        if (named.length > 0) return;
        Object.keys(self.held).forEach(function (key) {
            if (self.held[key].alias !== "#" + ref.index + ":" + ref.name) return;
            tracks.forEach(function (t) { if (self.trackKey(t) === key) want[key] = t; });
        });
    });
    var byKey = {};
    tracks.forEach(function (t) { byKey[self.trackKey(t)] = t; });
    // A track deleted while muted for HALVERIN comes back muted by Bitwig Studio's undo, at its
    // place and under its name: it is held again if HALVERIN still plays it, else its mute goes
    // back as the user left it. One that comes back unmuted was set again, or is another track.
    this.gone = this.gone.filter(function (entry) {
        var t = byKey[entry[0]];
        if (t === undefined) return true;
        if (t.muted && self.held[entry[0]] === undefined) {
            if (want[entry[0]]) self.held[entry[0]] = { former: entry[1], silenced: true };
            else self.daw.giveBack(entry[0], entry[1]);
        }
        return false;
    });
    Object.keys(this.held).forEach(function (key) {
        var held = self.held[key];
        if (!want[key]) {
            if (held.silenced && byKey[key] !== undefined) self.daw.giveBack(key, held.former);
            else if (held.silenced) {
                self.gone = self.gone.filter(function (entry) { return entry[0] !== key; });
                self.gone.push([key, held.former]);
                if (self.gone.length > KEPT_GONE) self.gone.shift();
            }
            delete self.held[key];
        } else if (compare && held.silenced) {
            self.daw.giveBack(key, held.former);
            held.silenced = false;
        }
    });
    Object.keys(want).forEach(function (key) {
        var t = want[key], held = self.held[key];
        if (held === undefined) {
            held = self.held[key] = { former: !!t.muted, silenced: false };
            if (!compare) {
                held.former = !!self.daw.silence(t);
                held.silenced = true;
            }
        } else if (!compare && !held.silenced) {
            self.daw.silence(t);
            held.silenced = true;
        }
        held.index = t.index;
        held.name = t.name;
    });
};

Protocol.prototype.answer = function (request) {
    var track = request.track || {}, device = String(request.device || ""), nth = request.nth || 0;
    var answer = { cmd: request.cmd, id: request.id, device: device, nth: nth };
    if (request.cmd === "tolven_show_device") {
        answer.ok = this.daw.showDevice(track, device, nth);
        answer.track = String(track.name || "");
    } else if (request.cmd === "tolven_params") {
        var from = request.from || 0, found = this.daw.deviceParams(track, device, nth, from);
        answer.ok = found !== null;
        answer.track = track;
        answer.from = from;
        answer.count = found ? found.count : 0;
        answer.params = found ? found.params : [];
        // A device of more parameters than a page is asked on from where this page ends.
        answer.next = found && from + found.params.length < found.count ? from + found.params.length : -1;
        if (!found) answer.error = "no such device";
    } else {
        answer.ok = false;
        answer.error = "unknown cmd " + request.cmd;
    }
    this.send(answer);
};

Protocol.prototype.state = function (tracks, bye) {
    var armed = 0, self = this;
    var list = tracks.map(function (t) {
        if (t.armed) armed++;
        // A track muted only for HALVERIN is told as the user left it, so HALVERIN doesn't go quiet too.
        var held = self.held[self.trackKey(t)];
        var entry = { index: t.index, name: t.name, armed: t.armed, selected: t.selected, kind: t.kind,
                      mute: held && held.silenced ? held.former : t.muted, devices: t.devices };
        if (t.devicesCut) entry.devices_cut = true;
        return entry;
    });
    var held = Object.keys(this.held).map(function (key) {
        var h = self.held[key];
        return { index: h.index, name: h.name, was: h.former ? "muted" : "unmuted", compare: self.compare };
    });
    held.sort(function (a, b) { return a.index - b.index; });
    return { event: "tolven_tracks", version: VERSION, tracks: list, armed_count: armed, main_tracks: tracks.length,
             project: this.daw.projectName(), follows: this.follows, follows_app: this.followsApp, held: held,
             compare: this.compare, bye: !!bye };
};

Protocol.prototype.tick = function (now, answerHello, bye) {
    var following = this.followsFresh(now) && !bye;
    this.follows = following ? String(this.hello.run || "") : "";
    this.followsApp = following ? String(this.hello.app || "") : "";
    this.compare = following && this.hello.compare === true;
    var tracks = this.daw.tracks();
    this.hold(tracks, following ? this.hello.monitoring : [], this.compare);

    if (following) {
        var self = this;
        (this.hello.requests || []).forEach(function (request) {
            if (request.id !== undefined && !self.answered[request.id]) {
                self.answered[request.id] = true;
                self.answer(request);
            }
        });
    }

    if (following) {
        // One message a device's page of values: a datagram holds no more.
        var self = this;
        this.daw.paramChanges(tracks).forEach(function (change) {
            self.send({ event: "tolven_params", tracks: [change], returns: [] });
        });
    }

    var state = this.state(tracks, bye);
    var text = JSON.stringify(state);
    var changed = text !== this.lastStateText;
    if (changed) {
        this.lastStateText = text;
        this.serial++;
    }
    // Every hello gets the state as its answer; otherwise only news and a beat every second.
    if (answerHello || changed || this.lastSent < 0 || now - this.lastSent >= BEAT_EVERY_MS) {
        this.beat++;
        state.serial = this.serial;
        state.beat = this.beat;
        this.send(state);
        this.lastSent = now;
    }
};

// Bitwig Studio closes the script: everything held goes back, and HALVERIN hears it.
Protocol.prototype.close = function (now) {
    this.send({ event: "tolven_bye" });
    this.tick(now, false, true);
};

// ------------------------------------------------------------------------------------------------
// The Bitwig Studio layer.

var TRACKS = 64;
var DEVICES = 16; // a track's devices listed; past them the list says it is cut short
var PARAMS_PAGE = 64; // parameters in one answer
var protocol = null;

// One device of a track's bank: what it is and its direct parameters, by id, as Bitwig Studio
// names, holds and shows them. `changed` names the ids whose value moved since the last report.
function deviceSlot(device) {
    var slot = { exists: false, name: "", on: true, plugin: false, ids: [], names: {}, values: {}, texts: {},
                 changed: {}, handle: device };
    device.exists().addValueObserver(function (v) { slot.exists = v; });
    device.name().addValueObserver(function (v) { slot.name = v; });
    device.isEnabled().addValueObserver(function (v) { slot.on = v; });
    device.isPlugin().addValueObserver(function (v) { slot.plugin = v; });
    var shown = device.addDirectParameterValueDisplayObserver(64, function (id, text) {
        slot.texts[String(id)] = String(text);
        slot.changed[String(id)] = true;
    });
    device.addDirectParameterIdObserver(function (ids) {
        slot.ids = [];
        for (var i = 0; i < ids.length; i++) slot.ids.push(String(ids[i]));
        shown.setObservedParameterIds(ids);
    });
    device.addDirectParameterNameObserver(64, function (id, name) { slot.names[String(id)] = String(name); });
    device.addDirectParameterNormalizedValueObserver(function (id, value) {
        slot.values[String(id)] = value;
        slot.changed[String(id)] = true;
    });
    return slot;
}

// A parameter as the protocol's rows carry it: name, normalised value, its range and the text shown.
function paramRow(slot, id) {
    var value = Number(slot.values[id]);
    return [slot.names[id] || id, isFinite(value) ? value : 0, 0, 1, slot.texts[id] || ""];
}

function listedSlots(t) {
    return t.slots.filter(function (slot) { return slot.exists; });
}

// The nth listed device of that name, with its place among those of its name.
function findSlot(t, device, nth) {
    var seen = 0, found = null;
    listedSlots(t).forEach(function (slot) {
        if (found === null && slot.name === device && seen++ === nth) found = slot;
    });
    return found;
}

function bitwigLayer() {
    var bank = host.createTrackBank(TRACKS, 0, 0);
    var application = host.createApplication();
    var projectName = "";
    var seen = [];
    for (var i = 0; i < TRACKS; i++) {
        (function (i) {
            var track = bank.getItemAt(i);
            var t = { index: i, name: "", armed: false, selected: false, kind: "audio", muted: false, exists: false,
                      devices: [], devicesCut: false, deviceCount: 0, slots: [], handle: track };
            seen.push(t);
            var deviceBank = track.createDeviceBank(DEVICES);
            deviceBank.itemCount().addValueObserver(function (n) { t.deviceCount = n; });
            for (var d = 0; d < DEVICES; d++) t.slots.push(deviceSlot(deviceBank.getItemAt(d)));
            track.exists().addValueObserver(function (v) { t.exists = v; });
            track.name().addValueObserver(function (v) { t.name = v; });
            track.arm().addValueObserver(function (v) { t.armed = v; });
            track.mute().addValueObserver(function (v) { t.muted = v; });
            track.trackType().addValueObserver(function (v) { t.kind = v === "Instrument" ? "midi" : "audio"; });
            track.addIsSelectedInEditorObserver(function (v) { t.selected = v; });
        })(i);
    }
    application.projectName().addValueObserver(function (v) { projectName = v; });

    // The track a request means: the one at its place while the name still fits, else the one
    // track of that name. A track put in above moves it before HALVERIN hears of it, and another
    // track's device of the same name must not answer for it.
    function askedTrack(ref) {
        var at = seen[ref.index];
        if (at !== undefined && at.exists && (!ref.name || at.name === ref.name)) return at;
        var named = seen.filter(function (t) { return t.exists && ref.name && t.name === ref.name; });
        return named.length === 1 ? named[0] : null;
    }

    return {
        send: function (bytes) { host.sendDatagramPacket("127.0.0.1", SEND_PORT, bytes); },
        tracks: function () {
            var shown = seen.filter(function (t) { return t.exists; });
            shown.forEach(function (t) {
                // Bitwig Studio's own devices by their kind, so HALVERIN can play its stand-ins for them.
                t.devices = listedSlots(t).map(function (slot) {
                    return [slot.name, slot.plugin ? "PluginDevice" : "BitwigDevice", slot.on, 0];
                });
                t.devicesCut = t.deviceCount > DEVICES;
            });
            return shown;
        },
        projectName: function () { return projectName; },
        silence: function (t) { var former = t.muted; t.handle.mute().set(true); return former; },
        giveBack: function (key, former) {
            seen.forEach(function (t) {
                if ("#" + t.index + ":" + t.name === key) t.handle.mute().set(!!former);
            });
        },
        showDevice: function (ref, device, nth) {
            var t = askedTrack(ref);
            var slot = t !== null ? findSlot(t, device, nth) : null;
            if (slot === null) return false;
            t.handle.selectInEditor();
            slot.handle.selectInEditor();
            return true;
        },
        deviceParams: function (ref, device, nth, from) {
            var t = askedTrack(ref);
            var slot = t !== null ? findSlot(t, device, nth) : null;
            if (slot === null) return null;
            var params = slot.ids.slice(from, from + PARAMS_PAGE).map(function (id) { return paramRow(slot, id); });
            return { count: slot.ids.length, params: params };
        },
        // The values that moved on the armed and selected tracks since the last call, a track's
        // device and a page of its values each; every other track's are let go.
        paramChanges: function (tracks) {
            var changes = [];
            tracks.forEach(function (t) {
                var names = {};
                listedSlots(t).forEach(function (slot) {
                    var nth = names[slot.name] = (names[slot.name] === undefined ? 0 : names[slot.name] + 1);
                    var moved = slot.ids.filter(function (id) { return slot.changed[id]; });
                    slot.changed = {};
                    if (!(t.armed || t.selected)) return;
                    for (var at = 0; at < moved.length; at += PARAMS_PAGE) {
                        var params = moved.slice(at, at + PARAMS_PAGE).map(function (id) { return paramRow(slot, id); });
                        changes.push({ index: t.index, devices: [{ name: slot.name, nth: nth, params: params }] });
                    }
                });
            });
            return changes;
        },
    };
}

// A second HALVERIN controller in Bitwig Studio finds the port held by the first. It says nothing:
// its states, which follow no copy of HALVERIN, would take the program's connection away from the
// first, and its removal would tell the program that Bitwig Studio closes.
var quiet = false;

function init() {
    protocol = new Protocol(bitwigLayer());
    quiet = !host.addDatagramPacketObserver("HALVERIN", LISTEN_PORT, function (data) {
        protocol.receive(data, Date.now());
    });
    if (quiet) {
        host.errorln("HALVERIN: port " + LISTEN_PORT + " is taken (another HALVERIN controller?), so this one "
                     + "stays quiet");
        return;
    }
    beat();
}

var lastError = null;

function beat() {
    // One failing pass must not end the beat: nothing would call it again.
    try {
        protocol.tick(Date.now(), false);
    } catch (e) {
        if (String(e) !== lastError) {
            lastError = String(e);
            protocol.send({ event: "tolven_debug", text: "script error: " + lastError });
        }
    }
    host.scheduleTask(beat, 250);
}

function flush() {}

function exit() {
    if (!quiet) protocol.close(Date.now());
}

if (typeof loadAPI === "function") {
    loadAPI(17);
    host.defineController("Quorlin", "HALVERIN", "1.14.0", "8d1e3f52-3c1b-4d7e-9a0f-0a7c2b6e4f11", "Quorlin");
}
