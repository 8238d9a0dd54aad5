/*
 * Checks how ParameterFollower puts the parameter values a DAW tells onto the program's own copies
 * of the plug-ins, and how it asks the DAW for values. Values come in through takeParamChanges,
 * takeParamAnswer or a direct apply, are matched to a parameter by id or by name, and are set on
 * the copy; a value that finds no place is noted in the log. Asks go out through the function
 * given to setAsker, paced by tick and by a clock the tests move themselves. Setting a value runs
 * the copy's own code, which may call the follower again, close the track or replace the row, and
 * several tests check that the follower copes with this in the middle of its work.
 */
#include "tests/follow/FollowerRig.h"

using namespace quorlin::tolven;

namespace
{
using Rig = test::FollowerRig;

// The four fixtures add nothing to the rig; they only group the tests by subject.
class PluginCopyIndex : public Rig
{
};
class ApplyToldValues : public Rig
{
};
class SummaryLinesOnACopy : public Rig
{
};
class ParameterFollowerAsks : public Rig
{
};
} // namespace

TEST_F (PluginCopyIndex, TwoParametersNamedGainAreAmbiguousUntilASavedNameMapsOneById)
{
    auto& entry = putGain (track());
    auto* state = follower->pluginCopyState (entry, 0);
    ASSERT_NE (state, nullptr);

    // A name that two parameters share is kept out of byName and listed as ambiguous, so a look-up
    // gives null instead of picking one of the two by chance.
    EXPECT_TRUE (state->ambiguousNames.contains ("Gain"));
    EXPECT_EQ (state->byName.count ("Gain"), 0u);
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "gain", false), nullptr);
    // With false as the last argument, a difference in capitals is forgiven; with true it is not.
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "frequency", false),
               parameterNamed (entry.rows[0], "Frequency"));
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "frequency", true), nullptr) << "strict: exact only";

    auto* first = parameterNamed (entry.rows[0], "Gain");
    // The last argument picks among parameters of the same name, counted from 0, so 1 is the
    // second "Gain".
    auto* second = parameterNamed (entry.rows[0], "Gain", 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (state->byId.at (idOf (*first)), first);
    EXPECT_EQ (state->byId.at (idOf (*second)), second);
    // The copy closes with its entry when the track's chain is put again.
    const auto firstId = (juce::int64)idOf (*first), secondId = (juce::int64)idOf (*second);

    // The DAW saved the second one as "Gain" and the first as "Input": both names work again.
    auto& aliased = putGain (track(), {{secondId, "Gain", 0.0}, {firstId, "Input", 0.0}});
    // The state has to be fetched again after each putGain, because the earlier one belonged to a
    // copy that has been replaced.
    state = follower->pluginCopyState (aliased, 0);
    // parameterNamed goes by the copy's own names, in which both are still "Gain". The saved name
    // "Gain" must lead to the second of them and "Input" to the first.
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "Gain", false), parameterNamed (aliased.rows[0], "Gain", 1));
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "Input", false), parameterNamed (aliased.rows[0], "Gain"));
    EXPECT_FALSE (state->ambiguousNames.contains ("Gain"));

    // A saved list that holds a name twice leaves it ambiguous.
    auto& twice = putGain (track(), {{secondId, "Gain", 0.0}, {firstId, "Gain", 0.0}});
    state = follower->pluginCopyState (twice, 0);
    EXPECT_EQ (ParameterFollower::findParameterByName (*state, "Gain", false), nullptr);
    EXPECT_TRUE (state->ambiguousNames.contains ("Gain"));
}

