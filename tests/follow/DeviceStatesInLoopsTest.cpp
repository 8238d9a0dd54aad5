#include "tests/follow/DeviceStatesRig.h"

#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <utility>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

// A device's answer, load or wait whose change runs code of the session's, a copy's or another
// DAW's, in whose loop the track is read again, closed, or followed elsewhere.
// The own effect's change reaches the session, whose work may run a plug-in's code and its
// loop, in which another DAW is followed: the next page was this DAW's to give.
TEST_F (StockDevice, AnAnswerWhoseChangeLetAnotherDawInAsksThatDawForNoNextPage)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 0,
                  {byText ("Threshold", -12, -60, 0, "-12.0 dB"), byText ("Ratio", 4, 1, 20, "4.0:1")}));
    ASSERT_NE (chains->entryFor (track())->rows[0].ownEffect, nullptr) << log.lines.joinIntoString ("\n");

    // Asked again, the playing own effect answers its first page with a change.
    const auto before = asks.size();
    follower->askTrackAgain ({}, track().index);
    ASSERT_EQ (asks.size(), before + 1);
    ASSERT_EQ (asks.back().from, 0);

    // As taking another DAW's link and its asker do.
    std::vector<ParameterFollower::Ask> nextDaw;
    bool switched = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (std::exchange (switched, true))
            return;

        follower->forgetKeptValues();
        follower->setAsker ([&nextDaw] (const ParameterFollower::Ask& ask) { nextDaw.push_back (ask); });
    };
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 40, {byText ("Threshold", -30, -60, 0, "-30.0 dB")}));

    ASSERT_TRUE (switched) << log.lines.joinIntoString ("\n");
    EXPECT_EQ (asks.size(), before + 1);
    EXPECT_TRUE (nextDaw.empty()) << "asked from " << (nextDaw.empty() ? 0 : nextDaw[0].from);
}

// The own effect's change reaches the session, whose work may close the track or read it again
// with a new own effect in the row: the next page was the one that took this page's values.
TEST_F (StockDevice, ALiveEffectsAnswerWhoseChangeTookItsRowAwayAsksForNoNextPage)
{
    const auto putCompressor = [this]
    {
        ChainRow compressor;
        compressor.deviceName = "Compressor";
        compressor.text = "Compressor";
        compressor.ownEffect = std::make_shared<MonitorSlot> (
            std::make_unique<OwnEffectProcessor> (standInForLiveClass ("Compressor2", nullptr, 120.0)), "Compressor");
        std::vector<ChainRow> rows;
        rows.push_back (std::move (compressor));
        put (track(), {dawDevice ("Compressor2", "Compressor")}, std::move (rows));
    };

    for (const bool closes : {true, false})
    {
        SCOPED_TRACE (closes ? "closed" : "read again");
        putCompressor();
        asks.clear();
        askInto();
        ASSERT_EQ (asks.size(), 1u);
        ASSERT_TRUE (asks[0].native);

        bool changed = false;
        follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
        {
            if (std::exchange (changed, true))
                return;

            if (closes)
                chains->closeTrack (track());
            else
                putCompressor();
        };
        auto answer =
            answerOf (track(), "Compressor", 0, 40,
                      {byText ("Threshold", -20, -60, 0, "-20.0 dB"), byText ("Ratio", 4, 1, 100, "4.00 : 1")});
        answer.vst3Class = "Compressor2";
        follower->takeParamAnswer (answer);
        follower->ownEffectChanged = nullptr;

        ASSERT_TRUE (changed) << log.lines.joinIntoString ("\n");
        EXPECT_EQ (asks.size(), 1u) << "asked from " << asks.back().from;

        if (!closes)
        {
            // The own effect in its place is asked from its first parameter.
            tickFor (500);
            ASSERT_EQ (asks.size(), 2u);
            EXPECT_EQ (asks[1].from, 0);
            EXPECT_TRUE (asks[1].native);
        }

        follower->setAsker ({});
        chains->closeTrack (track());
    }
}

