// Cubase for tests: HALVERIN's shipped MIDI Remote script on the stub API. Every MIDI message
// the script sends is printed as one line of hex bytes; every line read is one SysEx message
// from HALVERIN. The mixer bank holds Vocal (armed, selected), Bass and Drums.
//
// usage: NODE_PATH=<peers>/cubase node cubase_host.js SCRIPT
"use strict"

const api = require("midiremote_api_v1")
api.made.onSend = (bytes) => {
    process.stdout.write(bytes.map((b) => b.toString(16).padStart(2, "0")).join(" ") + "\n")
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

const names = ["Vocal", "Bass", "Drums"]
names.forEach((name, i) => driver.channels[i].mOnTitleChange(device, mapping, name))
set(0, "mRecordEnable", 1)
set(0, "mSelected", 1)
set(0, "mVolume", 0.7, "-3.0")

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
        const bytes = line.split(/\s+/).map((h) => parseInt(h, 16))
        driver.ports.inputs[0].mOnSysex(device, bytes)
    }
})
process.stdin.on("end", () => process.exit(0))