TEST_F (ApplyToldValues, TextsPlaceValuesOnTheCopyAndItsEditWatchCountsNoEdit)
{
    auto& entry = putGain (track());
    auto* watch = chains->copyEditWatchOf (entry.rows[0].slot.get());
    ASSERT_NE (watch, nullptr);
    // Past the watch's start, when a change would count.
    test::runMessageLoopFor ((int)CopyEditWatch::startQuietMs + 100);

    auto* frequency = parameterNamed (entry.rows[0], "Frequency");
    auto* level = parameterNamed (entry.rows[0], "Level");
    ASSERT_NE (frequency, nullptr);
    ASSERT_NE (level, nullptr);
    const auto levelBefore = level->getValue();

    juce::StringArray changes;
    // The frequency's value lies at (1500 - 20) / 19980 = 0.074 of its range. The copy shows "1500
    // Hz" there, which counts as the same as the told "1.5 kHz", so the value is set. The change
    // list rounds this to 0.07.
    follower->apply (entry, 0,
                     {byText ("Frequency", 1500.0, 20.0, 20000.0, "1.5 kHz"), byText ("Level", -3.0, -60.0, 6.0, "-3.0 dB")},
                     false, &changes, false);

    EXPECT_EQ (frequency->getText (frequency->getValue(), 64), "1500 Hz");
    EXPECT_EQ (compareShownTexts ("1.5 kHz", frequency->getText (frequency->getValue(), 64)), 0);
    EXPECT_EQ (level->getValue(), levelBefore) << "no position shows -3.0 dB: left alone";
    ASSERT_EQ (changes.size(), 1);
    EXPECT_TRUE (changes[0].startsWith ("Frequency 0.05 to 0.07"));
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, \"Level\": ").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals, \"Level\": Live shows -3.0 dB, and no position of the copy shows "
               "that; it follows the next save.");

    // Told by its text only, in the DAW's own range: halving finds where the copy shows 1.5 kHz.
    follower->apply (entry, 0, {byText ("Frequency", 0.5, 0.0, 1.0, "1.5 kHz")}, false, nullptr, false);
    // The told 0.5 of a range from 0 to 1 would mean about 10010 Hz on the copy, so this result
    // can only come from the text. The copy is right wherever its text agrees with "1.5 kHz", so
    // exactly 1500 Hz is not demanded; 61 Hz is about 0.003 of the range.
    const auto hz = 20.0f + frequency->getValue() * 19980.0f;
    EXPECT_NEAR (hz, 1500.0f, 61.0f);

    // Gives the watch time to see the change before it is asked, or the next line would prove
    // little.
    test::runMessageLoopFor (50);
    EXPECT_FALSE (chains->wasCopyEdited (entry.rows[0].slot)) << "the program's own change";

    // The same knob turned by the user, once the program's change is quiet, counts.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // Jumps between 0.2 and 0.8 so that each round is a real change. The first rounds may
            // still fall in the quiet time after the program's own change, so the turn is repeated
            // until it counts.
            frequency->setValueNotifyingHost (frequency->getValue() > 0.5f ? 0.2f : 0.8f);
            return chains->wasCopyEdited (entry.rows[0].slot);
        }));
}

TEST_F (ApplyToldValues, RowsThatAreSkippedOrNotedOnce)
{
    auto& entry = putGain (track());
    auto* gain = parameterNamed (entry.rows[0], "Gain");
    const auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (
        entry.rows[0].slot->getProcessor().getBypassParameter());
    ASSERT_NE (bypass, nullptr);

    // A MIDI controller row is passed over without a note, as are "Wet" and the two bypass rows.
    LiveParamRow cc = byText ("MIDI CC 7", 1.0, 0.0, 127.0, "127");
    juce::StringArray changes;
    follower->apply (entry, 0,
                     {byText (" Bypass ", 1.0, 0.0, 1.0, "On"), byId (idOf (*bypass), 1.0), cc,
                      byText ("Wet", 0.5, 0.0, 1.0, "50 %"), byId (idOf (*gain), 1.3)},
                     false, &changes, false);

    // Told twice to go to 1, once by a name with spaces around it and once by id, and left alone
    // both times: the follower does not take over the bypass.
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (gain->getValue(), 1.0f) << "1.3 is limited to 1";
    EXPECT_TRUE (log.starting ("TOLVEN: Halverin Test Gain on Vocals, ").isEmpty());

    // Within 1e-7 of the present value nothing is set, so no change is listed.
    changes.clear();
    // The told value is 5e-8 away from the present 1.0, which is under the limit.
    follower->apply (entry, 0, {byId (idOf (*gain), 1.0 - 5.0e-8)}, false, &changes, false);
    EXPECT_TRUE (changes.isEmpty());

    // An ambiguous name and an unknown id: one note each, however often they come.
    for (int i = 0; i < 2; ++i)
        follower->apply (entry, 0, {byText ("Gain", 0.5, 0.0, 1.0, "0.5"), byId (77777, 0.5, "Mystery")}, false, nullptr,
                         false);

    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, ").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals, \"Gain\": several of the copy's parameters have this name; it "
               "follows the next save.\n"
               "TOLVEN: Halverin Test Gain on Vocals, \"Mystery\": the copy has no parameter of this VST3 id; it "
               "follows the next save.");

    // At most twelve names are ever noted for one copy.
    std::vector<LiveParamRow> unknown;
    // The notes for "Gain" and "Mystery" above already count towards the limit of this copy, so 10
    // of these 20 names are noted and the other 10 pass in silence.
    for (int i = 0; i < 20; ++i)
        unknown.push_back (byText ("Knob " + juce::String (i), 0.5, 0.0, 1.0, "0.5"));
    follower->apply (entry, 0, unknown, false, nullptr, false);
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, ").size(), 12);
}