// The session's answer to the own effect's change may read the track again with another chain,
// which lets the row's processor go while the row is made to follow the DAW again.
TEST_F (StockDevice, ARowMadeToFollowTheDawAgainWhoseChangeClosesItsEntryLeavesTheNewChainAsked)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 0,
                  {byText ("Threshold", -12, -60, 0, "-12.0 dB"), byText ("Ratio", 4, 1, 20, "4.0:1")}));
    auto* own = chains->entryFor (track())->rows[0].ownEffect.get();
    ASSERT_NE (own, nullptr) << log.lines.joinIntoString ("\n");

    // Something else set the effect: following the DAW again puts its told values back.
    auto& processor = dynamic_cast<OwnEffectProcessor&> (own->getProcessor());
    auto other = processor.currentSettings();
    other.compressor.ratio = 9.0f;
    processor.applySettings (other);

    bool readAgain = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (std::exchange (readAgain, true))
            return;

        put (track(), {dawDevice ("FlEffect", "Fruity Limiter")}, std::vector<ChainRow> (1));
    };
    const auto before = asks.size();
    follower->followDawAgain (track(), 0);

    ASSERT_TRUE (readAgain);
    ASSERT_GT (asks.size(), before);
    EXPECT_EQ (asks.back().device, "Fruity Limiter");
    follower->ownEffectChanged = nullptr;
    tickFor (1000);
}

// The session's answer to the own effect's change may run a plug-in's code and its loop, in
// which the DAW's script starts again and the own effects' states are made afresh.
TEST_F (StockDevice, ARowMadeToFollowTheDawAgainWhoseStatesAreMadeAfreshIsAskedFromItsStart)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 0,
                  {byText ("Threshold", -12, -60, 0, "-12.0 dB"), byText ("Ratio", 4, 1, 20, "4.0:1")}));
    auto* own = chains->entryFor (track())->rows[0].ownEffect.get();
    ASSERT_NE (own, nullptr) << log.lines.joinIntoString ("\n");

    auto& processor = dynamic_cast<OwnEffectProcessor&> (own->getProcessor());
    auto other = processor.currentSettings();
    other.compressor.ratio = 9.0f;
    processor.applySettings (other);

    bool restarted = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (!std::exchange (restarted, true))
            follower->rearm();
    };
    const auto before = asks.size();
    follower->followDawAgain (track(), 0);
    follower->ownEffectChanged = nullptr;

    ASSERT_TRUE (restarted);
    ASSERT_EQ (asks.size(), before + 1);
    EXPECT_EQ (asks.back().device, "Fruity Compressor");
    EXPECT_EQ (asks.back().from, 0);
}

// The answer's change reaches the session, whose work may run a plug-in's code and its loop, in
// which the DAW's script starts again (or the DAW's program ended) and the own effects are asked
// afresh: the rest of the answer before is no longer theirs to ask for.
TEST_F (StockDevice, AnAnswerWhoseChangeSawTheOwnEffectsAskedAfreshAsksForNoNextPage)
{
    struct Case
    {
        const char* daw;
        const char* kindTag;
        const char* device;
        LiveParamRow told;
        bool dawEnded;
    };
    const Case cases[] = {
        {"FL Studio", "FlEffect", "Fruity Compressor", byText ("Threshold", -30, -60, 0, "-30.0 dB"), false},
        {"Cubase", "CubaseDevice", "Compressor", byText ("threshold", -30, -60, 0, "-30.0"), false},
        {"Cubase", "CubaseDevice", "Compressor", byText ("threshold", -30, -60, 0, "-30.0"), true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.daw) + (c.dawEnded ? ", its program ended" : ""));
        follower->setFileDawAsking (true);
        chains->dawName = c.daw;
        std::vector<ChainRow> rows;
        rows.push_back (mappedRow (c.kindTag, c.device));
        put (track(), {dawDevice (c.kindTag, c.device)}, std::move (rows));
        asks.clear();
        askInto();
        ASSERT_EQ (asks.size(), 1u);
        ASSERT_EQ (asks[0].from, 0);

        bool restarted = false;
        follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
        {
            if (!std::exchange (restarted, true))
                follower->rearm (c.dawEnded);
        };
        follower->takeParamAnswer (answerOf (track(), c.device, 0, 40, {c.told}));
        follower->ownEffectChanged = nullptr;

        EXPECT_TRUE (restarted) << log.lines.joinIntoString ("\n");
        EXPECT_EQ (asks.size(), 1u) << "asked from " << asks.back().from;

        // The own effect is asked from its first parameter.
        tickFor (500);
        EXPECT_EQ (asks.back().device, c.device);
        EXPECT_EQ (asks.back().from, 0);

        follower->setAsker ({});
        chains->closeTrack (track());
    }
}

