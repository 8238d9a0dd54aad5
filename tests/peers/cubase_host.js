// Cubase for tests: HALVERIN's shipped MIDI Remote script on the stub API. Every MIDI message
// the script sends is printed as one line of hex bytes; every line read is one SysEx message
// from HALVERIN, or, starting with "#", a change in Cubase: "#param <place> <value> <text>" moves
// a parameter of the plug-in in focus; "#arm <name>" arms that track alone (no name: none). The
// mixer bank holds Vocal (armed, selected, Monitor on), Bass and Drums, or the tracks that
// CUBASE_HOST_TRACKS names (commas between), the first armed; Pro-Q 3's window (or the plug-in
// CUBASE_HOST_PLUGIN names, "<name>,<maker>") has the focus on the first track, its bank of
// parameters Pro-Q 3's three or those CUBASE_HOST_PARAMS names ("<title>=<value>=<text>", commas
// between; their unit dB). Each host value the script moves is printed as "#set <value> <channel> <to>".
//
// usage: NODE_PATH=<peers>/cubase node cubase_host.js SCRIPT
"use strict"

const api = require("midiremote_api_v1")
api.made.onSend = (bytes) => {
    process.stdout.write(bytes.map((b) => b.toString(16).padStart(2, "0")).join(" ") + "\n")
}

api.made.onHostSet = (host, value) => {
    const channel = driver.channels.findIndex((c) => Object.values(c.mValue).includes(host))
    process.stdout.write("#set " + host.name + " " + channel + " " + value + "\n")
}

require(process.argv[2])
const driver = api.made.drivers[0]
const device = { name: "active device" }
const mapping = { name: "active mapping" }

function check(ok, what) {
    if (!ok) {
        process.stderr.write("cubase_host: " + what + "\n")
        process.exit(2)
    }
}

check(driver && driver.detection, "the script made no driver with a port pair")
check(driver.detection.inputName === "HALVERIN link" && driver.detection.outputName === "HALVERIN link",
      "the script binds other ports")
if (driver.mOnActivate)
    driver.mOnActivate(device)

function set(channelIndex, hostName, value, display) {
    for (const b of driver.bindings) {
        if (b.host !== driver.channels[channelIndex].mValue[hostName])
            continue
        if (b.surfaceValue.mOnProcessValueChange)
            b.surfaceValue.mOnProcessValueChange(device, value)
        if (display !== undefined && b.surfaceValue.mOnDisplayValueChange)
            b.surfaceValue.mOnDisplayValueChange(device, display, "dB")
    }
}

const names = process.env.CUBASE_HOST_TRACKS ? process.env.CUBASE_HOST_TRACKS.split(",") : ["Vocal", "Bass", "Drums"]
names.forEach((name, i) => driver.channels[i].mOnTitleChange(device, mapping, name))
set(0, "mRecordEnable", 1)
set(0, "mSelected", 1)
set(0, "mMonitorEnable", 1)
set(0, "mVolume", 0.7, "-3.0")

const viewer = driver.insertViewers[0]
check(viewer, "the script follows no plug-in")

function parameter(place, title, value, text) {
    for (const b of driver.bindings) {
        if (b.host !== viewer.parameters[place])
            continue
        const v = b.surfaceValue
        if (title !== undefined && v.mOnTitleChange)
            v.mOnTitleChange(device, pluginName, title)
        if (v.mOnProcessValueChange)
            v.mOnProcessValueChange(device, value)
        if (v.mOnDisplayValueChange)
            v.mOnDisplayValueChange(device, text, "dB")
    }
}

const [pluginName, pluginMaker] = process.env.CUBASE_HOST_PLUGIN ? process.env.CUBASE_HOST_PLUGIN.split(",") : ["Pro-Q 3", "FabFilter"]
viewer.mOnChangePluginIdentity(device, mapping, pluginName, pluginMaker, "3.0", "VST3")
const bankParams = process.env.CUBASE_HOST_PARAMS
    ? process.env.CUBASE_HOST_PARAMS.split(",").map((p) => p.split("="))
    : [["Band 1 Gain", "0.5", "0.0"], ["Band 1 Q", "0.4", "1.0"], ["Output Level", "0.5", "0.0"]]
bankParams.forEach(([title, value, text], place) => parameter(place, title, Number(value), text))

let pending = ""
process.stdin.setEncoding("ascii")
process.stdin.on("data", (chunk) => {
    pending += chunk
    let end
    while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end).trim()
        pending = pending.slice(end + 1)
        if (line === "")
            continue
        if (line.startsWith("#arm")) {
            const armed = line.slice(4).trim()
            names.forEach((name, i) => set(i, "mRecordEnable", name === armed ? 1 : 0))
            continue
        }
        if (line.startsWith("#param ")) {
            const [place, value, text] = line.slice(7).split(" ")
            parameter(Number(place), undefined, Number(value), text)
            continue
        }
        const bytes = line.split(/\s+/).map((h) => parseInt(h, 16))
        driver.ports.inputs[0].mOnSysex(device, bytes)
    }
})
process.stdin.on("end", () => process.exit(0))
