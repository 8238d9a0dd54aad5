/*
 * Pins the state number, word and sentence that deviceLoadWords gives for a device after a load.
 * Two helpers build a device and a result with few fields set, and the tests switch on further
 * facts where a case needs them. The large table passes no DAW, the flag test reads the extra
 * fields returned beside the words, and the last test runs four results through a list of DAWs.
 * Both tables compare sentences whole, so a new wording in deviceLoadWords has to be entered here
 * too.
 */
#include "ui/sharedwords/DeviceLoadWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

namespace
{
// Kind 0, the default, is the one the expected sentences call a VST3 plug-in; the same sentence
// with kind 7 says CLAP. The tag matters for kind 3, where it picks the DAW that is named.
LoadWordsDevice device (const juce::String& name, int kind = 0, const juce::String& tag = {})
{
    LoadWordsDevice d;
    d.name = name;
    d.kind = kind;
    d.kindTag = tag;
    return d;
}

// Sets the outcome alone and leaves the other fields at the defaults of LoadWordsResult, so a test
// adds just the fact it is about.
LoadWordsResult result (int outcome)
{
    LoadWordsResult r;
    r.outcome = outcome;
    return r;
}

// Device and result are held by value, so a row keeps its own copy of a local such as moved. The
// sentence is a juce::String so that a row can write {} for an empty text; a const char* would
// become null there.
struct Case
{
    const char* name;
    LoadWordsDevice device;
    LoadWordsResult result;
    // Not the outcome repeated: outcome 8 is expected as state 6, outcome 7 as state 4, and
    // outcome 4 as state 4 or 5 depending on the device.
    int state;
    const char* word;
    juce::String sentence;
};
} // namespace

