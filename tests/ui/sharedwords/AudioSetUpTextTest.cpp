/*
 * Holds the sentences and menu texts of the audio set-up to their exact wording, and the numbers
 * in them to their rounding and limits. The functions under test take plain values or small
 * structs and return text, choices or counts, so the tests need no audio device and no project
 * file. Most of the cases sit at a border: where minutes turn into hours, a delay becomes worth a
 * mention, a rate is unusable, or two tracks share a name.
 */
#include "ui/sharedwords/AudioSetUpText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
// Packs a choice into one text, such as "Inputs 1 + 2 (stereo)@0s" for a stereo pair that starts
// at channel 0, so a whole menu is compared at once, order included.
juce::StringArray channelTexts (const std::vector<ChannelChoice>& choices)
{
    juce::StringArray texts;
    for (const auto& c : choices)
        texts.add (c.text + "@" + juce::String (c.first) + (c.stereo ? "s" : "m"));
    return texts;
}

// A playing interface with latencies picked for easy sums: at 48 kHz, 96 samples are 2.0 ms and
// 144 are 3.0 ms.
MonitorStatus running (double rate)
{
    MonitorStatus status;
    status.playing = true;
    status.sampleRate = rate;
    status.buffer = 128;
    status.inputLatency = 96;
    status.outputLatency = 144;
    return status;
}
} // namespace

TEST (AudioSetUpText, ThePlugInsAgeReadsInMinutesHoursOrDays)
{
    // A fixed moment, so the ages don't depend on when the test runs. JUCE counts months from 0,
    // so 11 is December.
    const auto now = juce::Time (2026, 11, 27, 23, 0);

    struct Case
    {
        juce::int64 minutes;
        const char* age; // empty: nothing to say
    };
    // Below 3 minutes, or with a save time in the future (-30), there is nothing to say. Minutes
    // run up to 119, hours from 120 to 2879 and days from 2880, rounded down: 150 minutes are "2
    // hours" and 2879 are "47 hours". As each unit begins at two, no singular form is needed.
    const Case cases[] = {
        {-30, ""},
        {0, ""},
        {2, ""},
        {3, "3 minutes"},
        {90, "90 minutes"},
        {119, "119 minutes"},
        {120, "2 hours"},
        {150, "2 hours"},
        {2879, "47 hours"},
        {2880, "2 days"},
        {3000, "2 days"},
    };

    for (const auto& c : cases)
    {
        const auto saved = now - juce::RelativeTime::minutes ((double)c.minutes);
        // The same moment told for two DAWs, as the words for the project and for where to save it
        // come from the last two arguments.
        const auto live = pluginsSourceText (true, true, "Song.als", saved, now, "Live", "Set");
        const auto reaper = pluginsSourceText (true, true, "Song.rpp", saved, now, "REAPER", "project");

        if (juce::String (c.age).isEmpty())
        {
            EXPECT_EQ (live, "") << c.minutes;
            EXPECT_EQ (reaper, "") << c.minutes;
            continue;
        }

        EXPECT_EQ (live, "Song.als was last saved " + juce::String (c.age) +
                             " ago. HALVERIN copies the plug-ins as they were then. Save the Set in Live to copy them "
                             "as they are now.")
            << c.minutes;
        EXPECT_EQ (reaper, "Song.rpp was last saved " + juce::String (c.age) +
                               " ago. HALVERIN copies the plug-ins as they were then. Save the project in REAPER to "
                               "copy them as they are now.")
            << c.minutes;
    }

    // With the first flag false no file is chosen yet. An empty DAW name and project word fall
    // back to "your DAW" and "project", so the sentence stays whole.
    EXPECT_EQ (pluginsSourceText (false, false, {}, {}, now, "Live", "Set"),
               "Choose the Live Set. If it has never been saved, save it in Live first.");
    EXPECT_EQ (pluginsSourceText (false, false, {}, {}, now, "Studio One", "song"),
               "Choose the song. If it has never been saved, save it in Studio One first.");
    EXPECT_EQ (pluginsSourceText (false, false, {}, {}, now, "", ""),
               "Choose the project. If it has never been saved, save it in your DAW first.");
    // First flag true, second false: a file was chosen but can't be found, so its name is given
    // and a new choice asked for.
    EXPECT_EQ (pluginsSourceText (true, false, "Song.als", {}, now, "Live", "Set"),
               "Song.als isn't there any more. Choose the Live Set again.");

    EXPECT_EQ (pluginsReadHint (true, "Live", "Set"),
               "HALVERIN reads the plug-ins and their settings from the Live Set as it was last saved.");
    EXPECT_EQ (pluginsReadHint (false, "", ""),
               "HALVERIN copies the plug-ins of the track you arm from your project, with their settings. "
               "Picking a file and a track by hand here works with Live Sets only.");
    EXPECT_EQ (pluginsReadHint (false, "Cubase", "project"),
               "HALVERIN copies the plug-ins of the track you arm from your Cubase project, with their settings. "
               "Picking a file and a track by hand here works with Live Sets only.");
}

