#include "links/scripts/FlScriptMessages.h"
#include "links/scripts/FlScriptSysEx.h"

#include "app/base/JsonParser.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quorlin::tolven
{
namespace
{
    juce::var bytesOf (const std::vector<uint8_t>& part)
    {
        juce::Array<juce::var> bytes;
        for (const auto b : part)
            bytes.add ((int)b);
        return bytes;
    }

    /** The program's own FL Studio script from the built program's resources, run under Debian's
        Python by tests/data/links/scripts/run_shipped_fl_script.py over the mixer and steps of
        `described`; every message it sent, read by the program's reader into `state`, with the
        kind each gave. The mutes it set in FL's mixer go to `mutes` when given, in order, and
        how many parameters each read of a slot took to `reads`. */
    std::vector<std::pair<FlMessageKind, LiveParamChange>>
    runShippedFlScript (const juce::var& described, FlScriptState& state,
                        std::vector<std::pair<int, bool>>* mutes = nullptr, std::vector<int>* reads = nullptr)
    {
        const auto script = test::ChildProgram::builtProgram ("Resources/FL Scripts/HALVERIN/device_HALVERIN.py");
        const auto helper = juce::File (juce::String (std::getenv ("HALVERIN_TEST_DATA")))
                                .getChildFile ("links/scripts/run_shipped_fl_script.py");
        juce::TemporaryFile file (".json");
        file.getFile().replaceWithText (juce::JSON::toString (described));

        const auto [code, output] = test::runToEnd (
            juce::File ("/usr/bin/python3"), {helper.getFullPathName(), script.getFullPathName(),
                                              file.getFile().getFullPathName()},
            {});
        EXPECT_EQ (code, 0) << output;

        SysExJsonAssembler assembler;
        std::vector<std::pair<FlMessageKind, LiveParamChange>> told;
        for (const auto& line : juce::StringArray::fromLines (output))
        {
            if (line.trim().isEmpty())
                continue;
            const auto bytes = parseJson (line);
            if (bytes.hasProperty ("mute"))
            {
                if (mutes != nullptr)
                    mutes->emplace_back ((int)bytes["mute"], (bool)bytes["on"]);
                continue;
            }
            if (bytes.hasProperty ("read"))
            {
                if (reads != nullptr)
                    reads->push_back ((int)bytes["read"]);
                continue;
            }
            EXPECT_TRUE (bytes.isArray()) << line;
            if (!bytes.isArray())
                continue;
            std::vector<uint8_t> part;
            for (const auto& b : *bytes.getArray())
                part.push_back ((uint8_t)(int)b);
            if (const auto message = unpackJsonSysEx (assembler, part.data(), part.size()))
            {
                const auto kind = readFlMessage (state, *message, 1000);
                told.emplace_back (kind, state.moved);
            }
        }
        return told;
    }

    juce::var parsed (const juce::String& text)
    {
        const auto value = parseJson (text);
        EXPECT_FALSE (value.isVoid()) << text;
        return value;
    }

    juce::var partsOf (const juce::var& message)
    {
        juce::Array<juce::var> parts;
        for (const auto& part : packJsonSysEx (message, 1, flSysExUnit))
            parts.add (bytesOf (part));
        return parts;
    }

    /** The program's hello, asking for these [index, name] pairs muted, as its SysEx parts; with
        `compare`, while the user compares FL's own sound with the program's; with `unmuteList`,
        also asking those [index, name, request number] given back. */
    juce::var helloParts (const FlScriptState& state, const juce::String& muteList, bool compare = false,
                          const juce::String& unmuteList = {})
    {
        const auto hello = flHelloMessage (state);
        hello.getDynamicObject()->setProperty ("mute", parsed (muteList));
        if (compare)
            hello.getDynamicObject()->setProperty ("compare", true);
        if (unmuteList.isNotEmpty())
            hello.getDynamicObject()->setProperty ("unmute", parsed (unmuteList));
        return partsOf (hello);
    }

    /** The program's hello with nothing to mute and one list of its asks: "ready" ([index, name]
        pairs muted while armed) or "unmute" ([index, name, request number] given back). */
    juce::var askingHelloParts (const FlScriptState& state, const char* key, const juce::String& list)
    {
        const auto hello = flHelloMessage (state);
        hello.getDynamicObject()->setProperty ("mute", juce::Array<juce::var>());
        hello.getDynamicObject()->setProperty (key, parsed (list));
        return partsOf (hello);
    }

    /** The program's goodbye as it sends it, with its run id. */
    juce::var byeParts (const FlScriptState& state)
    {
        const auto bye = flByeMessage();
        bye.getDynamicObject()->setProperty ("r", state.runId);
        return partsOf (bye);
    }
} // namespace

/** The shipped script's cases: skipped where the program is not built; `state` is the
    program's side, run "run-1". */
class ShippedFlScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::ChildProgram::builtProgram ("Resources/FL Scripts/HALVERIN/device_HALVERIN.py").existsAsFile())
            GTEST_SKIP() << "the program is not built here";

        state.runId = "run-1";
    }

    FlScriptState state;
};

