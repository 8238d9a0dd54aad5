/*
 * Checks what becomes of values a DAW tells before the plug-in copy is loaded, and of values a
 * loaded copy may lose once it starts to run. takeParamChanges keeps the early ones, and
 * chainsChanged later gives them to the copy or not, depending on the project file's time. For a
 * loaded copy the follower opens a watch, which resendTick moves from waiting to started, sent
 * once more and over. Timing comes from the rig's clocks, so a test advances them before a tick
 * that depends on time. Several tests re-enter the follower from inside a value change.
 */
#include "tests/follow/FollowerRig.h"

using namespace quorlin::tolven;

namespace
{
class EarlyValues : public test::FollowerRig
{
protected:
    // The project's save time, a minute before the told values unless said otherwise.
    juce::Time savedAt (juce::int64 msBeforeTold)
    {
        // A positive argument dates the save before now, a negative one after it: 60000 is a
        // minute ago, -1000 a second ahead.
        const auto time = juce::Time (wallMs - msBeforeTold);
        EXPECT_TRUE (project.setLastModificationTime (time));
        return time;
    }

    LiveParamRow gainRow (double value) const { return byId (gainId, value, "Gain"); }

    juce::uint32 gainId = 0;

    void SetUp() override
    {
        FollowerRig::SetUp();
        // The fixture's first parameter: its VST3 id, from a copy opened once.
        auto row = gainCopy();
        gainId = idOf (*parameterNamed (row, "Gain"));
    }
};

class ResendWatch : public EarlyValues
{
protected:
    // One block of 64 silent samples is enough for the follower to see the copy as running;
    // prepare must come before it.
    static void run (const ChainRow& row)
    {
        row.slot->prepare (48000.0, 64);
        float left[64]{}, right[64]{};
        juce::MidiBuffer midi;
        row.slot->process (left, right, 64, midi, false);
    }
};
} // namespace

TEST_F (EarlyValues, ACopyWhoseTrackClosesOrIsReadAgainWhileItTakesThemIsNamedAsItWas)
{
    const auto vocals = track ("Vocals", 1, "7");
    // Told while no chain is loaded, so the follower keeps them; both passes below use this one
    // set.
    follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", {gainRow (0.4)}, true)});
    savedAt (60000);

    for (const bool readAgain : {false, true})
    {
        log.lines.clear();
        auto& entry = putGain (vocals);
        test::RunsCodeOnChange copyCode;
        // As the session's listener does, the follower hears of the change at once.
        copyCode.once = [&]
        {
            if (readAgain)
                putGain (vocals);
            else
                chains->closeTrack (vocals);

            // This runs inside the outer chainsChanged, after the row being set has been closed or
            // replaced, so the log line checked below cannot rely on that row for its names.
            follower->chainsChanged();
        };
        parameterNamed (entry.rows[0], "Gain")->addListener (&copyCode);
        follower->chainsChanged();

        const auto* again = chains->entryFor (vocals);
        ASSERT_EQ (again != nullptr, readAgain);

        if (readAgain)
        {
            EXPECT_NEAR (parameterNamed (again->rows[0], "Gain")->getValue(), 0.4f, 1.0e-6f);
        }

        // A closed track leaves one line, for the first copy. Read again, a second copy takes the
        // value as well, which makes two.
        EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals takes the 1 value").size(), readAgain ? 2 : 1)
            << log.lines.joinIntoString ("\n");
    }
}

TEST_F (EarlyValues, ValuesBeforeTheCopyAreKeptMergedByKeyAndGivenOnceLoaded)
{
    const auto vocals = track ("Vocals", 1, "7");

    follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", {gainRow (0.3), byText ("Mode", 2, 0, 3, "B")}, true)});
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain's first values").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain's first values came before its copy is loaded on that track; kept for the "
               "copy (2 values).");

    advance (30000);
    // The name has spaces around it here, yet it must replace the Mode row kept above rather than
    // add a third.
    follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", {gainRow (0.4), byText (" Mode ", 1, 0, 3, "A")})});
    ASSERT_EQ (follower->earlyValueSets().size(), 1u);
    const auto& kept = follower->earlyValueSets()[0];
    ASSERT_EQ (kept.rows.size(), 2u) << "merged by key: the id, and the trimmed name";
    EXPECT_EQ (kept.rows[0].value, 0.4);
    EXPECT_EQ (kept.rows[1].text, "A");
    EXPECT_EQ (kept.told, wallMs);

    // Saved before they were told: the copy takes them, once per copy and file time.
    savedAt (60000);
    auto& entry = putGain (vocals);
    follower->chainsChanged();
    // A second pass over the same copy and file time must do nothing; the single log line below
    // shows it.
    follower->chainsChanged();
    EXPECT_NEAR (parameterNamed (entry.rows[0], "Gain")->getValue(), 0.4f, 1.0e-6f);
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals takes the 2 values").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals takes the 2 values its DAW told after the project was saved: 1 set "
               "(Gain 1.00 to 0.40).");

    // Read again from a newer save: the file time decides again.
    advance (5000);
    // The save is now 6 s after the last telling (5000 + 1000 ms), so the new copy keeps its own
    // value of 1.0.
    savedAt (-1000);
    putGain (vocals);
    follower->chainsChanged();
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals plays as its project was saved").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals plays as its project was saved: the project was saved after its DAW "
               "told 2 values.");
    EXPECT_EQ (parameterNamed (chains->entryFor (vocals)->rows[0], "Gain")->getValue(), 1.0f);
}

