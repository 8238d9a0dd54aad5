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
        insertViewers: [],
        mOnActivate: null,
        mOnDeactivate: null,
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
    // Setting a surface value moves the host values bound to it, and Cubase tells the change
    // back as it does for its own; made.onHostSet sees each move.
    driver.mSurface = {
        makeCustomValueVariable(name) {
            const surfaceValue = {
                name, mOnProcessValueChange: null, mOnDisplayValueChange: null, mOnTitleChange: null,
                setProcessValue(activeDevice, value) {
                    for (const b of driver.bindings) {
                        if (b.surfaceValue !== surfaceValue)
                            continue
                        b.host.value = value
                        made.onHostSet(b.host, value)
                        if (surfaceValue.mOnProcessValueChange)
                            surfaceValue.mOnProcessValueChange(activeDevice, value)
                    }
                },
            }
            return surfaceValue
        },
    }
    function makeInsertEffectViewer(name) {
        const viewer = {
            name, mOnChangePluginIdentity: null, parameters: [],
            followPluginWindowInFocus() { return viewer },
            mParameterBankZone: {
                makeParameterValue() {
                    const value = hostValue("parameter " + viewer.parameters.length)
                    viewer.parameters.push(value)
                    return value
                },
            },
        }
        driver.insertViewers.push(viewer)
        return viewer
    }
    driver.mMapping = {
        makePage(name) {
            return {
                name,
                mHostAccess: {
                    mTrackSelection: { mMixerChannel: { mInsertAndStripEffects: { makeInsertEffectViewer } } },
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
made.onHostSet = () => {}

module.exports = { makeDeviceDriver, made }