TEST_F (ShippedFlScript, AKnobTurnedOnAnArmedTracksPlugInIsToldAsMovedAndNothingElse)
{
    juce::Array<juce::var> program;
    juce::Array<juce::var> hello;
    for (const auto& part : packJsonSysEx (flHelloMessage (state), 1, flSysExUnit))
        hello.add (bytesOf (part));
    program.add (hello);

    // Vocal (insert 3) is armed, Drums (insert 1) is not; each has one plug-in. After the first
    // look the user turns Gain on both, then time passes with no knob turned.
    auto described = parsed (R"({
        "tracks": [{"i": 1, "name": "Drums", "slots": [{"s": 0, "n": "Limiter", "u": "Fruity Limiter", "nth": 0}]},
                   {"i": 3, "name": "Vocal", "arm": true,
                    "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]}],
        "params": {"1:0": [["Gain", 0.5, "0.0 dB"]],
                   "3:0": [["Gain", 0.5, "0.0 dB"], ["Q", 0.25, "1.0"]]},
        "steps": [{"take": 0}, {"idle": 1}, {"set": "3:0", "param": 0, "value": 0.75, "text": "6.0 dB"},
                  {"set": "1:0", "param": 0, "value": 0.9, "text": "4.0 dB"}, {"idle": 1}, {"idle": 1}]})");
    described.getDynamicObject()->setProperty ("program", program);

    std::vector<LiveParamChange> moves;
    for (const auto& [kind, change] : runShippedFlScript (described, state))
        if (kind == flMoved)
            moves.push_back (change);

    ASSERT_EQ (moves.size(), 1u) << "one move, of the armed track's plug-in, told once";
    EXPECT_EQ (moves[0].id, "fl:3");
    EXPECT_EQ (state.movedSlot, 0);
    ASSERT_EQ (moves[0].devices.size(), 1u);
    EXPECT_EQ (moves[0].devices[0].name, "Pro-Q 3");
    EXPECT_EQ (moves[0].devices[0].nth, 0);
    ASSERT_EQ (moves[0].devices[0].rows.size(), 1u) << "only the parameter that moved";
    EXPECT_EQ (moves[0].devices[0].rows[0].name, "Gain");
    EXPECT_DOUBLE_EQ (moves[0].devices[0].rows[0].value, 0.75);
    EXPECT_EQ (moves[0].devices[0].rows[0].text, "6.0 dB");
}

// FL Studio opens another project while the script holds a track muted for the program: the new
// project's track of that number, muted by its own user, stays muted when the program lets go.
TEST_F (ShippedFlScript, MutesHeldInOneProjectAreNotGivenBackToTheNextProjectsTracks)
{
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal", "arm": true}],
        "steps": [{"take": 0}, {"load": [{"i": 3, "name": "Bass", "mute": true}]}, {"take": 1}, {"idle": 1}]})");
    described.getDynamicObject()->setProperty (
        "program", juce::Array<juce::var> ({helloParts (state, R"([[3, "Vocal"]])"), helloParts (state, "[]")}));

    std::vector<std::pair<int, bool>> mutes;
    runShippedFlScript (described, state, &mutes);

    EXPECT_EQ (mutes, (std::vector<std::pair<int, bool>>{{3, true}})) << "Vocal muted, Bass never touched";
    const auto bass =
        std::find_if (state.tracks.begin(), state.tracks.end(), [] (const FlTrack& t) { return t.index == 3; });
    ASSERT_NE (bass, state.tracks.end());
    EXPECT_EQ (bass->name, "Bass");
    EXPECT_TRUE (bass->muted);
    EXPECT_FALSE (bass->held);
    // Told before the project they are of, the tracks name its load: the program waits for its word.
    EXPECT_EQ (state.project.loads, 1);
    EXPECT_EQ (state.tracksLoads, 1);
}

// What the script mutes and gives back in FL's mixer as the program asks and the user works in FL
// Studio. Each case: the mixer, the steps, the program's messages (a list of [index, name] pairs
// for a hello asking those muted, the same after "ready " for a hello asking them muted while armed,
// [index, name, request number] triples after "unmute " for one asking them given back (after a
// list of pairs: asking both), pairs after "compare " for one asking them held while the user
// compares (then " unmute " and triples: asking those given back too), or "bye"; any of them after "run-2: "
// from another copy of the program, run "run-2"), and every mute the script sets, in order.
struct MuteCase
{
    const char* what;
    const char* described;
    std::vector<juce::String> program;
    std::vector<std::pair<int, bool>> mutes;
};

