/*
 * Checks the step-by-step guides for connecting a DAW to HALVERIN, as a control surface and as an
 * audio device. A guide is a list of steps, each with a sentence, a picture key and a flag that
 * pairs it with the next step; the tests compare the key sequence for the structure and the
 * sentences for the wording. The DAW's id picks the guide and the number of units decides which
 * extender words or steps it gets. The remaining tests cover check lines, notes and advice that go
 * with a DAW.
 */
#include "ui/sharedwords/SetUpGuides.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The menu arrow with its surrounding spaces, kept apart so that the expected sentences below stay
// readable.
const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x80\xba "));

// The keys of a guide in order, a "*" after each step that pairs with the next.
juce::String keysOf (const GuideSteps& steps)
{
    juce::StringArray keys;

    // The star makes pairing part of the compared text, so a lost or misplaced flag fails just
    // like a wrong key.
    for (const auto& step : steps)
        keys.add (step.pictureKey + (step.pairsWithNext ? "*" : ""));

    return keys.joinIntoString (" ");
}

const ControllerDaw& daw (const juce::String& id)
{
    const auto* row = findControllerDaw (id);
    EXPECT_NE (row, nullptr) << id;
    return *row;
}
} // namespace

TEST (SetUpGuides, EveryDawAndUnitCountGivesItsKeysAndPairs)
{
    struct Case
    {
        const char* id;
        int units;
        const char* keys;
    };

    // A second unit adds steps for some DAWs: "extender" for live, reaper and mackie, "extender*
    // placement" for studio-one and "order" for bitwig. The others keep the same keys at each
    // count tested. An unknown id gets the steps of "mackie" without the audio device one, so
    // "elsewhere" with 3 units still has a usable guide.
    const Case cases[] = {
        {"live", 1, "audio-device-open audio-device-system audio-device open-prefs* ports"},
        {"live", 2, "audio-device-open audio-device-system audio-device open-prefs* ports extender"},
        {"logic", 0, "open"},
        {"logic", 4, "open"},
        {"cubase", 1, "audio-device-open* audio-device install open"},
        {"cubase", 9, "audio-device-open* audio-device install open"},
        {"studio-one", 0, "audio-device-open* audio-device-tab audio-device devices add* choose ports"},
        {"studio-one", 1, "audio-device-open* audio-device-tab audio-device devices add* choose ports"},
        {"studio-one", 2,
         "audio-device-open* audio-device-tab audio-device devices add* choose ports extender* placement"},
        {"studio-one", 9,
         "audio-device-open* audio-device-tab audio-device devices add* choose ports extender* placement"},
        {"reaper", 1, "audio-device-open* audio-device-tab audio-device-system* audio-device open-prefs choose"},
        {"reaper", 3,
         "audio-device-open* audio-device-tab audio-device-system* audio-device open-prefs choose extender"},
        {"bitwig", 1, "audio-device-open* audio-device-system audio-device open-prefs choose"},
        {"bitwig", 2, "audio-device-open* audio-device-system audio-device open-prefs choose order"},
        {"bitwig", 4, "audio-device-open* audio-device-system audio-device open-prefs choose order"},
        {"fl-studio", 1,
         "audio-device-open* audio-device install open-midi* input enable* type port output* output-port"},
        {"fl-studio", 4,
         "audio-device-open* audio-device install open-midi* input enable* type port output* output-port"},
        {"pro-tools", 0, "audio-device-open* audio-device open"},
        {"pro-tools", 3, "audio-device-open* audio-device open"},
        {"mackie", 0, "audio-device open-prefs* ports"},
        {"mackie", 1, "audio-device open-prefs* ports"},
        {"mackie", 2, "audio-device open-prefs* ports extender"},
        {"mackie", 9, "audio-device open-prefs* ports extender"},
        {"elsewhere", 3, "open-prefs* ports extender"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (keysOf (controlSurfaceSteps (c.id, c.units)), c.keys) << c.id << " with " << c.units << " units";
}

TEST (SetUpGuides, UnitCountsOutsideOneToFourAreHeld)
{
    for (const char* id : {"logic", "studio-one", "reaper", "bitwig", "mackie", "pro-tools"})
    {
        // Sentences are compared here, not keys, because a key list can hide the count: logic has
        // the single key "open" for any number of units tested, while its sentence names them.
        const auto sentences = [id] (int n)
        {
            juce::StringArray s;
            for (const auto& step : controlSurfaceSteps (id, n))
                s.add (step.sentence);
            return s;
        };
        // Counts are held between 1 and 4, so 0 and -3 read as one unit and 9 reads as four.
        EXPECT_EQ (sentences (0), sentences (1)) << id;
        EXPECT_EQ (sentences (-3), sentences (1)) << id;
        EXPECT_EQ (sentences (9), sentences (4)) << id;
    }

    EXPECT_EQ (keysOf (proToolsPeripheralSteps (0)), keysOf (proToolsPeripheralSteps (1)));
    EXPECT_EQ (controllerUnitNames (0), juce::StringArray ("HALVERIN"));
    EXPECT_EQ (controllerUnitNames (9), juce::StringArray ({"HALVERIN", "HALVERIN 2", "HALVERIN 3", "HALVERIN 4"}));
    // This function takes an index from zero, not a count: 2 is the third unit, "HALVERIN 3", and
    // -1 is held at the first.
    EXPECT_EQ (controllerUnitName (-1), "HALVERIN");
    EXPECT_EQ (controllerUnitName (2), "HALVERIN 3");
}

TEST (SetUpGuides, UnitNamesReadAsSentences)
{
    struct Case
    {
        int n;
        const char* names;
        const char* each;
    };

    // The argument is the total number of units, but the first is left out of the text, so 3 names
    // units 2 and 3. The words "each of" appear only when at least two names follow.
    const Case cases[] = {
        {0, "", ""},
        {1, "", ""},
        {2, "HALVERIN 2", "HALVERIN 2"},
        {3, "HALVERIN 2 and HALVERIN 3", "each of HALVERIN 2 and HALVERIN 3"},
        {4, "HALVERIN 2, HALVERIN 3 and HALVERIN 4", "each of HALVERIN 2, HALVERIN 3 and HALVERIN 4"}};

    for (const auto& c : cases)
    {
        EXPECT_EQ (unitNamesText (c.n), c.names) << c.n;
        EXPECT_EQ (eachOfUnitsText (c.n), c.each) << c.n;
    }
}

TEST (SetUpGuides, SentencesThatDependOnTheUnits)
{
    // The same step has three forms: several extenders in the plural, one as "an extender", and
    // none with that part of the sentence left out. A change to the wording has to keep all three
    // grammatical.
    EXPECT_EQ (controlSurfaceSteps ("logic", 3)[0].sentence,
               "Open Logic Pro, or restart it if it's open. It adds HALVERIN by itself as a Mackie Control, with "
               "HALVERIN 2 and HALVERIN 3 beside it as extenders. If it doesn't, see More help.");
    EXPECT_EQ (controlSurfaceSteps ("logic", 2)[0].sentence,
               "Open Logic Pro, or restart it if it's open. It adds HALVERIN by itself as a Mackie Control, with "
               "HALVERIN 2 beside it as an extender. If it doesn't, see More help.");
    EXPECT_EQ (controlSurfaceSteps ("logic", 1)[0].sentence,
               "Open Logic Pro, or restart it if it's open. It adds HALVERIN by itself as a Mackie Control. If it "
               "doesn't, see More help.");

    const auto bitwig = controlSurfaceSteps ("bitwig", 2);
    // Index 4 is the "choose" step, after three audio device steps and "open-prefs"; the "order"
    // step follows it. The extender count is one less than the units, so 3 units ask for "2
    // Extenders".
    EXPECT_EQ (bitwig[4].sentence, "Choose Mackie, then Mackie Control + 1 Extender. Set the first input and output to "
                                   "HALVERIN, the next to HALVERIN 2.");
    EXPECT_EQ (controlSurfaceSteps ("bitwig", 3)[4].sentence,
               "Choose Mackie, then Mackie Control + 2 Extenders. Set the first input and output to HALVERIN, the next "
               "to HALVERIN 2 and HALVERIN 3.");

    // Each extender's offset is eight times its place after the first unit: 8 for the second, 16
    // for the third and 24 for the fourth.
    EXPECT_EQ (controlSurfaceSteps ("reaper", 4).back().sentence,
               "Add a Mackie Control Extender for HALVERIN 2 with Surface offset 8, HALVERIN 3 with Surface offset 16 "
               "and HALVERIN 4 with Surface offset 24.");
    EXPECT_EQ (controlSurfaceSteps ("reaper", 2).back().sentence,
               "Add a Mackie Control Extender for HALVERIN 2 with Surface offset 8.");
    // Index 7 is the "extender" step. It isn't the last one, because "placement" comes after it,
    // so back() would read the wrong sentence.
    EXPECT_EQ (controlSurfaceSteps ("studio-one", 3)[7].sentence,
               "Add a Control Extender the same way for each of HALVERIN 2 and HALVERIN 3.");
    EXPECT_EQ (controlSurfaceSteps ("mackie", 2).back().sentence,
               "For more than eight tracks, add an extender unit for HALVERIN 2.");

    // One extra unit speaks of the next row, more of them speak of rows and add that the order
    // matters.
    EXPECT_EQ (proToolsPeripheralSteps (2).back().sentence, "Set up the next row the same way for HALVERIN 2.");
    EXPECT_EQ (proToolsPeripheralSteps (4).back().sentence,
               "Set up the next rows the same way for HALVERIN 2, HALVERIN 3 and HALVERIN 4, one row each, in that "
               "order.");
    // With one unit the list ends at "channels", since there is no further row to set up.
    EXPECT_EQ (keysOf (proToolsPeripheralSteps (1)), "peripherals* midi-controllers type* ports channels");
}

TEST (SetUpGuides, AudioDeviceStepsAndTheirText)
{
    // Logic has no audio device steps, so its guide starts straight at "open" and the joined text
    // further down is empty.
    EXPECT_TRUE (audioDeviceSteps ("logic").empty());
    EXPECT_EQ (controlSurfaceSteps ("logic", 1)[0].pictureKey, stepKeys::open);
    EXPECT_EQ (keysOf (audioDeviceSteps ("mackie")), "audio-device");
    EXPECT_EQ (audioDeviceStepsText ("logic"), "");
    // The four audio steps are joined into one paragraph, in guide order and with a space between
    // sentences.
    EXPECT_EQ (audioDeviceStepsText ("reaper"),
               "In REAPER, open Options" + arrow +
                   "Preferences. On the left, under Audio, click Device. Set Audio system "
                   "to ASIO. Set ASIO Driver to HALVERIN and click OK.");
    EXPECT_EQ (audioDeviceSteps ("live")[0].sentence, "In Live, press Ctrl+, to open its settings (Options" + arrow +
                                                          "Settings), then click Audio on the left.");
    // The test for audio keys has to cover the whole group, not just "audio-device", and leave the
    // control surface keys out.
    EXPECT_TRUE (isAudioDeviceKey (stepKeys::audioDeviceTab));
    EXPECT_FALSE (isAudioDeviceKey (stepKeys::open));
}

TEST (SetUpGuides, CheckLinesAndNotes)
{
    // No lines is a normal answer: these two DAWs have nothing extra to check.
    EXPECT_TRUE (controlSurfaceCheckText (daw ("bitwig"), 2).isEmpty());
    EXPECT_TRUE (controlSurfaceCheckText (daw ("mackie"), 2).isEmpty());
    EXPECT_EQ (controlSurfaceCheckText (daw ("reaper"), 1),
               juce::StringArray ("REAPER sends the first six characters of a track's name."));
    EXPECT_EQ (controlSurfaceCheckText (daw ("studio-one"), 1)[0],
               "If HALVERIN isn't in Studio Pro's list, quit Studio Pro, check that HALVERIN is open, then open Studio "
               "Pro again. Studio Pro only lists HALVERIN while HALVERIN is open.");

    const auto proTools = controlSurfaceCheckText (daw ("pro-tools"), 2);
    ASSERT_EQ (proTools.size(), 8);
    EXPECT_EQ (proTools[0], proToolsOlderText());
    EXPECT_EQ (proTools[1],
               "1. In Pro Tools, open the peripherals window from the Setup menu (Setup" + arrow + "Peripherals).");
    EXPECT_EQ (proTools[6], "6. Set up the next row the same way for HALVERIN 2.");
    EXPECT_TRUE (proTools[7].startsWith ("As a HUI controller"));

    const auto cubase = controlSurfaceCheckText (daw ("cubase"), 1);
    // Asserted before the second line is read, because a shorter list would have no such entry.
    ASSERT_EQ (cubase.size(), 2);
    EXPECT_TRUE (cubase[1].contains ("choose Edit" + arrow +
                                     juce::String (juce::CharPointer_UTF8 ("Settings\xe2\x80\xa6")) +
                                     ", then External Devices" + arrow + "Devices."));

    EXPECT_EQ (controllerKindWords (daw ("pro-tools")), "a HUI controller");
    EXPECT_EQ (controllerKindWords (daw ("logic")), "a Mackie Control");
    // The flag decides for the same DAW whether the note appears: true gives an empty text and
    // false gives the advice. Cubase has no note even with false.
    EXPECT_EQ (dawUseNotes ("fl-studio", true), "");
    EXPECT_EQ (dawUseNotes ("fl-studio", false), "On the mixer track you sing on, set Monitor external input to Off in "
                                                 "the track's properties, or you hear yourself twice.");
    EXPECT_EQ (dawUseNotes ("cubase", false), "");
    // Muting is advised here together with a note that a muted track still records, so that a
    // reader isn't afraid of losing the take. DAWs without such advice return an empty text from
    // either function.
    EXPECT_EQ (hearTwiceAdvice (daw ("pro-tools")), "mute the track while you record with HALVERIN");
    EXPECT_EQ (hearTwiceAdvice (daw ("reaper")), "");
    EXPECT_EQ (mutedStillRecordsNote (daw ("pro-tools")), "Pro Tools still records a muted track.");
    EXPECT_EQ (mutedStillRecordsNote (daw ("logic")), "");
    // A guide with a single step gives its sentence as it stands, without the "1." that the
    // numbered lines above carry.
    EXPECT_EQ (controlSurfaceStepLines (daw ("logic"), 1),
               juce::StringArray (controlSurfaceSteps ("logic", 1)[0].sentence));
}
