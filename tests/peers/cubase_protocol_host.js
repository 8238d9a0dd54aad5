// The protocol layer of HALVERIN's shipped Cubase script, without Cubase. Reads one JSON command
// a line from a file and prints, one JSON object a line, every message the script sends (as
// HALVERIN would put its parts together), every Monitor it sets in Cubase, and {"done": n} after
// the n-th command (counted from 0). Cubase tells a Monitor it was asked to set back to the script
// once the command has been carried out, as the real one does.
//
// Commands: {"hello": {...}} (HALVERIN's hello, cut into SysEx parts), {"track": [index, key,
// value]}, {"plugin": name}, {"param": [place, key, value]}, {"goodbye": true}, {"wait": ms} (the
// script's clock moves on, then Cubase calls its idle callback, unless "idle" is false as in Cubase 12).
//
// usage: NODE_PATH=<peers>/cubase node cubase_protocol_host.js SCRIPT COMMANDS
"use strict"

const fs = require("fs")
const script = require(process.argv[2])

function print(object) {
    process.stdout.write(JSON.stringify(object) + "\n")
}

const fromScript = new script.Assembler()
const echoes = []
let clock = 1000000
const protocol = new script.Protocol(
    (bytes) => {
        const framed = bytes[0] === 0xf0 && bytes[bytes.length - 1] === 0xf7 &&
                       bytes.slice(1, -1).every((b) => b >= 0 && b < 0x80)
        if (!framed) {
            print({ bad: bytes })
            return
        }
        const message = fromScript.take(bytes)
        if (message !== null)
            print({ sent: message })
    },
    {
        setMonitor(index, on) {
            print({ monitor: [index, on] })
            echoes.push([index, on ? "in" : "off"])
        },
        now() {
            return clock
        },
    })

let helloId = 0
const commands = fs.readFileSync(process.argv[3], "utf8").split("\n").filter((line) => line.trim() !== "")

commands.forEach((line, n) => {
    const command = JSON.parse(line)
    if (command.hello) {
        helloId = (helloId + 1) & 0x3fff
        for (const part of script.packMessage(command.hello, helloId))
            protocol.takeSysex(part)
    } else if (command.track) {
        protocol.setTrack(command.track[0], command.track[1], command.track[2])
    } else if (command.plugin !== undefined) {
        protocol.setPlugin(command.plugin)
    } else if (command.param) {
        protocol.setParam(command.param[0], command.param[1], command.param[2])
    } else if (command.goodbye) {
        protocol.goodbye()
    } else if (command.wait !== undefined) {
        clock += command.wait
        if (command.idle !== false && protocol.idle)
            protocol.idle()
    }
    while (echoes.length > 0) {
        const [index, monitor] = echoes.shift()
        protocol.setTrack(index, "monitor", monitor)
    }
    print({ done: n })
})