TEST_F (ShippedFlScript, MutesFollowTheProgramAndTheUsersMixer)
{
    const MuteCase cases[] = {
        {"FL begins to open another project and says the load failed: the project that stays open keeps the "
         "script's mute, and the program's goodbye gives it back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"load_failed": true}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"the program says goodbye while FL opens a project, which then opens: nothing is given back while the "
         "mixer may already be the new project's, and the new project's track of that number keeps its own mute",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"take": 1}, {"load": [{"i": 3, "name": "Bass", "mute": true}]}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}}},
        {"the program falls silent while FL opens a project, which then opens: the mute is not given back mid-load",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"idle": 11}, {"load": [{"i": 3, "name": "Bass", "mute": true}]}]})",
         {R"([[3, "Vocal"]])"},
         {{3, true}}},
        {"the program says goodbye while FL opens a project that then fails to load: the mute goes back to the "
         "project that stays open",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"take": 1}, {"load_failed": true}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"the program says goodbye while FL opens a project and FL never says the load's end: after a minute the "
         "mute goes back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"take": 1}, {"idle": 30}, {"idle": 31}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"while FL opens a project its mixer is half the old one's: a hello that comes then mutes nothing",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}], "steps": [{"take": 0}, {"loading": true}, {"take": 1}]})",
         {"[]", R"([[3, "Vocal"]])"},
         {}},
        {"FL began a load and never said its end: after a minute the script mutes again",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"idle": 61}, {"take": 0}, {"take": 1}]})",
         {"[]", R"([[3, "Vocal"]])"},
         {{3, true}}},
        {"the user moves the held track to another number (its mute goes along) while the track now at the old "
         "number is muted by its own user: Vocal is given back at 4, where it went, and Guitar never touched",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar", "mute": true}],
             "steps": [{"take": 0}, {"move": [3, 4]}, {"take": 1}, {"idle": 1}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"([[4, "Vocal"]])", "bye"},
         {{3, true}, {4, false}}},
        {"the user moves the held track while the program's hello, sent before it heard of the move, still names "
         "the old number: the mute stays with the track it was taken from, and the track now at the old number "
         "is never muted",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar"}],
             "steps": [{"take": 0}, {"move": [3, 4]}, {"take": 1}, {"idle": 1}, {"take": 2}, {"take": 3}]})",
         {R"([[3, "Vocal"]])", R"([[3, "Vocal"]])", R"([[4, "Vocal"]])", "bye"},
         {{3, true}, {4, false}}},
        {"the same with the track held ready (muted while armed): the old number's track, not armed, doesn't "
         "give the moved track's mute back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar"}],
             "steps": [{"take": 0}, {"move": [3, 4]}, {"take": 1}, {"idle": 1}, {"take": 2}, {"take": 3}]})",
         {R"(ready [[3, "Vocal"]])", R"(ready [[3, "Vocal"]])", R"(ready [[4, "Vocal"]])", "bye"},
         {{3, true}, {4, false}}},
        {"FL opens another project while the program's hello, sent before it heard of the load, still asks for the "
         "old project's track: the new project's track of that number is never muted",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"load": [{"i": 3, "name": "Bass"}]}, {"take": 1}, {"idle": 1}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"([[3, "Vocal"]])", "[]"},
         {{3, true}}},
        {"a track without a name of its own in FL is asked by the name FL shows for it, and is muted",
         R"({"tracks": [{"i": 5, "name": "", "arm": true}], "steps": [{"take": 0}, {"take": 1}]})",
         {R"([[5, "Insert 5"]])", "bye"},
         {{5, true}, {5, false}}},
        {"a track renamed in FL whose new name the program hasn't heard yet is muted all the same, by its number",
         R"({"tracks": [{"i": 3, "name": "Lead", "arm": true}], "steps": [{"take": 0}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"FL opens another project, with a muted track of the same name and number, while the program's hello, sent "
         "before it heard of the load, asks the old project's track given back: the new project's track stays muted",
         R"({"tracks": [{"i": 3, "name": "Vocal", "mute": true}],
             "steps": [{"take": 0}, {"load": [{"i": 3, "name": "Vocal", "mute": true}]}, {"take": 1}]})",
         {"[]", R"(unmute [[3, "Vocal", 1]])"},
         {}},
        {"the held track is renamed, then moved: its hold knows it by its new name",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar", "mute": true}],
             "steps": [{"take": 0}, {"rename": [3, "Lead"]}, {"idle": 1}, {"move": [3, 4]}, {"take": 1},
                       {"idle": 1}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"([[4, "Lead"]])", "bye"},
         {{3, true}, {4, false}}},
        {"the user renames the held track while another track, muted by its own user, bears its old name: the "
         "held track hasn't moved there, so the goodbye gives the mute back to it and never touches the other",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 7, "name": "Vocal", "mute": true}],
             "steps": [{"take": 0}, {"rename": [3, "Lead"]}, {"idle": 1}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"the same when the other track took the held one's name only while the hold stood",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 7, "name": "Bass", "mute": true}],
             "steps": [{"take": 0}, {"rename": [7, "Vocal"]}, {"idle": 1}, {"rename": [3, "Lead"]}, {"idle": 1},
                       {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
        {"the hello that ends a compare also asks another track muted: the track no longer asked is given back "
         "without being muted again for an instant first",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar", "arm": true}],
             "steps": [{"take": 0}, {"take": 1}, {"take": 2}, {"take": 3}]})",
         {R"([[3, "Vocal"]])", R"(compare [[3, "Vocal"]])", R"([[4, "Guitar"]])", "bye"},
         {{3, true}, {3, false}, {3, false}, {4, true}, {4, false}}},
        {"another copy of the program takes over from one gone quiet (restarted after a crash, say) and asks the "
         "same track: its mute stays as it is, never given back for an instant, and goes back at that copy's goodbye",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}], "steps": [{"take": 0}, {"idle": 6}, {"take": 1}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"(run-2: [[3, "Vocal"]])", "run-2: bye"},
         {{3, true}, {3, false}}},
        {"another copy takes over and asks another track: the first copy's mute goes back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 4, "name": "Guitar", "arm": true}],
             "steps": [{"take": 0}, {"idle": 6}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", R"(run-2: [[4, "Guitar"]])"},
         {{3, true}, {3, false}, {4, true}}},
        {"another copy takes over while FL opens a project that then fails to load: the mute it asks for stays "
         "through the load, and goes back at its goodbye",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"idle": 6}, {"take": 1}, {"load_failed": true}, {"take": 2},
                       {"take": 3}]})",
         {R"([[3, "Vocal"]])", R"(run-2: [[3, "Vocal"]])", R"(run-2: [[3, "Vocal"]])", "run-2: bye"},
         {{3, true}, {3, false}}},
        {"another copy takes over while FL opens a project that then opens: the old project's mute is forgotten, "
         "and the new project's track of that number keeps its own mute",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}],
             "steps": [{"take": 0}, {"loading": true}, {"idle": 6}, {"take": 1},
                       {"load": [{"i": 3, "name": "Bass", "mute": true}]}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"(run-2: [[3, "Vocal"]])", "run-2: bye"},
         {{3, true}}},
        {"FL opens a project saved while the script held a track muted, and the program asks the track it still "
         "plays held and its saved mute given back in one hello: the mute is the program's, so its goodbye gives "
         "it back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true, "mute": true}], "steps": [{"take": 0}, {"take": 1}]})",
         {R"([[3, "Vocal"]] unmute [[3, "Vocal", 1]])", "bye"},
         {{3, false}}},
        {"the same when the hello asking the track held comes before the one asking its mute given back",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true, "mute": true}],
             "steps": [{"take": 0}, {"take": 1}, {"take": 2}]})",
         {R"([[3, "Vocal"]])", R"([[3, "Vocal"]] unmute [[3, "Vocal", 1]])", "bye"},
         {{3, false}}},
        {"the same while the user compares: FL's own track sounds, and is muted again once the compare ends",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true, "mute": true}],
             "steps": [{"take": 0}, {"take": 1}, {"take": 2}]})",
         {R"(compare [[3, "Vocal"]] unmute [[3, "Vocal", 1]])", R"([[3, "Vocal"]])", "bye"},
         {{3, false}, {3, true}, {3, false}}},
        {"a track the user muted before the program held it keeps that mute at the goodbye",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true, "mute": true}], "steps": [{"take": 0}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {}},
        {"while FL opens a project that then fails to load, its names pass through the mixer: a track of the "
         "held one's name elsewhere takes no hold, and the goodbye gives the mute back where it was taken",
         R"({"tracks": [{"i": 3, "name": "Vocal", "arm": true}, {"i": 5, "name": "Vocal"}],
             "steps": [{"take": 0}, {"loading": true}, {"rename": [3, "Bass"]}, {"idle": 1},
                       {"rename": [3, "Vocal"]}, {"load_failed": true}, {"take": 1}]})",
         {R"([[3, "Vocal"]])", "bye"},
         {{3, true}, {3, false}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FlScriptState told;
        told.runId = state.runId;
        auto described = parsed (c.described);
        juce::Array<juce::var> program;
        for (auto message : c.program)
        {
            FlScriptState from;
            from.runId = told.runId;
            if (message.startsWith ("run-2: "))
            {
                from.runId = "run-2";
                message = message.fromFirstOccurrenceOf (": ", false, false);
            }
            const auto unmutes = message.fromFirstOccurrenceOf ("] unmute ", false, false);
            if (unmutes.isNotEmpty())
                message = message.upToFirstOccurrenceOf ("] unmute ", false, false) + "]";
            const auto list = message.fromFirstOccurrenceOf (" ", false, false);
            program.add (message == "bye"                  ? byeParts (from)
                         : message.startsWith ("ready ")   ? askingHelloParts (from, "ready", list)
                         : message.startsWith ("unmute ")  ? askingHelloParts (from, "unmute", list)
                         : message.startsWith ("compare ") ? helloParts (from, list, true, unmutes)
                                                           : helloParts (from, message, false, unmutes));
        }
        described.getDynamicObject()->setProperty ("program", program);

        std::vector<std::pair<int, bool>> mutes;
        runShippedFlScript (described, told, &mutes);
        EXPECT_EQ (mutes, c.mutes);
    }
}

