/*
 * Checks how Pro Tools' session text and its saved session file are joined into the chain of one
 * track. textWith puts a track listing after a fixed plug-in listing and parses it, while
 * sessionWith, savedInsert and rawChunk make a one-track session with saved plug-in bytes.
 * proToolsChainFor takes both sides with a track name, and the tests look at the message for the
 * user, the devices and the reason a device lacks settings. The later tests cover the sentence
 * about a stock plug-in's values and the command-line tool that prints a hand-over as JSON.
 */
#include "readers/protools/ProToolsChains.h"

#include "../../support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Columns are split by tabs, and the last row ends in a line break, so a test can append one more
// plug-in row straight after it.
const char* const listing = "P L U G - I N S   L I S T I N G\n"
                            "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\n"
                            "Avid Technology\tDyn3 Compressor/Limiter\t12\tAAX Native\n"
                            "Avid Technology\tEQ3 7-Band\t12\tAAX Native\n"
                            "FabFilter\tPro-Q 3\t3\tAAX Native\n";

ProToolsSessionText textWith (const juce::String& tracks)
{
    // The blank line keeps the track heading apart from the last plug-in row. Text made here
    // always has a plug-in listing, so a case that must do without one calls the parser itself.
    return parseProToolsSessionText (juce::String (listing) + "\nT R A C K   L I S T I N G\n" + tracks);
}

// Without `state` the insert is known by slot and name but carries no saved bytes.
ProToolsSessionFile::Insert savedInsert (int slot, const char* plugin, const juce::MemoryBlock& state = {})
{
    ProToolsSessionFile::Insert insert;
    insert.slot = slot;
    insert.plugin.name = plugin;
    insert.state = state;
    return insert;
}

ProToolsSessionFile sessionWith (const char* trackName, std::vector<ProToolsSessionFile::Insert> inserts)
{
    ProToolsSessionFile session;
    session.tracks.push_back ({});
    session.tracks[0].name = trackName;
    session.tracks[0].inserts = std::move (inserts);
    return session;
}

// A 56-byte AAX head with the given fourth code, then big-endian words.
juce::MemoryBlock rawChunk (const char* code4, juce::uint32 version, std::initializer_list<juce::uint32> words)
{
    // The head adds up as 4 + 4 + 12 + 4 + 32 = 56 bytes. The big-endian calls fix the byte order
    // on every machine, so the word 1 ends up as 00 00 00 01.
    juce::MemoryOutputStream out;
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (static_cast<int> (version));
    out.write ("AVIDPLUGABCD", 12);
    out.write (code4, 4);
    for (int i = 0; i < 32; ++i)
        out.writeByte (0);
    for (auto w : words)
        out.writeIntBigEndian (static_cast<int> (w));
    return out.getMemoryBlock();
}
} // namespace

TEST (PtChains, MessagesExactly)
{
    const ProToolsSessionFile noFile;
    // The two names differ only in case, and names are compared without case. "Vox" therefore fits
    // both, and an ambiguous name is answered like a missing one instead of picking the first
    // track.
    const auto two = textWith ("TRACK NAME:\tvox\nA:\t\nB:\t\n\nTRACK NAME:\tVOX\nA:\t\nB:\t\n");
    EXPECT_EQ (
        proToolsChainFor (two, "Vox", {}, noFile).message,
        "Pro Tools' session text has no track called Vox, so HALVERIN plays it without its plug-ins. Give the track "
        "a name no other track has, then arm it again.");

    // Here the text has neither a plug-in listing nor an insert line, so nothing tells whether the
    // track is empty or its plug-ins were left out. That is what noDeviceList stands for, as
    // opposed to an empty chain.
    const auto noInsertLine = parseProToolsSessionText ("T R A C K   L I S T I N G\nTRACK NAME:\tBass\nA:\t\nB:\t\n");
    auto handOver = proToolsChainFor (noInsertLine, "Bass", {}, noFile);
    EXPECT_EQ (handOver.message, "Pro Tools didn't send the list of plug-ins on Bass, so HALVERIN can't play them. Arm "
                                 "the track again to try once more.");
    EXPECT_TRUE (handOver.noDeviceList);

    // With a plug-in listing, a track without an insert line has no inserts.
    handOver = proToolsChainFor (textWith ("TRACK NAME:\tBass\nA:\t\nB:\t\n"), "Bass", {}, noFile);
    EXPECT_EQ (handOver.message, "");
    EXPECT_FALSE (handOver.noDeviceList);
    EXPECT_TRUE (handOver.chain.devices.empty());

    EXPECT_EQ (proToolsChainFor ({}, "Bass", {}, noFile).message,
               "Pro Tools didn't send its list of tracks, so HALVERIN can't see the plug-ins on Bass. Arm the track "
               "again to try once more.");

    // The last argument is the session file's path. With none given, the chain still gets its
    // device from the text, and only the settings are marked as missing, with the reason.
    handOver =
        proToolsChainFromSessionFile (textWith ("TRACK NAME:\tBass\nA:\t\nPLUG-INS:\tPro-Q 3 (mono)\n"), "Bass", "");
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_EQ (handOver.chain.devices[0].settingsMissingReason, "Pro Tools didn't say where the session's file is");
    EXPECT_TRUE (handOver.chain.devices[0].settingsMissing);
    EXPECT_EQ (handOver.chain.devices[0].note, "") << "no word on finding the plug-in";

    // A session was read this time but holds another track, so the device stays and the reason
    // changes.
    handOver = proToolsChainFor (textWith ("TRACK NAME:\tBass\nA:\t\nPLUG-INS:\tPro-Q 3 (mono)\n"), "Bass", {},
                                 sessionWith ("Keys", {}));
    EXPECT_EQ (handOver.chain.devices[0].settingsMissingReason,
               "Pro Tools' last save of the session has no track called Bass");
}

