/*
 * Checks what the reader makes of a REAPER project apart from plug-in states: the split of a line
 * into words, the project line, and the tracks with their folders, mixer values, chains and sends.
 * The helpers nest text the way the format does, with plugin inside chain, chain inside trackBlock
 * and trackBlock inside project, and each adds its own closing mark. The tests share no state, so
 * none depends on another.
 */
#include "readers/ProjectWords.h"
#include "readers/ReaperProjectReader.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
ReadResult readText (const std::string& text, const ReadOptions& options = {})
{
    return ReaperProjectReader::read (text.data(), text.size(), options);
}

std::string project (const std::string& body)
{
    return "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n" + body + ">\n";
}

// The id is the same for each track unless a test gives another, so the tests tell tracks apart by
// position.
std::string trackBlock (const std::string& lines, const std::string& id = "{A1}")
{
    return "  <TRACK " + id + "\n" + lines + "  >\n";
}

std::string plugin (const std::string& name)
{
    return "    <JS \"utility/" + name + "\" \"\"\n    >\n";
}

std::string chain (const std::string& block, const std::string& plugins)
{
    return "  <" + block + "\n    SHOW 0\n" + plugins + "  >\n";
}

std::vector<std::string> names (const TrackChain& t)
{
    std::vector<std::string> out;
    for (const auto& d : t.devices)
        out.push_back (d.name.toStdString());
    return out;
}
} // namespace

// A doubled quote is no escape: 'it''s' gives "it" and "s". Another kind of quote may stand inside
// a quoted word, and a quote that is never closed runs to the end of the line.
TEST (ReaperReader, SplitsLinesIntoTokens)
{
    const struct
    {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"NAME Vox", {"NAME", "Vox"}},
        {"NAME \"Lead Vox\" 'it''s' `a \"b\"`", {"NAME", "Lead Vox", "it", "s", "a \"b\""}},
        {"NAME \"\"", {"NAME", ""}},
        {"NAME \"never closed", {"NAME", "never closed"}},
        {"<VST\t\"VST3: Gain (Maker)\"  gain.vst3 0", {"<VST", "VST3: Gain (Maker)", "gain.vst3", "0"}},
        {"", {}},
    };

    for (const auto& c : cases)
    {
        std::vector<std::string> got;
        for (const auto t : splitReaperLine (c.line))
            got.emplace_back (t);
        EXPECT_EQ (got, c.tokens) << c.line;
    }
}

TEST (ReaperReader, TheProjectLineAndWhatComesBeforeIt)
{
    // The longest start that is still accepted; a ninth line ahead of the project line makes it no
    // project.
    const std::string eightLines = "a\nb\nc\nd\ne\nf\ng\nh\n";
    const struct
    {
        const char* why;
        std::string text;
        const char* error;
        const char* savedBy;
        const char* format;
    } cases[] = {
        {"a byte-order mark and a quoted version", "\xEF\xBB\xBF<REAPER_PROJECT 0.1 \"7.0/win64\" 1\n>\n", "",
         "REAPER 7.0/win64", "0.1"},
        {"no version", "<REAPER_PROJECT 0.1\n>", "", "REAPER", "0.1"},
        {"eight lines before it", eightLines + project (""), "", "REAPER 7.0/linux-x86_64", "0.1"},
        {"nine lines before it", eightLines + "i\n" + project (""), "it is not a project REAPER saved", "", ""},
        {"another block first", "<OTHER\n>\n" + project (""), "it is not a project REAPER saved", "", ""},
        {"no text", "", "it is not a project REAPER saved", "", ""},
        {"blank lines only", " \r\n\t\n", "it is not a project REAPER saved", "", ""},
        {"cut off inside the project", "<REAPER_PROJECT 0.1\n",
         "the project ends early: the file is cut off or damaged", "", ""},
        {"cut off inside the last track", project (trackBlock ("NAME A\n")).substr (0, 60),
         "the project ends early: the file is cut off or damaged", "", ""},
        {"cut off inside a skipped block", "<REAPER_PROJECT 0.1\n<NOTES\n<MORE\n>\n",
         "the project ends early: the file is cut off or damaged", "", ""},
    };

    // The cut at 60 characters keeps the project line, 50 with its line break, and the first ten
    // of the track's line, so the text ends inside an opened block.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = readText (c.text);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.ok, juce::String (c.error).isEmpty());
        // A failed read gives back neither value, even where the project line was complete before
        // the text broke off.
        EXPECT_EQ (result.project.savedBy, c.savedBy);
        EXPECT_EQ (result.project.formatVersion, c.format);
    }
}