// The program asks a track it left muted given back, by the trimmed name it knows: a track whose
// name in FL's mixer has a space at either end is given back too.
TEST_F (ShippedFlScript, ATrackAskedUnmutedIsGivenBackWhateverSpacesFlKeepsAroundItsName)
{
    for (const auto* flName : {" Vocal", "Vocal  "})
    {
        SCOPED_TRACE (flName);
        FlScriptState told;
        told.runId = state.runId;
        auto described = parsed (R"({"tracks": [{"i": 3, "name": "", "mute": true}], "steps": [{"take": 0}]})");
        described["tracks"][0].getDynamicObject()->setProperty ("name", flName);

        const auto hello = flHelloMessage (told);
        hello.getDynamicObject()->setProperty ("unmute", parsed (R"([[3, "Vocal", 1]])"));
        described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({partsOf (hello)}));

        std::vector<std::pair<int, bool>> mutes;
        runShippedFlScript (described, told, &mutes);
        EXPECT_EQ (mutes, (std::vector<std::pair<int, bool>>{{3, false}}));
    }
}

// The program remembers a mute of Vocal's (the script held it, then gave it back): Vocal, neither
// armed, selected nor muted now, is told all the same, so the program sees it unmuted and forgets
// the mute; one it doesn't remember is not. In a project too big for one message, where muted
// tracks are left out, Vocal is never one of them.
TEST_F (ShippedFlScript, ATrackWhoseMuteTheProgramRemembersIsToldThoughOnlyUnmuted)
{
    for (const int mutedTracks : {0, 60})
    {
        SCOPED_TRACE (mutedTracks);
        FlScriptState told;
        told.runId = state.runId;
        juce::Array<juce::var> tracks;
        for (int i = 1; i <= mutedTracks; ++i)
        {
            juce::Array<juce::var> slots;
            for (int s = 0; s < 6; ++s)
                slots.add (parsed (R"({"s": )" + juce::String (s) +
                                   R"(, "n": "Fruity Parametric EQ 2", "u": "Fruity Parametric EQ 2", "nth": )" +
                                   juce::String (s) + "}"));
            auto track = parsed (R"({"i": )" + juce::String (i) + R"(, "name": "Strings", "mute": true})");
            track.getDynamicObject()->setProperty ("slots", slots);
            tracks.add (track);
        }
        tracks.add (parsed (R"({"i": 70, "name": "Bass"})"));
        tracks.add (parsed (R"({"i": 71, "name": "Vocal"})"));
        auto described = parsed (R"({"steps": [{"take": 0}]})");
        described.getDynamicObject()->setProperty ("tracks", tracks);

        const auto hello = flHelloMessage (told);
        hello.getDynamicObject()->setProperty ("mute", juce::Array<juce::var>());
        hello.getDynamicObject()->setProperty ("kept", parsed (R"([[71, "Vocal"]])"));
        described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({partsOf (hello)}));

        runShippedFlScript (described, told);

        const auto toldTrack = [&told] (int index)
        {
            return std::find_if (told.tracks.begin(), told.tracks.end(),
                                 [index] (const FlTrack& t) { return t.index == index; });
        };
        ASSERT_NE (toldTrack (71), told.tracks.end()) << "the track the program remembers";
        EXPECT_EQ (toldTrack (71)->name, "Vocal");
        EXPECT_FALSE (toldTrack (71)->muted);
        EXPECT_FALSE (toldTrack (71)->held);
        EXPECT_EQ (toldTrack (70), told.tracks.end()) << "a track nothing asks about";
    }
}