TEST (AudioSetUpText, ChannelMenusOfferMonoChoicesAndWholePairs)
{
    // Single channels come first, then the whole pairs. A third input has no partner and is
    // offered in mono alone. The texts count from 1, the first channel from 0.
    EXPECT_EQ (channelTexts (inputChoices ({"Input 1", "Input 2", "Input 3"})),
               juce::StringArray ({"Input 1@0m", "Input 2@1m", "Input 3@2m", "Inputs 1 + 2 (stereo)@0s"}));
    // A name that tells more than the number is kept in brackets; with one input there is no pair
    // to offer.
    EXPECT_EQ (channelTexts (inputChoices ({"Mic"})), juce::StringArray ({"Input 1 (Mic)@0m"}));
    EXPECT_TRUE (inputChoices ({}).empty());
    EXPECT_EQ (channelTexts (inputChoices ({"", "", "", ""})).joinIntoString ("|"),
               "Input 1@0m|Input 2@1m|Input 3@2m|Input 4@3m|Inputs 1 + 2 (stereo)@0s|Inputs 3 + 4 (stereo)@2s");

    // Outputs are offered in pairs, so the third of three is dropped. One output or a negative
    // count gives an empty menu.
    EXPECT_EQ (channelTexts (outputPairChoices (3)), juce::StringArray ({"Outputs 1 + 2@0s"}));
    EXPECT_EQ (channelTexts (outputPairChoices (4)), juce::StringArray ({"Outputs 1 + 2@0s", "Outputs 3 + 4@2s"}));
    EXPECT_TRUE (outputPairChoices (1).empty());
    EXPECT_TRUE (outputPairChoices (-2).empty());

    struct Case
    {
        const char* name;
        int index;
        const char* shown;
    };
    // A name is dropped when it says no more than the channel's own number: case and outer spaces
    // don't matter, and an empty name counts as well. It stays in brackets when the number is
    // another channel's ("Input 1" at index 1 gives "2 (Input 1)"), when no space parts word and
    // number, or when the word is a different one.
    const Case cases[] = {
        {"Input 1", 0, "1"},
        {" in 1 ", 0, "1"},
        {"CH 3", 2, "3"},
        {"Output 2", 1, "2"},
        {"1", 0, "1"},
        {"", 4, "5"},
        {"Mic 1", 0, "1 (Mic 1)"},
        {"Input 11", 0, "1 (Input 11)"},
        {"Input 1", 1, "2 (Input 1)"},
        {"Input1", 0, "1 (Input1)"},
        {"Line In 1", 0, "1 (Line In 1)"},
    };

    for (const auto& c : cases)
    {
        // Blank names fill the places before the tested one, so that it stands at its index.
        juce::StringArray names;
        for (int i = 0; i <= c.index; ++i)
            names.add (i == c.index ? c.name : "");
        EXPECT_EQ (channelChoiceName (names, c.index), c.shown) << c.name;
    }
}

TEST (AudioSetUpText, TheInterfaceLinesAndWhatAPlugInAdds)
{
    // 144 samples at 48 kHz are exactly 3 ms, which is not more than 3.
    EXPECT_EQ (latencyAddedText ("Comp", 144, 48000.0), "");
    // 145 / 48 is about 3.02 ms, which is over the limit though it reads "3.0 ms": the limit is
    // tested before rounding.
    EXPECT_EQ (latencyAddedText ("Comp", 145, 48000.0),
               "Comp adds 3.0 ms of its own, so you hear yourself late. Bypass it while you record.");
    // A rate of zero or NaN gives no time to speak of, so the text is empty even for 4800 samples.
    EXPECT_EQ (latencyAddedText ("Comp", 4800, 0.0), "");
    EXPECT_EQ (latencyAddedText ("Comp", 4800, std::numeric_limits<double>::quiet_NaN()), "");

    EXPECT_EQ (bufferLineText (MonitorStatus{}), "");
    EXPECT_EQ (bufferLineText (running (48000.0)),
               "48 kHz, 128 samples per buffer, in 2.0 ms, out 3.0 ms. As the interface reports it, not measured.");
    // At 44.1 kHz the same 96 and 144 samples come to 2.18 and 3.27 ms, shown as 2.2 and 3.3.
    EXPECT_EQ (bufferLineText (running (44100.0)),
               "44.1 kHz, 128 samples per buffer, in 2.2 ms, out 3.3 ms. As the interface reports it, not measured.");
    // A rate a fraction off, as an interface may report it, must still read as a whole number of
    // kHz.
    EXPECT_EQ (bufferLineText (running (48000.3)).upToFirstOccurrenceOf (",", false, false), "48 kHz");
    // An unusable rate turns the rate and both times into 0, while the buffer size, which needs no
    // rate, is kept.
    EXPECT_EQ (bufferLineText (running (std::numeric_limits<double>::quiet_NaN())),
               "0 kHz, 128 samples per buffer, in 0 ms, out 0 ms. As the interface reports it, not measured.");
    auto one = running (48000.0);
    one.buffer = 1;
    EXPECT_TRUE (bufferLineText (one).contains (", 1 sample per buffer"));

    EXPECT_EQ (delayFromPluginsText (MonitorStatus{}), "Turn Monitor on to see it");
    auto status = running (48000.0);
    status.roundTripMs = 5.0;
    EXPECT_EQ (delayFromPluginsText (status), "5.0 ms");
    status.chainLatency = 480;
    status.chainLatencyMs = 10.0;
    // The plug-ins' share is set beside the round trip and not added to it, so the user can see
    // where the delay comes from.
    EXPECT_EQ (delayFromPluginsText (status), "5.0 ms + 10.0 ms from the plug-ins");

    EXPECT_EQ (latencySamplesText (MonitorStatus{}), "0");
    status.queuedSamples = 16;
    // 96 in + 144 out + 480 from the plug-ins + 16 queued = 736; the 128 of the buffer are not
    // counted in.
    EXPECT_EQ (latencySamplesText (status), "736");
}