// A Cubase bypass row tells the chains' owner first, whose work may read the track again with
// another device in the row's place: the told values were the first device's.
TEST_F (StockDevice, ACubaseBypassWhoseSwitchReadsTheTrackAgainLeavesTheNewDevicesEffectAlone)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";
    std::vector<ChainRow> rows;
    rows.push_back (mappedRow ("CubaseDevice", "Compressor"));
    put (track(), {dawDevice ("CubaseDevice", "Compressor")}, std::move (rows));

    bool readAgain = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();

        if (std::exchange (readAgain, true))
            return;

        std::vector<ChainRow> gate;
        gate.push_back (mappedRow ("CubaseDevice", "Gate"));
        put (track(), {dawDevice ("CubaseDevice", "Gate")}, std::move (gate));
    };
    int changedEffects = 0;
    follower->ownEffectChanged = [&changedEffects] (const OwnEffectProcessor&) { ++changedEffects; };
    follower->takeParamChanges ({changeOf (
        track(), "Compressor", {byText ("Bypass", 1.0, 0, 1, "On"), byText ("Threshold", -20, -60, 0, "-20.0")})});
    chains->onChanged = [this] { follower->chainsChanged(); };

    ASSERT_TRUE (readAgain);
    const auto* entry = chains->entryFor (track());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->chain.devices[0].name, "Gate");
    const auto* state = follower->ownEffectState (*entry, 0);
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->toldHistory.empty()) << state->toldHistory.size();
    EXPECT_EQ (changedEffects, 0);
    const auto& processor = dynamic_cast<OwnEffectProcessor&> (entry->rows[0].ownEffect->getProcessor());
    EXPECT_EQ (settingsToJson (processor.currentSettings()),
               settingsToJson (standInFromMapping (*findDawDeviceMapping ("CubaseDevice", "Gate"))));
}

// The answer's change reaches the session, whose work may read the track again: the mark that
// the DAW can't tell the knobs belongs to the effect that was answered, not to its successor.
TEST_F (StockDevice, AnAnswerWhoseChangeReadsTheTrackAgainLeavesTheNewRowsKnobsTold)
{
    chains->dawName = "FL Studio";
    std::vector<ChainRow> rows;
    rows.push_back (mappedRow ("FlEffect", "Fruity Compressor"));
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::move (rows));
    askInto();

    bool readAgain = false;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        if (std::exchange (readAgain, true))
            return;

        std::vector<ChainRow> limiter;
        limiter.push_back (mappedRow ("FlEffect", "Fruity Limiter"));
        put (track(), {dawDevice ("FlEffect", "Fruity Limiter")}, std::move (limiter));
    };
    auto answer = answerOf (track(), "Fruity Compressor", 0, 0, {byText ("Threshold", -30, -60, 0, "-30.0 dB")});
    answer.notFollowed = true;
    follower->takeParamAnswer (answer);
    follower->ownEffectChanged = nullptr;

    ASSERT_TRUE (readAgain) << log.lines.joinIntoString ("\n");
    const auto* entry = chains->entryFor (track());
    ASSERT_EQ (entry->chain.devices[0].name, "Fruity Limiter");
    EXPECT_FALSE (entry->rows[0].knobsNotTold);
    EXPECT_TRUE (log.starting ("HALVERIN: Fruity Limiter on Vocals: its DAW can't tell").isEmpty());
}