// The program may name a muted track to the person as one to check (HALVERIN muted it in an
// earlier load): once the user unmutes it in FL, the next tracks message tells it unmuted, and the
// one after leaves it out again.
TEST_F (ShippedFlScript, ATrackToldMutedIsToldOnceMoreWhenTheUserUnmutesIt)
{
    struct Row
    {
        int looksAfter;
        bool told;
    };
    for (const auto row : {Row{1, true}, Row{2, false}})
    {
        SCOPED_TRACE (row.looksAfter);
        FlScriptState told;
        told.runId = state.runId;
        auto described = parsed (R"({
            "tracks": [{"i": 4, "name": "Strings", "mute": true}, {"i": 5, "name": "Bass"}],
            "steps": [{"take": 0}, {"idle": 1}, {"user_mute": [4, false]}]})");
        for (int i = 0; i < row.looksAfter; ++i)
            described["steps"].getArray()->add (parsed (R"({"idle": 1})"));
        const auto hello = flHelloMessage (told);
        hello.getDynamicObject()->setProperty ("mute", juce::Array<juce::var>());
        described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({partsOf (hello)}));

        std::vector<std::pair<int, bool>> mutes;
        runShippedFlScript (described, told, &mutes);

        const auto strings =
            std::find_if (told.tracks.begin(), told.tracks.end(), [] (const FlTrack& t) { return t.index == 4; });
        EXPECT_EQ (strings != told.tracks.end(), row.told);
        if (strings != told.tracks.end())
        {
            EXPECT_FALSE (strings->muted);
        }
        EXPECT_TRUE (
            std::none_of (told.tracks.begin(), told.tracks.end(), [] (const FlTrack& t) { return t.index == 5; }))
            << "a track never muted";
        EXPECT_TRUE (mutes.empty()) << "the user's own mute";
    }
}

// While FL opens a project its mixer may already be the next project's: the script tells nothing
// of it (no tracks under the load before, no knob of the next project's plug-in as moved on the
// old one's), and tells the new tracks once FL says the project opened.
TEST_F (ShippedFlScript, WhileFlOpensAProjectItsMixerIsNotTold)
{
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]}],
        "params": {"3:0": [["Gain", 0.5, "0.0 dB"]]},
        "steps": [{"take": 0}, {"idle": 1}, {"loading": true}, {"rename": [3, "Bass"]},
                  {"set": "3:0", "param": 0, "value": 0.75, "text": "6.0 dB"}, {"idle": 1}, {"idle": 1}]})");
    described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({partsOf (flHelloMessage (state))}));

    const auto told = runShippedFlScript (described, state);
    EXPECT_TRUE (std::none_of (told.begin(), told.end(), [] (const auto& t) { return t.first == flMoved; }));
    ASSERT_EQ (state.tracks.size(), 1u);
    EXPECT_EQ (state.tracks[0].name, "Vocal") << "the mixer as it was before the load began";
    EXPECT_EQ (state.tracksLoads, 0);

    auto steps = *described["steps"].getArray();
    steps.add (parsed (R"({"load": [{"i": 3, "name": "Bass", "arm": true}]})"));
    described.getDynamicObject()->setProperty ("steps", steps);
    FlScriptState opened;
    opened.runId = state.runId;
    runShippedFlScript (described, opened);
    ASSERT_EQ (opened.tracks.size(), 1u);
    EXPECT_EQ (opened.tracks[0].name, "Bass");
    EXPECT_EQ (opened.tracksLoads, 1);
}

