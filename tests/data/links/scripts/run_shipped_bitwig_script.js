// Runs the program's Bitwig Studio script outside Bitwig Studio: a stub `host` whose datagrams go
// over node's dgram on loopback, with a project of the arguments' tracks (the first armed). The
// script's ports 47257 and 47258 are replaced by the two given ones. Prints one JSON line
// {"hello": ...} for every hello that arrives, {"muted": name, "on": bool} whenever the script
// mutes or unmutes a track and {"shown": device name} when it chooses a device in the editor. Ends after a hello with "bye", on SIGTERM, or after 60 seconds,
// running the script's exit() first.
//
// The environment's BITWIG_PROJECT names the open project ("Song" when unset); its BITWIG_DEVICES, when set, is a JSON object from a track name to its devices:
// each {"name", "plugin" (true for a plug-in), "params": [[id, name, normalised value, shown text]],
// "later": [[id, value, text]]}; the "later" values are turned to once the script answered a
// parameter request. BITWIG_PORT_HELD, when set, makes the script's port one another controller
// holds: the stub binds nothing and the script only sends. BITWIG_MUTED names the tracks the user muted, joined with ",". BITWIG_CHANGE
// changes the project 300 ms after the script first mutes a track: "rename:<old>:<new>" renames a
// track, "insert:<index>:<name>" puts a new track in at that place, moving the ones behind it, and
// "delete:<name>" deletes a track and brings it back 1.5 s later, as Bitwig Studio's undo does.
//
// usage: node run_shipped_bitwig_script.js <script> <script's port> <program's port> <track names...>

const dgram = require("dgram");
const fs = require("fs");
const vm = require("vm");

const [scriptPath, listenArg, sendArg, ...names] = process.argv.slice(2);
const listenPort = Number(listenArg), sendPort = Number(sendArg);
const socket = dgram.createSocket("udp4");

function value(initial, onSet) {
    let current = initial;
    const observers = [];
    return {
        addValueObserver(f) { observers.push(f); f(current); },
        set(v) { if (onSet) onSet(v); current = v; observers.forEach((f) => f(v)); },
        // Bitwig Studio's own change, not the script's.
        change(v) { current = v; observers.forEach((f) => f(v)); },
        get() { return current; },
    };
}

const mutedAtStart = (process.env.BITWIG_MUTED || "").split(",");
const tracks = names.map((name, i) => ({ name, armed: i === 0, muted: mutedAtStart.includes(name) }));
const toldDevices = JSON.parse(process.env.BITWIG_DEVICES || "{}");
const laterTurns = [];

// A device of the bank with its direct parameters, whose observers fire as Bitwig Studio's do.
function deviceOf(told) {
    const ids = told ? told.params.map((p) => p[0]) : [];
    const params = new Map((told ? told.params : []).map((p) => [p[0], { name: p[1], value: p[2], text: p[3] }]));
    const valueObservers = [], textObservers = [];
    let observed = [];
    if (told && told.later)
        laterTurns.push(() => told.later.forEach(([id, v, text]) => {
            valueObservers.forEach((f) => f(id, v));
            if (observed.includes(id)) textObservers.forEach((f) => f(id, text));
        }));
    return {
        exists: () => value(!!told),
        name: () => value(told ? told.name : ""),
        isEnabled: () => value(true),
        isPlugin: () => value(!!(told && told.plugin)),
        selectInEditor() { console.log(JSON.stringify({ shown: told ? told.name : "" })); },
        addDirectParameterIdObserver(f) { f(ids.slice()); },
        addDirectParameterNameObserver(max, f) { params.forEach((p, id) => f(id, p.name)); },
        addDirectParameterNormalizedValueObserver(f) { valueObservers.push(f); params.forEach((p, id) => f(id, p.value)); },
        addDirectParameterValueDisplayObserver(max, f) {
            textObservers.push(f);
            return {
                setObservedParameterIds(list) {
                    observed = Array.from(list || []);
                    observed.forEach((id) => params.has(id) && f(id, params.get(id).text));
                },
            };
        },
    };
}