// Loading a told device tells the chains' owner, whose work may read the track again with
// another device that plays already: that one is still asked for its own values.
TEST_F (StockDevice, ALoadWhoseChangeReadsTheTrackAgainLeavesTheNewDeviceAsked)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    bool readAgain = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();

        if (readAgain || chains->entryFor (track())->rows[0].ownEffect == nullptr)
            return;

        readAgain = true;
        std::vector<ChainRow> limiter;
        limiter.push_back (mappedRow ("FlEffect", "Fruity Limiter"));
        put (track(), {dawDevice ("FlEffect", "Fruity Limiter")}, std::move (limiter));
    };
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 0,
                  {byText ("Threshold", -12, -60, 0, "-12.0 dB"), byText ("Ratio", 4, 1, 20, "4.0:1")}));
    chains->onChanged = [this] { follower->chainsChanged(); };

    ASSERT_TRUE (readAgain) << log.lines.joinIntoString ("\n");
    const auto* entry = chains->entryFor (track());
    ASSERT_EQ (entry->chain.devices[0].name, "Fruity Limiter");
    const auto* state = follower->ownEffectState (*entry, 0);
    ASSERT_NE (state, nullptr);
    EXPECT_FALSE (state->answered);
    EXPECT_TRUE (state->memory.numbers.empty() && state->memory.texts.empty());
    tickFor (1500);
    ASSERT_FALSE (asks.empty());
    EXPECT_EQ (asks.back().device, "Fruity Limiter");
}

// The end of a row's wait tells the chains' owner, whose work may read the track again with
// another device in the row's place: the give-up words were the first device's.
TEST_F (StockDevice, AWaitEndedWhileTheTrackIsReadAgainGivesTheNewDeviceNoGiveUpWords)
{
    chains->dawName = "FL Studio";

    for (const bool refused : {false, true})
    {
        SCOPED_TRACE (refused ? "refused four times" : "never answered");
        const auto ref = track (refused ? "Keys" : "Vocals", refused ? 3 : 1);
        put (ref, {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
        asks.clear();
        askInto();
        ASSERT_EQ (asks.size(), 1u);

        bool readAgain = false;
        chains->onChanged = [&]
        {
            follower->chainsChanged();
            const auto* entry = chains->entryFor (ref);

            if (readAgain || entry == nullptr || entry->rows[0].waitingForSettings)
                return;

            readAgain = true;
            put (ref, {dawDevice ("FlEffect", "Fruity Limiter")}, std::vector<ChainRow> (1));
        };

        for (int i = 0; i < 4 && refused; ++i)
        {
            auto answer = answerOf (ref, "Fruity Compressor", 0, 0, {}, false);
            answer.error = "not_selected";
            follower->takeParamAnswer (answer);

            if (i < 3)
                tickFor (1500);
        }

        for (int i = 0; i < 60 && !readAgain; ++i)
        {
            advance (500);
            follower->tick();
        }

        chains->onChanged = [this] { follower->chainsChanged(); };

        // Looked at once the first device's wait ended: the new one has its own asks to come.
        ASSERT_TRUE (readAgain) << log.lines.joinIntoString ("\n");
        const auto* entry = chains->entryFor (ref);
        ASSERT_EQ (entry->chain.devices[0].name, "Fruity Limiter");
        EXPECT_EQ (entry->rows[0].askNote, juce::String());
        EXPECT_TRUE (log.starting ("TOLVEN: FL Studio's Fruity Limiter on " + ref.name + ": asked 4 times").isEmpty())
            << log.lines.joinIntoString ("\n");
    }
}
