/*
 * Tests the MIDI ports beneath the controller link in two layers. The first part opens named port
 * pairs on an in-process MIDI service and checks addressing, tracing, error texts and closing. The
 * second part covers ControllerPortKeeper, which keeps one set of ports open and lends it out
 * through handles: the handle opened last holds the ports, sees no more units than it asked for,
 * and gives them back on close. While no handle holds them, the keeper answers queries itself.
 */
#include "links/controller/ControllerPorts.h"
#include "app/platform/MidiEndpoints.h"
#include "links/controller/ControllerPortKeeper.h"
#include "links/controller/MidiPortSwitch.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakePorts.h"
#include "tests/support/InProcessMidiPorts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
MidiBytes deviceQuery (int model)
{
    return {0xf0, 0x00, 0x00, 0x66, (uint8_t)model, 0x00, 0xf7};
}
} // namespace

TEST (ControllerPorts, OpenFailsWithTheWordsTheWindowLooksFor)
{
    struct Case
    {
        const char* what;
        bool services, portsThere;
        const char* refused;
        juce::String error;
    };

    // The third row has both pairs but refuses the second unit's input, so the opening fails after
    // the first unit was already open.
    const Case cases[] = {
        {"no MIDI service", false, false, "", midiServicesMissingText()},
        {"service, no ports", true, false, "", ownPortsMissingText()},
        {"the second unit's input refused", true, true, "HALVERIN 2 link", ownPortsMissingText()},
    };

    for (const auto& c : cases)
    {
        test::InProcessMidiPorts midi;
        if (c.portsThere)
            for (const auto* name : {"HALVERIN link", "HALVERIN 2 link"})
            {
                midi.addPort (name, {});
                midi.addOutput (name);
            }
        if (juce::String (c.refused).isNotEmpty())
            midi.refuseToOpen (c.refused);

        auto ports = makeVirtualPorts (midi.makeEndpoints (c.services));
        ports->onMessage = [] (int, const uint8_t*, int) {};
        juce::String error;
        EXPECT_FALSE (ports->open (controllerUnitNames (2), error)) << c.what;
        EXPECT_EQ (error, c.error) << c.what;
        // A send fails when nothing listens on the port. In the first two rows there is no port at
        // all, so it is the third row that shows the first unit being closed after the second
        // failed.
        EXPECT_FALSE (midi.send ("HALVERIN link", juce::MidiMessage::noteOn (1, 0, (juce::uint8)127)))
            << c.what << ": what opened is closed again";
    }

    // The texts are checked literally because the table above compares them only with themselves.
    EXPECT_EQ (ownPortsMissingText(), "HALVERIN's MIDI ports aren't set up on this PC. Install HALVERIN again.");
    EXPECT_EQ (midiServicesMissingText(),
               "Windows MIDI Services isn't on this PC, so HALVERIN can't make its MIDI ports. "
               "Update Windows, then install HALVERIN again.");
}

TEST (ControllerPorts, UnitsAddressTheirPairsAndTheTraceSeesBothWays)
{
    test::InProcessMidiPorts midi;
    for (const auto* name : {"HALVERIN link", "HALVERIN 2 link"})
    {
        midi.addPort (name, {});
        midi.addOutput (name);
    }

    // Direction, unit and bytes of each traced message; true stands for a message coming in. The
    // bytes are copied because the callback gets just a pointer and a length.
    std::vector<std::tuple<bool, int, MidiBytes>> traced;
    auto ports =
        makeTracedPorts (makeVirtualPorts (midi.makeEndpoints()), [&] (bool in, int unit, const uint8_t* d, size_t n)
                         { traced.emplace_back (in, unit, MidiBytes (d, d + n)); });
    std::vector<std::pair<int, MidiBytes>> received;
    ports->onMessage = [&] (int unit, const uint8_t* d, int n) { received.emplace_back (unit, MidiBytes (d, d + n)); };

    juce::String error;
    ASSERT_TRUE (ports->open (controllerUnitNames (2), error)) << error;
    EXPECT_TRUE (midi.send ("HALVERIN 2 link", juce::MidiMessage::noteOn (1, 0, (juce::uint8)127)));
    ports->send (0, {0x90, 0x10, 0x7f});
    // Unit 5 doesn't exist among two units, and the next message is empty. Neither reaches a port,
    // and neither may disturb the other unit.
    ports->send (5, {0x90, 0x10, 0x7f});
    ports->send (1, {});

    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].first, 1);
    EXPECT_EQ (midi.sentOn ("HALVERIN link"), (std::vector<MidiBytes>{{0x90, 0x10, 0x7f}}));
    EXPECT_TRUE (midi.sentOn ("HALVERIN 2 link").empty());
    // At least two, because the test leaves open whether the two dropped sends are traced as well.
    // The first two entries are fixed by the order of the calls: one in, then one out.
    ASSERT_GE (traced.size(), 2u);
    EXPECT_TRUE (std::get<0> (traced[0]));
    EXPECT_FALSE (std::get<0> (traced[1]));

    ports->close();
    EXPECT_FALSE (midi.send ("HALVERIN 2 link", juce::MidiMessage::noteOn (1, 0, (juce::uint8)127)));
}

