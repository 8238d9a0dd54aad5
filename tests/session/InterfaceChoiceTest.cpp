/*
 * Checks how a session settles which audio devices it uses: by itself from the list it is given,
 * by hand, or after a device has come, gone or failed to open. A test fills the rig's list, builds
 * a session from the rig's setup, changes the list or the settings and makes a call that reads the
 * list again. It then compares the session's audio setup with what was expected, in places with
 * the settings file and the log too. An empty input device means that the one named interface
 * serves both sides. The last two tests take the interfaces from a temporary registry instead of
 * the rig's list.
 */
#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"
#include "driver/platform/Registry.h"
#include "engine/DriverInterfaces.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/session/SessionRig.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::device;
using test::inputOnly;
using test::outputOnly;

namespace
{
// The rig is made anew for each test, but tests that build several sessions in a loop share it
// between the rounds, so those loops fill the list again at the start of a round.
struct InterfaceChoiceTest : ::testing::Test
{
    test::SessionRig rig;

    // Settings are written in the background, so the writer is drained first; without the wait the
    // file could still hold the values from before the last change.
    juce::var saved() const
    {
        OwnStoreWriter::shared().waitForWrites();
        return parseJson (rig.folder.getChildFile (TolvenSession::settingsFileName).loadFileAsString());
    }
};
} // namespace

// With one entry there is nothing to decide between, so Solo becomes the interface and the input
// device stays empty. Three further refreshes of the same list must not log the choice again.
TEST_F (InterfaceChoiceTest, TheOnlyInterfaceWithADriverIsChosenByItselfAndLoggedOnce)
{
    *rig.list = {device ("Solo", 0, 0, false)};
    TolvenSession session (rig.sourceSetup());

    EXPECT_EQ (session.audioSetup().interface, "Solo");
    EXPECT_EQ (session.audioSetup().inputDevice, "");
    EXPECT_EQ (session.lastPickKind(), 3);
    EXPECT_TRUE (session.chosenDevices().found);
    EXPECT_EQ (saved()["interface"].toString(), "Solo");

    for (int i = 0; i < 3; ++i)
        session.refreshInterfaces();

    EXPECT_EQ (rig.linesContaining ("TOLVEN: chose Solo by itself, the only interface with an ASIO driver on this PC"),
               1);
}

// Two things hold an automatic choice back: a running engine, and the setting switched off. Both
// are tried against the same changed list, in which Second is the one picked in the end.
TEST_F (InterfaceChoiceTest, AutomaticChoiceWaitsWhileTheEngineRunsAndWhenSwitchedOff)
{
    *rig.list = {device ("First")};
    TolvenSession session (rig.sourceSetup());
    ASSERT_EQ (session.audioSetup().interface, "First");

    // start() gives back an error text, so an empty one means success. The engine has to run
    // before the list changes, or the refresh would be free to move to Second.
    ASSERT_TRUE (session.engine().start (session.audioSetup()).isEmpty());
    *rig.list = {device ("First", 0, 0, false), device ("Second")};
    session.refreshInterfaces();
    EXPECT_EQ (session.audioSetup().interface, "First") << "a running engine keeps its interface";

    session.engine().stop();
    session.setInterfaceAutomatic (false);
    EXPECT_EQ (session.audioSetup().interface, "First");

    session.setInterfaceAutomatic (true);
    EXPECT_EQ (session.audioSetup().interface, "Second") << "switching it on reads the list again";
}

// When two devices share the work, the interface field holds the output side and the input device
// field the input side. The pair is made without separate devices being asked for.
TEST_F (InterfaceChoiceTest, AnActiveInputAndOutputArePickedAsSeparateDevices)
{
    *rig.list = {inputOnly ("Mic"), outputOnly ("Phones")};
    TolvenSession session (rig.sourceSetup());

    EXPECT_EQ (session.audioSetup().interface, "Phones");
    EXPECT_EQ (session.audioSetup().inputDevice, "Mic");
    EXPECT_TRUE (session.chosenDevices().separate);
    EXPECT_TRUE (session.usesSeparateDevices());
}