TEST_F (ApplyToldValues, ATrackThatClosesWhileTheCopyTakesAValueIsNamedAsItWas)
{
    chains->dawName = "REAPER";
    // The id is read from a copy put in only for this purpose; it stays valid for the copies made
    // in the loop, as they are the same plug-in.
    const auto gainId = idOf (*parameterNamed (putGain (track()).rows[0], "Gain"));

    for (const bool first : {false, true})
    {
        auto& entry = putGain (track());
        auto* gain = parameterNamed (entry.rows[0], "Gain");
        test::RunsCodeOnChange copyCode;
        // Runs while "Gain" is being set. From then on the entry, its row and its copy are gone,
        // yet the follower still has "Knob" to deal with, so it must have taken the names it needs
        // for the log before it set the first value.
        copyCode.once = [this] { chains->closeTrack (track()); };
        gain->addListener (&copyCode);
        // Removes the lines of the round before, which the counts below would otherwise include.
        log.lines.clear();

        // The same two rows go in by two ways: as first values through takeParamChanges, and
        // straight through apply. Only the first way adds a summary and a "told:" line, hence 3
        // lines against 1.
        if (first)
            follower->takeParamChanges (
                {changeOf (track(), "Halverin Test Gain", {byId (gainId, 0.7), byText ("Knob", 0.5, 0.0, 1.0, "1")}, true)});
        else
            follower->apply (entry, 0, {byId (gainId, 0.7), byText ("Knob", 0.5, 0.0, 1.0, "1")}, false, nullptr, false);

        EXPECT_EQ (chains->entryFor (track()), nullptr);
        const auto said = log.starting ("TOLVEN: Halverin Test Gain on ");
        ASSERT_EQ (said.size(), first ? 3 : 1) << said.joinIntoString ("\n");
        EXPECT_EQ (said[0], "TOLVEN: Halverin Test Gain on Vocals, \"Knob\": the copy has no parameter of this name; it "
                            "follows the next save.");

        if (first)
        {
            // Both rows count as taken, but only "Gain" as set, because "Knob" has no match in the
            // copy.
            EXPECT_TRUE (said[1].startsWith ("TOLVEN: Halverin Test Gain on Vocals takes 2 first values its DAW told: 1 set "
                                             "(Gain "))
                << said[1];
            EXPECT_TRUE (said[2].startsWith ("TOLVEN: Halverin Test Gain on Vocals, told: ")) << said[2];
        }
    }
}