TEST (ControllerPorts, AllowSwitchAnswersTheOldValue)
{
    // The switch outlives the test, so its old value is kept and put back at the end; otherwise
    // tests that run later would find it changed. The calls between go false, true, false, and
    // each answers the value set just before.
    const bool was = allowMidiPorts (false);
    EXPECT_FALSE (allowMidiPorts (true));
    EXPECT_TRUE (midiPortsAllowed());
    EXPECT_TRUE (allowMidiPorts (false));
    EXPECT_EQ (makeDefaultPorts(), nullptr) << "no ports while not allowed";
    allowMidiPorts (was);
}

TEST (ControllerPorts, UnitNames)
{
    // The count is held between 1 and 4. controllerUnitName counts from 0, so 2 gives "HALVERIN
    // 3", and the first unit carries no number.
    EXPECT_EQ (controllerUnitNames (0), juce::StringArray ("HALVERIN"));
    EXPECT_EQ (controllerUnitNames (9).size(), 4);
    EXPECT_EQ (controllerUnitName (2), "HALVERIN 3");
}

//==============================================================================
namespace
{
struct PortKeeper : ::testing::Test
{
    std::shared_ptr<test::FakePorts::Record> record = std::make_shared<test::FakePorts::Record>();
    int setting = 3;
    // The setting is passed as a function, so the keeper can ask for the current value instead of
    // keeping an old one. The initialiser uses record, which therefore has to be declared above
    // it.
    std::shared_ptr<ControllerPortKeeper> keeper =
        std::make_shared<ControllerPortKeeper> (test::FakePorts::maker (record), [this] { return setting; });
    test::CapturedLog log;
};
} // namespace

TEST_F (PortKeeper, OpensForTheSettingAndSharesTheFirstUnits)
{
    auto first = keeper->handle();
    juce::String error;
    ASSERT_TRUE (first->open (controllerUnitNames (1), error));
    // The handle asked for one unit, but the setting is 3. Opening all three now means a later
    // request for up to three needs no new ports, as the second handle shows.
    EXPECT_EQ (keeper->keptNames(), controllerUnitNames (3)) << "as many as the setting asks";

    // A share of 1: unit 2 is dropped for the handle.
    std::vector<int> units;
    first->onMessage = [&] (int unit, const uint8_t*, int) { units.push_back (unit); };
    record->receive (0, {0x90, 0x00, 0x7f});
    record->receive (2, deviceQuery (0x15));
    EXPECT_EQ (units, std::vector<int> ({0}));
    EXPECT_TRUE (record->sentTo (2).empty()) << "answered by nobody while a handle holds the ports";

    first->send (0, {0x90, 0x10, 0x7f});
    first->send (1, {0x90, 0x10, 0x7f});
    EXPECT_EQ (record->sentTo (0).size(), 1u);
    EXPECT_TRUE (record->sentTo (1).empty()) << "outside the share";

    auto second = keeper->handle();
    ASSERT_TRUE (second->open (controllerUnitNames (3), error));
    EXPECT_EQ (record->openings.size(), 1u) << "a prefix of the kept names opens nothing";
    // Nothing is sent and no error is raised: the count stays at 1 from the earlier send. A handle
    // that has lost the ports just goes quiet.
    first->send (0, {0x90, 0x10, 0x7f});
    EXPECT_EQ (record->sentTo (0).size(), 1u) << "the earlier handle lost the ports";
    EXPECT_TRUE (log.starting ("TOLVEN: HALVERIN made").isEmpty());

    // Closing the second handle doesn't give the ports back to the first. They return to the
    // keeper, which now answers the query on unit 2 with the command 0x01.
    second->close();
    record->receive (2, deviceQuery (0x15));
    ASSERT_EQ (record->sentTo (2).size(), 1u) << "the keeper's own Extender answers";
    EXPECT_EQ (record->sentTo (2)[0][5], 0x01);
    record->receive (1, {0x90, 0x00, 0x7f});
    EXPECT_TRUE (record->sentTo (1).empty()) << "only System Exclusive reaches the own units";
}