TEST_F (EarlyValues, AtMost32SetsTheOldestGoingAndOldOnesAgeOut)
{
    for (int i = 0; i < 33; ++i)
    {
        follower->takeParamChanges ({changeOf (track ("Vocals", i), "Plug " + juce::String (i), {gainRow (0.5)})});
        // Distinct times make it clear which set is oldest: the 33rd pushes out Plug 0, so Plug 1
        // is in front.
        advance (10);
    }

    ASSERT_EQ (follower->earlyValueSets().size(), 32u);
    EXPECT_EQ (follower->earlyValueSets().front().device, "Plug 1");

    // The last set was told 10 ms before this, so even it is 600010 ms old when Late arrives, just
    // past the limit.
    advance (600 * 1000);
    follower->takeParamChanges ({changeOf (track ("Vocals", 99), "Late", {gainRow (0.5)})});
    ASSERT_EQ (follower->earlyValueSets().size(), 1u) << "the others were told more than 600 s ago";
    EXPECT_EQ (follower->earlyValueSets().back().device, "Late");

}

TEST_F (EarlyValues, ValuesToldForAnotherProjectAreNotGivenOnceOlderThan30Seconds)
{
    std::vector<ChainRow> rows;
    rows.push_back (gainCopy ("Other"));
    // The loaded chain has no device called Late, so the values told for it are kept. The change
    // itself carries no project file, yet the kept set must name the project of this track.
    put (track ("Vocals", 9), {plugInDevice ("Other")}, std::move (rows));
    follower->takeParamChanges ({changeOf (track ("Vocals", 9), "Late", {gainRow (0.5)})});
    ASSERT_EQ (follower->earlyValueSets().size(), 1u);
    EXPECT_EQ (follower->earlyValueSets()[0].projectFile, project);

    advance (31000);
    project = home.home().getChildFile ("Other/Other.als");
    ASSERT_TRUE (project.create());
    // The values were told 31 s ago and the file saved 90 s ago, so the save time alone would let
    // them through; the other project and their age must hold them back.
    savedAt (90000);
    std::vector<ChainRow> late;
    late.push_back (gainCopy ("Late"));
    auto& entry = put (track ("Vocals", 9), {plugInDevice ("Late")}, std::move (late));
    follower->chainsChanged();
    EXPECT_EQ (parameterNamed (entry.rows[0], "Gain")->getValue(), 1.0f);
    EXPECT_TRUE (log.starting ("TOLVEN: Late on Vocals").isEmpty());
}

TEST_F (ResendWatch, ACopyThatStartsToRunGetsTheValuesOnceMoreAndIsWatchedFourSecondsAfter)
{
    auto& entry = putGain (track());

    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {gainRow (0.25)}, true)});
    ASSERT_EQ (follower->resendWatches().size(), 1u);
    EXPECT_EQ (follower->resendWatches()[0].due, clockMs + 30000) << "not running yet";
    EXPECT_TRUE (follower->isResendTimerRunning());

    advance (1000);
    follower->resendTick();
    EXPECT_EQ (follower->resendWatches()[0].started, 0u);

    run (entry.rows[0]);
    follower->resendTick();
    ASSERT_EQ (follower->resendWatches().size(), 1u);
    EXPECT_EQ (follower->resendWatches()[0].started, clockMs);
    // Noticing that the copy runs replaces the 30 s limit with 4 s counted from this tick.
    EXPECT_EQ (follower->resendWatches()[0].due, clockMs + 4000);

    advance (250);
    follower->resendTick();
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals runs now").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals runs now, with the values its DAW told; the 1 values are sent to it "
               "once more.");

    // It went back to its own value once it ran: it takes the told one again, noted once.
    auto* gain = parameterNamed (entry.rows[0], "Gain");
    for (int i = 0; i < 2; ++i)
    {
        gain->setValueNotifyingHost (0.75f);
        advance (250);
        follower->resendTick();
        EXPECT_NEAR (gain->getValue(), 0.25f, 1.0e-6f);
    }
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals went back").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals went back to other values once it ran (Gain 0.75 to 0.25); it takes "
               "the 1 values its DAW told again.");

    // 250 + 2 x 250 + 3250 makes exactly 4000 ms since the start was noticed, which ends the watch
    // and stops the timer.
    advance (3250);
    follower->resendTick();
    EXPECT_TRUE (follower->resendWatches().empty());
    EXPECT_FALSE (follower->isResendTimerRunning());
}