TEST_F (InterfaceChoiceTest, BufferIsKeptWithinItsRangeWhenApplied)
{
    TolvenSession session (rig.sourceSetup());
    // The size asked for, then the size kept. 32 is raised to 64 and 512 is lowered to 256, while
    // 64 and 128 lie within the range and pass through unchanged.
    const std::pair<int, int> cases[]{{32, 64}, {64, 64}, {128, 128}, {512, 256}};

    for (const auto& [asked, kept] : cases)
    {
        auto setup = session.audioSetup();
        setup.buffer = asked;
        session.applyInterfaceChoice (setup);
        EXPECT_EQ (session.audioSetup().buffer, kept) << asked;
        EXPECT_EQ ((int)saved()["buffer"], kept) << asked;
    }
}

// chooseInterface() takes the input device first and the output device second; the same name twice
// means one interface for both. A new device on one side resets that side's channels, as a channel
// number from the old device may not exist on the new one.
TEST_F (InterfaceChoiceTest, ChoosingByHandResetsOnlyWhatChanged)
{
    *rig.list = {device ("Babyface"), inputOnly ("Mic")};
    TolvenSession session (rig.sourceSetup());
    session.chooseInterface ("Babyface", "Babyface");

    auto setup = session.audioSetup();
    setup.input = 3;
    setup.stereoInput = true;
    setup.output = 2;
    session.applyInterfaceChoice (setup);

    session.chooseInterface ("Mic", "Babyface");
    EXPECT_FALSE (session.settings().interfaceAutomatic);
    EXPECT_EQ (session.audioSetup().interface, "Babyface");
    EXPECT_EQ (session.audioSetup().inputDevice, "Mic");
    EXPECT_EQ (session.audioSetup().input, 0);
    EXPECT_FALSE (session.audioSetup().stereoInput);
    EXPECT_EQ (session.audioSetup().output, 2) << "the same output keeps its pair";
    EXPECT_TRUE (session.chosenDevices().separate);

    session.setSeparateDevices (false);
    EXPECT_EQ (session.audioSetup().interface, "Babyface");
    EXPECT_EQ (session.audioSetup().inputDevice, "") << "back to the one device with both sides";
    EXPECT_FALSE (session.settings().interfaceAutomatic) << "held off during the change, then as it was";
    EXPECT_FALSE (session.usesSeparateDevices());
}

