/*
 * Checks what a session does when the DAW lists other devices on a track than the saved project
 * has: follow the change at once, or keep the saved chain playing until the next save. A test
 * loads a saved chain, sends a device list and reads the verdict from the log and from the track's
 * chain entry. A chain to be followed waits as the entry's pending chain until its load takes it
 * over. The session asks for an added plug-in's state through the follow callback, and the answer
 * comes back through applyDawPluginState(). The last tests change what is installed and check that
 * an added plug-in is still looked up rightly.
 */
#include "model/TrackChainJob.h"
#include "tests/session/TestGainSession.h"

#include "engine/MonitorSlot.h"
#include "hosting/clap/ClapDiscovery.h"
#include "model/records/StateBase64.h"
#include "tests/probe/ProbeTestModules.h"

using namespace quorlin::tolven;

namespace
{
/** A session whose installed plug-ins (Test Gain) are matched against devices added in the DAW;
    the follow callback's questions are kept. */
struct ListedDevicesTest : test::TestGainSession
{
    // Name and number of each question, in the order asked. The number counts from 0 among the
    // listed devices of the same name.
    std::vector<std::pair<juce::String, int>> asked;

    // The setup hook has to be in place before make(), which builds the session with it. The
    // callback is given to that session, so the tests that build another one judge by the log and
    // not by these questions.
    void SetUp() override
    {
        TestGainSession::SetUp();
        adjustSetup = [] (TolvenSession::Setup& setup) { setup.scanPluginFolders = true; };
        make();
        session->setFollowCallback ([this] (const TrackRef&, const juce::String& name, int number)
                                    { asked.emplace_back (name, number); });
    }

    static TrackRef vocals() { return test::vocalsTrack(); }

    static ChainDevice plugin (const juce::String& name, int kind = kindVst3)
    {
        ChainDevice device;
        device.kind = kind;
        device.kindTag = "PluginDevice";
        device.name = name;
        return device;
    }

    // The default class name equals the tag that plugin() gives, so a saved and a listed device of
    // one name match unless a test sets them apart.
    static ReportedDevice listed (const juce::String& name, const juce::String& className = "PluginDevice")
    {
        ReportedDevice device;
        device.name = name;
        device.className = className;
        return device;
    }

    /** The saved chain, as loaded rows without copies. */
    TrackChainEntry& loadSaved (const TrackChain& chain)
    {
        // One row for each saved device, in the same order. The rows get a name and no slot, so no
        // plug-in is opened for them.
        std::vector<ChainRow> rows (chain.devices.size());

        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].text = chain.devices[i].name;

        session->trackChains().putReadChain (vocals(), chain, std::move (rows), true);
        return *session->trackChains().entryFor (vocals());
    }

    /** "Vocal" armed, saved empty, while the DAW lists Test Gain on it; once it was asked for. */
    ArmedTrack armWithListedGain()
    {
        // The chain is named before the track is armed, as arming is what has it read. The
        // question may come later from the message loop, hence the wait of up to 30 seconds.
        readChain->name = "Vocal";
        auto vocal = test::armedTrack ("Vocal");
        vocal.devicesListed = true;
        vocal.devices = {listed ("Halverin Test Gain")};
        session->setArmedTracks ({vocal});
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !asked.empty(); }, 30000));
        return vocal;
    }

    // Reports through the selected track, so the list is weighed without the track being armed.
    void list (const std::vector<ReportedDevice>& devices) { session->setSelectedTrack (vocals(), true, devices); }

    // Keeps the lines about Vocals without their prefix and drops those that merely repeat the
    // DAW's list, so what remains are verdicts. Lines about the armed track Vocal don't match, as
    // a colon follows the name.
    juce::StringArray decisions() const
    {
        juce::StringArray lines;

        for (const auto& line : rig.logLines())
            if (line.contains ("HALVERIN: Vocals: ") && !line.contains ("HALVERIN: Vocals: the DAW lists "))
                lines.add (line.fromFirstOccurrenceOf ("HALVERIN: Vocals: ", false, false));

        return lines;
    }

    /** Base64 of two length-prefixed blocks as Python's struct packs them. */
    static juce::String pythonBlob (const juce::MemoryBlock& component, const juce::MemoryBlock& controller,
                                    const juce::String& lengthFormat)
    {
        // Python packs the blob, so the session's reader is held against a writer that isn't its
        // own. JUCE leaves no file when there are no bytes to write, which is why the script takes
        // a missing file for an empty block.
        const auto folder = juce::File::createTempFile ("blob");
        folder.createDirectory();
        folder.getChildFile ("c").replaceWithData (component.getData(), component.getSize());
        folder.getChildFile ("k").replaceWithData (controller.getData(), controller.getSize());
        const auto script = "import struct,base64,sys,os\n"
                            "r=lambda p: open(p,'rb').read() if os.path.exists(p) else b''\n"
                            "c=r(sys.argv[1])\nk=r(sys.argv[2])\n"
                            "f='" + lengthFormat + "'\nprint(base64.b64encode(struct.pack(f,len(c))+c+struct.pack(f,len(k))+k).decode())\n";
        folder.getChildFile ("pack.py").replaceWithText (script);
        juce::ChildProcess python;
        EXPECT_TRUE (python.start (juce::StringArray {"/usr/bin/python3", folder.getChildFile ("pack.py").getFullPathName(),
                                                      folder.getChildFile ("c").getFullPathName(),
                                                      folder.getChildFile ("k").getFullPathName()}));
        // The output is read to its end before the wait for the exit, so it can't fill the pipe
        // and stall Python. The trim takes off the newline that print adds.
        const auto text = python.readAllProcessOutput().trim();
        python.waitForProcessToFinish (30000);
        folder.deleteRecursively();
        return text;
    }
};