TEST_F (ApplyToldValues, ValuesToldWhileACopyTakesAValueWaitForTheEarlierOnesToEnd)
{
    const auto vocals = track ("Vocals", 1, "7");
    const auto bass = track ("Bass", 2, "8");

    for (const bool asAnswer : {false, true})
    {
        auto& first = putGain (vocals);
        putGain (bass);
        // Both tracks hold the same plug-in, so this one id serves for the copy on Bass as well.
        const auto gainId = idOf (*parameterNamed (first.rows[0], "Gain"));

        // The first copy's code runs a loop of its own, where the DAW's next message comes in.
        test::RunsCodeOnChange copyCode;
        // This runs while the follower is still inside the takeParamChanges call below, with 0.7
        // being set on Vocals and the older 0.2 for Bass yet to come. If the newer 0.9 were set at
        // once, the 0.2 would then overwrite it. It has to wait until the outer call is through,
        // so that Bass ends at 0.9.
        copyCode.once = [&]
        {
            if (asAnswer)
                follower->takeParamAnswer (answerOf (bass, "Halverin Test Gain", 0, 0, {byId (gainId, 0.9)}));
            else
                follower->takeParamChanges ({changeOf (bass, "Halverin Test Gain", {byId (gainId, 0.9)})});
        };
        parameterNamed (first.rows[0], "Gain")->addListener (&copyCode);

        follower->takeParamChanges ({changeOf (vocals, "Halverin Test Gain", {byId (gainId, 0.7)}),
                                     changeOf (bass, "Halverin Test Gain", {byId (gainId, 0.2)})});
        // The listener is a local of this round and must be taken off before it goes. The copy on
        // Vocals stays in place until the next round puts a new one.
        parameterNamed (chains->entryFor (vocals)->rows[0], "Gain")->removeListener (&copyCode);

        // The function is emptied when it runs, so null here proves that the inner call did take
        // place; without it the values below would mean nothing.
        ASSERT_TRUE (copyCode.once == nullptr) << asAnswer;
        EXPECT_NEAR (parameterNamed (chains->entryFor (vocals)->rows[0], "Gain")->getValue(), 0.7f, 1.0e-6f);
        EXPECT_NEAR (parameterNamed (chains->entryFor (bass)->rows[0], "Gain")->getValue(), 0.9f, 1.0e-6f)
            << "the earlier change came last, " << (asAnswer ? "after an answer" : "after a change");
    }
}

TEST_F (ApplyToldValues, ADeviceByNameMatchesEvenRowsWithIdsOnlyByTheirExactName)
{
    auto device = plugInDevice();
    // With this set, the id in a row is passed over and the name has to match exactly, capitals
    // included.
    device.lookUpByName = true;
    std::vector<ChainRow> rows;
    rows.push_back (gainCopy());
    auto& entry = put (track(), {device}, std::move (rows));
    auto* frequency = parameterNamed (entry.rows[0], "Frequency");
    auto* level = parameterNamed (entry.rows[0], "Level");

    // The id names the level, the name the frequency: the name wins.
    auto row = byText ("Frequency", 1500.0, 20.0, 20000.0, "1500 Hz");
    row.hasParamId = true;
    row.paramId = idOf (*level);
    const auto levelBefore = level->getValue();
    // The second row differs from the parameter's name by one capital. Were it accepted, the
    // frequency would end at 20 Hz instead of 1500 Hz; it has to be noted as unknown instead.
    follower->apply (entry, 0, {row, byText ("frequency", 20.0, 20.0, 20000.0, "20 Hz")}, false, nullptr, false);

    EXPECT_EQ (frequency->getText (frequency->getValue(), 64), "1500 Hz");
    EXPECT_EQ (level->getValue(), levelBefore);
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, \"frequency\": the copy has no parameter of this "
                             "name")
                   .size(),
               1);
}