TEST (PtChains, InsertsOfOnePlugInPairInSlotOrder)
{
    // The text lists four inserts, with one plug-in at positions 0, 2 and 3. The session below has
    // saved that plug-in only in slots 0 and 2, so the insert at position 3 is left without a
    // partner, and so is the EQ at position 1.
    const auto text = textWith ("TRACK NAME:\tVox (Stereo)\nCOMMENTS:\t\nPLUG-INS:\tPro-Q 3 (stereo)\tEQ3 7-Band "
                                "(stereo)\tPro-Q 3 (stereo)\tPro-Q 3 (stereo)\n");
    const juce::MemoryBlock first ("first", 5), second ("second", 6);
    auto session = sessionWith ("Vox", {savedInsert (0, "Pro-Q 3", rawChunk ("RAWS", 1, {1})),
                                        savedInsert (2, "Pro-Q 3", rawChunk ("RAWS", 1, {2}))});
    // Index 1 is the second saved insert, the one in slot 2, so the bypass must show up on device
    // 2 and not on device 1.
    session.tracks[0].inserts[1].switchedOff = true;

    const auto handOver = proToolsChainFor (text, "Vox", {}, session);
    EXPECT_EQ (handOver.chain.name, "Vox");
    EXPECT_EQ (handOver.projectTrackName, "Vox (Stereo)");
    EXPECT_EQ (handOver.chain.kind, "AudioTrack");
    ASSERT_EQ (handOver.chain.devices.size(), 4u);

    const auto& q1 = handOver.chain.devices[0];
    EXPECT_EQ (q1.kind, kindVst3);
    EXPECT_EQ (q1.kindTag, "PluginDevice");
    EXPECT_TRUE (q1.lookUpByName);
    EXPECT_EQ (q1.vendor, "FabFilter");
    EXPECT_EQ (q1.slot, 0);
    // Only the word after the 56-byte head is left as the state. The length has to be passed
    // because the bytes begin with zeros, which would end a C string at once.
    EXPECT_EQ (q1.processorState, juce::MemoryBlock ("\0\0\0\x01", 4));
    EXPECT_EQ (q1.settingsForm, 2);
    EXPECT_FALSE (q1.stateEmpty);
    // Read settings count as read, or the loader refuses them as unread.
    EXPECT_TRUE (q1.hasStates);

    // The EQ is in the text but not in the saved session. It still gets a full set of parameter
    // values, and stateEmpty with the reason tells that they weren't read from the session.
    const auto& eq = handOver.chain.devices[1];
    EXPECT_EQ (eq.kindTag, "ProToolsPlugin");
    EXPECT_EQ (eq.stockParams.size(), 29u); // Avid's defaults
    EXPECT_TRUE (eq.stateEmpty);
    EXPECT_EQ (eq.settingsMissingReason, "Pro Tools' last save of the session doesn't have this insert yet");
    EXPECT_TRUE (eq.settingsMissing);
    EXPECT_FALSE (q1.settingsMissing) << "its saved settings were read";

    EXPECT_EQ (handOver.chain.devices[2].slot, 2);
    EXPECT_EQ (handOver.chain.devices[2].bypassedInDaw, std::optional<bool> (true));
    // The word 2 shows that the second insert of this plug-in got the second saved state, not the
    // first one again.
    EXPECT_EQ (handOver.chain.devices[2].processorState, juce::MemoryBlock ("\0\0\0\x02", 4));
    EXPECT_EQ (handOver.chain.devices[3].settingsMissingReason,
               "Pro Tools' last save of the session doesn't have this insert yet");
    EXPECT_TRUE (handOver.chain.devices[3].hasStates) << "known as none: a copy plays its defaults";
    EXPECT_TRUE (handOver.chain.devices[3].processorState.isEmpty());
}