TrackChain savedOf (std::vector<ChainDevice> devices, const juce::String& kind = "AudioTrack")
{
    TrackChain chain;
    chain.name = "Vocals";
    chain.kind = kind;
    chain.devices = std::move (devices);
    return chain;
}

// A device of the channel strip. Its slot of -1 sets it apart from an insert, which has slot 0 in
// the test below.
ChainDevice strip (const juce::String& name)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "CubaseDevice";
    device.name = name;
    device.slot = -1;
    return device;
}
} // namespace

TEST_F (ListedDevicesTest, EachListedChangeGetsItsOneDecision)
{
    // Empty lines mean that the list must pass without a verdict, except for the plug-in that
    // isn't installed, whose line is checked by its beginning further down.
    struct Case
    {
        const char* what;
        std::function<void (TrackChainEntry&)> prepare; // with the saved chain loaded
        TrackChain saved;
        std::vector<ReportedDevice> listedDevices;
        juce::StringArray lines;
    };

    auto eq = plugin ("Studio EQ");
    auto insert = plugin ("Comp");
    insert.slot = 0;
    auto synth = plugin ("Big Synth");
    synth.role = roleInstrument;
    auto after = plugin ("Studio EQ");
    after.role = roleNone;

    // A list equal to the saved chain is silent while that chain plays, but gets a line when a
    // listed chain played before it, as something then has to change back. A list older than the
    // project file is passed over, here through a file time one hour ahead.
    const Case cases[] = {
        {"a list older than the project file", [] (TrackChainEntry& e) { e.fileTime = juce::Time::getCurrentTime() + juce::RelativeTime::hours (1); },
         savedOf ({eq}), {listed ("Studio EQ"), listed ("Halverin Test Gain")}, {}},
        {"strip devices around an insert", {}, savedOf ({strip ("Input Filter (strip)"), insert, strip ("EQ (strip)")}),
         {listed ("Comp", "CubaseInsert"), listed ("Halverin Test Gain", "CubaseInsert")},
         {"a change of its plug-ins that can't be followed before the save (inserts after the channel strip)"}},
        {"the saved list again after a listed chain played", [] (TrackChainEntry& e) { e.loadedFromPendingChain = true; },
         savedOf ({eq}), {listed ("Studio EQ")}, {"the plug-ins are as the saved project has them again"}},
        {"the saved list while the saved chain plays", {}, savedOf ({eq}), {listed ("Studio EQ")}, {}},
        {"a plug-in moved before the instrument", {}, savedOf ({synth, after}, "MidiTrack"),
         {listed ("Studio EQ"), listed ("Big Synth")},
         {"a plug-in moved across its instrument: played from the save on, as 1.0.1"}},
        {"the instrument taken off", {}, savedOf ({synth, after}, "MidiTrack"), {listed ("Studio EQ")},
         {"its instrument taken off: played from the save on, as 1.0.1"}},
        {"an added plug-in that isn't installed", {}, savedOf ({eq}), {listed ("Studio EQ"), listed ("Nowhere Verb")},
         {}},
    };

    for (const auto& c : cases)
    {
        // Clears what the case before left on the track, so that each list is weighed against its
        // own saved chain alone.
        session->trackChains().closeTrack (vocals());
        session->forgetLanes();
        const auto before = decisions().size();
        auto& entry = loadSaved (c.saved);

        if (c.prepare)
            c.prepare (entry);

        list (c.listedDevices);
        auto lines = decisions();
        // The log runs on through the whole test, so the verdicts of earlier cases are cut off the
        // front.
        lines.removeRange (0, before);

        // The reason after the colon isn't pinned down here, so the beginning of the line is
        // compared and the general checks are skipped.
        if (juce::String (c.what) == "an added plug-in that isn't installed")
        {
            ASSERT_EQ (lines.size(), 1) << c.what;
            EXPECT_TRUE (lines[0].startsWith ("added Nowhere Verb plays from the save on: ")) << lines[0];
            continue;
        }

        EXPECT_EQ (lines, c.lines) << c.what << "\n" << lines.joinIntoString ("\n");
        // Looked up anew instead of through the earlier reference, as handling the list may have
        // changed the entries.
        const auto* after_ = session->trackChains().findEntry (vocals());
        ASSERT_NE (after_, nullptr);
        EXPECT_FALSE (after_->pendingChain.has_value()) << c.what << ": the saved chain keeps playing";

        if (juce::String (c.what) == "the saved list again after a listed chain played")
        {
            const auto* job = session->trackChains().currentJob();
            // The new read may still be waiting or may have begun already, so either the wish for
            // it or a job for this track will do.
            EXPECT_TRUE (after_->rereadWanted || (job != nullptr && isSameTrack (job->ref, vocals())))
                << "the saved project is read again";
        }
    }
}