TEST_F (SummaryLinesOnACopy, FollowedLinesAreSummedPerDeviceAndToldLinesSampleTheIds)
{
    chains->dawName = "REAPER";
    auto& entry = putGain (track());
    auto* gain = parameterNamed (entry.rows[0], "Gain");
    auto* frequency = parameterNamed (entry.rows[0], "Frequency");

    std::vector<LiveParamRow> five;
    // Five values are one more than a line shows: four are listed and the fifth is covered by the
    // dots, though the count still says 5.
    for (int i = 0; i < 5; ++i)
        five.push_back (byText ("Knob " + juce::String (i), 0.5, 0.0, 1.0, i == 4 ? "" : juce::String (i)));

    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", five)});
    EXPECT_EQ (log.starting ("REAPER: followed").joinIntoString ("\n"),
               juce::String::fromUTF8 ("REAPER: followed 5 values on Halverin Test Gain (Knob 0=0, Knob 1=1, Knob 2=2, "
                                       "Knob 3=3, \xe2\x80\xa6)"));

    // Within a second the next line waits for the timer.
    advance (400);
    // Only 400 ms of the second have passed, so this value is held back. The flush below does by
    // hand what the timer would do.
    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {byText ("Knob 9", 0.25, 0.0, 1.0, "")})});
    EXPECT_EQ (log.starting ("REAPER: followed").size(), 1);
    follower->flushFollowedLines();
    // The row came without a text, so the line shows its number instead.
    EXPECT_EQ (log.starting ("REAPER: followed").joinIntoString ("\n").fromLastOccurrenceOf ("\n", false, false),
               "REAPER: followed 1 value on Halverin Test Gain (Knob 9=0.25)");

    // First values: no followed line, but the "first values" line and its "told:" sample.
    follower->takeParamChanges (
        {changeOf (track(), "Halverin Test Gain", {byId (idOf (*gain), 0.5), byId (424242, 0.1), byId (idOf (*frequency), 0.25)},
                   true)});
    EXPECT_EQ (log.starting ("REAPER: followed").size(), 2);
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals takes 3 first values").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals takes 3 first values its DAW told: 2 set (Gain 1.00 to 0.50, "
               "Frequency 0.05 to 0.25).");
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, told: ").joinIntoString ("\n"),
               "TOLVEN: Halverin Test Gain on Vocals, told: " + juce::String (idOf (*gain)) +
                   "=0.500 is \"Gain\", 1.000 then 0.500; 424242=0.100 has no parameter of this id in the copy; " +
                   juce::String (idOf (*frequency)) + "=0.250 is \"Frequency\", 0.049 then 0.250");

    // At most six "told:" lines a minute.
    for (int i = 0; i < 8; ++i)
        follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {byId (idOf (*gain), 0.1 * i)}, true)});
    // The "told:" line from the step before counts as well, so only five of these eight rounds get
    // one of their own.
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, told: ").size(), 6);
    // Moves the clock by a full minute, after which the limit lets lines through again.
    advance (60000);
    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {byId (idOf (*gain), 0.9)}, true)});
    EXPECT_EQ (log.starting ("TOLVEN: Halverin Test Gain on Vocals, told: ").size(), 7);

    // Cubase's told changes give no followed line.
    chains->dawName = "Cubase";
    follower->takeParamChanges ({changeOf (track(), "Halverin Test Gain", {byText ("Knob 1", 0.5, 0.0, 1.0, "1")})});
    follower->flushFollowedLines();
    EXPECT_EQ (log.starting ("Cubase: followed").size(), 0);
}

