/*
 * Pins down how stored session settings are turned into values and back into JSON. Text goes
 * through parseJson and SessionSettings::fromJson under a set of ReadRules, and single fields or
 * the whole toJson output are then compared. Out-of-range, mistyped and unknown values must end in
 * a usable setting, never in an error. Settings files already on users' disks depend on these
 * results, so a changed expectation here means that stored files will be read differently.
 */
#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "session/SessionSettings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// Default rules leave input effects unbuilt and both follow flags off; tests that need something
// else pass their own.
SessionSettings read (const juce::String& json, SessionSettings::ReadRules rules = {})
{
    return SessionSettings::fromJson (parseJson (json), rules);
}

// One row of the reading table: the stored text, the field to look at and the value it must give.
// juce::var lets numbers, flags and text share one column.
struct ReadCase
{
    const char* json;
    std::function<juce::var (const SessionSettings&)> field;
    juce::var expected;
};

const auto interfaceOf = [] (const SessionSettings& s) { return juce::var (s.audio.interface); };
const auto inputDeviceOf = [] (const SessionSettings& s) { return juce::var (s.audio.inputDevice); };
const auto inputOf = [] (const SessionSettings& s) { return juce::var (s.audio.input); };
const auto outputOf = [] (const SessionSettings& s) { return juce::var (s.audio.output); };
const auto bufferOf = [] (const SessionSettings& s) { return juce::var (s.audio.buffer); };
const auto queueOf = [] (const SessionSettings& s) { return juce::var (s.audio.queueBlocks); };
const auto dawBufferOf = [] (const SessionSettings& s) { return juce::var (s.audio.dawBuffer); };
const auto levelOf = [] (const SessionSettings& s) { return juce::var (s.levelDb); };
const auto moreMeOf = [] (const SessionSettings& s) { return juce::var (s.moreMeDb); };
const auto reverbOf = [] (const SessionSettings& s) { return juce::var (s.reverbPercent); };
const auto limiterOf = [] (const SessionSettings& s) { return juce::var (s.limiterDb); };
const auto referenceOf = [] (const SessionSettings& s) { return juce::var (s.tunerReferenceHz); };
const auto unitsOf = [] (const SessionSettings& s) { return juce::var (s.controllerUnits); };
const auto dawLinkOf = [] (const SessionSettings& s) { return juce::var (s.dawLink); };
// The mode is compared by its stored name, so the table can show the same words as the JSON.
const auto chainModeOf = [] (const SessionSettings& s)
{ return juce::var (SessionSettings::chainModeName (s.chainMode)); };
const auto interfaceAutomaticOf = [] (const SessionSettings& s) { return juce::var (s.interfaceAutomatic); };
const auto printsOf = [] (const SessionSettings& s) { return juce::var (s.printsIntoTakes); };
const auto mutedOf = [] (const SessionSettings& s) { return juce::var (s.muted); };
const auto inputEffectsOf = [] (const SessionSettings& s) { return juce::var (s.inputEffects); };
} // namespace