// Going back to one interface restarts the engine; its stop resets a copy, whose own loop takes
// a later press of the user's. What that later press set stands over the earlier one's ending.
TEST_F (InterfaceChoiceTest, APressTakenWhileGoingBackToOneInterfaceRestartsTheEngineStands)
{
    struct Case
    {
        const char* name;
        std::function<void (TolvenSession&)> later;
        juce::String interface;
        bool automatic, separate;
    };

    // In the first case the choice by hand turns automatic off although it was on just before. In
    // the second automatic stays on, and separate devices are on while Babyface alone is in use.
    const Case cases[] = {
        {"another interface chosen by hand", [] (TolvenSession& s) { s.chooseInterface ("Duo", "Duo"); }, "Duo",
         false, false},
        {"separate devices on again", [] (TolvenSession& s) { s.setSeparateDevices (true); }, "Babyface", true, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *rig.list = {inputOnly ("Mic"), outputOnly ("Phones"), device ("Babyface"), device ("Duo")};
        TolvenSession session (rig.sourceSetup());
        session.chooseInterface ("Mic", "Phones");
        test::LoopingGain* looping = nullptr;
        rig.arm (session, {test::loadingLane ("Vocal")});
        rig.chains.load ("Vocal", {test::loopingSlot (looping, 1.0f)});
        session.updateLaneChains();
        ASSERT_TRUE (session.isOpenForTracks());
        session.setInterfaceAutomatic (true); // the engine runs, so nothing is chosen over the pair
        ASSERT_EQ (session.audioSetup().inputDevice, "Mic");

        // The hook runs inside the setSeparateDevices (false) call that follows, while the engine
        // stops, so the later press is nested in the earlier one. It is set after the
        // preparations, as a reset during those would press too early.
        looping->whileResetting = [&] { c.later (session); };
        session.setSeparateDevices (false);

        EXPECT_EQ (session.audioSetup().interface, c.interface);
        EXPECT_EQ (session.audioSetup().inputDevice, "");
        EXPECT_EQ (session.settings().interfaceAutomatic, c.automatic);
        EXPECT_EQ (session.settings().separateDevices, c.separate);
        EXPECT_EQ ((bool)saved()["interfaceAutomatic"], c.automatic) << "saved as it stands";
        EXPECT_EQ ((bool)saved()["separateDevices"], c.separate);
        EXPECT_TRUE (session.isOpenForTracks());
    }
}

// Two devices that can't play together: whichever way the user goes back to the one interface,
// the armed track tries again there.
TEST_F (InterfaceChoiceTest, GoingBackToOneInterfaceAfterAFailedOpenPlaysTheArmedTrack)
{
    const std::pair<const char*, std::function<void (TolvenSession&)>> ways[] = {
        {"chosen in the list", [] (TolvenSession& s) { s.chooseInterface ("Babyface", "Babyface"); }},
        {"separate devices off", [] (TolvenSession& s) { s.setSeparateDevices (false); }},
        {"chosen automatically", [] (TolvenSession& s) { s.setInterfaceAutomatic (true); }},
    };

    for (const auto& [way, goBack] : ways)
    {
        SCOPED_TRACE (way);
        *rig.list = {inputOnly ("Mic"), outputOnly ("Phones"), device ("Babyface")};
        TolvenSession session (rig.sourceSetup());
        session.chooseInterface ("Mic", "Phones");
        // The failure is set up before the track is armed, since arming is what tries to open the
        // devices. The track stays armed after it, which is what the way back builds on.
        rig.source->failStart ("Mic and Phones run at different rates.", 3);
        rig.arm (session, {test::audioLane ("Vocal")});
        ASSERT_FALSE (session.isOpenForTracks());
        ASSERT_EQ (session.problemKind(), 4);

        rig.source->failStart ({}, 0);
        goBack (session);
        EXPECT_EQ (session.audioSetup().interface, "Babyface");
        EXPECT_EQ (session.audioSetup().inputDevice, "");
        EXPECT_TRUE (session.isOpenForTracks());
        EXPECT_TRUE (session.engine().isPlaying());
        EXPECT_EQ (session.lastError(), "");
    }
}

// The interface chosen automatically can't open; a list read later in which the session chooses
// another one by itself plays the armed track there. A refused microphone still waits for the
// track to be armed again.
TEST_F (InterfaceChoiceTest, AnInterfaceTheSessionChoosesAfterAFailedOpenPlaysTheArmedTrack)
{
    // Both runs move on to Duo. A failed open belonged to Solo, so it is tried again on the new
    // interface; a refusal concerns the microphone, and a new interface doesn't change that.
    for (const bool refused : {false, true})
    {
        SCOPED_TRACE (refused ? "microphone refused" : "open failed");
        *rig.list = {device ("Solo")};
        auto setup = rig.sourceSetup();
        int asked = 0;
        if (refused)
            setup.microphoneQuestion = [&asked] (std::function<void (bool)> reply)
            {
                ++asked;
                reply (false);
            };
        TolvenSession session (std::move (setup));
        ASSERT_EQ (session.audioSetup().interface, "Solo");

        if (!refused)
            rig.source->failStart ("Solo is busy.", 2);
        rig.arm (session, {test::audioLane ("Vocal")});
        ASSERT_FALSE (session.isOpenForTracks());
        ASSERT_TRUE (session.isReopenBlocked());

        rig.source->failStart ({}, 0);
        *rig.list = {device ("Solo", 0, 0, false), device ("Duo")};
        EXPECT_TRUE (session.interfacesChanged());
        EXPECT_EQ (session.audioSetup().interface, "Duo");
        EXPECT_EQ (session.isOpenForTracks(), !refused);
        EXPECT_EQ (session.engine().isPlaying(), !refused);
        EXPECT_EQ (session.lastError().isEmpty(), !refused);
        EXPECT_EQ (asked, refused ? 1 : 0) << "not asked again";
    }
}

TEST_F (InterfaceChoiceTest, RunningEngineRestartsOnANewChoice)
{
    *rig.list = {device ("A"), device ("B")};
    TolvenSession session (rig.sourceSetup());
    session.chooseInterface ("A", "A");
    // Choosing A with a stopped engine starts nothing, so the two start calls counted below are
    // this one and the restart that choosing B causes.
    ASSERT_TRUE (session.engine().start (session.audioSetup()).isEmpty());

    session.chooseInterface ("B", "B");
    EXPECT_TRUE (session.engine().isPlaying());
    EXPECT_EQ (session.engine().getSetup().interface, "B");
    EXPECT_EQ (rig.source->startCalls(), 2);
}

// The count grows with each list read that offers no driver, the one at construction included, and
// returns to 0 once a driver is found. An unchanged list gives false and still counts.
TEST_F (InterfaceChoiceTest, ListsWithoutADriverAreCountedAndAnUnchangedListIsNotTakenAgain)
{
    auto noDriver = device ("Speakers");
    noDriver.hasDriver = false;
    *rig.list = {noDriver};
    TolvenSession session (rig.sourceSetup());
    EXPECT_EQ (session.noDriverLists(), 1);

    int calls = 0;
    session.onSessionChange = [&calls] { ++calls; };
    EXPECT_FALSE (session.interfacesChanged());
    EXPECT_EQ (session.noDriverLists(), 2);
    EXPECT_EQ (calls, 1) << "announced when it reaches 2";
    EXPECT_FALSE (session.interfacesChanged());
    EXPECT_EQ (calls, 1);

    rig.list->push_back (device ("Babyface"));
    EXPECT_TRUE (session.interfacesChanged());
    EXPECT_EQ (session.noDriverLists(), 0);

    (*rig.list)[1].heldBy = "Live.exe";
    // The entries are the same and just the holder of one changed. The first call reports that as
    // true; the second finds the same states and gives false.
    EXPECT_TRUE (session.refreshInterfaceStates());
    EXPECT_EQ (session.interfaceList()[1].heldBy, "Live.exe");
    EXPECT_FALSE (session.refreshInterfaceStates());
}

// Playing through the headphones makes a pair: they become the interface, and MacBook Speakers
// stays on as the input device. When they leave the list, the session returns to the single device
// and the input device is empty again.
TEST_F (InterfaceChoiceTest, HeadphonesThatAppearArePlayedThroughAndTheSpeakersComeBackWhenTheyGo)
{
    *rig.list = {device ("MacBook Speakers", 1, 0)};
    TolvenSession session (rig.sourceSetup());
    // Chosen by hand: an automatic pick would take the one device with both sides again.
    session.chooseInterface ("MacBook Speakers", "MacBook Speakers");

    rig.list->push_back (outputOnly ("External Headphones", 1, 0));
    session.refreshInterfaces();
    EXPECT_EQ (session.audioSetup().interface, "External Headphones");
    EXPECT_EQ (session.audioSetup().inputDevice, "MacBook Speakers");
    EXPECT_EQ (session.headphonesNotice(), "External Headphones");
    EXPECT_EQ (
        rig.linesContaining ("TOLVEN: External Headphones appeared, played through in place of MacBook Speakers"), 1);

    session.dismissNotice();
    EXPECT_EQ (session.headphonesNotice(), "");

    rig.list->pop_back();
    session.refreshInterfaces();
    EXPECT_EQ (session.audioSetup().interface, "MacBook Speakers");
    EXPECT_EQ (session.audioSetup().inputDevice, "");
    EXPECT_EQ (rig.linesContaining ("TOLVEN: External Headphones went, back to MacBook Speakers"), 1);
}

// Pulled out before the user read the notice: it goes with them, as the speakers play again.
TEST_F (InterfaceChoiceTest, TheHeadphonesNoticeGoesWhenTheHeadphonesGo)
{
    *rig.list = {device ("MacBook Speakers", 1, 0)};
    TolvenSession session (rig.sourceSetup());
    session.chooseInterface ("MacBook Speakers", "MacBook Speakers");

    rig.list->push_back (outputOnly ("External Headphones", 1, 0));
    session.refreshInterfaces();
    ASSERT_EQ (session.headphonesNotice(), "External Headphones");

    // Nothing dismissed the notice here, so the removal itself has to clear it; otherwise it would
    // name a device that is gone.
    rig.list->pop_back();
    session.refreshInterfaces();
    EXPECT_EQ (session.audioSetup().interface, "MacBook Speakers");
    EXPECT_EQ (session.headphonesNotice(), "");
}

// The failed start leaves a problem that carries the rate to agree on, 44100, which Phones has
// among its rates. setBothSampleRates() then asks for Phones alone, as Mic runs at 44100 already.
TEST_F (InterfaceChoiceTest, SetBothToChangesTheRatesOnlyThroughTheSetupsSetter)
{
    auto mic = inputOnly ("Mic");
    mic.sampleRate = 44100.0;
    auto phones = outputOnly ("Phones");
    phones.sampleRates = {44100.0, 48000.0};

    for (const bool setterWorks : {true, false})
    {
        SCOPED_TRACE (setterWorks);
        *rig.list = {mic, phones};
        juce::StringArray asked;
        auto s = rig.sourceSetup();
        // Plays the system's part: it notes what was asked for and, in the working run, changes
        // the rig's list so that the next read shows the new rate.
        s.setInterfaceRate = [&, setterWorks] (const juce::String& name, double rate)
        {
            asked.add (name + "@" + juce::String (rate));
            if (setterWorks)
                for (auto& entry : *rig.list)
                    if (entry.name == name)
                        entry.sampleRate = rate;
            return setterWorks;
        };
        TolvenSession session (std::move (s));
        session.chooseInterface ("Mic", "Phones");
        rig.source->failStart ("Mic and Phones run at different rates.", 3);
        rig.arm (session, {test::audioLane ("Vocal")});
        ASSERT_EQ (session.problemKind(), 4);
        ASSERT_EQ (session.engineProblem().rate, 44100.0);

        rig.source->failStart ({}, 0);
        EXPECT_EQ (session.setBothSampleRates(), setterWorks);
        EXPECT_EQ (asked, juce::StringArray ("Phones@44100"));

        if (setterWorks)
        {
            EXPECT_EQ (rig.linesContaining ("TOLVEN: set Phones to 44100 Hz (Set both to, pressed)"), 1);
            EXPECT_TRUE (session.isOpenForTracks()) << "the armed track opens once the rates agree";
            EXPECT_EQ (session.lastError(), "");
        }
        else
        {
            EXPECT_EQ (rig.linesContaining ("TOLVEN: Phones didn't change to 44100 Hz when asked"), 1);
            EXPECT_EQ (session.lastError(), rateNotChangedText ("Phones", 44100.0));
            EXPECT_EQ (session.engineProblem().rate, 0.0) << "not offered again until a new list";
            EXPECT_FALSE (session.setBothSampleRates());
        }
    }
}

TEST_F (InterfaceChoiceTest, WithoutAListOfItsOwnTheSessionChoosesAmongTheInstalledDriversAndTellsTheDriver)
{
    namespace reg = quorlin::platform::registry;
    test::TemporaryRegistry registry;
    // Writes to the machine's hive are let through for making the key and shut off again, so the
    // session below runs without them.
    reg::allowMachineWrites (true);
    ASSERT_EQ (reg::createKey (reg::Hive::localMachine, std::string (driverInterfaceList::asioKey) + "\\Fireface"),
               reg::Status::ok);
    reg::allowMachineWrites (false);

    auto s = rig.sourceSetup();
    s.listInterfaces = nullptr;
    TolvenSession session (std::move (s));

    ASSERT_EQ (session.interfaceList().size(), 1u);
    EXPECT_EQ (session.interfaceList()[0].name, "Fireface");
    EXPECT_EQ (session.audioSetup().interface, "Fireface");
    EXPECT_EQ (driverInterfaceList::readDriverTarget(), "Fireface");
    EXPECT_EQ (session.suggestedBuffer(), 128) << "the driver's interfaces take 16..256";
}

// Live runs the Fireface through the driver when the user chooses the Babyface: until the driver
// opens the Babyface, the list shows it with two channels of its own and no rate, and nothing
// of the Fireface's is remembered for it.
TEST_F (InterfaceChoiceTest, AnInterfaceChosenWhileTheDriverRunsAnotherIsNotGivenTheOthersChannels)
{
    namespace reg = quorlin::platform::registry;
    test::TemporaryRegistry registry;
    reg::allowMachineWrites (true);
    for (const char* name : {"Babyface", "Fireface"})
        ASSERT_EQ (reg::createKey (reg::Hive::localMachine, std::string (driverInterfaceList::asioKey) + "\\" + name),
                   reg::Status::ok);
    reg::allowMachineWrites (false);

    const char* userBefore = std::getenv ("TOLVEN_LINK_USER");
    // Copied, as the text that getenv() points to may change when the variable is set below.
    const std::string savedUser = userBefore != nullptr ? userBefore : "";
    ::setenv ("TOLVEN_LINK_USER", test::uniqueLinkUser().c_str(), 1);
    {
        // The link user is set before this opens, so the link gets a name of this test's own. The
        // inner scope ends the session and the link before the variable is put back.
        DriverLink driverSide (userLinkNames());
        std::string error;
        ASSERT_TRUE (driverSide.open (error)) << error;

        auto s = rig.sourceSetup();
        s.listInterfaces = nullptr;
        TolvenSession session (std::move (s));
        session.chooseInterface ("Fireface", "Fireface");

        LinkFormat fireface;
        fireface.sampleRate = 96000.0;
        fireface.blockSize = 64;
        fireface.appInputs = 8;
        fireface.realInputs = 8;
        fireface.realOutputs = 8;
        fireface.inputLatency = 160;
        fireface.outputLatency = 200;
        // This process's own id stands for the driver's, so it belongs to a process that lives.
        // Running is set last, when the format is already in place.
        appLink::store (driverSide.block()->header.driverPid, currentProcessId());
        appLinkExchange::publishFormat (driverSide.block()->header, fireface);
        appLink::store (driverSide.block()->header.running, 1);

        // Refreshes first, so it shows what the session makes of the link now. The entry is
        // returned as a copy, because the next refresh may replace the list.
        const auto listed = [&session] (const juce::String& name)
        {
            session.refreshInterfaces();
            for (const auto& info : session.interfaceList())
                if (info.name == name)
                    return info;
            return DeviceInfo();
        };
        ASSERT_EQ (listed ("Fireface").inputNames.size(), 8);

        session.chooseInterface ("Babyface", "Babyface");
        ASSERT_EQ (driverInterfaceList::readDriverTarget(), "Babyface");
        // The link still carries the Fireface's 8 inputs and 96000 Hz, as no new format was
        // published. The Babyface must show 2 inputs and a rate of 0 instead.
        const auto babyface = listed ("Babyface");
        EXPECT_EQ (babyface.inputNames.size(), 2);
        EXPECT_EQ (babyface.sampleRate, 0.0);
        EXPECT_FALSE (babyface.active);
        EXPECT_EQ (driverInterfaceList::rememberedInterface ("Babyface"), RememberedInterface{});
        EXPECT_EQ (listed ("Fireface").inputNames.size(), 8) << "the Fireface keeps what the driver told of it";
    }
    // A variable that wasn't set before is removed instead of being left empty, as the two are
    // different to code that asks for it later.
    if (userBefore != nullptr)
        ::setenv ("TOLVEN_LINK_USER", savedUser.c_str(), 1);
    else
        ::unsetenv ("TOLVEN_LINK_USER");
}