TEST (DeviceLoadWordsTest, WordsByOutcome)
{
    // The count is only reported together with a finished reload check. It also picks the grammar:
    // 1 reads "One control of Comp", 3 reads "3 controls of Comp".
    auto moved = result (1);
    moved.reloadChecked = true;
    moved.parametersMovedByReload = 1;
    auto movedThree = moved;
    movedThree.parametersMovedByReload = 3;
    // Same outcome as moved, but reloadChecked is left alone, and the sentence then says that the
    // settings couldn't be checked.
    auto unchecked = result (1);
    auto fresh = result (1);
    fresh.readBackIsFreshState = true;
    // Two of two live parameters agreeing outweigh the fresh-state flag: the state drops from 1 to
    // 0, the word becomes Loaded and the sentence goes away.
    auto freshMatching = fresh;
    freshMatching.liveParametersCompared = 2;
    freshMatching.liveParametersMatching = 2;
    // A finished reload check with no moved controls set isn't enough for Loaded. The smaller
    // read-back still gives state 1 and the same sentence as a fresh state.
    auto smaller = result (1);
    smaller.readBackSmaller = true;
    smaller.reloadChecked = true;
    // Outcome 8 alone reads as installed but not opened. The trouble text leaves the state at 6
    // and changes the sentence to one about the licence.
    auto licence = result (8);
    licence.trouble = "licence";
    auto auv3 = result (8);
    // This text doesn't reach the user as it stands: the row expects a shorter sentence of its own
    // about AUv3.
    auv3.detail = "An Audio Unit of version 3. It runs in a process of its own, and HALVERIN doesn't load those yet.";
    // The format found instead is named in the sentence, but the state stays 3, because the device
    // still plays nothing.
    auto otherFormat = result (3);
    otherFormat.otherFormatInstalled = "AU";
    // Playing as another format counts as a full load, state 0 and Loaded, yet unlike the plain
    // verified row it carries a sentence that explains the swap.
    auto playedAs = result (0);
    playedAs.playedAsOtherFormat = "CLAP";
    // One chain is left out of the text, which says just "A rack."; with 3 the sentence reads "A
    // rack with 3 chains."
    auto rack1 = device ("Rack", 5);
    rack1.chainCount = 1;
    auto rack3 = rack1;
    rack3.chainCount = 3;
    auto noClass = device ("Echo");
    noClass.classIdMissing = true;
    // Shares outcome 7 with the plain left-out row. This flag alone switches the sentence to the
    // one about the maker's own plug-in.
    auto makers = device ("Quorlin Link");
    makers.makersPlugIn = true;

    // Outcome 4 splits by device: kind 5 gives state 5 and Rack, kinds 2 and 3 give state 4 and
    // Skipped. Within kind 3 the tag decides whose device it is, so BitwigDevice names Bitwig
    // Studio and LogicPlugin names Logic Pro. The last row holds the fallback: an unknown outcome
    // such as 42 gets state 4 and no sentence, not a guess.
    const std::vector<Case> cases{
        {"verified", device ("Comp"), result (0), 0, "Loaded", {}},
        {"one control moved", device ("Comp"), moved, 1, "Loaded with differences",
         "One control of Comp moved when its settings were loaded a second time. Open it and compare it with the one "
         "in Live."},
        {"three moved", device ("Comp"), movedThree, 1, "Loaded with differences",
         "3 controls of Comp moved when its settings were loaded a second time. Open it and compare it with the one in "
         "Live."},
        {"not checked", device ("Comp"), unchecked, 1, "Loaded with differences",
         "HALVERIN couldn't check the settings of Comp. Open it and compare it with the one in Live."},
        {"fresh state", device ("Comp"), fresh, 1, "Loaded with differences",
         "Comp may be at its default settings. Open it and compare it with the one in Live."},
        {"fresh state, live values match", device ("Comp"), freshMatching, 0, "Loaded", {}},
        {"smaller read-back", device ("Comp"), smaller, 1, "Loaded with differences",
         "Comp may be at its default settings. Open it and compare it with the one in Live."},
        {"refused", device ("Comp"), result (2), 2, "Default settings",
         "Comp didn't take its settings from the Set, so it starts switched off. Open it and set it by hand, or leave "
         "it off."},
        {"no name at all", device (""), result (8), 6, "Not loaded",
         "This plug-in is installed, but it didn't open in HALVERIN."},
        {"licence", device ("Synth"), licence, 6, "Not loaded",
         "Synth is waiting for its licence, so it didn't open in HALVERIN. Authorize it, then load the track again."},
        {"AUv3", device ("Synth", 1), auv3, 6, "Not loaded",
         "Synth is an Audio Unit of the newer kind (AUv3). HALVERIN can't load those yet."},
        {"not installed", device ("Echo"), result (3), 3, "Not installed",
         "Echo isn't installed on this PC as a VST3 plug-in."},
        {"not installed, CLAP", device ("Echo", 7), result (3), 3, "Not installed",
         "Echo isn't installed on this PC as a CLAP plug-in."},
        {"another format installed", device ("Echo"), otherFormat, 3, "Not installed",
         "Echo isn't installed on this PC as a VST3 plug-in. Its AU is, but HALVERIN can't tell that it keeps the same "
         "settings, so it plays nothing here. Install its VST3 to hear it."},
        {"no class id", noClass, result (3), 3, "Not installed",
         "Echo isn't installed here as a VST3 plug-in. So it plays nothing in HALVERIN. Install its VST3 version to "
         "hear it here."},
        {"rack of one", rack1, result (4), 5, "Rack", "A rack. Its devices are the rows below."},
        {"rack of three", rack3, result (4), 5, "Rack", "A rack with 3 chains. Its devices are the rows below."},
        {"Live device", device ("Reverb", 3, "Reverb"), result (4), 4, "Skipped",
         "Reverb is one of Live's own devices. Those only run in Live."},
        {"Bitwig device", device ("Delay+", 3, "BitwigDevice"), result (4), 4, "Skipped",
         "Delay+ is one of Bitwig Studio's own devices. Those only run in Bitwig Studio."},
        {"Logic plug-in", device ("ChromaVerb", 3, "LogicPlugin"), result (4), 4, "Skipped",
         "ChromaVerb is one of Logic Pro's own effects, which only run in Logic Pro, and HALVERIN has no effect in its "
         "place yet. So it plays nothing here."},
        {"VST2", device ("Old", 2), result (4), 4, "Skipped",
         "Old is a VST2 plug-in, and HALVERIN can't play those. If it also comes as VST3 or CLAP, install that, and "
         "HALVERIN plays it."},
        {"the maker's own", makers, result (7), 4, "Skipped",
         "The KOSP Link is Quorlin's own plug-in. It is never copied."},
        {"left out", device ("Comp"), result (7), 4, "Skipped", "HALVERIN left Comp out."},
        {"no state", device ("Comp"), result (6), 4, "Skipped", "The Set holds no settings for Comp."},
        {"plays as another format", device ("Comp"), playedAs, 0, "Loaded",
         "Comp plays as its CLAP here, because its VST3 isn't installed on this PC. Its maker keeps the same settings "
         "in both."},
        {"an outcome beyond the list", device ("Comp"), result (42), 4, "", {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // With no DAW given, the sentences speak of Live and its Set. The false keeps AU out of
        // the formats suggested for a VST2 plug-in.
        const auto words = deviceLoadWords (c.device, c.result, {}, false);
        EXPECT_EQ (words.state, c.state);
        EXPECT_EQ (words.word, c.word);
        EXPECT_EQ (words.sentence, c.sentence);
    }
}

// The result carries more than display text: reason, startsOff and playsAs hand on the facts
// behind the sentence. The licence reason is expected with outcome 10 too, not only with the 8
// used in the table.
TEST (DeviceLoadWordsTest, TheFlagsTravelWithTheWords)
{
    auto licence = result (10);
    licence.trouble = "licence";
    EXPECT_EQ (deviceLoadWords (device ("Synth"), licence, {}, false).reason, "licence");
    EXPECT_TRUE (deviceLoadWords (device ("Comp"), result (2), {}, false).startsOff);

    auto playedAs = result (0);
    playedAs.playedAsOtherFormat = "CLAP";
    EXPECT_EQ (deviceLoadWords (device ("Comp"), playedAs, {}, false).playsAs, "CLAP");

    // Where Audio Units are hosted they are offered too.
    EXPECT_TRUE (deviceLoadWords (device ("Old", 2), result (4), {}, true).sentence.contains ("VST3, AU or CLAP"));
}

// Each DAW's chain reads in that DAW's words: its name and its word for the saved file.
TEST (DeviceLoadWordsTest, EachDawGetsItsOwnWords)
{
    auto moved = result (1);
    moved.reloadChecked = true;
    moved.parametersMovedByReload = 1;

    // Hides the Case of the unnamed namespace within this test. The DAW's name ends the
    // moved-controls sentence and the place fills the other three, so Studio One must give "in
    // Studio One." and "from the song".
    struct Case
    {
        const char* daw;
        const char* named;
        const char* place;
    };
    const Case cases[] = {
        {"", "Live", "Set"},
        {"Live", "Live", "Set"},
        {"REAPER", "REAPER", "project"},
        {"Bitwig Studio", "Bitwig Studio", "project"},
        {"Studio One", "Studio One", "song"},
        {"Studio Pro", "Studio Pro", "song"},
        {"Cubase", "Cubase", "project"},
        {"Logic Pro", "Logic Pro", "project"},
        {"FL Studio", "FL Studio", "project"},
        {"Pro Tools", "Pro Tools", "project"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.daw);
        // Made into juce::String first, since a string literal plus a const char* doesn't compile.
        const juce::String named (c.named), place (c.place);
        EXPECT_EQ (deviceLoadWords (device ("Comp"), moved, c.daw, false).sentence,
                   "One control of Comp moved when its settings were loaded a second time. Open it and compare it "
                   "with the one in " +
                       named + ".");
        EXPECT_EQ (deviceLoadWords (device ("Comp"), result (2), c.daw, false).sentence,
                   "Comp didn't take its settings from the " + place +
                       ", so it starts switched off. Open it and set it by hand, or leave it off.");
        EXPECT_EQ (deviceLoadWords (device ("Comp"), result (5), c.daw, false).sentence,
                   "Quorlin couldn't read the settings of Comp from the " + place + ".");
        EXPECT_EQ (deviceLoadWords (device ("Comp"), result (6), c.daw, false).sentence,
                   "The " + place + " holds no settings for Comp.");
    }
}