// Numbers are brought into range, and some are also moved to an allowed step. A dawBuffer of 129
// goes up to 256 and 5000 is cut to 4096. A limiterDb of -15 lies equally far from -12 and -18 and
// becomes -12.
TEST (SessionSettings, EachValueIsReadWithItsOwnRule)
{
    // Flags differ in what they accept: interfaceAutomatic stays true for 0 and for "false" and is
    // turned off only by a real false, while muted takes 1 and 0 as true and false. Names must
    // match exactly, so "Smart" falls back to "track". An inputDevice equal to the interface is
    // read as empty. The 1e300 rows guard against converting to int before the range is applied.
    const ReadCase cases[] = {
        {R"({})", bufferOf, 64},
        {R"({})", dawBufferOf, 1024},
        {R"({})", limiterOf, -1},
        {R"({})", referenceOf, 440},
        {R"({})", unitsOf, 2},
        {R"({})", dawLinkOf, "live"},
        {R"({"interface": "Babyface", "inputDevice": "Babyface"})", inputDeviceOf, ""},
        {R"({"interface": "Babyface", "inputDevice": "Mic"})", inputDeviceOf, "Mic"},
        {R"({"interface": 12})", interfaceOf, "12"},
        {R"({"input": -3})", inputOf, 0},
        {R"({"input": 5})", inputOf, 5},
        {R"({"output": -1})", outputOf, 0},
        {R"({"buffer": 32})", bufferOf, 64},
        {R"({"buffer": 300})", bufferOf, 256},
        {R"({"buffer": "128"})", bufferOf, 128},
        {R"({"buffer": "many"})", bufferOf, 64},
        {R"({"buffer": 1e300})", bufferOf, 256},
        {R"({"buffer": -1e300})", bufferOf, 64},
        {R"({"buffer": 99999999999999})", bufferOf, 256},
        {R"({"queueBlocks": 0})", queueOf, 1},
        {R"({"queueBlocks": 9})", queueOf, 4},
        {R"({"dawBuffer": 100})", dawBufferOf, 128},
        {R"({"dawBuffer": 129})", dawBufferOf, 256},
        {R"({"dawBuffer": 1024})", dawBufferOf, 1024},
        {R"({"dawBuffer": 5000})", dawBufferOf, 4096},
        {R"({"levelDb": -80})", levelOf, -60},
        {R"({"levelDb": 3})", levelOf, 0},
        {R"({"moreMeDb": 40})", moreMeOf, 12},
        {R"({"moreMeDb": -30})", moreMeOf, -24},
        {R"({"reverbPercent": 150})", reverbOf, 100},
        {R"({"limiterDb": 0})", limiterOf, -1},
        {R"({"limiterDb": -2})", limiterOf, -1},
        {R"({"limiterDb": -7})", limiterOf, -6},
        {R"({"limiterDb": -15})", limiterOf, -12},
        {R"({"limiterDb": -30})", limiterOf, -18},
        {R"({"tunerReferenceHz": 400})", referenceOf, 430},
        {R"({"tunerReferenceHz": 460})", referenceOf, 450},
        {R"({"controllerUnits": 0})", unitsOf, 1},
        {R"({"controllerUnits": 7})", unitsOf, 4},
        {R"({"dawLink": "Live"})", dawLinkOf, "live"},
        {R"({"dawLink": ""})", dawLinkOf, "live"},
        {R"({"dawLink": "none"})", dawLinkOf, "none"},
        {R"({"dawLink": "pro-tools"})", dawLinkOf, "pro-tools"},
        {R"({"dawLink": "studio-one"})", dawLinkOf, "studio-one"},
        {R"({"dawLink": "ableton"})", dawLinkOf, "live"},
        {R"({"chainMode": "smart"})", chainModeOf, "smart"},
        {R"({"chainMode": "preset"})", chainModeOf, "preset"},
        {R"({"chainMode": "Vadav"})", chainModeOf, "track"},
        {R"({"chainMode": "Smart"})", chainModeOf, "track"},
        {R"({"interfaceAutomatic": 0})", interfaceAutomaticOf, true},
        {R"({"interfaceAutomatic": "false"})", interfaceAutomaticOf, true},
        {R"({"interfaceAutomatic": false})", interfaceAutomaticOf, false},
        {R"({"printsIntoTakes": null})", printsOf, true},
        {R"({"printsIntoTakes": false})", printsOf, false},
        {R"({"muted": 1})", mutedOf, true},
        {R"({"muted": 0})", mutedOf, false},
        {R"({"inputEffects": true})", inputEffectsOf, false},
    };

    // The row's JSON is added to the message, since all rows share this one line.
    for (const auto& c : cases)
        EXPECT_EQ (c.field (read (c.json)), c.expected) << c.json;
}

TEST (SessionSettings, InputEffectsAreReadOnlyWhenBuiltIn)
{
    SessionSettings::ReadRules rules;
    rules.inputEffectsBuilt = true;
    EXPECT_TRUE (read (R"({"inputEffects": true})", rules).inputEffects);

    // Written in any case, even while it can't be read back.
    EXPECT_TRUE (read ("{}").toJson().hasProperty ("inputEffects"));
}

// followAlways wins over a stored false and even over a file that is not an object. Without it a
// stored true or false decides, and followDefault fills in when the key is missing. A stored 1
// does not count as true.
TEST (SessionSettings, FollowingTheArmedTrackComesFromTheSetupFirst)
{
    struct Case
    {
        const char* json;
        bool followDefault, followAlways, expected;
    };

    const Case cases[] = {
        {R"({"followArmedTrack": false})", false, true, true},
        {R"({"followArmedTrack": false})", true, false, false},
        {R"({"followArmedTrack": true})", false, false, true},
        {R"({"followArmedTrack": 1})", false, false, false},
        {R"({})", true, false, true},
        {R"({})", false, false, false},
        {R"([1, 2])", true, false, true},
        {R"([1, 2])", false, true, true},
    };

    for (const auto& c : cases)
    {
        SessionSettings::ReadRules rules;
        rules.followDefault = c.followDefault;
        rules.followAlways = c.followAlways;
        // Both flags are printed because several rows have the same JSON and differ only in the
        // rules.
        EXPECT_EQ (read (c.json, rules).followArmedTrack, c.expected)
            << c.json << " default " << c.followDefault << " always " << c.followAlways;
    }
}