TEST_F (ListedDevicesTest, AnAddedDeviceIsAskedForByItsNumberAmongTheListedDevicesOfItsName)
{
    // Live's own device of the same name is kept; the plug-in added after it is the second of the name.
    ChainDevice stock;
    // Saved and listed under one name and one class, so it pairs with the first listed device. The
    // plug-in is left over as the added one and gets number 1, after the stock device's 0.
    stock.kind = kindDawDevice;
    stock.kindTag = "Reverb";
    stock.name = "Halverin Test Gain";
    loadSaved (savedOf ({stock}));
    list ({listed ("Halverin Test Gain", "Reverb"), listed ("Halverin Test Gain")});

    const std::vector<std::pair<juce::String, int>> expected {{"Halverin Test Gain", 1}};
    EXPECT_EQ (asked, expected);
    EXPECT_EQ (decisions()[decisions().size() - 1], "plays as the DAW lists it now, with Halverin Test Gain added at once");

    // Two added copies of one name can't be told apart: they wait for the save. (Another DAW
    // came in between: its copies closed, so the chain is loaded again.)
    session->forgetLanes();
    loadSaved (savedOf ({stock}));
    list ({listed ("Halverin Test Gain", "Reverb"), listed ("Halverin Test Gain"), listed ("Halverin Test Gain")});
    // No new question: a change that can't be followed asks the DAW for nothing.
    EXPECT_EQ (asked, expected);
    EXPECT_TRUE (decisions()[decisions().size() - 1].startsWith ("a change of its plug-ins that can't be followed before the save ("));
    EXPECT_EQ (rig.linesContaining ("HALVERIN: the installed plug-ins for one added in the DAW: "), 1)
        << "made once, then kept while the index holds";
}

