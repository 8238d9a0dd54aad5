/*
 * Checks the small helpers beneath the set-up walk: default step values, counters, picture and
 * video lookups, MIDI port sentences, the script state and the wording of channels and delays.
 * They are called directly with literal values, apart from the port sentences, which read a
 * TolvenWindowFacts. Expected keys and sentences are spelled out in full, so a change to a table
 * or a text shows up here.
 */
#include "ui/windowtexts/SetUpWords.h"

#include "links/controller/ControllerPorts.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

TEST (SetUpStep, ANewStepIsEmpty)
{
    // The default id is a real one, LiveScript, so code that builds a step has to set the id or
    // its step passes for the script's.
    const SetUpStep step;
    EXPECT_EQ (step.id, SetUpStep::Id::LiveScript);
    EXPECT_FALSE (step.done || step.failed || step.primary || step.buttonShowsPicture);
    EXPECT_EQ (step.number, 0);
    EXPECT_TRUE (step.title.isEmpty() && step.text.isEmpty() && step.button.isEmpty() && step.key.isEmpty());
    EXPECT_TRUE (step.details.empty());
}

TEST (SetUpWords, CountersPicturesAndVideos)
{
    // The index counts from zero and the total from one.
    EXPECT_EQ (stepCounterText (0, 5), "Step 1 of 5");
    EXPECT_EQ (stepCounterText (4, 5), "Step 5 of 5");

    // The key doesn't always begin with the DAW's id: "fl-studio" is shortened to "fl".
    EXPECT_EQ (stepVideoKey ("fl-studio", "audio-device", true), "fl-audio-device-win");
    EXPECT_TRUE (hasStepPicture ("fl-audio-device-win"));
    EXPECT_EQ (stepVideoKey ("live", "control-surface", false), "live-control-surface-mac");
    EXPECT_TRUE (hasStepPicture ("live-control-surface-mac"));
    EXPECT_FALSE (hasStepPicture ("live-audio-device-mac"));
    // Keys are compared with their case, so a capital L finds nothing.
    EXPECT_FALSE (hasStepPicture ("Live-control-surface-mac"));
    // The count and both ends are pinned, so adding a key means changing 38, and a new last key
    // the index 37 as well.
    EXPECT_EQ (stepPictureKeys().size(), 38);
    EXPECT_EQ (stepPictureKeys()[0], "live-control-surface-mac");
    EXPECT_EQ (stepPictureKeys()[37], "bitwig-choose-win");

    const auto mac = stepVideo ("fl-studio", false);
    // Reading through an empty optional is undefined, so the test stops before the lines that use
    // mac.
    ASSERT_TRUE (mac.has_value());
    EXPECT_EQ (mac->name, "fl-studio-mac");
    EXPECT_EQ (mac->seconds, 42);
    EXPECT_EQ (stepVideo ("fl-studio", true)->seconds, 50);
    EXPECT_FALSE (stepVideo ("reaper", true).has_value());

    EXPECT_EQ (videoErrorText (0), "");
    EXPECT_EQ (videoErrorText (4), "");
    EXPECT_TRUE (videoErrorText (3).startsWith ("The video didn't open: no program on this computer opens MP4"));
}

TEST (SetUpWords, MidiPortSentencesCompareWithThePortTexts)
{
    TolvenWindowFacts facts;
    facts.dawName = "Cubase";

    // midiPortsText tells the problems apart by their whole text, so the facts are filled from the
    // same functions that supply it.
    facts.midiPortsProblem = midiServicesMissingText();
    EXPECT_EQ (midiPortsText (facts),
               "HALVERIN's MIDI ports need Windows MIDI Services, and this PC doesn't have it, so Cubase can't find "
               "HALVERIN. Windows 11 gets it from Microsoft through Windows Update (see aka.ms/midi). Update Windows, "
               "then install HALVERIN again.");

    facts.midiPortsProblem = ownPortsMissingText();
    EXPECT_EQ (midiPortsText (facts),
               "HALVERIN's MIDI ports aren't set up on this PC, so Cubase can't find it. Install HALVERIN again.");

    // An empty or unknown problem falls through to the general sentence.
    for (const auto* other : {"", "something else"})
    {
        facts.midiPortsProblem = other;
        EXPECT_EQ (midiPortsText (facts),
                   "HALVERIN couldn't make its MIDI ports, so Cubase can't find it. Quit HALVERIN and open it again.");
    }
}

TEST (SetUpWords, LiveScriptState)
{
    struct Case
    {
        bool installed, current;
        int linkState;
        bool newer;
        int state;
    };

    // Link states 2 and 5 give 5 whatever the script flags in their rows say. Otherwise the script
    // decides: absent 0, outdated 1, newer 2, and current 3, or 4 when the link state is 3.
    const Case cases[] = {
        {false, false, 1, false, 0}, {true, false, 1, false, 1}, {true, false, 1, true, 2},
        {true, false, 2, true, 5},   {true, true, 1, false, 3},  {true, true, 3, false, 4},
        {false, false, 5, false, 5}, {true, true, 0, false, 3},  {true, false, 3, false, 1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (liveScriptState (c.installed, c.current, c.linkState, c.newer), c.state)
            << c.installed << c.current << c.linkState << c.newer;
}

TEST (SetUpWords, ChannelAndDelayWords)
{
    EXPECT_EQ (inputWords (0, false), "Input 1");
    EXPECT_EQ (inputWords (2, true), "Inputs 3 + 4");
    // The flag works the other way round from inputWords: true gives a single output, false a
    // pair. The single output reads 1 although 4 is passed.
    EXPECT_EQ (outputWords (4, true), "Output 1");
    EXPECT_EQ (outputWords (0, false), "Outputs 1 + 2");

    // One decimal up to 99.94; from 99.95 on whole numbers, with halves going to the even one, so
    // 150.5 gives 150 and 151.5 gives 152. Zero and less are a bare "0".
    const std::pair<double, const char*> delays[] = {
        {0.0, "0"},      {-3.0, "0"},    {4.0, "4.0"},   {4.3, "4.3"},   {12.46, "12.5"},
        {99.94, "99.9"}, {99.95, "100"}, {150.5, "150"}, {151.5, "152"}, {142.2, "142"},
    };

    for (const auto& [ms, text] : delays)
        EXPECT_EQ (msNumberText (ms), text) << ms;
}