// Covers valid JSON of the wrong type as well as text that doesn't parse; both must give the same
// result as a freshly made SessionSettings.
TEST (SessionSettings, AnythingButAnObjectGivesTheDefaults)
{
    for (const auto* json : {"[]", "12", "\"text\"", "null", "not json"})
    {
        const auto s = read (json);
        // Comparing the written form checks all written keys at once, so a new setting is covered
        // here without a line of its own.
        EXPECT_EQ (JsonWriter::compact (s.toJson()), JsonWriter::compact (SessionSettings().toJson())) << json;
    }
}

// The expected text is compared as a whole, so adding, renaming or moving a key means changing it
// here too.
TEST (SessionSettings, WritesEveryKeyInItsOrderAndLeavesOutTheEmptyOnes)
{
    auto s = read (R"({"interface": "Babyface", "inputDevice": "Babyface", "projects": [1, 2],
                      "trackInputs": {"a": {"input": 3}}, "chainMode": "smart", "unknown": 5})");

    // A list under a nested key stays in memory but is not written back.
    EXPECT_TRUE (s.projects.isArray());

    const auto written = JsonWriter::compact (s.toJson());
    // inputDevice is written although it is empty, because reading cleared it for being the same
    // as the interface. The unknown key is dropped, and builtInReverbMoved and chainPreset are
    // absent while they are unset.
    EXPECT_EQ (written,
               R"({"interface":"Babyface","inputDevice":"","separateDevices":false,"input":0,"stereoInput":false,)"
               R"("output":0,"buffer":64,"queueBlocks":1,"dawBuffer":1024,"levelDb":0,"moreMeDb":0,"muted":false,)"
               R"("reverbPercent":0,"tuner":false,"limiterDb":-1,"tunerReferenceHz":440,"followArmedTrack":false,)"
               R"("interfaceAutomatic":true,"outputAutomatic":true,"followTrackPlugins":true,"printsIntoTakes":true,)"
               R"("inputEffects":false,"playInstrumentTracks":false,"chainMode":"smart","dawLink":"live",)"
               R"("controllerUnits":2,"trackInputs":{"a":{"input":3}}})");

    // Once set, the two keys left out above must appear.
    s.builtInReverbMoved = true;
    s.chainPreset = "Vocal";
    const auto again = s.toJson();
    EXPECT_TRUE ((bool)again["builtInReverbMoved"]);
    EXPECT_EQ (again["chainPreset"].toString(), "Vocal");
}

// The values differ from the defaults and already obey the reading rules: -9 is an allowed limiter
// step and 3 queue blocks lie within 1 to 4. A difference after reading therefore means a value
// was lost or altered, not merely corrected.
TEST (SessionSettings, WhatIsWrittenReadsBackTheSame)
{
    SessionSettings s;
    s.audio.interface = "Scarlett 2i2";
    s.audio.inputDevice = "USB Mic";
    s.separateDevices = true;
    s.audio.input = 2;
    s.audio.stereoInput = true;
    s.audio.output = 3;
    s.audio.buffer = 128;
    s.audio.queueBlocks = 3;
    s.audio.dawBuffer = 2048;
    s.levelDb = -12;
    s.moreMeDb = 6;
    s.muted = true;
    s.reverbPercent = 40;
    s.builtInReverbMoved = true;
    s.tuner = true;
    s.limiterDb = -9;
    s.tunerReferenceHz = 442;
    s.interfaceAutomatic = false;
    s.outputAutomatic = false;
    s.followTrackPlugins = false;
    // inputEffects is not set to true beside this one, because the default rules would read it
    // back as false and the comparison would fail.
    s.printsIntoTakes = false;
    s.playInstrumentTracks = true;
    s.chainMode = ChainMode::preset;
    s.chainPreset = "Grit";
    s.dawLink = "bitwig";
    s.controllerUnits = 3;
    s.recentSwaps = parseJson (R"({"reverb": ["x"]})");

    // Written indented but compared compact, so the layout of the text must make no difference to
    // reading.
    const auto text = JsonWriter::indented (s.toJson());
    const auto back = read (text);
    EXPECT_EQ (JsonWriter::compact (back.toJson()), JsonWriter::compact (s.toJson()));
}