// An answer is matched with a question before its content counts. One that nobody asked for leaves
// no line, while a bad answer to a real question lets the plug-in play at its defaults and the log
// says why.
TEST_F (ListedDevicesTest, ATellingOfAStateIsTakenOnlyWhenAskedForAndWellFormed)
{
    loadSaved (savedOf ({}));
    list ({listed ("Halverin Test Gain")});
    ASSERT_EQ (asked.size(), 1u);

    const auto component = test::testGainState (0.25f);
    juce::MemoryBlock near4G;
    // The first length, near 2^32 as the case below calls it, reaches far past the 24 bytes that
    // are there. A check that added lengths in 32 bits could wrap around and let it through.
    near4G.append ("\xf0\xff\xff\xff\x00\x00\x00\x00", 8);
    near4G.append ("abcdefgh", 8);
    near4G.append ("\x10\x00\x00\x00\x00\x00\x00\x00", 8);

    struct Case
    {
        const char* what;
        juce::String trackId;
        int number;
        juce::String state;
        juce::String line; // empty: no line at all
    };

    // An answer doesn't use the question up: the last three cases all answer number 0 on track 7,
    // and each gets a line.
    const Case cases[] = {
        {"an untold key", "7", 1, stateToBase64 (component), {}},
        {"another track", "8", 0, stateToBase64 (component), {}},
        {"no state", "7", 0, "", "Halverin Test Gain plays at its defaults: its DAW gave no state for it"},
        {"broken Base64", "7", 0, "QUJD*RA==", "Halverin Test Gain plays at its defaults: its DAW gave no state for it"},
        {"a length near 2^32", "7", 0, stateToBase64 (near4G),
         "Halverin Test Gain plays at its defaults: the state its DAW told isn't a VST3's"},
    };

    for (const auto& c : cases)
    {
        const auto before = rig.logLines().size();
        session->applyDawPluginState (c.trackId, 1, "Halverin Test Gain", c.number, c.state);
        auto lines = rig.logLines();
        lines.removeRange (0, before);

        if (c.line.isEmpty())
            EXPECT_TRUE (lines.isEmpty()) << c.what << ": " << lines.joinIntoString ("\n");
        else
            EXPECT_TRUE (lines.size() == 1 && lines[0].endsWith ("HALVERIN: " + c.line)) << c.what << ": "
                                                                                          << lines.joinIntoString ("\n");
    }
}

TEST_F (ListedDevicesTest, ABlobThatFitsBothLayoutsSplitsWithEightByteLengths)
{
    const auto vocal = armWithListedGain();
    ASSERT_EQ (asked.size(), 1u);

    // C = 8, K = 4: in 8-byte form 8 + 8 + 8 + 4 = 28 bytes; the component's last four bytes
    // read as 12 at offset 12, so the 4-byte form (4 + 8 + 4 + 12 = 28) fits as well.
    const juce::MemoryBlock component ("ABCD\x0c\x00\x00\x00", 8), controller ("WXYZ", 4);
    // Split in the 4-byte form, the component would come out as four zero bytes followed by ABCD,
    // and the controller as 12 bytes. The comparison of both states below tells the two splits
    // apart, which the size of 28 can't.
    const auto blob = pythonBlob (component, controller, "<Q");
    ASSERT_EQ (stateFromBase64 (blob).getSize(), 28u);
    session->applyDawPluginState (vocal.track.id, vocal.track.index, "Halverin Test Gain", 0, blob);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Halverin Test Gain plays with the state its DAW told (28 bytes)"), 1);

    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            // The told state may still wait in the pending chain or may have moved into the chain
            // with the load, so the one that is current gets compared.
            const auto& chain = entry->pendingChain.has_value() ? *entry->pendingChain : entry->chain;
            return chain.devices.size() == 1 && chain.devices[0].processorState == component &&
                   chain.devices[0].controllerState == controller;
        },
        30000)) << rig.logLines().joinIntoString ("\n");
}

