// A stub of Cubase's MIDI Remote API, as far as HALVERIN's script uses it: the script's driver is
// kept, so the host program can play Cubase's side of every binding.
"use strict"

function hostValue(name) {
    return { name: name }
}

function makeChannel() {
    return {
        mOnTitleChange: null,
        mValue: {
            mRecordEnable: hostValue("record"), mMute: hostValue("mute"), mSolo: hostValue("solo"),
            mSelected: hostValue("selected"), mMonitorEnable: hostValue("monitor"), mPan: hostValue("pan"),
            mVolume: hostValue("volume"),
        },
    }
}

const made = { drivers: [] }

function makeDeviceDriver(vendor, device, author) {
    const driver = {
        vendor, device, author,
        ports: { inputs: [], outputs: [] },
        detection: null,
        bindings: [],
        channels: [],
        mOnActivate: null,
    }
    driver.mPorts = {
        makeMidiInput() {
            const port = { mOnSysex: null }
            driver.ports.inputs.push(port)
            return port
        },
        makeMidiOutput() {
            const port = { sent: [], sendMidi(activeDevice, bytes) { made.onSend(Array.from(bytes)) } }
            driver.ports.outputs.push(port)
            return port
        },
    }
    driver.makeDetectionUnit = () => ({
        detectPortPair(input, output) {
            const pair = { input, output, inputName: null, outputName: null }
            driver.detection = pair
            const chain = {
                expectInputNameEquals(name) { pair.inputName = name; return chain },
                expectOutputNameEquals(name) { pair.outputName = name; return chain },
            }
            return chain
        },
    })
    driver.mSurface = {
        makeCustomValueVariable(name) {
            return { name, mOnProcessValueChange: null, mOnDisplayValueChange: null }
        },
    }
    driver.mMapping = {
        makePage(name) {
            return {
                name,
                mHostAccess: {
                    mMixConsole: {
                        makeMixerBankZone() {
                            return {
                                makeMixerBankChannel() {
                                    const channel = makeChannel()
                                    driver.channels.push(channel)
                                    return channel
                                },
                            }
                        },
                    },
                },
                makeValueBinding(surfaceValue, host) {
                    const binding = { surfaceValue, host }
                    driver.bindings.push(binding)
                    return binding
                },
            }
        },
    }
    made.drivers.push(driver)
    return driver
}

made.onSend = () => {}

module.exports = { makeDeviceDriver, made }