function deviceBankOf(t, size) {
    const told = (t && toldDevices[t.name]) || [];
    const devices = [];
    for (let d = 0; d < size; d++) devices.push(deviceOf(told[d]));
    return { itemCount: () => value(told.length), getItemAt: (d) => devices[d] };
}

const slots = [];
let changed = false;

// Each slot of the bank shows the track at its place now.
function showTracks() {
    slots.forEach((slot, i) => {
        const t = tracks[i];
        slot.exists.change(!!t);
        slot.name.change(t ? t.name : "");
        slot.arm.change(t ? t.armed : false);
        slot.mute.change(t ? t.muted : false);
    });
}

function changeLater() {
    const [kind, first, second] = (process.env.BITWIG_CHANGE || "").split(":");
    if (changed || !kind) return;
    changed = true;
    setTimeout(() => {
        if (kind === "rename") tracks.find((t) => t.name === first).name = second;
        if (kind === "insert") tracks.splice(Number(first), 0, { name: second, armed: false, muted: false });
        if (kind === "delete") {
            const at = tracks.findIndex((t) => t.name === first);
            const [gone] = tracks.splice(at, 1);
            // Bitwig Studio's undo brings it back at its place, as it was.
            setTimeout(() => {
                tracks.splice(at, 0, gone);
                showTracks();
            }, 1500);
        }
        showTracks();
    }, 300);
}

global.host = {
    defineController() {},
    createApplication() { return { projectName: () => value(process.env.BITWIG_PROJECT || "Song") }; },
    createTrackBank(size) {
        const items = [];
        for (let i = 0; i < size; i++) {
            const t = tracks[i];
            // A slot of the bank shows whichever track stands at its place now.
            const shown = {
                exists: value(!!t),
                name: value(t ? t.name : ""),
                arm: value(t ? t.armed : false),
                mute: value(t ? t.muted : false, (on) => {
                    tracks[i].muted = on;
                    console.log(JSON.stringify({ muted: tracks[i].name, on }));
                    if (on) changeLater();
                }),
            };
            slots.push(shown);
            items.push({
                exists: () => shown.exists,
                name: () => shown.name,
                arm: () => shown.arm,
                mute: () => shown.mute,
                trackType: () => value("Audio"),
                addIsSelectedInEditorObserver(f) { f(i === 0); },
                selectInEditor() {},
                createDeviceBank: (n) => deviceBankOf(t, n),
            });
        }
        return { getItemAt: (i) => items[i] };
    },
    addDatagramPacketObserver(name, port, callback) {
        // As Bitwig Studio does for a port another controller holds.
        if (process.env.BITWIG_PORT_HELD) return false;
        socket.on("message", (data) => {
            const text = data.toString("utf8", 12).replace(/\0+$/, "");
            try {
                const hello = JSON.parse(text);
                console.log(JSON.stringify({ hello }));
                if (hello.bye) setImmediate(finish);
            } catch (e) {}
            callback(Array.from(data));
        });
        socket.bind(port === 47257 ? listenPort : port, "127.0.0.1");
        return true;
    },
    errorln(text) { console.error(text); },
    sendDatagramPacket(address, port, bytes) {
        if (Buffer.from(bytes).toString("utf8").includes('"cmd":"tolven_params"') && laterTurns.length > 0)
            setTimeout(() => laterTurns.splice(0).forEach((turn) => turn()), 300);
        socket.send(Buffer.from(bytes), port === 47258 ? sendPort : port, address);
    },
    scheduleTask(f, ms) { setTimeout(f, ms); },
};
global.loadAPI = function () {};

vm.runInThisContext(fs.readFileSync(scriptPath, "utf8"), { filename: scriptPath });
init();

let finished = false;
function finish() {
    if (finished) return;
    finished = true;
    exit();
    setTimeout(() => process.exit(0), 100);
}
process.on("SIGTERM", finish);
setTimeout(finish, 60000);