// The dry lane gives the level to compare with. Vocal then carries Test Gain at 0.25, so its
// output has to settle at a quarter of the dry one, which shows that the told state reached the
// sound and not just the entry.
TEST_F (ListedDevicesTest, TestGainAddedAfterTheSavePlaysAtOnceWithTheStateTheDawTold)
{
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput();
    // Silence would pass the final comparison, as a quarter of 0 is 0, so a real level is required
    // first.
    ASSERT_GT (dry.first, 0.01f);

    const auto vocal = armWithListedGain();
    const std::vector<std::pair<juce::String, int>> expected {{"Halverin Test Gain", 0}};
    EXPECT_EQ (asked, expected);

    // The DAW's answer: Test Gain at 0.25, packed by Python.
    const auto told = gainDevice (0.25f);
    const auto& component = told.processorState;
    const auto& controller = told.controllerState;
    const auto blob = pythonBlob (component, controller, "<Q");
    // The 16 bytes on top of the two states are their two 8-byte lengths.
    ASSERT_EQ (stateFromBase64 (blob).getSize(), component.getSize() + controller.getSize() + 16) << blob;
    session->applyDawPluginState (vocal.track.id, vocal.track.index, "Halverin Test Gain", 0, blob);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // The parameter is part of the condition, as a copy loaded before the answer took
            // effect could meet the others while still at another value.
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->loadedFromPendingChain && !entry->pendingChain.has_value() &&
                   entry->rows.size() == 1 && entry->rows[0].slot != nullptr &&
                   std::abs (entry->rows[0].slot->getProcessor().getParameters()[0]->getValue() - 0.25f) < 1e-6f;
        },
        30000)) << [&]
    {
        // Evaluated when the wait has failed: it prints whether the pending chain was loaded,
        // whether one still waits, the number of rows and the parameter's value.
        const auto* entry = session->trackChains().findEntry (vocal.track);
        return entry == nullptr ? juce::String ("no entry")
                                : juce::String ((int)entry->loadedFromPendingChain) + " " +
                                      juce::String ((int)entry->pendingChain.has_value()) + " " +
                                      juce::String ((int)entry->rows.size()) + " " +
                                      (entry->rows.empty() || entry->rows[0].slot == nullptr
                                           ? juce::String ("-")
                                           : juce::String (entry->rows[0].slot->getProcessor().getParameters()[0]->getValue()));
    }();
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    {
        // The reference into the chain stays within this block, so it isn't held while the message
        // loop may load the chain again.
        const auto& added = session->trackChains().findEntry (vocal.track)->chain.devices.at (0);
        EXPECT_TRUE (added.madeByProgram && added.addedByUser);
        EXPECT_EQ (added.sourceIndex, -1);
        EXPECT_EQ (added.kind, kindVst3);
    }
    // The lane takes the reloaded chain at its next hand-over.
    float wet = 0.0f;
    // The copy is ready before the lane plays it, so up to 100 settled readings give the lane
    // time. The last reading is kept, and a failure below shows the level that was reached.
    for (int tries = 0; tries < 100; ++tries)
        if (std::abs ((wet = settledOutput().first) - dry.first * 0.25f) < 1e-6f)
            break;
    EXPECT_NEAR (wet, dry.first * 0.25f, 1e-6);
    EXPECT_GE (rig.linesContaining ("HALVERIN: Vocal: plays as the DAW lists it now, with Halverin Test Gain added at once"), 1)
        << rig.logLines().joinIntoString ("\n");
}

// The questions grow from 1 to 2 to 3: a lane armed anew and a restarted script each ask once
// more, while a repeated report adds nothing. Otherwise the DAW would be asked again at every
// report.
TEST_F (ListedDevicesTest, ADeviceAskedForIsAskedAgainWhenTheScriptRestartsOrTheTrackIsArmedAnew)
{
    const auto vocal = armWithListedGain();
    using Asked = std::vector<std::pair<juce::String, int>>;
    const std::pair<juce::String, int> gainAsked{"Halverin Test Gain", 0};
    ASSERT_EQ (asked, Asked (1, gainAsked));

    // Armed again with the same list: a lane of its own, so it is asked once more.
    session->setArmedTracks ({});
    session->setArmedTracks ({vocal});
    EXPECT_EQ (asked, Asked (2, gainAsked));

    // The same report again changes nothing.
    session->setArmedTracks ({vocal});
    EXPECT_EQ (asked.size(), 2u);

    // The script started anew: every lane's told device is told again, once.
    session->refreshLaneDevices();
    EXPECT_EQ (asked, Asked (3, gainAsked));
}

TEST_F (ListedDevicesTest, ALoadedChainsVst2RowsNoteTheFormatInstalledHere)
{
    readChain->name = "Vocal";
    readChain->devices = {plugin ("Halverin Test Gain", kindVst2), plugin ("Old Delay", kindVst2)};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});
    // Loaded rows alone aren't enough: the wait also lasts until no job is at work, so the rows
    // have their final content when they are compared.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));

    const auto* entry = session->trackChains().findEntry (vocal.track);
    EXPECT_EQ (entry->rows[0].vst2Counterpart, std::optional<juce::String> ("VST3"));
    // An empty name is a result too: the plug-in was looked for and no other format was found. It
    // differs from an unset optional, which holds no answer at all.
    EXPECT_EQ (entry->rows[1].vst2Counterpart, std::optional<juce::String> (juce::String()));
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Halverin Test Gain on Vocal: a VST2, its VST3 is installed here"), 1)
        << rig.logLines().joinIntoString ("\n");
}