TEST_F (PortKeeper, ReopensForMoreUnitsAndSaysSo)
{
    auto link = keeper->handle();
    juce::String error;
    ASSERT_TRUE (link->open (controllerUnitNames (3), error));
    // Four units are more than the three kept, so the whole set has to be opened anew. That is
    // worth a log line, because a DAW that is already running sees the ports vanish and come back.
    ASSERT_TRUE (link->open (controllerUnitNames (4), error));
    EXPECT_EQ (log.starting ("TOLVEN: HALVERIN made its MIDI ports again (").joinIntoString ("\n"),
               "TOLVEN: HALVERIN made its MIDI ports again (HALVERIN, HALVERIN 2, HALVERIN 3, HALVERIN 4; open "
               "before: HALVERIN, HALVERIN 2, HALVERIN 3): a DAW open meanwhile sees them anew");
}

TEST_F (PortKeeper, FallsBackToTheUnitsAskedFor)
{
    record->mostUnits = 1;
    auto link = keeper->handle();
    juce::String error;
    ASSERT_TRUE (link->open (controllerUnitNames (1), error));
    EXPECT_EQ (keeper->keptNames(), controllerUnitNames (1));
    // Two tries: the three units of the setting are refused, then the one unit asked for is
    // opened. Refused openings are counted in the record too.
    EXPECT_EQ (record->openings.size(), 2u);
}

TEST_F (PortKeeper, NoPortsNoHandle)
{
    auto none = std::make_shared<ControllerPortKeeper> ([] { return std::unique_ptr<ControllerPorts>(); }, nullptr);
    // The caller gets a null pointer rather than a handle whose open fails, so it has to check
    // before using it.
    EXPECT_EQ (none->handle(), nullptr);
}

TEST_F (PortKeeper, ReleaseWaitsForADeliveryInProgress)
{
    auto link = keeper->handle();
    juce::String error;
    ASSERT_TRUE (link->open (controllerUnitNames (1), error));
    std::atomic<bool> inside{false}, release{false};
    std::atomic<int> calls{0};
    link->onMessage = [&] (int, const uint8_t*, int)
    {
        inside = true;
        ++calls;
        // Holds the delivery in the middle of the callback until the test lets it go, so that
        // close is called while a message is certainly being handled.
        while (!release)
            std::this_thread::yield();
        inside = false;
    };

    std::thread midi ([&] { record->receive (0, {0x90, 0x00, 0x7f}); });
    // Without this wait close could run before the delivery begins, and the test would show
    // nothing about waiting.
    while (!inside)
        std::this_thread::yield();

    std::atomic<bool> closed{false};
    std::thread closer (
        [&]
        {
            link->close();
            closed = true;
        });
    std::this_thread::yield();
    // As long as the callback is held, closed must be false however the threads are scheduled, so
    // a slow machine can't make this check fail.
    EXPECT_FALSE (closed.load()) << "close waits for the running call";
    // Has to come before the joins: the MIDI thread spins until it is set, and the closer waits
    // for that thread.
    release = true;
    midi.join();
    closer.join();
    EXPECT_FALSE (inside.load());
    record->receive (0, {0x90, 0x00, 0x7f});
    // The message sent after close doesn't reach the handler. Once close has returned, an owner
    // may destroy what its callback refers to.
    EXPECT_EQ (calls.load(), 1);
}