// The program asks for a plug-in's parameters while FL opens a project: the slot of that name
// may be the next project's plug-in by now, and its values would be set on the copy of the one
// before's. The ask waits: a load that leaves the project open answers it at its end; after FL
// opened another project it waits, as any ask then, until the program has read that project's
// tracks, and what the program asks is about them from then on.
TEST_F (ShippedFlScript, AnAskWhileFlOpensAProjectWaitsForTheLoadsEnd)
{
    const juce::String opened =
        R"({"load": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]}]})";
    struct Case
    {
        const char* what;
        juce::String steps; // after the load began and the plug-in there moved
        bool answered;
    };
    const Case cases[] = {
        {"still opening", R"({"take": 1}, {"idle": 1})", false},
        {"the load failed", R"({"take": 1}, {"load_failed": true})", true},
        {"FL never said the end", R"({"take": 1}, {"idle": 61})", true},
        {"the program said goodbye meanwhile", R"({"take": 1}, {"take": 2}, {"load_failed": true})", false},
        {"another project opened", R"({"take": 1}, )" + opened, false},
        {"another project opened and the program read its tracks", R"({"take": 1}, )" + opened + R"(, {"take": 3})",
         true},
        {"asked after another project opened", opened + R"(, {"take": 1}, {"idle": 1})", false},
        {"asked after another project opened, then its tracks read", opened + R"(, {"take": 1}, {"take": 3})", true},
    };

    auto ask = flAskMessage (3, "Pro-Q 3", 0, 0);
    ask.getDynamicObject()->setProperty ("r", state.runId);
    const auto read = flHelloMessage (state);
    read.getDynamicObject()->setProperty ("seen", 2); // the tracks the script sent as the project opened
    const auto program = juce::Array<juce::var> (
        {partsOf (flHelloMessage (state)), partsOf (ask), byeParts (state), partsOf (read)});

    for (const auto& c : cases)
    {
        auto described = parsed (R"({
            "tracks": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]}],
            "params": {"3:0": [["Gain", 0.5, "0.0 dB"]]},
            "steps": [{"take": 0}, {"idle": 1}, {"loading": true}, {"set": "3:0", "param": 0, "value": 0.75, "text": "6.0 dB"}, )" +
                                 c.steps + "]}");
        described.getDynamicObject()->setProperty ("program", program);

        FlScriptState told;
        told.runId = state.runId;
        runShippedFlScript (described, told);
        EXPECT_EQ (told.params.valid, c.answered) << c.what;
        if (c.answered)
        {
            EXPECT_TRUE (told.params.ok) << c.what;
            EXPECT_EQ (told.params.trackIndex, 3) << c.what;
            EXPECT_EQ (told.params.rows.size(), 1u) << c.what;
        }
    }
}

// Reading a plug-in's parameters runs the plug-in's code, whose own message loop may let FL open
// another project or another copy of the program take over before the read returns: what was
// read then is told to nobody it wasn't asked by, and nothing of it counts as a move.
TEST_F (ShippedFlScript, WhatAPlugInsOwnLoopChangedDuringAReadIsNotToldAsBefore)
{
    const juce::String opened = R"({"load": [{"i": 3, "name": "Vocal", "arm": true,
        "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]}],
        "params": {"3:0": [["Gain", 0.9, "4.0 dB"]]}})";
    struct Case
    {
        const char* what;
        juce::String steps;
        const char* listener; // the run whose messages are read
        bool answered;
        int moves;
    };
    const Case cases[] = {
        {"an ask whose read saw another project open waits",
         R"({"take": 0}, {"inside_next_read": {"3:0": [)" + opened + R"(]}}, {"take": 1})", "run-1", false, 0},
        {"and is answered from that project once its tracks are read",
         R"({"take": 0}, {"inside_next_read": {"3:0": [)" + opened + R"(]}}, {"take": 1}, {"take": 3})", "run-1", true,
         0},
        {"an ask whose read saw another copy take over goes to nobody",
         R"({"take": 0}, {"inside_next_read": {"3:0": [{"take": 2}, {"take": 4}]}}, {"take": 1})", "run-2", false, 0},
        {"asks kept through a load are not answered to the copy that took over meanwhile",
         R"({"take": 0}, {"loading": true}, {"take": 1}, {"take": 5},
            {"inside_next_read": {"3:0": [{"take": 2}, {"take": 4}]}}, {"load_failed": true})",
         "run-2", false, 0},
        // The look read Vocal's plug-in before Drums' read saw the next project open.
        {"a look whose read saw another project open moves nothing",
         R"({"take": 0}, {"idle": 1}, {"inside_next_read": {"5:0": [)" + opened +
             R"(]}}, {"idle": 1}, {"idle": 1}, {"take": 3}, {"idle": 1})",
         "run-1", false, 0},
    };

    auto ask = flAskMessage (3, "Pro-Q 3", 0, 0);
    ask.getDynamicObject()->setProperty ("r", state.runId);
    const auto read = flHelloMessage (state);
    read.getDynamicObject()->setProperty ("seen", 2); // the tracks the script sent as the project opened
    auto askDrums = flAskMessage (5, "Comp", 0, 0);
    askDrums.getDynamicObject()->setProperty ("r", state.runId);
    FlScriptState other;
    other.runId = "run-2";
    const auto program = juce::Array<juce::var> (
        {partsOf (flHelloMessage (state)), partsOf (ask), byeParts (state), partsOf (read),
         partsOf (flHelloMessage (other)), partsOf (askDrums)});

    for (const auto& c : cases)
    {
        auto described = parsed (R"({
            "tracks": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Pro-Q 3", "u": "Pro-Q 3", "nth": 0}]},
                       {"i": 5, "name": "Drums", "arm": true, "slots": [{"s": 0, "n": "Comp", "u": "Comp", "nth": 0}]}],
            "params": {"3:0": [["Gain", 0.5, "0.0 dB"]], "5:0": [["Ratio", 0.5, "4:1"]]},
            "steps": [)" + c.steps + "]}");
        described.getDynamicObject()->setProperty ("program", program);

        FlScriptState told;
        told.runId = c.listener;
        int moves = 0;
        for (const auto& [kind, change] : runShippedFlScript (described, told))
            moves += kind == flMoved ? 1 : 0;
        EXPECT_EQ (told.params.valid, c.answered) << c.what;
        EXPECT_EQ (moves, c.moves) << c.what;
        if (c.answered)
        {
            ASSERT_EQ (told.params.rows.size(), 1u) << c.what;
            EXPECT_DOUBLE_EQ (told.params.rows[0].value, 0.9) << c.what << ": the open project's plug-in";
        }
    }
}