TEST (PtChains, FileAloneAndStockMakers)
{
    // The text below has no track listing, so the inserts come from the session file alone. Of the
    // three, the nameless one in slot 2 gives no device, which leaves two.
    auto session = sessionWith ("Drums", {savedInsert (1, "Maxim", rawChunk ("All ", 1, {0, 0})), savedInsert (2, ""),
                                          savedInsert (3, "Shiny Verb")});
    const auto text = parseProToolsSessionText (juce::String (listing) + "Digidesign\tShiny Verb\t1\tAAX DSP\n");
    // The lower case and the trailing space are ignored in the search, and the chain takes the
    // name as the session spells it.
    const auto handOver = proToolsChainFor (text, "drums ", {}, session);
    EXPECT_FALSE (handOver.noDeviceList);
    EXPECT_EQ (handOver.chain.name, "Drums");
    ASSERT_EQ (handOver.chain.devices.size(), 2u);
    EXPECT_EQ (handOver.chain.devices[0].name, "Maxim");
    // The plug-in listing has no row for this plug-in, so its maker stays unknown.
    EXPECT_EQ (handOver.chain.devices[0].vendor, "");
    EXPECT_EQ (handOver.chain.devices[1].kindTag, "ProToolsPlugin"); // a Digidesign plug-in without a page
    EXPECT_TRUE (handOver.chain.devices[1].stockParams.empty());

    // The maker's name is enough to make an insert a stock one, whatever the plug-in is called,
    // and its case doesn't matter.
    EXPECT_TRUE (isProToolsStockInsert ("Anything", "Avid Technology"));
    EXPECT_TRUE (isProToolsStockInsert ("Anything", "AVID"));
    EXPECT_FALSE (isProToolsStockInsert ("Pro-Q 3", "FabFilter"));
}

TEST (PtChains, StockNotes)
{
    // These two saved words read as the plug-in's default values, so the note says so in one
    // phrase instead of listing them.
    auto session = sessionWith ("Drums", {savedInsert (0, "Maxim", rawChunk ("All ", 1, {0, 0x7fffffffu}))});
    session.tracks[0].inserts[0].switchedOff = true;
    const auto text = parseProToolsSessionText (juce::String (listing) + "Avid Technology\tMaxim\t1\tAAX Native\n");
    auto device = proToolsChainFor (text, "Drums", {}, session).chain.devices.at (0);
    EXPECT_EQ (
        proToolsStockNote (device, "Drums"),
        "Maxim on Drums (switched off in Pro Tools) plays Avid's defaults, the values Pro Tools last saved for it");

    // Changing the values on the device is enough to switch the note to its list form, since it is
    // worked out from stockParams and not from the saved bytes.
    device.stockParams[0].value = -3; // Threshold
    device.stockParams[1].value = -0.5;
    EXPECT_EQ (proToolsStockNote (device, "Drums"), "Maxim on Drums (switched off in Pro Tools) plays Threshold -3 dB, "
                                                    "Ceiling -0.5 dB, as Pro Tools last saved the session");

    device.stockParams.clear();
    // Fifteen rows are more than the note spells out. It names rows 0 to 11, which is twelve, and
    // counts the rest: 15 - 12 = 3 more.
    for (int i = 0; i < 15; ++i)
        device.stockParams.push_back ({"Row " + juce::String (i), double (i), {}, "dB"});
    const auto note = proToolsStockNote (device, "Drums");
    EXPECT_TRUE (note.contains ("Row 11 11 dB and 3 more, as Pro Tools last saved the session")) << note;
    EXPECT_FALSE (note.contains ("Row 12"));

    // stateEmpty wins over the rows still in stockParams: with no saved state there is nothing to
    // report as saved, so the note is empty.
    device.stateEmpty = true;
    EXPECT_EQ (proToolsStockNote (device, "Drums"), "");
}

TEST (PtChains, ToolPrintsTheHandOverAsJson)
{
    const auto textFile = juce::File::createTempFile (".txt");
    ASSERT_TRUE (textFile.replaceWithText (
        juce::String (listing) +
        "\nT R A C K   L I S T I N G\nTRACK NAME:\tBass\nA:\t\nPLUG-INS:\tEQ3 7-Band (mono)\n"));

    juce::StringArray arguments;
    arguments.add (textFile.getFullPathName());
    // The empty argument holds the place of the session file's path. Without it "Bass" would move
    // up and be taken for the path.
    arguments.add ({});
    arguments.add ("Bass");
    test::ChildProgram tool (test::ChildProgram::builtProgram ("tolven-ptchain"), arguments, {});
    ASSERT_TRUE (tool.start());
    ASSERT_EQ (tool.waitForExit (60000), 0);
    const auto output = tool.output();
    // The tool reads the text by its path, so the file may go only once the tool has ended.
    textFile.deleteFile();

    const auto json = juce::JSON::parse (output);
    EXPECT_EQ (json["message"].toString(), "");
    const auto device = json["chain"]["devices"][0];
    EXPECT_EQ (device["kindTag"].toString(), "ProToolsPlugin");
    EXPECT_EQ (device["note"].toString(), "");
    // In the JSON the reason for missing settings goes under valuesNote, while note stays empty.
    EXPECT_EQ (device["valuesNote"].toString(), "Pro Tools didn't say where the session's file is");
    EXPECT_EQ (device["stockParams"].size(), 29);
    EXPECT_TRUE (json["chain"]["sends"].isArray());
    EXPECT_FALSE ((bool)json["chain"]["sendsResolved"]); // no session file to take them from
}