TEST_F (ParameterFollowerAsks, APlugInCopyIsAskedThreeTimesAndAnswersComePageByPage)
{
    putGain (track ("Vocals", 1, "7"));
    // Installs an asker that records each request in asks. The first request goes out at once,
    // without a tick.
    askInto();

    ASSERT_EQ (asks.size(), 1u);
    EXPECT_EQ (asks[0].device, "Halverin Test Gain");
    EXPECT_EQ (asks[0].nth, 0);
    EXPECT_EQ (asks[0].from, 0);
    EXPECT_FALSE (asks[0].native);
    EXPECT_EQ (asks[0].track.id, "7");
    EXPECT_TRUE (follower->isAskTimerRunning());

    // An ask is repeated only after 1500 ms without an answer: nothing at 1000 ms, the second at
    // 1500 and the third at 3000. The timer then stops by itself, so a DAW that stays silent is
    // not asked without end.
    tickFor (1000);
    EXPECT_EQ (asks.size(), 1u) << "within the ask window";
    tickFor (500);
    EXPECT_EQ (asks.size(), 2u);
    tickFor (1500);
    EXPECT_EQ (asks.size(), 3u);
    tickFor (6000);
    EXPECT_EQ (asks.size(), 3u) << "three asks at most";
    EXPECT_FALSE (follower->isAskTimerRunning());

    // Asked again for the track: a page with next above from asks at once for the next page.
    follower->askTrackAgain ("7", 1);
    ASSERT_EQ (asks.size(), 4u);
    // The two numbers are where this page starts and where the next one does. The next page is
    // asked for inside this call, without waiting for a tick.
    follower->takeParamAnswer (answerOf (track ("Vocals", 1, "7"), "Halverin Test Gain", 0, 40, {}));
    ASSERT_EQ (asks.size(), 5u);
    EXPECT_EQ (asks[4].from, 40);

    // next equal to from ends the asking.
    follower->takeParamAnswer (answerOf (track ("Vocals", 1, "7"), "Halverin Test Gain", 40, 40, {}));
    tickFor (10000);
    EXPECT_EQ (asks.size(), 5u);
    EXPECT_FALSE (follower->isAskTimerRunning());

    // A new copy at the row is asked anew.
    putGain (track ("Vocals", 1, "7"));
    // The row looks the same as before, but it holds another copy, so the finished asking of the
    // old copy must not count for it.
    follower->chainsChanged();
    EXPECT_EQ (asks.size(), 6u);
}

// Setting an answer's values runs the copy's code, whose own loop may follow another DAW: what
// that DAW is asked starts from its own devices, not from the last DAW's next page.
TEST_F (ParameterFollowerAsks, AnAnswerWhoseCopySwitchedDawAsksTheNextDawForNoNextPage)
{
    const auto vocals = track ("Vocals", 1, "7");
    auto& entry = putGain (vocals);
    const auto gainId = idOf (*parameterNamed (entry.rows[0], "Gain"));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    // As taking another DAW's link and its asker do.
    std::vector<ParameterFollower::Ask> nextDaw;
    test::RunsCodeOnChange copyCode;
    // Runs inside takeParamAnswer, while the value is being set and before the follower turns to
    // the next page at 40. By the time it does, the asking this answer belonged to has been
    // forgotten and another asker is in place.
    copyCode.once = [&]
    {
        follower->forgetKeptValues();
        follower->setAsker ([&nextDaw] (const ParameterFollower::Ask& ask) { nextDaw.push_back (ask); });
    };
    parameterNamed (entry.rows[0], "Gain")->addListener (&copyCode);
    follower->takeParamAnswer (answerOf (vocals, "Halverin Test Gain", 0, 40, {byId (gainId, 0.3)}));
    parameterNamed (chains->entryFor (vocals)->rows[0], "Gain")->removeListener (&copyCode);

    ASSERT_TRUE (copyCode.once == nullptr);
    // The value that was being set still arrives; only the request for the next page is dropped.
    EXPECT_NEAR (parameterNamed (chains->entryFor (vocals)->rows[0], "Gain")->getValue(), 0.3f, 1.0e-6f);
    // The page at 40 must go to neither asker: the old one is no longer in use, and for the new
    // DAW the number has no meaning.
    EXPECT_EQ (asks.size(), 1u);
    EXPECT_TRUE (nextDaw.empty()) << "asked from " << (nextDaw.empty() ? 0 : nextDaw[0].from);

    // The copy is asked afresh, from its first parameter.
    tickFor (1500);
    // The new DAW gets its first request once the ask window has passed.
    ASSERT_EQ (nextDaw.size(), 1u);
    EXPECT_EQ (nextDaw[0].from, 0);
}

