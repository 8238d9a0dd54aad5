/*
 * Checks that a CopyEditWatch counts a user's turn of a knob, but not changes while the plug-in
 * starts, the program's own writes or parameters that can't be automated, and that TrackChains
 * watches the right copies. The tests move parameters of a small processor held in a shared
 * MonitorSlot. They run the message loop in between, because a start has to pass and the callback
 * may come later than the edit it tells of.
 */
#include "model/CopyEditWatch.h"
#include "model/TrackChains.h"

#include "engine/MonitorSlot.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A value the plug-in moves by itself, as a meter does.
class MeterParameter final : public juce::AudioParameterFloat
{
public:
    MeterParameter() : juce::AudioParameterFloat (juce::ParameterID ("meter", 1), "Meter", 0.0f, 1.0f, 0.0f) {}
    // This answer is what keeps the parameter's moves from counting as edits.
    bool isAutomatable() const override { return false; }
};

// Has one parameter that can be automated and one that can't, so a test can move either and see
// which of them the watch counts.
class KnobProcessor final : public test::GainProcessor
{
public:
    explicit KnobProcessor (juce::String nameToUse = "Squash") : name (std::move (nameToUse))
    {
        addParameter (knob = new juce::AudioParameterFloat (juce::ParameterID ("drive", 1), "Drive", 0.0f, 1.0f, 0.5f));
        addParameter (meter = new MeterParameter());
    }

    const juce::String getName() const override { return name; }

    // addParameter hands both parameters to the processor, which deletes them, so these pointers
    // are good only as long as it lives.
    juce::AudioParameterFloat* knob = nullptr;
    juce::AudioParameterFloat* meter = nullptr;
    juce::String name;
};

// Holds a processor in its slot as a chain would, with a plain pointer beside it for turning the
// knob. The slot owns the processor, so the pointer dangles once the last reference to the slot is
// gone.
struct WatchedCopy
{
    explicit WatchedCopy (juce::String name = "Squash")
    {
        auto made = std::make_unique<KnobProcessor> (std::move (name));
        // Taken before the move, as made may be empty by the time the slot's second argument is
        // worked out. That is also why the name is read through processor.
        processor = made.get();
        slot = std::make_shared<MonitorSlot> (std::move (made), processor->name);
    }

    // Turns the knob until a turn counts, as a user would once the copy has settled.
    static bool turnUntilEdited (juce::AudioParameterFloat& parameter, const CopyEditWatch& watch)
    {
        float value = 0.0f;
        return test::runMessageLoopUntil (
            [&]
            {
                // Goes 0.9, 0.1, 0.9 and so on, so each try moves the knob away from where the
                // last one left it. How many tries it takes depends on how long the start lasts,
                // so the final value is one of the two.
                value = value > 0.5f ? 0.1f : 0.9f;
                parameter.setValueNotifyingHost (value);
                return watch.isEdited();
            });
    }

    KnobProcessor* processor = nullptr;
    std::shared_ptr<MonitorSlot> slot;
};
} // namespace

TEST (CopyEditWatch, TheFirstEditOfTheUserIsToldOnceAndChangesWhileItStartsAreNot)
{
    WatchedCopy copy;
    int told = 0;
    CopyEditWatch watch (copy.slot, [&told] { ++told; });

    // The message loop has not run since the watch was made, so this still falls within the start.
    copy.processor->knob->setValueNotifyingHost (0.8f);
    EXPECT_FALSE (watch.isEdited()) << "moved while the plug-in starts";

    ASSERT_TRUE (WatchedCopy::turnUntilEdited (*copy.processor->knob, watch));
    // A second turn once the first has counted. It must not bring a second call, which the count
    // at the end shows.
    copy.processor->knob->setValueNotifyingHost (0.3f);
    ASSERT_TRUE (test::runMessageLoopUntil ([&told] { return told > 0; }));

    bool drained = false;
    // Posted after both turns, so once it has run, a second notice queued by them would have been
    // delivered too. Without this wait the count could be read too early.
    juce::MessageManager::callAsync ([&drained] { drained = true; });
    ASSERT_TRUE (test::runMessageLoopUntil ([&drained] { return drained; }));
    EXPECT_EQ (told, 1);
}

TEST (CopyEditWatch, TheProgramsOwnChangesAndMetersNeverCount)
{
    WatchedCopy first, second;
    CopyEditWatch watch (first.slot, {});
    // Serves as a clock. It is made after the other watch, so when it counts a turn, the start of
    // the first is over as well. Otherwise the checks below could pass merely because the first
    // plug-in was still starting.
    CopyEditWatch settled (second.slot, {});

    // Both watches are past their start once one knob turn counts.
    ASSERT_TRUE (WatchedCopy::turnUntilEdited (*second.processor->knob, settled));

    first.processor->meter->setValueNotifyingHost (0.7f);
    EXPECT_FALSE (watch.isEdited()) << "not automatable";

    {
        // Marks changes as the program's for as long as it lives, hence the block around it. A
        // null watch is accepted too, as the second one shows.
        CopyEditWatch::OwnChange own (&watch);
        first.processor->knob->setValueNotifyingHost (0.2f);
        CopyEditWatch::OwnChange none (nullptr);
    }

    EXPECT_FALSE (watch.isEdited()) << "set by the program";
    // The mark has already ended here, yet the change that follows straight after is still put
    // down to the program. The turns below go on until that time has passed.
    first.processor->knob->setValueNotifyingHost (0.6f);
    EXPECT_FALSE (watch.isEdited()) << "still the program's, right after its change";

    ASSERT_TRUE (WatchedCopy::turnUntilEdited (*first.processor->knob, watch));
}