// The TRACKID line of the first track replaces the id on its opening line. That track opens a
// folder, and the -1 on Snare's ISBUS line closes it after Snare, so Track 2 and Snare have {D} as
// parent and After is back at "-1", the top level.
TEST (ReaperReader, TracksTheirNamesFoldersAndMixer)
{
    const auto text = project (
        "  TEMPO 4.9 4 4\n  TEMPO 128.5 4 4\n  TEMPO 90 4 4\n" +
        trackBlock ("    NAME Drums\n    TRACKID {D}\n    ISBUS 1 1\n    VOLPAN 0.5 -2 -1\n    MUTESOLO 1 0 0\n") +
        trackBlock ("    NAME \"\"\n    VOLPAN inf nan\n    REC 1 1026 1\n", "{K}") +
        trackBlock ("    NAMES x\n    NAME Snare\n    ISBUS 2 -1\n    VOLPAN 0x10 0.25\n    REC 0 5 0\n") +
        trackBlock ("    NAME After\n    REC 1 -1 2\n    MUTESOLO 0 0 0\n") +
        trackBlock ("    NAME Midi\n    REC 1 4160 1\n") + trackBlock ("    NAME Multi\n    REC 1 512 1\n"));

    const auto result = readText (text, {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    // 4.9 is passed over, 128.5 is taken, and 90 comes too late to change it.
    EXPECT_DOUBLE_EQ (result.project.tempo, 128.5) << "the first usable tempo, once";
    EXPECT_TRUE (result.project.tempoKnown);

    // An empty optional means the track has no such line, which differs from a value that can't be
    // used: a gain of inf or 0x10 gives -200 dB, a pan of nan gives 0, and a pan of -2 is held at
    // -1.
    const struct
    {
        const char* name;
        const char* dawId;
        const char* parent;
        std::optional<double> volume;
        std::optional<double> pan;
        std::optional<bool> muted;
        std::optional<bool> armed;
        // Inputs count from 0 in the project and from 1 here, so 5 becomes "6". 1026 becomes the
        // pair "3/4"; -1, 4160 and 512 give no text.
        const char* input;
        std::optional<bool> monitoring;
    } expected[] = {
        {"Drums", "{D}", "-1", gainToDecibels (0.5), -1.0, true, {}, "", {}},
        {"Track 2", "{K}", "{D}", -200.0, 0.0, {}, true, "3/4", true},
        {"Snare", "{A1}", "{D}", -200.0, 0.25, {}, false, "6", false},
        {"After", "{A1}", "-1", {}, {}, false, true, "", true},
        {"Midi", "{A1}", "-1", {}, {}, {}, true, "", true},
        {"Multi", "{A1}", "-1", {}, {}, {}, true, "", true},
    };

    ASSERT_EQ (result.project.tracks.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& t = result.project.tracks[i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (t.index, (int)i);
        EXPECT_EQ (t.kind, "AudioTrack");
        EXPECT_EQ (t.name, e.name);
        EXPECT_EQ (t.dawId, e.dawId);
        EXPECT_EQ (t.parentId, e.parent);
        EXPECT_EQ (t.volumeDb, e.volume);
        EXPECT_EQ (t.pan, e.pan);
        EXPECT_EQ (t.muted, e.muted);
        EXPECT_EQ (t.armed, e.armed);
        EXPECT_EQ (t.recordInput, e.input);
        EXPECT_EQ (t.inputMonitoring, e.monitoring);
        EXPECT_FALSE (t.readInFull) << "REAPER shows what was read in full on the devices";
    }
}

// BYPASS goes with the plug-in below it and WET with the one above it. The first number of BYPASS
// is the bypass, and the second takes the plug-in offline.
TEST (ReaperReader, ChainsInputEffectsFirstBypassAndWet)
{
    const auto effects =
        chain ("FXCHAIN", "    WET 0.5\n    BYPASS 1 0\n" + plugin ("first") + "    WET 1\n" + "    BYPASS 0 1\n" +
                              plugin ("second") + "    WET 0.25\n" + "    <PARAMS\n      <DEEPER\n      >\n    >\n");
    const auto inputs = chain ("FXCHAIN_REC", plugin ("input"));
    const auto text = project (trackBlock ("    NAME A\n" + effects + inputs) +
                               trackBlock ("    NAME B\n    FX 0\n" + effects + inputs));

    const auto result = readText (text, {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 2u);

    for (const auto& t : result.project.tracks)
    {
        SCOPED_TRACE (t.name);
        // Track B has the line "FX 0", which switches its whole effect chain off but leaves the
        // input effects running.
        const bool effectsOff = t.name == "B";
        // FXCHAIN_REC stands last in the text, yet its plug-in comes first, and the slots count on
        // across both chains.
        EXPECT_EQ (names (t), (std::vector<std::string>{"input", "first", "second"}));
        ASSERT_EQ (t.devices.size(), 3u);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (t.devices[(size_t)i].slot, i);

        EXPECT_EQ (t.devices[0].bypassedInDaw, std::optional<bool> (false)) << "an input effect is never switched off";
        EXPECT_EQ (t.devices[1].bypassedInDaw, std::optional<bool> (true));
        EXPECT_EQ (t.devices[2].bypassedInDaw, std::optional<bool> (effectsOff));
        EXPECT_FALSE (t.devices[1].isOn.has_value());
        EXPECT_EQ (t.devices[2].isOn, std::optional<bool> (false)) << "offline";
        EXPECT_FALSE (t.devices[0].wetShare.has_value()) << "a WET before any plug-in is ignored";
        EXPECT_FALSE (t.devices[1].wetShare.has_value()) << "a WET of 1 is fully wet";
        EXPECT_EQ (t.devices[2].wetShare, std::optional<double> (0.25));
        EXPECT_EQ (t.devices[0].kindTag, "ReaPlug");
    }
}

// AUXRECV sits on the track that receives: its first number is the sending track, counted from 0,
// then come the fader mode, the gain and, in fifth place, the mute. The reader turns it round into
// a send on the source.
TEST (ReaperReader, ReceivesBecomeSendsAndTheMasterComesLast)
{
    const auto text = project (trackBlock ("    NAME Src\n") +
                               trackBlock ("    NAME Bus\n    AUXRECV 0 0 0.5 0 0 0 0 0 0 -1:U 0 -1\n"
                                           "    AUXRECV 1 0 1 0 0\n    AUXRECV 0 1 1 0 1\n    AUXRECV x 0 1 0 0\n"
                                           "    AUXRECV 7 0 1 0 0\n") +
                               "  <MASTERFXLIST\n" + plugin ("limit") + "  >\n");

    const auto result = readText (text, {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 3u);

    const auto& source = result.project.tracks[0];
    const auto& bus = result.project.tracks[1];
    const auto& master = result.project.tracks[2];
    EXPECT_EQ (bus.sendTargetId, 1);
    EXPECT_EQ (source.sendTargetId, -1);
    // Two of the five lines remain: one names the bus itself, "x" is no number and must not count
    // as track 0, and there is no track 7.
    ASSERT_EQ (source.sends.size(), 2u) << "post-fader and pre-fader-before-effects are two sends";
    EXPECT_EQ (source.sends[0].targetId, 1);
    EXPECT_EQ (source.sends[0].targetName, "Bus");
    EXPECT_NEAR (source.sends[0].levelDb, gainToDecibels (0.5), 1e-9);
    EXPECT_EQ (source.sends[0].preFader, std::optional<bool> (false));
    EXPECT_FALSE (source.sends[0].mark);
    EXPECT_TRUE (source.sends[0].isOn);
    EXPECT_EQ (source.sends[1].preFader, std::optional<bool> (true));
    EXPECT_TRUE (source.sends[1].mark);
    EXPECT_FALSE (source.sends[1].isOn);
    EXPECT_TRUE (bus.sends.empty()) << "a receive from the track itself is ignored";

    EXPECT_EQ (master.name, "Master");
    EXPECT_EQ (master.kind, "OutputChannel");
    EXPECT_TRUE (master.isMain);
    EXPECT_EQ (master.index, 2);
    EXPECT_EQ (names (master), (std::vector<std::string>{"limit"}));

    const auto noMaster = readText (project (trackBlock ("NAME A\n") + "  <MASTERFXLIST\n    SHOW 0\n  >\n"));
    ASSERT_TRUE (noMaster.ok);
    EXPECT_EQ (noMaster.project.tracks.size(), 1u) << "an empty master chain adds no track";
}

TEST (ReaperReader, BrokenBytesInANameBecomeReplacementCharacters)
{
    // A byte that starts no UTF-8 sequence, and a sequence cut off by the closing quote.
    const auto result = readText (project (trackBlock ("    NAME \"Vo\xFFx\"\n") + trackBlock ("    NAME \"Pad\xE2\x82\"\n")),
                                  {ReadOptions::listTracks});
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 2u);
    // EF BF BD is U+FFFD in UTF-8: the one bad byte gives one replacement character, and the
    // letters around it stay.
    EXPECT_EQ (result.project.tracks[0].name, juce::String (juce::CharPointer_UTF8 ("Vo\xef\xbf\xbdx")));
    // How many replacement characters the two leftover bytes give is left open; there has to be at
    // least one.
    EXPECT_TRUE (result.project.tracks[1].name.startsWith ("Pad"));
    EXPECT_TRUE (result.project.tracks[1].name.containsChar ((juce::juce_wchar)0xFFFD)) << result.project.tracks[1].name;
}