TEST_F (ListedDevicesTest, AListedChainWaitingBehindAnotherLoadIsDroppedWhenTheSavedDevicesAreListedAgain)
{
    // Another track's chain loads: the job a listed chain of Vocals waits behind.
    readChain->name = "Bass";
    // Bass gets a real plug-in, so that its load is a real one and can occupy the current job
    // while the list of Vocals changes twice.
    readChain->devices = {gainDevice (0.5f)};
    session->setArmedTracks ({test::armedTrack ("Bass")});
    const auto loadsBass = [&]
    {
        const auto* job = session->trackChains().currentJob();
        return job != nullptr && job->ref.name == "Bass";
    };
    ASSERT_TRUE (test::runMessageLoopUntil (loadsBass, 30000));

    loadSaved (savedOf ({}));
    list ({listed ("Halverin Test Gain")});
    // Checked after both lists, as a finished Bass load would let the pending chain start, and
    // dropping it before it was played would no longer be what is tested.
    ASSERT_TRUE (loadsBass()) << "the case needs the other load still running";
    ASSERT_TRUE (session->trackChains().findEntry (vocals())->pendingChain.has_value());
    EXPECT_EQ (decisions()[decisions().size() - 1], "plays as the DAW lists it now, with Halverin Test Gain added at once");

    // Taken off again in the DAW before it was played.
    list ({});
    ASSERT_TRUE (loadsBass());
    EXPECT_EQ (decisions()[decisions().size() - 1],
               "the plug-ins are as the saved project has them again (before the change was played)");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->trackChains().currentJob() == nullptr; }, 30000));
    const auto* entry = session->trackChains().findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    EXPECT_FALSE (entry->pendingChain.has_value());
    EXPECT_FALSE (entry->loadedFromPendingChain) << "the dropped chain was never loaded";
    // The saved chain has no devices, so a row here could have come just from the dropped one.
    EXPECT_TRUE (entry->rows.empty());
}

TEST_F (ListedDevicesTest, AnFlSlotKnownByItsOwnNameIsTheSavedOneAndAPlugInAddedBesideItIsFollowed)
{
    session->setDawLink ("fl-studio");
    auto slot = plugin ("Studio EQ");
    slot.kindTag = "FlWrapper";
    slot.userName = "Vox EQ";
    loadSaved (savedOf ({slot}));

    auto listedSlot = listed ("Studio EQ");
    // The slot's own name comes with spaces around it, and the listed class differs from the saved
    // tag. It must still be taken for the saved slot, or the list would look like one plug-in
    // removed and another added.
    listedSlot.further = " Vox EQ ";
    const auto before = decisions().size();
    list ({listedSlot});
    EXPECT_EQ (decisions().size(), before) << "listed as saved: " << decisions().joinIntoString ("\n");
    EXPECT_FALSE (session->trackChains().findEntry (vocals())->pendingChain.has_value());

    list ({listedSlot, listed ("Halverin Test Gain")});
    EXPECT_EQ (decisions()[decisions().size() - 1], "plays as the DAW lists it now, with Halverin Test Gain added at once");
}

// A CLAP module that didn't open when the host first looked is installed anew and read again
// (a chain's load looked for it): a plug-in of it added in the DAW is found at once, though no
// module file came or went.
TEST_F (ListedDevicesTest, ACLAPModuleReadAgainWithItsPlugInsServesAPlugInAddedInTheDaw)
{
    session->setDawLink ("fl-studio");
    const auto folder = rig.home.home().getChildFile (".clap");
    ASSERT_TRUE (folder.createDirectory());
    const auto module = folder.getChildFile ("Halverin Clap Gain.clap");
    // A file that can't be opened as a module. It is looked up right away, so the failed look
    // comes before the good module is put in its place.
    ASSERT_TRUE (module.replaceWithText ("a download cut short"));
    EXPECT_FALSE (findClapPluginById ("org.halverin.tests.clap-gain", "Halverin Clap Gain").has_value());

    loadSaved (savedOf ({}));
    list ({listed ("Halverin Clap Gain")});
    EXPECT_TRUE (decisions()[decisions().size() - 1].startsWith ("added Halverin Clap Gain plays from the save on"))
        << decisions().joinIntoString ("\n");

    ASSERT_TRUE (module.deleteFile());
    ASSERT_TRUE (juce::File (HALVERIN_CLAP_MODULES).getChildFile ("halverin-clap-gain.clap").copyFileTo (module));
    // Five seconds ahead, so that the time differs from the broken file's even where the file
    // system keeps whole seconds.
    module.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    // Stands for the lookup that a chain's load does. The test starts no search of the folders, so
    // the verdict below rests on what this call read.
    ASSERT_TRUE (findClapPluginById ("org.halverin.tests.clap-gain", "Halverin Clap Gain").has_value());

    // The plug-in is taken off first, so that listing it again is a change and gets a verdict of
    // its own.
    list ({});
    list ({listed ("Halverin Clap Gain")});
    EXPECT_EQ (decisions()[decisions().size() - 1], "plays as the DAW lists it now, with Halverin Clap Gain added at once")
        << decisions().joinIntoString ("\n");
}