TEST (CopyEditWatch, AWatchOutlivingItsCopyLeavesTheReleasedProcessorAlone)
{
    WatchedCopy copy;
    auto watch = std::make_unique<CopyEditWatch> (copy.slot, [] {});
    // Drops the test's reference before the watch is destroyed, so the watch's destructor must
    // cope with a slot that is gone. copy.processor must not be used from here on.
    copy.slot.reset();
    watch.reset();

    // A watch without a slot can be made and never reports an edit.
    CopyEditWatch nothing (nullptr, [] {});
    EXPECT_FALSE (nothing.isEdited());
}

TEST (CopyEditWatch, TrackChainsWatchOnlyTheCopiesOfATracksOwnPlugIns)
{
    test::CapturedLog log;
    TrackChains chains (TrackChains::Setup{});
    int changes = 0;
    chains.onChanged = [&changes] { ++changes; };

    WatchedCopy plain ("Squash"), added ("Shimmer"), leftOut ("Crasher"), standIn ("Stand-in"), preset ("Preset");
    // Each row stands for one case: an ordinary copy, one added to the chain, one left out, one
    // standing in for another plug-in, and a second ordinary one that nobody turns. Only the first
    // and the last get a watch.
    std::vector<ChainRow> rows (5);
    rows[0].slot = plain.slot;
    rows[1].slot = added.slot;
    rows[1].addedKey = "id:7|+added#1";
    rows[2].slot = leftOut.slot;
    rows[2].leftOut = true;
    rows[3].slot = standIn.slot;
    rows[3].standInName = "Stand-in";
    rows[4].slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "No knobs");

    TrackRef vocals;
    vocals.name = "Vocals";
    vocals.id = "7";
    chains.putReadChain (vocals, TrackChain(), rows, true);

    TrackRef fromPreset;
    fromPreset.name = "Bass";
    fromPreset.id = "8";
    chains.putReadChain (fromPreset, TrackChain(), {ChainRow()}, false);
    // The slot and the origin are written straight into the entry, past putReadChain, so
    // tellChanged has to follow for the chains to take them in. The chosen origin leaves this copy
    // without a watch.
    chains.entryFor (fromPreset)->rows[0].slot = preset.slot;
    chains.entryFor (fromPreset)->origin = ChainOrigin{ChainOrigin::chosen, "warm", "Warm"};
    chains.tellChanged();

    EXPECT_NE (chains.copyEditWatchOf (plain.slot.get()), nullptr);
    EXPECT_NE (chains.copyEditWatchOf (rows[4].slot.get()), nullptr);
    EXPECT_EQ (chains.copyEditWatchOf (added.slot.get()), nullptr);
    EXPECT_EQ (chains.copyEditWatchOf (leftOut.slot.get()), nullptr);
    EXPECT_EQ (chains.copyEditWatchOf (standIn.slot.get()), nullptr);
    EXPECT_EQ (chains.copyEditWatchOf (preset.slot.get()), nullptr);
    EXPECT_EQ (chains.copyEditWatchOf (nullptr), nullptr);

    auto* watch = chains.copyEditWatchOf (plain.slot.get());
    ASSERT_TRUE (WatchedCopy::turnUntilEdited (*plain.processor->knob, *watch));
    // Counted after the edit was seen, so the wait below ends only with a change told later, which
    // is the one the edit brings.
    const auto before = changes;
    ASSERT_TRUE (test::runMessageLoopUntil ([&changes, before] { return changes > before; }));
    EXPECT_TRUE (chains.wasCopyEdited (plain.slot));
    EXPECT_FALSE (chains.wasCopyEdited (rows[4].slot));
    // The whole list is compared, so the edit must have written exactly one line, however many
    // turns it took.
    EXPECT_EQ (log.starting ("HALVERIN: "),
               juce::StringArray ("HALVERIN: Squash was changed in HALVERIN, so it no longer has Live's values."));

    // A watch stays with its copy and keeps what it saw; a copy that leaves loses its watch.
    chains.tellChanged();
    EXPECT_EQ (chains.copyEditWatchOf (plain.slot.get()), watch);
    // The slot stays the same. Only the row's role changes, and that alone is enough to take the
    // watch away.
    chains.entryFor (vocals)->rows[0].standInName = "Other";
    chains.tellChanged();
    EXPECT_EQ (chains.copyEditWatchOf (plain.slot.get()), nullptr);
    EXPECT_FALSE (chains.wasCopyEdited (plain.slot));
}

TEST (CopyEditWatch, AClosedCopysWatchIsNeverTakenForAnotherCopy)
{
    TrackChains chains (TrackChains::Setup{});
    TrackRef vocals;
    vocals.name = "Vocals";
    vocals.id = "7";

    // Kept by pointer so that the slot can be released in the middle of the test.
    auto copy = std::make_unique<WatchedCopy>();
    std::vector<ChainRow> rows (1);
    rows[0].slot = copy->slot;
    chains.putReadChain (vocals, TrackChain(), std::move (rows), true);
    // Used only as a key after the slot is gone and never followed. A later copy could be given
    // the same address, so an old watch must not answer to it.
    const auto* address = copy->slot.get();
    ASSERT_NE (chains.copyEditWatchOf (address), nullptr);

    // Closing the entry and dropping the copy lets go of the slot. The watch must be out of reach
    // at once, not only after the next tellChanged, so both moments are checked.
    chains.closeEntry (0);
    copy.reset();
    EXPECT_EQ (chains.copyEditWatchOf (address), nullptr) << "its copy is gone";
    chains.tellChanged();
    EXPECT_EQ (chains.copyEditWatchOf (address), nullptr);
}