// Once the program has read the tracks of the project FL opened, what it asks is about that
// project again: a track left muted from the last time is given back, though the mixer changed
// since (the hello names the first tracks message of the project, not the latest).
TEST_F (ShippedFlScript, AfterFlOpensAProjectTheProgramsAsksCountOnceItHasReadItsTracks)
{
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal"}],
        "steps": [{"take": 0}, {"load": [{"i": 3, "name": "Vocal", "mute": true}, {"i": 5, "name": "Pad", "mute": true}]},
                  {"rename": [5, "Pads"]}, {"idle": 1}, {"take": 1}]})");

    const auto start = flHelloMessage (state);
    const auto ask = flHelloMessage (state);
    ask.getDynamicObject()->setProperty ("seen", 2); // the tracks the script sent as the project opened
    ask.getDynamicObject()->setProperty ("unmute", parsed (R"([[3, "Vocal", 1]])"));
    described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({partsOf (start), partsOf (ask)}));

    std::vector<std::pair<int, bool>> mutes;
    runShippedFlScript (described, state, &mutes);
    EXPECT_EQ (mutes, (std::vector<std::pair<int, bool>>{{3, false}}));
}

// A preset chosen on the armed track's plug-in moves 800 parameters at once, more than one
// message can carry: every one of them reaches the program.
TEST_F (ShippedFlScript, APresetThatMovesHundredsOfParametersIsToldWhole)
{
    constexpr int parameterCount = 800;
    juce::Array<juce::var> rows;
    for (int p = 0; p < parameterCount; ++p)
        rows.add (juce::Array<juce::var> ({"Band " + juce::String (p) + " Frequency", 0.5, "1000.0 Hz"}));
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Big EQ", "u": "Big EQ", "nth": 0}]}],
        "steps": [{"take": 0}, {"idle": 1}, {"set": "3:0", "value": 0.75, "text": "2000.0 Hz"}, {"idle": 1}]})");
    auto params = parsed ("{}");
    params.getDynamicObject()->setProperty ("3:0", rows);
    described.getDynamicObject()->setProperty ("params", params);
    described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({helloParts (state, "[]")}));

    std::vector<LiveParamRow> told;
    for (const auto& [kind, change] : runShippedFlScript (described, state))
        if (kind == flMoved)
            for (const auto& device : change.devices)
            {
                EXPECT_EQ (device.name, "Big EQ");
                told.insert (told.end(), device.rows.begin(), device.rows.end());
            }

    ASSERT_EQ ((int)told.size(), parameterCount) << "every parameter the preset moved";
    for (int p = 0; p < parameterCount; ++p)
    {
        EXPECT_EQ (told[(size_t)p].name, "Band " + juce::String (p) + " Frequency");
        EXPECT_DOUBLE_EQ (told[(size_t)p].value, 0.75);
        EXPECT_EQ (told[(size_t)p].text, "2000.0 Hz");
    }
}