TEST_F (ListedDevicesTest, APlugInChangedSinceItWasExaminedIsStillFoundByItsClasses)
{
    // Test Gain in the plug-in folder, its file changed since the index examined it: the next scan
    // looks at it again, and until then its listed classes are what is known of it.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    ASSERT_TRUE (folder.createDirectory());
    const auto bundle = folder.getChildFile ("Halverin Test Gain.vst3");
    ASSERT_TRUE (juce::File (gain.module).createSymbolicLink (bundle, true));

    auto changed = gain;
    changed.module = bundle.getFullPathName();
    InstalledVst3Module module;
    module.path = bundle.getFullPathName();
    // One minute before the file's own time, so the entry counts as out of date although the
    // module was examined.
    module.modified = bundle.getLastModificationTime().toMilliseconds() - 60000;
    module.examined = true;
    module.classes = {changed};
    InstalledVst3Index index;
    index.put (module);
    // The index has to be on disk before the new session is made, which then starts with it.
    ASSERT_TRUE (index.save (rig.folder.getChildFile (TolvenSession::installedIndexFileName)));
    session.reset();
    make();

    loadSaved (savedOf ({}));
    list ({listed ("Halverin Test Gain")});
    EXPECT_EQ (decisions()[decisions().size() - 1], "plays as the DAW lists it now, with Halverin Test Gain added at once")
        << decisions().joinIntoString ("\n");
}

// Test Gain examined once under another name, then changed and examined again by a search: the
// index keeps one module of one class, and a plug-in added in the DAW under the new name is
// found at once.
TEST_F (ListedDevicesTest, AModuleExaminedAgainWithARenamedClassServesAPlugInAddedInTheDaw)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    ASSERT_TRUE (folder.createDirectory());
    const auto bundle = folder.getChildFile ("Halverin Test Gain.vst3");
    ASSERT_TRUE (juce::File (gain.module).createSymbolicLink (bundle, true));

    // The index knows the class by its former name alone, so the first listing under the new name
    // has to wait for the save.
    auto before = gain;
    before.name = "Halverin Old Gain";
    before.module = bundle.getFullPathName();
    InstalledVst3Module module;
    module.path = bundle.getFullPathName();
    module.modified = bundle.getLastModificationTime().toMilliseconds() - 60000;
    module.examined = true;
    module.classes = {before};
    InstalledVst3Index index;
    index.put (module);
    ASSERT_TRUE (index.save (rig.folder.getChildFile (TolvenSession::installedIndexFileName)));
    // Replaces the hook from SetUp(), so the folder scan has to be switched on again here. The
    // probe program is added so that the search below can examine the changed module.
    adjustSetup = [] (TolvenSession::Setup& setup)
    {
        setup.scanPluginFolders = true;
        setup.probeProgram = test::probeProgram();
    };
    session.reset();
    make();

    loadSaved (savedOf ({}));
    list ({listed ("Halverin Test Gain")});
    EXPECT_TRUE (decisions()[decisions().size() - 1].startsWith ("added Halverin Test Gain plays from the save on"))
        << decisions().joinIntoString ("\n");

    session->findInstalledPlugins();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session->isBusy(); }, 60000));
    // The new result takes the place of the old entry. Had it been added beside it, there would be
    // two modules or classes for one file, and the former name would still be found.
    ASSERT_EQ (session->installedIndex().modules().size(), 1u);
    ASSERT_EQ (session->installedIndex().classCount(), 1);
    ASSERT_EQ (session->installedIndex().modules()[0].classes[0].name, "Halverin Test Gain");

    list ({});
    list ({listed ("Halverin Test Gain")});
    EXPECT_EQ (decisions()[decisions().size() - 1],
               "plays as the DAW lists it now, with Halverin Test Gain added at once")
        << decisions().joinIntoString ("\n");
}