TEST_F (ResendWatch, KeptValuesWithoutAnyVst3IdStartNoWatchAndAGoneCopyEndsOne)
{
    putGain (track());
    follower->takeParamChanges (
        {changeOf (track(), "Halverin Test Gain", {byText ("Frequency", 1500.0, 20.0, 20000.0, "1500 Hz")}, true)});
    EXPECT_TRUE (follower->resendWatches().empty());

    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {gainRow (0.5)}, true)});
    ASSERT_EQ (follower->resendWatches().size(), 1u);

    chains->closeTrack (track());
    follower->resendTick();
    EXPECT_TRUE (follower->resendWatches().empty());
}

TEST_F (ResendWatch, ValuesToldWhileACopyTakesKeptOnesAreNotUndoneByTheRestOfThem)
{
    const auto frequencyId = idOf (*parameterNamed (gainCopy(), "Frequency"));

    for (const bool resend : {false, true})
    {
        // A track of its own for each pass, so nothing kept for the first reaches the second.
        const auto vocals = track ("Vocals", 1, resend ? "8" : "7");
        // Gain must come first: its change triggers the callback while Frequency still waits to be
        // set.
        const std::vector<LiveParamRow> kept{gainRow (0.3), byId (frequencyId, 0.2, "Frequency")};
        const ChainRow* row = nullptr;

        if (resend)
        {
            row = &putGain (vocals).rows[0];
            follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", kept, true)});
            run (*row);
            follower->resendTick();
            advance (250);
        }
        else
        {
            follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", kept, true)});
            savedAt (60000);
            row = &putGain (vocals).rows[0];
        }

        // Setting the first kept value runs the copy's code, whose own loop brings the DAW's
        // next change of the second.
        test::RunsCodeOnChange copyCode;
        // 0.9 arrives between the two sends, so going on with the kept 0.2 would undo a newer
        // value.
        copyCode.once = [&]
        { follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", {byId (frequencyId, 0.9, "Frequency")})}); };
        auto* gain = parameterNamed (*row, "Gain");
        gain->addListener (&copyCode);

        if (resend)
            follower->resendTick();
        else
            follower->chainsChanged();

        // The copy stays loaded while copyCode ends with this pass, so the listener must be taken
        // off.
        gain->removeListener (&copyCode);
        ASSERT_TRUE (copyCode.once == nullptr) << resend;
        EXPECT_NEAR (gain->getValue(), 0.3f, 1.0e-6f);
        EXPECT_NEAR (parameterNamed (*row, "Frequency")->getValue(), 0.9f, 1.0e-6f)
            << (resend ? "sent again once it ran" : "given once loaded") << ": the older value came last";
    }
}

TEST_F (ResendWatch, APassRunInsideTheCopysOwnLoopSendsNothingMoreAndWritesNoSecondLine)
{
    auto& entry = putGain (track());
    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {gainRow (0.25)}, true)});
    run (entry.rows[0]);
    follower->resendTick();
    advance (250);

    // Sending the value once more runs the copy's code, whose own loop lets the timer fire again.
    test::RunsCodeOnChange copyCode;
    int sends = 0;
    // The inner tick meets the same watch in the middle of its send; if it did not hold back, the
    // value would go out again and a second line would be logged.
    copyCode.once = [&] { follower->resendTick(); };
    auto* gain = parameterNamed (entry.rows[0], "Gain");
    gain->addListener (&copyCode);
    struct Counts : juce::AudioProcessorParameter::Listener
    {
        int& count;
        explicit Counts (int& c) : count (c) {}
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
    } counts (sends);
    gain->addListener (&counts);
    follower->resendTick();
    gain->removeListener (&counts);
    gain->removeListener (&copyCode);

    ASSERT_TRUE (copyCode.once == nullptr);
    EXPECT_EQ (sends, 1);
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals runs now").size(), 1)
        << log.lines.joinIntoString ("\n");
    ASSERT_EQ (follower->resendWatches().size(), 1u);
    EXPECT_TRUE (follower->resendWatches()[0].sentOnce);
}
