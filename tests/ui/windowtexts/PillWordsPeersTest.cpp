/*
 * Sends the sentences the program builds through hunspell and expects no unknown word. The first
 * test reads real Live Sets, turns their tracks into lanes and collects the words of pills and
 * notes; the second goes through made-up update, settings, headphone and preset facts. Names of
 * tracks, devices and presets are replaced by "Name" before the check, and the product's own words
 * come from a list under the folder in HALVERIN_TEST_DATA.
 */
#include "readers/LiveSetReader.h"
#include "stockdevices/live/ReportedDevices.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"
#include "ui/windowtexts/ChainRowPill.h"
#include "ui/windowtexts/HeadphoneRows.h"
#include "ui/windowtexts/LanePills.h"
#include "ui/windowtexts/PresetRows.h"
#include "ui/windowtexts/RowNotes.h"
#include "ui/windowtexts/SettingRows.h"
#include "updates/UpdateWords.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// One lane per track of the Set, its devices in the states a session would give them, so that
// every family of sentences is made from real names.
LaneFacts laneOf (const TrackChain& track, const std::vector<const TrackChain*>& returns)
{
    LaneFacts lane;
    lane.label = track.name;

    for (size_t i = 0; i < track.devices.size(); ++i)
    {
        const auto& device = track.devices[i];
        RowFacts row;
        // The name the user gave a device wins over the device's own.
        row.name = device.userName.isNotEmpty() ? device.userName : device.name;
        row.dawDeviceName = row.name;
        row.kind = device.kind;
        row.row = (int)i;
        row.inCopy = true;
        // The remainders of the index spread the states over the chain without chance, so a Set
        // gives the same sentences on each run. This one is false for devices 2, 5, 8 and so on.
        row.canReplace = i % 3 != 2;

        if (device.kind == kindDawDevice)
        {
            // A device whose class isn't found gets no effect of its own and isn't marked as
            // opened here.
            if (const auto* entry = findLiveClass (device.kindTag))
            {
                row.opened = true;
                row.ownEffectName = entry->displayName;
                row.standInFor = row.name;
                row.approximate = i % 2 == 0;
                row.setHere = i % 3 == 1;
            }
        }
        else if (isPlayableKind (device.kind))
        {
            // Plug-ins at even places are opened with load state 0, those at odd places stay
            // closed with state 3, so both kinds of sentence turn up in a chain of two.
            row.opened = i % 2 == 0;
            row.loadState = row.opened ? 0 : 3;
        }

        // Being switched off in the DAW comes before the other reasons for leaving a device out. A
        // device whose switch wasn't read has no value and doesn't count as off.
        if (row.opened && device.isOn.has_value() && !*device.isOn)
            row.leftOut = row.offInDaw = true;
        else if (row.opened && i % 4 == 1)
        {
            // This case and the next need an odd index. Plug-ins are opened above at even ones, so
            // none of them gets here.
            row.leftOut = row.leftOutForDelay = true;
            // The delay differs by place: 4.5 ms for device 1, 8.5 ms for device 5.
            row.delayMs = 3.5 + (double)i;
        }
        else if (row.opened && i % 4 == 3)
        {
            row.leftOut = row.settingsNotTaken = true;
        }

        lane.rows.push_back (row);
    }

    // Each track gets a send to each return, whatever the Set says. The play modes go round as 0,
    // 1, 2, and just the second return is switched on and just the third is pre-FX, so it takes
    // three returns to reach all these forms.
    for (size_t j = 0; j < returns.size(); ++j)
    {
        SendFacts send;
        send.name = returns[j]->name;
        send.playMode = (int)(j % 3);
        for (const auto& device : returns[j]->devices)
            send.playNames.add (device.name);
        // In mode 0 all device names of the return also count as not copied. A return without
        // devices leaves that list alone.
        if (send.playMode == 0 && !send.playNames.isEmpty())
            send.notCopiedNames = send.playNames;
        send.sendsOn = j == 1;
        send.preFx = j == 2;
        lane.sends.push_back (send);
    }

    return lane;
}

// Returns the words hunspell doesn't know, so an empty string means no mistakes. A failed run
// returns a message instead, which keeps it from passing as a text without mistakes.
juce::String spellingMistakes (const juce::String& text, const juce::File& words)
{
    test::TemporaryHome home;
    const auto file = home.dataFolder().getChildFile ("sentences.txt");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/hunspell"),
                        {"-d", "en_US", "-p", words.getFullPathName(), "-l", file.getFullPathName()}, {}, 60000);
    return code == 0 ? output.trim() : "hunspell failed: " + juce::String (code);
}
} // namespace