TEST (AudioSetUpText, TheSharedWords)
{
    EXPECT_EQ (pluginFormatWord (1), "Audio Unit");
    EXPECT_EQ (pluginFormatWord (7), "CLAP");
    // Numbers without a word of their own read as VST3, here 0 and 2.
    EXPECT_EQ (pluginFormatWord (0), "VST3");
    EXPECT_EQ (pluginFormatWord (2), "VST3");
    EXPECT_EQ (deviceNameOr ("A", "B"), "A");
    EXPECT_EQ (deviceNameOr ("", "B"), "B");
    // The first name that isn't empty wins, and with none left a general phrase keeps the sentence
    // readable.
    EXPECT_EQ (deviceNameOr ("", ""), "This plug-in");
    EXPECT_EQ (countText (1, "chain", "chains"), "1 chain");
    // Zero takes the plural.
    EXPECT_EQ (countText (0, "chain", "chains"), "0 chains");
    EXPECT_EQ (countText (3, "chain", "chains"), "3 chains");
}

TEST (AudioSetUpText, TrackLabelsTellAlikeTracksApartByTheirPlace)
{
    const auto track = [] (const juce::String& name, int index)
    {
        TrackChain t;
        t.name = name;
        t.kind = "AudioTrack";
        t.index = index;
        return t;
    };

    ProjectChains project;
    // Two tracks share a name and two have none; the latter go by their kind and are then alike as
    // well.
    project.tracks = {track ("Vox", 0), track ("Gtr", 1), track ("Gtr", 2), track ("", 3), track ("", 4)};

    EXPECT_EQ (trackLabel (project, project.tracks[0]), "Vox");
    // The index counts from 0 but the label from 1, so index 1 is "track 2".
    EXPECT_EQ (trackLabel (project, project.tracks[1]), "Gtr (track 2)");
    EXPECT_EQ (trackLabel (project, project.tracks[2]), "Gtr (track 3)");
    EXPECT_EQ (trackLabel (project, project.tracks[3]), "AudioTrack (track 4)");
    // A project without tracks holds nothing to confuse this one with, so the name stands alone.
    EXPECT_EQ (trackLabel (ProjectChains{}, track ("Solo", 7)), "Solo");
}

TEST (AudioSetUpText, OtherMakersPlugInsLeaveOutTheMakersOwnAndWhatIsNoPlugIn)
{
    TrackChain chain;
    // The first two devices are the ones to count. The next two carry the maker's own name,
    // recognised in spite of a leading space and lower case, and the last four are of kinds that
    // are not counted.
    for (const auto& [name, kind] : std::initializer_list<std::pair<const char*, int>>{{"Pro-Q", kindVst3},
                                                                                       {"Surge", kindClap},
                                                                                       {"Quorlin Link", kindVst3},
                                                                                       {" quorlin thing", kindClap},
                                                                                       {"Old", kindVst2},
                                                                                       {"AU", kindAudioUnit},
                                                                                       {"EQ Eight", kindDawDevice},
                                                                                       {"Rack", kindRack}})
    {
        ChainDevice d;
        d.name = name;
        d.kind = kind;
        chain.devices.push_back (d);
    }

    EXPECT_EQ (otherMakersPluginCount (chain), 2); // no Audio Units on this platform
    EXPECT_EQ (otherMakersPluginCount (TrackChain{}), 0);
}
