// Runs the program's Bitwig Studio script outside Bitwig Studio: a stub `host` whose datagrams go
// over node's dgram on loopback, with a project of the arguments' tracks (the first armed). The
// script's ports 47257 and 47258 are replaced by the two given ones. Prints one JSON line
// {"hello": ...} for every hello that arrives and {"muted": name, "on": bool} whenever the script
// mutes or unmutes a track. Ends after a hello with "bye", on SIGTERM, or after 60 seconds,
// running the script's exit() first.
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
        get() { return current; },
    };
}

const tracks = names.map((name, i) => ({ name, armed: i === 0 }));

global.host = {
    defineController() {},
    createApplication() { return { projectName: () => value("Song") }; },
    createTrackBank(size) {
        const items = [];
        for (let i = 0; i < size; i++) {
            const t = tracks[i];
            items.push({
                exists: () => value(!!t),
                name: () => value(t ? t.name : ""),
                arm: () => value(t ? t.armed : false),
                mute: (() => {
                    const v = value(false, (on) => console.log(JSON.stringify({ muted: t.name, on })));
                    return () => v;
                })(),
                trackType: () => value("Audio"),
                addIsSelectedInEditorObserver(f) { f(i === 0); },
                selectInEditor() {},
            });
        }
        return { getItemAt: (i) => items[i] };
    },
    addDatagramPacketObserver(name, port, callback) {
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
    },
    sendDatagramPacket(address, port, bytes) {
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