// The copy's code may close the track or load the row anew while it takes an answer's values:
// the next page belonged to that copy, and a copy in its place is asked from its first parameter.
TEST_F (ParameterFollowerAsks, AnAnswerWhoseCopyLeftItsRowAsksNoNextPage)
{
    const auto vocals = track ("Vocals", 1, "7");

    // Both ways of losing the copy are tried: the track closes, or a new copy takes the same row.
    // In the second case the row is there again when the answer ends, so finding a row is not
    // enough to go on; it must hold the same copy.
    for (const bool closes : {true, false})
    {
        auto& entry = putGain (vocals);
        const auto gainId = idOf (*parameterNamed (entry.rows[0], "Gain"));
        asks.clear();
        askInto();
        ASSERT_EQ (asks.size(), 1u) << closes;

        // The copy goes with its row once the answer is taken: it stops listening before that.
        auto* gain = parameterNamed (entry.rows[0], "Gain");
        test::RunsCodeOnChange copyCode;
        copyCode.once = [&]
        {
            gain->removeListener (&copyCode);
            if (closes)
                chains->closeTrack (vocals);
            else
                putGain (vocals);
        };
        gain->addListener (&copyCode);
        follower->takeParamAnswer (answerOf (vocals, "Halverin Test Gain", 0, 40, {byId (gainId, 0.3)}));

        ASSERT_TRUE (copyCode.once == nullptr) << closes;
        EXPECT_EQ (asks.size(), 1u) << (closes ? "closed" : "loaded anew") << ", asked from "
                                    << (asks.size() > 1 ? asks[1].from : 0);

        // A replaced copy is asked for at this call. A closed track has no row left, so its count
        // stays at 1.
        follower->chainsChanged();

        if (closes)
            EXPECT_EQ (asks.size(), 1u);
        else
        {
            ASSERT_EQ (asks.size(), 2u);
            EXPECT_EQ (asks[1].from, 0);
        }

        // Leaves the next round with neither track nor asker, so that its askInto gives exactly
        // one request.
        chains->closeTrack (vocals);
        follower->setAsker ({});
    }
}

TEST_F (ParameterFollowerAsks, WithoutAnAskerTheTickOnlyTidiesAndTellsAChangeWhenThereWasOne)
{
    int told = 0;
    follower->changed = [&told] { ++told; };
    putGain (track());

    // With no asker set, a tick has nothing to send and must not report a change either.
    follower->tick();
    EXPECT_EQ (told, 0);
    EXPECT_FALSE (follower->isAskTimerRunning());
    EXPECT_TRUE (asks.empty());

    // Asking goes off while a stock row waits: the change is told once.
    follower->setFileDawAsking (true);
    // The row holds no copy: it stands for a device of the DAW itself, which can do nothing until
    // its settings are told.
    put (track ("Bass", 2), {dawDevice ("CubaseDevice", "Compressor")}, std::vector<ChainRow> (1));
    askInto();
    // One request is for the plug-in copy from above and one for the Compressor, which now waits
    // for its answer.
    EXPECT_EQ (asks.size(), 2u);
    // With the asker gone no answer can come, so the row stops waiting. This is told inside the
    // call, and the tick that follows must not tell it again.
    follower->setAsker ({});
    EXPECT_EQ (told, 1);
    follower->tick();
    EXPECT_EQ (told, 1);
}