TEST (Peers, ExplanationsOfRealLiveSetsAreSpelled)
{
    const auto folder = test::realDawFile ("live");
    // The real Sets may be absent on a machine; the test is then skipped and doesn't fail.
    if (!folder.isDirectory())
        GTEST_SKIP() << "the shared real files aren't beside this checkout";

    juce::StringArray sentences, names{"Live"};
    int lanes = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.als"))
    {
        ReadOptions options;
        options.mode = ReadOptions::readEveryTrack;
        const auto result = LiveSetChainReader::readBytes (entry.getFile().createInputStream(), options);
        // A Set that can't be read is passed over. The counts checked after the loop keep the test
        // from passing when too few Sets were read.
        if (!result.ok)
            continue;

        // The pointers lead into result.project.tracks, so they hold just for this Set and as long
        // as that list isn't changed.
        std::vector<const TrackChain*> returns;
        for (const auto& track : result.project.tracks)
            if (track.sendTargetId >= 0)
                returns.push_back (&track);

        for (const auto& track : result.project.tracks)
        {
            // Return tracks reach the lanes as sends, and the main track is left out.
            if (track.isMain || track.sendTargetId >= 0)
                continue;

            const auto lane = laneOf (track, returns);
            // Counted before it is passed on, so the first lane passes 1, and the count runs on
            // from one Set to the next.
            ++lanes;
            // Names that can appear in the sentences are gathered here, because any that is missed
            // would be reported as a misspelling.
            names.add (track.name);
            for (const auto& row : lane.rows)
                names.addArray ({row.name, row.ownEffectName});
            for (const auto& send : lane.sends)
            {
                names.add (send.name);
                names.addArray (send.playNames);
            }

            for (const auto& pill : chainRowPills (lane, lanes, true, liveDawWords()))
                sentences.addArray ({pill.explanation, pill.statusWord});
            for (const auto& pill : sendPills (lane, lanes, liveDawWords()))
                sentences.addArray ({pill.explanation, pill.statusWord});
            for (const auto& note : chainRowNotes (lane, liveDawWords(), lanes, ""))
                sentences.addArray ({note.rowText, note.pageText, note.summary, note.turnOnLabel});
        }
    }

    ASSERT_GT (lanes, 3) << "the Sets gave too few tracks to say anything";
    ASSERT_GT (sentences.size(), 40);

    // The names are the user's and the DAW's, not the program's words: each stands in as one word.
    names.removeEmptyStrings();
    names.removeDuplicates (false);
    // Longest first: if "EQ" were replaced before "EQ Eight", the text would hold "Name Eight" and
    // the longer name would no longer be found.
    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b) { return a.length() > b.length(); });
    auto text = sentences.joinIntoString ("\n");
    for (const auto& name : names)
        text = text.replace (name, "Name");

    const auto words = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                           .getChildFile ("ui/windowtexts/product-words.txt");
    EXPECT_EQ (spellingMistakes (text, words), "");
}

TEST (Peers, TheSettingsAndUpdateWordsAreSpelled)
{
    juce::StringArray sentences;

    // 8 kinds, 6 failures and 8 flag patterns make 384 states with four texts each. Bit 1 sets
    // downloading and the second argument, bit 2 installWhenReady, and bit 4 a playing lane
    // together with a failed opening.
    for (int kind = 0; kind <= 7; ++kind)
        for (int failure = 0; failure <= 5; ++failure)
            for (int flags = 0; flags < 8; ++flags)
            {
                quorlin::updates::UpdateStatus status;
                status.known = true;
                status.kind = kind;
                status.failure = (quorlin::updates::FailureKind)failure;
                status.currentVersion = "1.1.0";
                status.version = "1.2.0";
                status.bytes = 5000000;
                status.downloading = (flags & 1) != 0;
                status.installWhenReady = (flags & 2) != 0;
                status.lanePlaying = status.openFailed = (flags & 4) != 0;
                const auto words = quorlin::updates::updateStatusText (status, (flags & 1) != 0);
                sentences.addArray ({words.status, words.button, words.detail});
                sentences.add (quorlin::updates::updateReadyNotice (status).text);
            }

    SettingsFacts facts;
    DeviceInfo device;
    device.name = "Duo";
    device.inputNames = {"In 1", "In 2"};
    device.outputNames = {"Out 1", "Out 2"};
    device.sampleRate = 48000;
    facts.devices = {device};
    facts.interfaceName = "Duo";
    // The optional parts are switched on together so that the rows depending on them give their
    // words too.
    facts.interfaceListKnown = facts.bufferKnown = facts.newWindowShown = facts.inputEffectsShown = true;
    facts.printInputEffectsShown = facts.trayAvailable = facts.showInTaskbar = facts.startOptionShown = true;
    facts.helpShown = facts.supportReportShown = facts.supportReportCopied = facts.quitShown = true;
    facts.dawWordsFlag = facts.newWindow = true;
    facts.update.known = true;
    // Both settings are run because the rows can differ between them.
    for (bool separate : {false, true})
    {
        facts.separateDevices = separate;
        for (const auto& row : settingRows (facts))
        {
            sentences.addArray ({row.title, row.text, row.button});
            for (const auto& choice : row.choices)
                sentences.add (choice.text);
        }
    }
    for (bool onWindows : {false, true})
        for (const auto& text : trayOptionTexts (onWindows))
            sentences.add (text);
    for (const auto& row : headphonePageRows (facts, "More me", true))
        sentences.addArray ({row.title, row.value});

    Preset preset;
    preset.name = "Clean";
    preset.plugins.resize (2);
    for (const auto& row : presetPageRows (preset, nullptr, true))
        sentences.addArray ({row.title, row.text, row.value, row.hint});
    // The last argument follows the first, so the six texts are those for instruments on a PC and
    // for plug-ins on a Mac.
    for (bool instruments : {false, true})
        for (int state : {0, 1, 2})
            sentences.add (noPluginsFoundText (instruments, state, instruments));
    sentences.add (presetNamePrompt());

    // "Duo" and "Clean" are the made-up device and preset names from above.
    auto text = sentences.joinIntoString ("\n").replace ("Duo", "Name").replace ("Clean", "Name");
    const auto words = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                           .getChildFile ("ui/windowtexts/product-words.txt");
    EXPECT_EQ (spellingMistakes (text, words), "");
}