// The program asks for the third page of a plug-in's 200 parameters: the answer holds that page,
// and the script reads only those parameters of FL Studio's, not the whole list for each page.
TEST_F (ShippedFlScript, AnAskedPageReadsOnlyThatPagesParameters)
{
    juce::Array<juce::var> rows;
    for (int p = 0; p < 200; ++p)
        rows.add (juce::Array<juce::var> ({"Param " + juce::String (p), p / 200.0, juce::String (p)}));
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal", "slots": [{"s": 2, "n": "Big Synth", "u": "Big Synth", "nth": 0}]}],
        "steps": [{"take": 0}, {"take": 1}]})");
    auto params = parsed ("{}");
    params.getDynamicObject()->setProperty ("3:2", rows);
    described.getDynamicObject()->setProperty ("params", params);
    auto ask = flAskMessage (3, "Big Synth", 0, 64);
    ask.getDynamicObject()->setProperty ("r", state.runId);
    described.getDynamicObject()->setProperty ("program",
                                               juce::Array<juce::var> ({helloParts (state, "[]"), partsOf (ask)}));

    std::vector<int> reads;
    runShippedFlScript (described, state, nullptr, &reads);

    ASSERT_TRUE (state.params.valid);
    EXPECT_TRUE (state.params.ok);
    EXPECT_EQ (state.paramsSlot, 2);
    EXPECT_EQ (state.params.from, 64);
    EXPECT_EQ (state.params.count, 32);
    EXPECT_EQ (state.params.next, 96);
    ASSERT_EQ (state.params.rows.size(), 32u);
    EXPECT_EQ (state.params.rows.front().name, "Param 64");
    EXPECT_EQ (state.params.rows.back().name, "Param 95");
    ASSERT_FALSE (reads.empty());
    for (const auto read : reads)
        EXPECT_LE (read, 32) << "no more of FL's parameters read than the page holds";
}

// One parameter of the armed track's plug-in reads NaN in FL Studio: the asked page and the
// knob turned beside it still reach the program, without that parameter.
TEST_F (ShippedFlScript, AParameterThatReadsNanLeavesTheRestOfItsMessage)
{
    auto described = parsed (R"({
        "tracks": [{"i": 3, "name": "Vocal", "arm": true, "slots": [{"s": 0, "n": "Odd EQ", "u": "Odd EQ", "nth": 0}]}],
        "params": {"3:0": [["Gain", 0.5, "0.0 dB"], ["Broken", "NaN", "?"]]},
        "steps": [{"take": 0}, {"take": 1}, {"idle": 1}, {"set": "3:0", "param": 0, "value": 0.75, "text": "6.0 dB"},
                  {"idle": 1}]})");
    auto ask = flAskMessage (3, "Odd EQ", 0, 0);
    ask.getDynamicObject()->setProperty ("r", state.runId);
    described.getDynamicObject()->setProperty ("program",
                                               juce::Array<juce::var> ({helloParts (state, "[]"), partsOf (ask)}));

    std::vector<LiveParamChange> moves;
    for (const auto& [kind, change] : runShippedFlScript (described, state))
        if (kind == flMoved)
            moves.push_back (change);

    ASSERT_TRUE (state.params.valid) << "the asked page came";
    ASSERT_EQ (state.params.rows.size(), 1u);
    EXPECT_EQ (state.params.rows[0].name, "Gain");
    EXPECT_EQ (state.params.next, -1);

    ASSERT_EQ (moves.size(), 1u) << "the turned knob told once; the NaN one never as moved";
    ASSERT_EQ (moves[0].devices.size(), 1u);
    ASSERT_EQ (moves[0].devices[0].rows.size(), 1u);
    EXPECT_EQ (moves[0].devices[0].rows[0].name, "Gain");
    EXPECT_DOUBLE_EQ (moves[0].devices[0].rows[0].value, 0.75);
}

// A big project with sixty muted tracks, each with its plug-ins, and the armed one: more than one
// message can carry. The armed track still reaches the program, with as many of the muted ones
// as fit.
TEST_F (ShippedFlScript, ManyMutedTracksDoNotKeepTheArmedOneFromBeingTold)
{
    juce::Array<juce::var> tracks;
    for (int i = 1; i <= 60; ++i)
    {
        juce::Array<juce::var> slots;
        for (int s = 0; s < 6; ++s)
        {
            auto* slot = new juce::DynamicObject();
            slot->setProperty ("s", s);
            slot->setProperty ("n", "Fruity Parametric EQ 2 #" + juce::String (s));
            slot->setProperty ("u", "Fruity Parametric EQ 2");
            slot->setProperty ("nth", 0);
            slots.add (juce::var (slot));
        }
        auto* track = new juce::DynamicObject();
        track->setProperty ("i", i);
        track->setProperty ("name", "Strings Section " + juce::String (i));
        track->setProperty ("mute", true);
        track->setProperty ("slots", slots);
        tracks.add (juce::var (track));
    }
    tracks.add (parsed (R"({"i": 61, "name": "Vocal", "arm": true})"));
    auto described = parsed (R"({"steps": [{"take": 0}]})");
    described.getDynamicObject()->setProperty ("tracks", tracks);
    described.getDynamicObject()->setProperty ("program", juce::Array<juce::var> ({helloParts (state, "[]")}));

    runShippedFlScript (described, state);

    const auto vocal =
        std::find_if (state.tracks.begin(), state.tracks.end(), [] (const FlTrack& t) { return t.index == 61; });
    ASSERT_NE (vocal, state.tracks.end()) << "a tracks message came, with the armed track";
    EXPECT_TRUE (vocal->armed);
    EXPECT_EQ (state.selected, 61);
    EXPECT_EQ (state.trackCount, 62);
    EXPECT_GT (state.tracks.size(), 10u) << "the muted tracks that fit are told too";
    EXPECT_LT (state.tracks.size(), 61u);
}

} // namespace quorlin::tolven