TEST_F (ParameterFollowerAsks, AStockDeviceThatNeverAnswersIsGivenUpOnceAbout16500MsAfterItsFirstAsk)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";
    auto& entry = put (track(), {dawDevice ("CubaseDevice", "Compressor")}, std::vector<ChainRow> (1));
    // Kept so that the entry can be looked up anew each time instead of through a reference held
    // across the ticks.
    const auto ref = entry.ref;
    askInto();

    ASSERT_EQ (asks.size(), 1u);
    EXPECT_EQ (asks[0].device, "Compressor");
    const auto firstAsk = clockMs;
    EXPECT_TRUE (follower->waitsForDaw (*chains->entryFor (ref)));
    EXPECT_TRUE (chains->entryFor (ref)->rows[0].waitingForSettings);

    juce::uint32 gaveUpAt = 0;
    // Moves the clock in steps of 500 ms and ends after 60 of them, or 30 seconds, even if the
    // follower does not give up. The moment found is exact only to one step.
    for (int i = 0; i < 60 && gaveUpAt == 0; ++i)
    {
        advance (500);
        follower->tick();
        if (!log.starting ("TOLVEN: Cubase's Compressor on Vocals: asked 4 times").isEmpty())
            gaveUpAt = clockMs;
    }

    EXPECT_EQ (asks.size(), 4u);
    // Four requests go out in this time, one more than a plug-in copy gets.
    EXPECT_EQ (gaveUpAt - firstAsk, 16500u);
    // Another 20 seconds must add no second line to the log.
    tickFor (20000);
    EXPECT_EQ (log.starting ("TOLVEN: Cubase's Compressor on Vocals: ").joinIntoString ("\n"),
               "TOLVEN: Cubase's Compressor on Vocals: asked 4 times, no answer; the row says so");

    const auto& row = chains->entryFor (ref)->rows[0];
    // Giving up has to end the waiting on the row and on the whole track; the note then tells the
    // user why the device is not played and how to have it asked for again.
    EXPECT_FALSE (row.waitingForSettings);
    EXPECT_EQ (row.askNote, "Cubase didn't tell the settings of Compressor, so HALVERIN doesn't play it. Arm Vocals "
                            "again, and HALVERIN asks again.");
    EXPECT_FALSE (follower->waitsForDaw (*chains->entryFor (ref)));
}

TEST_F (ParameterFollowerAsks, ADeviceKeyNamesATrackByItsFieldsNotByTextInsideItsPath)
{
    struct Case
    {
        const char* key;
        const char* id;
        int index;
        bool names;
    };
    // A key is the project's path, "track" or "return", the track's id or index, the row, and the
    // device's id, joined by bars. The path may hold bars itself, so the fields have to be counted
    // from the end: the first key names track 3, although "|track|7|" stands in its path. A return
    // key names any track, as the row with index 7 shows. An id such as "{ab}" decides by itself,
    // whatever the index. An empty device id still leaves its field in place, while a text without
    // the fields names nothing.
    const Case cases[] = {
        {"/songs/a|track|7|b/Song.cpr|track|3|0|CubaseDevice", "", 7, false},
        {"/songs/a|track|7|b/Song.cpr|track|3|0|CubaseDevice", "", 3, true},
        {"/songs/a|return|b/Song.cpr|track|3|0|CubaseDevice", "", 7, false},
        {"/songs/Song.cpr|return|2|1|CubaseDevice", "", 7, true},
        {"/songs/Song.cpr|track|{ab}|1|BitwigDevice", "{ab}", 9, true},
        {"/songs/Song.cpr|track|{ab}|1|BitwigDevice", "{cd}", 9, false},
        {"/songs/Song.cpr|track|3|1|", "", 3, true},
        {"nonsense", "", 3, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterFollower::keyNamesTrack (c.key, c.id, c.index), c.names) << c.key << " " << c.index;

    // A key as the follower makes it, for a project whose path holds "|track|7|".
    project = home.home().getChildFile ("a|track|7|b/Song.cpr");
    ASSERT_TRUE (project.create());
    follower->setFileDawAsking (true);
    const auto& entry = put (track ("Vocals", 3), {dawDevice ("CubaseDevice", "Compressor")}, std::vector<ChainRow> (1));
    const auto key = ParameterFollower::deviceKey (entry, 0);
    EXPECT_EQ (key, project.getFullPathName() + "|track|3|0|CubaseDevice");
    askInto();
    // The states are stored under the same text that deviceKey gives, which is what lets
    // forgetAskedOfTrack find a track's rows by their keys.
    ASSERT_EQ (follower->stockAskStates().count (key), 1u);
    ASSERT_EQ (asks.size(), 1u);

    // Forgetting what was asked of a track asks its rows again at once.
    follower->forgetAskedOfTrack ({}, 7);
    EXPECT_EQ (asks.size(), 1u) << "track 7 is only in the path";
    follower->forgetAskedOfTrack ({}, 3);
    EXPECT_EQ (asks.size(), 2u);
}
