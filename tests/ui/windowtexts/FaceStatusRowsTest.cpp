/*
 * Checks with GoogleTest how the facts in a TolvenWindowFacts become the words, rows, numbers and
 * flags of a FaceState. The tests of the single steps fill facts by hand, start from
 * faceStateDefaults(), call one face function and read the fields it wrote. Later tests call
 * faceStatusRows, which takes the facts with a WindowTexts and returns a FaceState; some of them
 * let windowTexts make those texts from the same facts. Many tests change one fact and call again,
 * so a check rests on what was set above it, and moving a block changes what it proves. Two seeded
 * random tests look for exceptions, indexes out of range and badly written negative numbers rather
 * than exact words.
 */
#include "ui/windowtexts/FaceStatusRows.h"
#include "app/base/JsonParser.h"
#include "ui/windowtexts/FactsJson.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace quorlin::tolven;

namespace
{
// The UTF-8 bytes of the no-break space. As a macro it joins the literals beside it, and the split
// is needed: a hex escape takes in each hex digit that follows, so a digit or a letter from a to f
// written straight after it would become part of the escape.
#define NBSP "\xc2\xa0"
// The UTF-8 bytes of the minus sign, a different character from the ASCII hyphen. The expected
// text for -3 is therefore MINUS "3 dB", and a result written with "-3" fails the comparison.
#define MINUS "\xe2\x88\x92"

// Hands the string over as UTF-8 bytes, so that expected literals holding NBSP or MINUS are
// compared byte for byte and a failure prints as ordinary text.
std::string text (const juce::String& s)
{
    return s.toStdString();
}

// State 3 is the one the tests below treat as playing, and "Vox" is the label they expect to find
// again in the track word. The latency is the plug-ins' part of the delay; the interface's part
// sits in facts.engineLatencyMs.
LaneFacts playingLane (double latencyMs)
{
    LaneFacts lane;
    lane.label = "Vox";
    lane.state = 3;
    lane.latencyMs = latencyMs;
    return lane;
}

// An ASCII hyphen right before a digit: a negative number written without the minus sign.
bool hyphenBeforeDigit (const juce::String& s)
{
    // Stopping one character early keeps s[i + 1] inside the string, and an empty or one-character
    // text gives false at once. "-3 dB" is caught, while "A-Reverb" passes because a letter
    // follows the hyphen.
    for (int i = 0; i + 1 < s.length(); ++i)
        if (s[i] == '-' && juce::CharacterFunctions::isDigit (s[i + 1]))
            return true;
    // A number with the real minus sign ends up here too, since that character isn't '-'.
    return false;
}
} // namespace

// The expected positions fit a linear scale of 36 dB with zero at 24/36: -3 dB lies at (24 - 3) /
// 36 = 21/36.
TEST (FaceStatusRows, LevelWords)
{
    TolvenWindowFacts facts;
    facts.moreMeDb = -3;
    auto state = faceStateDefaults();
    faceLevelWords (state, facts);
    EXPECT_EQ (text (state.levelText), MINUS "3 dB");
    EXPECT_DOUBLE_EQ (state.levelPosition, 21.0 / 36.0);
    EXPECT_DOUBLE_EQ (state.zeroDbPosition, 24.0 / 36.0);
    EXPECT_EQ (state.levelTitle, "Level");

    // Past the end of the scale the position and the words part ways: (40 + 24) / 36 would be
    // about 1.78, so the position is held at 1.0, yet the text still says +40 dB. The same state
    // is used again, so the call has to overwrite what it wrote before.
    facts.moreMeDb = 40;
    faceLevelWords (state, facts);
    EXPECT_EQ (state.levelText, "+40 dB");
    EXPECT_EQ (state.levelPosition, 1.0);
    // Zero takes neither a plus nor a minus sign.
    facts.moreMeDb = 0;
    faceLevelWords (state, facts);
    EXPECT_EQ (state.levelText, "0 dB");
}

// The limit itself still counts as fine: 6.0 + 4.0 = 10.0 leaves delayHigh false. The short line
// keeps ordinary spaces, while the sentence ties each number to its unit with a no-break space so
// the two can't wrap apart.
TEST (FaceStatusRows, DelayIsHighOnlyAboveTenMs)
{
    TolvenWindowFacts facts;
    facts.noDaw = false;
    facts.dawName = "Live";
    facts.engineLatencyMs = 6.0;
    facts.lanes = {playingLane (4.0)};
    auto state = faceStateDefaults();
    faceDelayWords (state, facts);
    EXPECT_FALSE (state.delayHigh);
    EXPECT_EQ (state.delayLine, "Interface 6.0 ms + plug-ins 4.0 ms");
    EXPECT_EQ (text (state.delaySentence),
               "Interface 6.0" NBSP "ms + plug-ins 4.0" NBSP "ms. You hear yourself 10.0" NBSP "ms after you play.");

    // 6.0 + 4.01 = 10.01 would still print as 10.0 with one decimal, so the flag has to come from
    // the sum before rounding.
    facts.lanes[0].latencyMs = 4.01;
    faceDelayWords (state, facts);
    EXPECT_TRUE (state.delayHigh);

    // The DAW's own path, known from its report.
    facts.dawSetDelayMs = 8.0;
    // Set delay plus round trip gives the DAW's own figure: 8.0 + 3.0 = 11.0. With both known, the
    // sentence names it without "over".
    facts.roundTripMs = 3.0;
    faceDelayWords (state, facts);
    EXPECT_TRUE (state.delaySentence.endsWith (" Live would take 11.0" NBSP "ms."));
    // A negative set delay stands for a delay that isn't known. What remains is a lower bound, the
    // track's chain latency plus the round trip, 2.0 + 3.0 = 5.0, and the word "over" marks it as
    // such.
    facts.dawSetDelayMs = -1.0;
    facts.ability17 = true;
    facts.lanes[0].dawChainLatencyMs = 2.0;
    faceDelayWords (state, facts);
    EXPECT_TRUE (state.delaySentence.endsWith (" Live would take over 5.0" NBSP "ms."));
}

// Walks the hint through three situations on one state: nothing armed, armed but silent, and armed
// while a save is awaited. The two-word DAW name is chosen to show where a no-break space belongs;
// the first hint has ordinary spaces and the other two don't.
TEST (FaceStatusRows, ArmHintKeepsATwoWordDawTogether)
{
    TolvenWindowFacts facts;
    facts.noDaw = false;
    facts.dawName = "Studio One";
    auto state = faceStateDefaults();
    faceArmHint (state, facts);
    EXPECT_EQ (state.armHint, "Arm a track in Studio One to see its plug-ins.");

    // Two names are joined with "and" and take a plural verb. Without a save word the hint can't
    // tell the reason itself, so it points to the note.
    facts.armedNames = juce::StringArray ("Vox", "Gtr");
    facts.waitSaveWord.clear();
    faceArmHint (state, facts);
    EXPECT_EQ (text (state.armHint),
               "Vox and Gtr are armed in Studio" NBSP "One, but nothing plays yet. The note says why.");
    // A save word switches the hint to what has to be saved. "Bass" covers the possessive of a
    // name ending in s, which gets a bare apostrophe.
    facts.waitSaveWord = "song";
    facts.armedNames = juce::StringArray ("Bass");
    faceArmHint (state, facts);
    EXPECT_EQ (text (state.armHint), "Bass' plug-ins play once the song is saved in Studio" NBSP "One.");
}

// The reverb takes row 0 and the own sends follow in their own order, so row n shows send n - 1.
// That is why sendRows[4] must carry ownSendIndex 3.
TEST (FaceStatusRows, OwnSendsAndTheReverb)
{
    TolvenWindowFacts facts;
    facts.reverbPercent = 30;
    // Each entry gives the name, the level in percent, whether it is on, and whether it failed to
    // open, as the rows checked below show. The four cover full level, switched off, failed and
    // silent.
    facts.ownSends = {
        {"Valhalla", 100, true, false}, {"Echo", 50, false, false}, {"Dead", 0, true, true}, {"Quiet", 0, true, false}};
    auto state = faceStateDefaults();
    faceOwnSendRows (state, facts);
    // An ASSERT rather than an EXPECT, because the lines after it index the vector and would read
    // past its end if rows were missing.
    ASSERT_EQ (state.sendRows.size(), 5u);
    EXPECT_TRUE (state.sendRows[0].isReverb);
    EXPECT_EQ (state.sendRows[0].detail, "30 %");
    EXPECT_DOUBLE_EQ (state.sendRows[0].level, 0.3);
    EXPECT_EQ (text (state.sendRows[1].detail), "0.0 dB");
    // Percent is turned into decibels as 20 * log10(50 / 100), about -6.02, which shows as 6.0
    // behind the minus sign. By the same formula 100 % is 0.0 dB, and 0 % has no finite value and
    // reads as minus infinity.
    EXPECT_EQ (text (state.sendRows[2].detail), MINUS "6.0 dB");
    EXPECT_TRUE (state.sendRows[2].showsOff);
    // A failed send was entered as switched on. The failure wins: the row shows the reason in
    // place of a level, warns and counts as off.
    EXPECT_EQ (state.sendRows[3].detail, "didn't open");
    EXPECT_TRUE (state.sendRows[3].warn && !state.sendRows[3].on);
    EXPECT_EQ (text (state.sendRows[4].detail), MINUS "inf dB");
    EXPECT_EQ (state.sendRows[4].look, 6);
    EXPECT_EQ (state.sendRows[4].ownSendIndex, 3);
    // Four own sends fill the list, the failed one included, so the add row goes. The random test
    // below holds the same limit.
    EXPECT_FALSE (state.canAddSend);
    EXPECT_EQ (state.onSendCount, 2); // the reverb and the full send; a silent send doesn't count
    EXPECT_TRUE (state.noSendsText.isEmpty());

    // A fresh state is needed here, or the rows of the first half would still be in it.
    auto none = faceStateDefaults();
    faceOwnSendRows (none, TolvenWindowFacts());
    EXPECT_EQ (none.noSendsText, "No sends.");
    EXPECT_TRUE (none.canAddSend);
}

// Numbered sends sort by their number, and those with -1 come after them in the order they were
// listed. Here 0, 1 and 2 give S2, Off one, S0; then come S1 and S3, and last the switched-off
// send without a number.
TEST (FaceStatusRows, SendsWithoutANumberFollowKeyedFrom10000)
{
    TolvenWindowFacts facts;
    facts.dawName = "Cubase";
    facts.isLive = false;
    facts.noDaw = false;
    LaneFacts track;
    for (int number : {2, -1, 0, -1})
    {
        SendFacts send;
        send.dawSendNumber = number;
        track.sends.push_back (send);
    }
    // The two lists run in parallel: entry i of the numbers belongs to entry i of the names, so
    // "Off one" has number 1 and "Off two" has none. Change them together.
    track.sendsOffInDaw = juce::StringArray ("Off one", "Off two");
    track.sendsOffInDawNumbers = {1, -1};

    auto state = faceStateDefaults();
    // faceSendOrder works on rows already in the state, so they are put there by hand. The pill's
    // sendIndex ties a row to its entry in track.sends, where its number is found.
    for (int i = 0; i < 4; ++i)
    {
        FaceRow row;
        row.name = "S" + juce::String (i);
        row.pill.sendIndex = i;
        state.sendRows.push_back (row);
    }
    // This call does three things: it sorts the rows, adds rows for the sends switched off in the
    // DAW, and puts the given words in front as a heading. Four rows become seven.
    faceSendOrder (state, facts, track, "FX channels");
    juce::StringArray names;
    for (const auto& row : state.sendRows)
        names.add (row.name);
    EXPECT_EQ (names, juce::StringArray ({"FX channels", "S2", "Off one", "S0", "S1", "S3", "Off two"}));
    EXPECT_TRUE (state.sendRows[0].isSendsHeading && state.sendRows[0].isHeading && !state.sendRows[0].clickable);
    // Index 2 is "Off one": the heading is at 0 and S2, with number 0, at 1.
    EXPECT_EQ (state.sendRows[2].detail, "send is off in Cubase");
}

// Covers an effect in four conditions and takes in two, in one list: the effects first, then a
// section title, then the takes.
TEST (FaceStatusRows, InputEffectsAndTakes)
{
    TolvenWindowFacts facts;
    facts.inputEffects.active = true;
    facts.inputEffects.canRetry = true;
    // One effect for each case: a delay too small to show, a delay worth showing with a note, a
    // failed load, and one still loading.
    InputEffectFacts quick, slow, broken, loading;
    quick.name = "Quick";
    quick.latencyMs = 0.04;
    slow.name = "Slow";
    slow.latencyMs = 3.0;
    slow.note = "It opened a window.";
    broken.name = "Broken";
    broken.didNotLoad = true;
    loading.name = "Busy";
    loading.loading = true;
    facts.inputEffects.effects = {quick, slow, broken, loading};
    // One take more than the face shows. The first is printing, the others are in state 6, which
    // brings the button to try again.
    for (int i = 0; i < 4; ++i)
    {
        WindowTakeFact take;
        take.name = "key" + juce::String (i);
        take.label = "Take " + juce::String (i);
        take.state = i == 0 ? 2 : 6;
        take.progress = 0.456;
        take.canRetry = true;
        facts.takes.push_back (take);
    }

    auto state = faceStateDefaults();
    faceInputRows (state, facts);
    // Four effects, one title and three of the four takes make eight rows, so the effects have
    // indexes 0 to 3, the title 4 and the takes 5 to 7.
    ASSERT_EQ (state.inputRows.size(), 4u + 1u + 3u);
    // 0.04 ms would round to 0.0, so the row leaves its detail empty rather than show a delay of
    // nothing.
    EXPECT_TRUE (state.inputRows[0].detail.isEmpty());
    EXPECT_FALSE (state.inputRows[0].warn);
    EXPECT_EQ (state.inputRows[1].detail, "3.0 ms");
    EXPECT_TRUE (state.inputRows[1].warn && state.inputRows[1].latencyWarn);
    // The effect's own note is added behind the standard hint, separated by a space.
    EXPECT_EQ (state.inputRows[1].openHint, "Open Slow, as HALVERIN plays and prints it. It opened a window.");
    EXPECT_EQ (state.inputRows[2].look, 3);
    EXPECT_EQ (state.inputRows[2].openHint,
               "Broken didn't open in HALVERIN, so it doesn't play or print. Press Try again to load it once more.");
    // An effect that didn't open has nothing to switch, so the row drops its switch and its hint
    // says why.
    EXPECT_FALSE (state.inputRows[2].hasSwitch);
    EXPECT_EQ (state.inputRows[3].detail, "loading");
    // The quick and the slow effect count. The failed one and the one still loading don't, since
    // neither plays.
    EXPECT_EQ (state.onInputCount, 2);
    EXPECT_TRUE (state.inputRows[4].isSectionTitle);
    // 0.456 is rounded to the nearest whole percent, giving 46, not cut down to 45.
    EXPECT_EQ (state.inputRows[5].detail, "printing 46 %");
    // The key comes from the take's name, not from the label the user reads, so a command sent for
    // this row reaches the right take.
    EXPECT_EQ (state.inputRows[5].takeKey, "key0");
    EXPECT_EQ (state.inputRows[6].takeButton, "Try again");
    EXPECT_EQ (state.inputRows[6].takeCommand, 14);
    EXPECT_EQ (state.inputRows[6].look, 5);
    EXPECT_TRUE (state.inputRows[6].warn);
    EXPECT_EQ (state.inputRows[7].name, "Take 2"); // four takes show three
    EXPECT_TRUE (state.inputShown && state.printing);
    EXPECT_FALSE (state.canAddInputEffect) << "the input can take no more";
}

// An input effect's delay reads as a chain row's does: no delay at all is "0.0 ms", the words
// the face takes for none, and only a delay from 0.05 ms on stands at the row's right.
TEST (FaceStatusRows, AnInputEffectsDelayReadsAsAChainRowsDelay)
{
    // latencyText has words in every case, while detail stays empty below 0.05 ms. The two are
    // therefore expected separately.
    struct Case
    {
        double latencyMs;
        const char* latencyText;
        const char* detail;
    };
    // Negative delays and NaN must read as no delay. NaN needs care because each ordering
    // comparison with it is false, so a plain "less than 0.05" test would let it through. 120.5
    // shows that a long delay is written without decimals.
    for (const auto& c : {Case{0.0, "0.0 ms", ""}, Case{-1.0, "0.0 ms", ""}, Case{std::nan (""), "0.0 ms", ""},
                          Case{0.04, "0.0 ms", ""}, Case{3.0, "3.0 ms", "3.0 ms"}, Case{120.5, "120 ms", "120 ms"}})
    {
        TolvenWindowFacts facts;
        facts.inputEffects.active = true;
        InputEffectFacts effect;
        effect.name = "Gain";
        effect.latencyMs = c.latencyMs;
        facts.inputEffects.effects = {effect};
        auto state = faceStateDefaults();
        faceInputRows (state, facts);
        // No takes were given, so the list has no section title either, just the effect's own row.
        ASSERT_EQ (state.inputRows.size(), 1u);
        EXPECT_EQ (text (state.inputRows[0].latencyText), c.latencyText) << c.latencyMs;
        EXPECT_EQ (text (state.inputRows[0].detail), c.detail) << c.latencyMs;
    }
}

// The Input tab offers its add row while the input can take another effect, and only while the
// input effects play.
TEST (FaceStatusRows, TheInputTabOffersItsAddRowWhileAnotherEffectFits)
{
    // The row is offered when both flags hold. The last entry has room for an effect while the
    // input effects don't play, which shows that canAdd alone isn't enough.
    const struct
    {
        bool active, canAdd, offered;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases)
    {
        TolvenWindowFacts facts;
        facts.inputEffects.active = c.active;
        facts.inputEffects.canAdd = c.canAdd;
        auto state = faceStateDefaults();
        faceInputRows (state, facts);
        // The two streamed flags name the failing case, for example "10" for active without
        // canAdd.
        EXPECT_EQ (state.canAddInputEffect, c.offered) << c.active << c.canAdd;
    }
}

// One lane is changed step by step and earlier flags stay set, so the order matters. A default
// lane isn't an instrument track and can't be unheard; once an instrument is expected, it counts
// as unheard until it plays.
TEST (FaceStatusRows, InstrumentsThatAreNotHeard)
{
    LaneFacts lane;
    EXPECT_FALSE (instrumentUnheard (lane));
    lane.instrumentTrack = true;
    lane.instrumentExpected = true;
    EXPECT_TRUE (instrumentUnheard (lane));
    lane.instrumentPlays = true;
    EXPECT_FALSE (instrumentUnheard (lane));
    // instrumentPlays is still true here. An instrument that stays in the DAW is reported as
    // unheard in spite of it.
    lane.instrumentStaysInDaw = true;
    lane.instrumentName = "Operator";
    EXPECT_TRUE (instrumentUnheard (lane));
}

// Follows the three readers through their order of precedence: a shown notice first, then the
// tab's own note, then the note of tab 0, and the bottom text when there are no notes.
TEST (FaceStatusRows, TabNoteReaders)
{
    auto state = faceStateDefaults();
    state.bottomText = "Bottom";
    EXPECT_FALSE (findFaceSource (state, 1, true).has_value());
    EXPECT_EQ (faceSourceTitle (state, 1, true), "Bottom");
    EXPECT_TRUE (faceSourceNote (state, 1, true).isEmpty());

    // From here on an entry for tab 0 exists, so findFaceSource returns a value for every tab
    // asked below. The arrows need that, since using -> on an empty optional is undefined.
    state.tabNotes = {{0, "face 0", "window 0", "title 0"}, {2, "face 2", "window 2", "title 2"}};
    EXPECT_EQ (findFaceSource (state, 2, true)->title, "title 2");
    // Tab 7 and tab 1 have no note and fall back to tab 0. With false as the last argument even
    // tab 2, which has a note, gets that of tab 0.
    EXPECT_EQ (findFaceSource (state, 7, true)->title, "title 0");
    EXPECT_EQ (findFaceSource (state, 1, true)->title, "title 0");
    EXPECT_EQ (findFaceSource (state, 2, false)->title, "title 0");
    // A tab with its own note reads the entry's first text; a tab that fell back to tab 0 reads
    // the second one, hence "face 2" here but "window 0" on the next line.
    EXPECT_EQ (faceSourceTitle (state, 2, true), "face 2");
    EXPECT_EQ (faceSourceTitle (state, 1, true), "window 0");
    EXPECT_EQ (faceSourceNote (state, 2, true), "title 2");

    // While a notice shows, the tab notes are still in the state but no longer used: the title
    // comes from bottomText and the note from the notice.
    state.noticeShown = true;
    state.notice.title = "The notice's words";
    EXPECT_FALSE (findFaceSource (state, 2, true).has_value());
    EXPECT_EQ (faceSourceTitle (state, 2, true), "Bottom");
    EXPECT_EQ (faceSourceNote (state, 2, true), "The notice's words");
}

// The checks hold for whatever is drawn: nothing throws, positions and indexes stay in range, and
// no number has an ASCII hyphen for a minus. Words aren't compared, because they differ with each
// draw.
TEST (FaceStatusRows, SeededRandomFactsGiveWordsWithoutHyphens)
{
    // A fixed seed lets the same build draw the same facts again, so a failing run can be
    // repeated. The standard fixes the engine's sequence but not that of the distributions, so
    // another standard library may draw other facts.
    std::mt19937 random (20261228);
    std::uniform_real_distribution<double> ms (-50.0, 150.0);
    // Reaches beyond both ends of the level scale, so that the position has to be clamped at 0.0
    // as well as at 1.0.
    std::uniform_int_distribution<int> db (-60, 40);
    std::uniform_int_distribution<int> percent (-20, 120);
    // Drives the choices: "== 0" is true for one value in seven, "> 3" for three and "> 2" for
    // four.
    std::uniform_int_distribution<int> small (0, 6);
    // Values that plain arithmetic seldom yields but that spoil comparisons and formatting. small
    // % 4 stays within 0 to 3, so it can index this array; a fifth value would need the divisor
    // changed too.
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), -0.0};

    for (int run = 0; run < 1000; ++run)
    {
        TolvenWindowFacts facts;
        facts.noDaw = small (random) == 0;
        facts.dawName = small (random) == 0 ? juce::String() : "Studio One";
        facts.moreMeDb = db (random);
        facts.reverbPercent = percent (random);
        // The conditional draws from one branch or the other, so the number of draws varies from
        // run to run. Adding or moving a draw shifts everything drawn after it.
        facts.engineLatencyMs = small (random) == 0 ? odd[small (random) % 4] : ms (random);
        facts.dawSetDelayMs = ms (random);
        facts.roundTripMs = ms (random);
        facts.ability17 = small (random) > 3;
        facts.comparing = small (random) > 3;
        // The count is drawn once, as the loop starts, and gives 0 to 6 lanes; zero keeps the case
        // without tracks covered.
        for (int i = small (random); i > 0; --i)
        {
            auto lane = playingLane (small (random) == 0 ? odd[small (random) % 4] : ms (random));
            lane.state = small (random) % 4;
            lane.dawChainLatencyMs = ms (random);
            facts.lanes.push_back (lane);
        }
        for (int i = small (random); i > 0; --i)
            facts.ownSends.push_back ({"Send", percent (random), small (random) > 2, small (random) == 0});
        facts.inputEffects.active = small (random) > 2;
        for (int i = small (random); i > 0; --i)
        {
            InputEffectFacts effect;
            effect.name = "Fx";
            effect.latencyMs = small (random) == 0 ? odd[small (random) % 4] : ms (random);
            effect.loading = small (random) == 0;
            effect.didNotLoad = small (random) == 0;
            facts.inputEffects.effects.push_back (effect);
        }

        auto state = faceStateDefaults();
        // An exception ends the whole test here, since the checks below would read a half-filled
        // state. The page number passed to faceStatusWords runs from -1 to 3, so it also gets one
        // below the four pages.
        ASSERT_NO_THROW ({
            faceArmHint (state, facts);
            faceLevelWords (state, facts);
            faceDelayWords (state, facts);
            faceCompareWords (state, facts);
            faceOwnSendRows (state, facts);
            faceInputRows (state, facts);
            faceStatusWords (state, facts, small (random) % 5 - 1, small (random) > 3 ? "Ready" : "");
            faceOneTrackRows (state, facts, {}, "Returns");
        });
        std::vector<Notice> notices (small (random));
        for (auto& notice : notices)
        {
            // Action 21 is the kind that names several rows through notice.rows, action 2 the kind
            // that names one through notice.row. Row numbers start at -1 and mostly match nothing
            // on the face, which must be tolerated.
            notice.action = small (random) > 3 ? 21 : 2;
            notice.row = small (random) - 1;
            notice.rows = {small (random)};
        }
        // Yields -6, -3, 0 and so on up to 12, while there are at most six notices. The wanted
        // index is thus often below or above the list, and faceNotices has to pull it into range.
        const int chosen = small (random) * 3 - 6;
        ASSERT_NO_THROW (faceNotices (state, notices, {}, chosen));
        // An empty list has no valid index, so the range is checked when there is at least one
        // notice.
        if (!notices.empty())
        {
            EXPECT_GE (state.noticeIndex, 0);
            EXPECT_LT (state.noticeIndex, (int)notices.size());
        }

        EXPECT_FALSE (hyphenBeforeDigit (state.levelText)) << text (state.levelText);
        EXPECT_FALSE (hyphenBeforeDigit (state.delayLine)) << text (state.delayLine);
        EXPECT_FALSE (hyphenBeforeDigit (state.delaySentence)) << text (state.delaySentence);
        // Goes through pointers because an initializer list can't hold references, and listing the
        // vectors themselves would copy them.
        for (const auto* rows : {&state.sendRows, &state.inputRows})
            for (const auto& row : *rows)
                EXPECT_FALSE (hyphenBeforeDigit (row.detail)) << text (row.detail);
        EXPECT_GE (state.levelPosition, 0.0);
        EXPECT_LE (state.levelPosition, 1.0);
        EXPECT_FALSE (state.canAddSend && facts.ownSends.size() >= 4);
    }
}

// Each case starts from a connected DAW and changes what matters, so the table shows which fact
// wins when several apply.
TEST (FaceStatusRows, StatusAndTrackWords)
{
    // textsState is the page number (3 plays, 0 is the set-up), and statusText is what the window
    // itself says. The function in set fills the facts, and what names the case in a failure.
    struct Case
    {
        const char* what;
        int textsState;
        const char* statusText;
        std::function<void (TolvenWindowFacts&)> set;
        const char* statusWord;
        const char* trackWord;
    };
    // The common starting point: a followed DAW, link state 2 and an interface. Cases call it
    // first and change fields afterwards, because it would overwrite them if called last.
    const auto connected = [] (TolvenWindowFacts& f)
    {
        f.noDaw = false;
        f.dawName = "Live";
        f.linkState = 2;
        f.inputDeviceName = "UR22";
    };
    const Case cases[] = {
        {"on with one track", 3, "",
         [&] (TolvenWindowFacts& f)
         {
             connected (f);
             f.lanes = {playingLane (1.0)};
         },
         "On", "Vox"},
        {"muted while on", 3, "",
         [&] (TolvenWindowFacts& f)
         {
             // Muting changes the status word but not the playing flag, which the loop still
             // expects for page 3. Two lanes give a count in place of the single track's label.
             connected (f);
             f.muted = true;
             f.lanes = {playingLane (1.0), playingLane (1.0)};
         },
         "Muted", "2 tracks"},
        {"set-up has no track words", 0, "", [&] (TolvenWindowFacts& f) { connected (f); }, "Set-up", ""},
        {"ready", 1, "Ready", [&] (TolvenWindowFacts& f) { connected (f); }, "Ready", "No track armed"},
        {"waiting for the DAW", 1, "Ready",
         [&] (TolvenWindowFacts& f)
         {
             // The window says "Ready", yet waiting for the DAW outranks that and turns it into
             // "Getting ready".
             connected (f);
             f.waitingForDaw = true;
         },
         "Getting ready", "Waiting for Live"},
        {"a silent link", 1, "x",
         [&] (TolvenWindowFacts& f)
         {
             // With link state 4 the waiting text is taken over as the track word unchanged, and
             // the window's own status text is ignored.
             connected (f);
             f.linkState = 4;
             f.waitingText = "Waiting for Live to answer";
         },
         "Not playing", "Waiting for Live to answer"},
        {"no interface yet", 1, "",
         [&] (TolvenWindowFacts& f)
         {
             connected (f);
             f.inputDeviceName.clear();
         },
         "Not playing", "No interface yet"},
        {"no interface, armed", 1, "",
         [&] (TolvenWindowFacts& f)
         {
             // Same missing interface as in the case before, but with tracks armed their count is
             // the track word instead.
             connected (f);
             f.inputDeviceName.clear();
             f.armedNames = juce::StringArray ("A", "B");
         },
         "Not playing", "2 tracks armed"},
        {"armed without audio", 2, "",
         [&] (TolvenWindowFacts& f)
         {
             // The armed track is also in the list of those without audio, so it isn't counted as
             // armed; the words say what is lacking.
             connected (f);
             f.armedNames = juce::StringArray ("Keys");
             f.armedWithoutAudio = juce::StringArray ("Keys");
         },
         "Getting ready", "No audio track armed"},
        {"not saved", 1, "",
         [&] (TolvenWindowFacts& f)
         {
             // A project that was never saved outranks the count of armed tracks, which would
             // otherwise read "1 track armed".
             connected (f);
             f.armedNames = juce::StringArray ("A");
             f.neverSavedWord = "Set";
         },
         "Not playing", "Not saved yet"},
        {"a file of HALVERIN's own not saved is no unsaved project", 1, "",
         [&] (TolvenWindowFacts& f)
         {
             // unsavedFlag alone changes nothing: the result equals that of the plain armed case
             // at the end of the table. neverSavedWord is what brings "Not saved yet".
             connected (f);
             f.armedNames = juce::StringArray ("A");
             f.unsavedFlag = true;
         },
         "Not playing", "1 track armed"},
        {"armed", 1, "",
         [&] (TolvenWindowFacts& f)
         {
             connected (f);
             f.armedNames = juce::StringArray ("A");
         },
         "Not playing", "1 track armed"},
    };
    // Facts and state are made anew for each case, so no case depends on the one before it.
    for (const auto& c : cases)
    {
        TolvenWindowFacts facts;
        c.set (facts);
        auto state = faceStateDefaults();
        faceStatusWords (state, facts, c.textsState, c.statusText);
        EXPECT_EQ (state.statusWord, c.statusWord) << c.what;
        EXPECT_EQ (state.trackWord, c.trackWord) << c.what;
        EXPECT_EQ (state.playing, c.textsState == 3) << c.what;
    }
}

// Three states of one track in turn: its chain is listed, a preset without plug-ins plays, and its
// plug-ins are still being read.
TEST (FaceStatusRows, OneTrackRows)
{
    TolvenWindowFacts facts;
    facts.noDaw = false;
    facts.dawName = "Live";
    facts.linkHandsChains = true;
    facts.ability7 = true;
    auto track = playingLane (1.0);
    track.entryLoaded = true;
    // The names and row numbers here have to match those of the list rows built below, as both
    // describe the same three devices. The last one is marked as added by the user.
    for (int i = 0; i < 3; ++i)
    {
        RowFacts device;
        device.name = device.dawDeviceName = "Dev " + juce::String (i);
        device.row = i;
        device.addedByUser = i == 2;
        track.rows.push_back (device);
    }
    SendFacts send;
    send.name = "A-Reverb";
    send.levelDb = -12.0;
    track.sends.push_back (send);
    facts.lanes = {track};

    std::vector<ListRow> chainList;
    for (int i = 0; i < 3; ++i)
    {
        ListRow row;
        row.title = "Dev " + juce::String (i);
        row.pill.row = i;
        row.pill.dawDeviceName = row.title;
        row.hasSwitch = true;
        // The middle one is off, which leaves two of three on and gives the onRowCount of 2 below.
        row.switchOn = i != 1;
        chainList.push_back (row);
    }
    // The list row has no title. The face takes the name from the track's send at sendIndex 0,
    // hence "A-Reverb".
    ListRow sendRow;
    sendRow.isSend = true;
    sendRow.pill.isSend = true;
    sendRow.pill.sendIndex = 0;
    chainList.push_back (sendRow);
    // A copy that belongs to lane 1. This track is lane 0, so the row must not show up, and the
    // list stays at three.
    ListRow otherTrack = chainList[0];
    otherTrack.pill.laneIndex = 1;
    chainList.push_back (otherTrack);

    auto state = faceStateDefaults();
    faceOneTrackRows (state, facts, chainList, "Return tracks");
    EXPECT_FALSE (state.showsSource);
    EXPECT_EQ (state.sourceStep, 0);
    ASSERT_EQ (state.rows.size(), 3u);
    // The first device, from the DAW, gets look 4, and the one marked addedByUser gets look 6,
    // though their list rows differ in name and number alone.
    EXPECT_EQ (state.rows[0].look, 4);
    EXPECT_EQ (state.rows[2].look, 6);
    ASSERT_EQ (state.sendRows.size(), 1u); // Live gets no heading for its returns
    EXPECT_EQ (state.sendRows[0].name, "A-Reverb");
    EXPECT_EQ (state.onRowCount, 2);
    EXPECT_EQ (state.sourceKind, 0);
    // "2 devices on this track in Live." with the user's one, and how many play.
    EXPECT_TRUE (state.sourceText.isEmpty()) << "no button and no question: the summary goes";

    // The lane still holds its three devices, but an empty chain list is passed. The text about
    // the empty preset follows the list, not the lane's rows.
    facts.lanes[0].presetKind = 1;
    facts.lanes[0].presetName = "Warm";
    auto empty = faceStateDefaults();
    faceOneTrackRows (empty, facts, {}, {});
    EXPECT_TRUE (empty.presetPlays);
    EXPECT_EQ (empty.presetName, "Warm");
    EXPECT_EQ (empty.emptyChainText, "This preset has no plug-ins.");
    EXPECT_FALSE (empty.canAddPlugin);

    // While the track's plug-ins are read, the list doesn't say it has none.
    facts.lanes[0].presetKind = 0;
    // Nothing has been read yet, so an empty list proves nothing about the track. The source text
    // says that reading is under way, and the empty text must not claim there are no plug-ins.
    facts.lanes[0].entryLoaded = false;
    facts.lanes[0].rows.clear();
    auto reading = faceStateDefaults();
    faceOneTrackRows (reading, facts, {}, {});
    EXPECT_EQ (reading.sourceText, "Reading this track's plug-ins.");
    EXPECT_NE (reading.emptyChainText, "No plug-ins.");
}

TEST (FaceStatusRows, TheAddRowSavesTheOwnChainOrMakesAPresetOfTheDawsPlugIns)
{
    // save needs the track's own chain to be loaded and playing without a preset. make needs chain
    // mode 1, a preset playing, a link that hands over chains and at least one plug-in on the
    // track. No case expects both.
    const struct
    {
        int chainMode;
        bool loaded;
        int presetKind;
        bool linkHandsChains;
        int pluginDevices;
        bool save, make;
    } cases[] = {
        {0, true, 0, false, 0, true, false},   // the track's own chain plays
        {0, true, 1, false, 1, false, false},  // a preset plays while the track's own is asked for
        {1, true, 1, true, 2, false, true},    // Vadav plays a preset; the DAW hands the track's plug-ins
        {1, true, 1, false, 2, false, false},  // ... but the link hands no chains
        {1, true, 1, true, 0, false, false},   // ... nor has the track a plug-in
        {0, false, 0, false, 0, false, false}, // nothing read yet
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chainMode) + " " + juce::String (c.presetKind) + " " +
                      juce::String (c.pluginDevices));
        TolvenWindowFacts facts;
        facts.chainMode = c.chainMode;
        facts.linkHandsChains = c.linkHandsChains;
        LaneFacts lane;
        lane.label = "Vocal";
        // One flag of the table sets both fields, so "loaded" here means that the entry was read
        // and that it has rows.
        lane.entryLoaded = c.loaded;
        lane.hasRows = c.loaded;
        lane.presetKind = c.presetKind;
        lane.presetName = c.presetKind != 0 ? "Warm" : "";
        lane.pluginDevices = c.pluginDevices;
        facts.lanes = {lane};
        auto state = faceStateDefaults();
        faceOneTrackRows (state, facts, {}, {});
        EXPECT_EQ (state.saveToPreset, c.save);
        EXPECT_EQ (state.makePreset, c.make);
    }
}

// Checks how a notice and the rows it speaks of affect each other, so the rows have to be in the
// state before faceNotices is called.
TEST (FaceStatusRows, NoticesAndTheirRows)
{
    auto state = faceStateDefaults();
    // A row as it looks after a failed load: look 3, a switch, and a second label offering another
    // try. Lane 0 and row 1 are what the notices refer to.
    FaceRow reloadable;
    reloadable.look = 3;
    reloadable.hasSwitch = true;
    reloadable.pill.laneIndex = 0;
    reloadable.pill.row = 1;
    reloadable.secondLabel = "Try to load it again.";
    state.rows = {reloadable};

    Notice first;
    first.text = "Two plug-ins didn't load.";
    first.action = 21;
    first.button = "Switch them off";
    first.track = 0;
    // Row 1 is on the face and row 4 isn't. A button that acts on several rows stays only if the
    // face has them all, so here both the action and the button text are dropped.
    first.rows = {1, 4};
    Notice second;
    second.action = 2;
    second.track = 0;
    second.row = 1;

    // Index 7 is past the two notices and is held at 1, the last one. The words shown are
    // nevertheless those of the first notice in the list.
    faceNotices (state, {first, second}, "1 of 2", 7);
    EXPECT_TRUE (state.noticeShown && state.noticeOpen);
    EXPECT_EQ (state.bottomText, "Two plug-ins didn't load.");
    EXPECT_EQ (state.notice.action, 0) << "row 4 isn't on the face";
    EXPECT_TRUE (state.notice.button.isEmpty());
    EXPECT_EQ (state.noticeCount, 2);
    EXPECT_EQ (state.noticeIndex, 1);
    // Both notices name row 1 of track 0. The row keeps its warning but loses look 3 and the label
    // offering another try.
    EXPECT_EQ (state.rows[0].look, 0);
    EXPECT_TRUE (state.rows[0].warn);
    EXPECT_TRUE (state.rows[0].secondLabel.isEmpty());

    auto kept = faceStateDefaults();
    kept.rows = {reloadable};
    // Now each row the notice names is on the face, so action 21 survives. A minor notice is shown
    // but not opened, and the index -3 is raised to 0.
    first.rows = {1};
    first.minor = true;
    faceNotices (kept, {first}, {}, -3);
    EXPECT_EQ (kept.notice.action, 21);
    EXPECT_FALSE (kept.noticeOpen);
    EXPECT_EQ (kept.noticeIndex, 0);

    auto none = faceStateDefaults();
    faceNotices (none, {}, {}, 0);
    EXPECT_FALSE (none.noticeShown);
}

namespace
{
// The starting point for the faceStatusRows tests: a DAW other than the one isLive stands for,
// linked and with an interface. The two-word default name lets them see where words are kept
// together.
TolvenWindowFacts followedFacts (const juce::String& daw = "Studio One")
{
    TolvenWindowFacts facts;
    facts.noDaw = false;
    facts.dawName = daw;
    facts.dawId = "studio-one";
    facts.isLive = false;
    facts.linkState = 2;
    facts.inputDeviceName = "UR22";
    return facts;
}

// Sets the page and leaves the other fields at their defaults, so there are no notices or list
// rows. Pages are numbered as textsState is: 0 set-up, 1 nothing plays, 2 getting ready, 3
// playing.
WindowTexts textsOn (int page)
{
    WindowTexts texts;
    texts.page = page;
    return texts;
}
} // namespace

// Goes through the reasons for silence on page 1, then the set-up page. Headlines tie their last
// words with no-break spaces so that no single word is left on a line; the bottom text keeps
// ordinary ones.
TEST (FaceStatusRows, HeadlinesWhileNothingPlays)
{
    auto facts = followedFacts();
    facts.inputDeviceName.clear();
    auto state = faceStatusRows (facts, textsOn (1));
    EXPECT_EQ (text (state.headline), "Nothing plays" NBSP "yet");
    EXPECT_EQ (state.trackWord, "No interface yet");
    EXPECT_TRUE (state.monitorReady);

    facts = followedFacts();
    state = faceStatusRows (facts, textsOn (1));
    EXPECT_EQ (text (state.headline), "Arm a track in" NBSP "Studio" NBSP "One");
    EXPECT_EQ (state.bottomText, "Once you arm a track, you hear it here while Studio One records.");

    // Same page and same texts as before: the one flag is enough to replace the call to arm a
    // track.
    facts.waitingForDaw = true;
    state = faceStatusRows (facts, textsOn (1));
    EXPECT_EQ (text (state.headline), "Waiting for" NBSP "Studio" NBSP "One");
    EXPECT_EQ (state.statusWord, "Getting ready");

    // Must be cleared again, or the waiting headline could hide the one the notice brings.
    facts.waitingForDaw = false;
    auto texts = textsOn (1);
    Notice closing;
    closing.id = 74;
    closing.text = "Studio One closed.";
    texts.notices = {closing};
    state = faceStatusRows (facts, texts);
    EXPECT_EQ (text (state.headline), "Studio" NBSP "One closed");
    EXPECT_EQ (state.bottomText, "Studio One closed.");
    EXPECT_TRUE (state.noticeShown);

    // This notice has no text of its own, so the headline is put together from the DAW's name and
    // not copied from the notice.
    Notice notOpen;
    notOpen.id = 9;
    texts.notices = {notOpen};
    facts.dawNotRunning = true;
    state = faceStatusRows (facts, texts);
    EXPECT_EQ (text (state.headline), "Studio" NBSP "One isn't" NBSP "open");

    state = faceStatusRows (followedFacts(), textsOn (0));
    EXPECT_EQ (state.headline, "Set up HALVERIN");
    EXPECT_EQ (state.statusWord, "Set-up");
    EXPECT_FALSE (state.monitorReady);

    // The title names the DAW once the step of choosing one is done. Until then it stays general,
    // even though the facts already hold a name.
    auto setUp = textsOn (0);
    setUp.sentence = "You do this once.";
    SetUpStep choose;
    choose.id = SetUpStep::Id::ChooseDaw;
    setUp.steps = {choose};
    state = faceStatusRows (followedFacts(), setUp);
    EXPECT_EQ (state.setUpTitle, "Set up HALVERIN");
    EXPECT_EQ (state.setUpText, "You do this once.");
    setUp.steps[0].done = true;
    EXPECT_EQ (faceStatusRows (followedFacts(), setUp).setUpTitle, "Set up HALVERIN for Studio One");
}

// One set of facts is taken through playing, tips off, comparing, muted and an instrument that
// isn't heard. Each stage undoes the flag of the one before it, so that no two are tested at once.
TEST (FaceStatusRows, WhilePlaying)
{
    auto facts = followedFacts();
    facts.engineLatencyMs = 5.0;
    auto lane = playingLane (2.0);
    lane.entryLoaded = true;
    RowFacts device;
    device.name = device.dawDeviceName = "Pro-Q 3";
    // The same plug-in twice, so its name can't tell the two apart. Row number and occurrence do,
    // and the list rows below carry the same pairs (0, 0) and (1, 1).
    lane.rows = {device, device};
    lane.rows[1].row = 1;
    lane.rows[1].dawOccurrence = 1;
    facts.lanes = {lane};

    auto texts = textsOn (3);
    // Matches the facts, 5.0 for the interface plus 2.0 for the plug-ins. The face takes its large
    // figure from this text.
    texts.delayNumber = "7.0";
    texts.delayUnit = "ms";
    for (int i = 0; i < 2; ++i)
    {
        ListRow row;
        row.title = "Pro-Q 3";
        row.pill.row = i;
        row.pill.dawOccurrence = i;
        row.pill.dawDeviceName = "Pro-Q 3";
        row.hasSwitch = true;
        row.switchOn = i == 0;
        texts.listRows.push_back (row);
    }

    auto state = faceStatusRows (facts, texts);
    EXPECT_TRUE (state.playing);
    EXPECT_EQ (state.statusWord, "On");
    EXPECT_EQ (state.figure, "7.0");
    EXPECT_EQ (state.trackWord, "Vox");
    ASSERT_EQ (state.rows.size(), 2u);
    EXPECT_EQ (state.onRowCount, 1);
    // One of two switches is on, so the count gets a line of its own above the one about
    // recording. With both on, that first line would go, as a later test shows for a single row.
    EXPECT_EQ (state.bottomText, "1 of 2 plug-ins of this chain play.\nStudio One records your input dry.");
    EXPECT_EQ (state.delayLine, "Interface 5.0 ms + plug-ins 2.0 ms");

    // The sentence at the bottom is a tip: without tips it is empty, even while something plays.
    facts.tipsOn = false;
    EXPECT_TRUE (faceStatusRows (facts, texts).bottomText.isEmpty());
    facts.tipsOn = true;

    // While comparing, the DAW's chain is what one hears, so the large figure gives way to a
    // headline and the line sets both delays side by side: 7.0 here against 9.0 + 1.0 = 10.0
    // there.
    facts.comparing = true;
    facts.dawSetDelayMs = 9.0;
    facts.roundTripMs = 1.0;
    state = faceStatusRows (facts, texts);
    EXPECT_EQ (state.statusWord, "Comparing");
    EXPECT_EQ (text (state.headline), "You hear Studio" NBSP "One");
    EXPECT_TRUE (state.figure.isEmpty());
    EXPECT_EQ (text (state.delayLine), "HALVERIN 7.0 ms \xc2\xb7 Studio One: about 10.0 ms");
    EXPECT_EQ (text (state.delaySentence),
               "You hear Studio One's own chain now. Through HALVERIN you hear yourself 7.0" NBSP
               "ms after you play. Studio One takes 10.0" NBSP "ms.");
    EXPECT_EQ (state.bottomText,
               "HALVERIN is off, so you hear only what Studio One plays. Click Comparing to hear HALVERIN again.");

    facts.comparing = false;
    facts.muted = true;
    state = faceStatusRows (facts, texts);
    EXPECT_EQ (state.headline, "Muted");
    EXPECT_EQ (state.statusWord, "Muted");
    EXPECT_TRUE (state.figure.isEmpty() && !state.delayHigh);
    EXPECT_EQ (text (state.bottomText), "HALVERIN is muted, so you hear nothing through it. Press" NBSP "M to unmute.");

    facts.muted = false;
    // The lane's state still says playing, but its instrument stays in the DAW. The headline
    // therefore says the track isn't heard, and both delay texts go, since they would describe a
    // sound that doesn't come from here.
    facts.lanes[0].instrumentTrack = true;
    facts.lanes[0].instrumentStaysInDaw = true;
    facts.lanes[0].instrumentName = "Operator";
    state = faceStatusRows (facts, texts);
    EXPECT_EQ (text (state.headline), "You don't hear" NBSP "Vox");
    EXPECT_TRUE (state.delayLine.isEmpty() && state.figure.isEmpty());
}

TEST (FaceStatusRows, SeveralTracks)
{
    auto facts = followedFacts();
    facts.lanes = {playingLane (1.0), playingLane (1.0)};
    facts.lanes[1].label = "Gtr";
    facts.lanes[1].state = 1;
    auto texts = textsOn (3);
    // The last number in each entry is the lane's index. "Ghost" points to lane 7, which isn't
    // there, so it gets no row and the face lists two tracks.
    texts.laneLines = {{"Vox", "3 plug-ins", true, 0}, {"Gtr", "Getting ready", false, 1}, {"Ghost", "", true, 7}};
    ListRow sendOfVox;
    sendOfVox.isSend = true;
    sendOfVox.pill.isSend = true;
    // -1 matches no send in the facts. The row is listed all the same.
    sendOfVox.pill.sendIndex = -1;
    texts.listRows = {sendOfVox};

    const auto state = faceStatusRows (facts, texts);
    ASSERT_EQ (state.rows.size(), 2u);
    EXPECT_TRUE (state.rows[0].isHeading && !state.rows[0].clickable);
    // The line says "3 plug-ins", but neither the lane nor the list has one, and the heading goes
    // by those. For the track that isn't playing yet, the line's words are kept.
    EXPECT_EQ (state.rows[0].detail, "No plug-ins");
    EXPECT_EQ (state.rows[0].note, "Vox plays.");
    EXPECT_EQ (state.rows[1].detail, "Getting ready");
    EXPECT_EQ (state.rows[1].note, "Gtr doesn't play yet.");
    // Lane states 3 and 1 make two tracks with one playing, the same numbers as in the bottom
    // text.
    EXPECT_EQ (state.trackCount, 2);
    EXPECT_EQ (state.playingTrackCount, 1);
    // The one track that sends: its send is listed, with no track heading over it.
    ASSERT_EQ (state.sendRows.size(), 1u);
    EXPECT_FALSE (state.sendRows[0].isHeading);
    EXPECT_TRUE (state.sendRows[0].pill.isSend);
    EXPECT_EQ (state.bottomText, "1 of 2 armed tracks play.\nStudio One records each track dry.");
    EXPECT_FALSE (state.showsSource);
}

TEST (FaceStatusRows, SeveralTracksListEverySendOnTheSendsTab)
{
    auto facts = followedFacts();
    facts.lanes = {playingLane (1.0), playingLane (1.0)};
    facts.lanes[1].label = "Gtr";
    // By reference, so the sends land in the facts themselves and not in copies. Both tracks send
    // to a return of the same name, which is what makes headings necessary.
    for (auto& lane : facts.lanes)
    {
        SendFacts send;
        send.name = "A-Reverb";
        send.devices = juce::StringArray ("Plate");
        send.levelDb = -6.0;
        lane.sends = {send};
    }
    auto texts = textsOn (3);
    texts.laneLines = {{"Vox", "1 plug-in", true, 0}, {"Gtr", "1 plug-in", true, 1}};

    const auto sendOf = [] (int lane)
    {
        ListRow row;
        row.isSend = true;
        row.pill.isSend = true;
        row.pill.laneIndex = lane;
        row.pill.sendIndex = 0;
        return row;
    };

    // Which lanes send, and the rows expected from that. A single sending track needs no heading;
    // with two, each group gets one with its count.
    struct Case
    {
        std::vector<int> sendingLanes;
        juce::StringArray shown; // each send row's name, a heading as its name and detail
    };
    const Case cases[] = {
        {{1}, {"A-Reverb"}},
        {{0, 1}, {"Vox: 1 send", "A-Reverb", "Gtr: 1 send", "A-Reverb"}},
    };

    for (const auto& c : cases)
    {
        // The texts are shared by both cases, so the rows of the first have to go before the
        // second adds its own.
        texts.listRows.clear();
        for (auto lane : c.sendingLanes)
            texts.listRows.push_back (sendOf (lane));

        juce::StringArray shown;
        // The loop reads a member of a temporary directly, which keeps the whole returned state
        // alive until the loop ends. Fetching the rows through a function call on that temporary
        // wouldn't give this guarantee in older language standards.
        for (const auto& row : faceStatusRows (facts, texts).sendRows)
            shown.add (row.isHeading ? row.name + ": " + row.detail : row.name);
        EXPECT_EQ (shown.joinIntoString (" | "), c.shown.joinIntoString (" | "))
            << c.sendingLanes.size() << " tracks sending";
    }
}

TEST (FaceStatusRows, GettingReadyCountsThePlugIns)
{
    auto facts = followedFacts();
    LaneFacts lane;
    lane.label = "Vox";
    lane.state = 1;
    // More loaded than there are rows: the figure is held at the total and reads "5 of 5", not "7
    // of 5".
    lane.loadedCount = 7;
    lane.rowCount = 5;
    facts.lanes = {lane};
    auto texts = textsOn (2);
    // No lane has index 9, so faceStatusRows has to manage without it; the expected words are
    // those of the one lane there is.
    texts.loadingLane = 9;
    const auto state = faceStatusRows (facts, texts);
    // The figure replaces the headline just for words that count plug-ins. Asking waitingWords
    // keeps the test right whichever words it gives for this lane.
    if (waitingWords (facts, lane).startsWith ("Loading plug-ins, "))
    {
        EXPECT_TRUE (state.headline.isEmpty());
        EXPECT_EQ (state.figure, "5 of 5");
        EXPECT_EQ (state.figureUnit, "plug-ins");
    }
    else
    {
        EXPECT_EQ (state.headline, "Getting ready");
        EXPECT_EQ (state.waitText, waitingWords (facts, lane));
    }
}

namespace
{
    // Live followed, its script and the interface set up, nothing armed.
    TolvenWindowFacts setUpLiveFacts()
    {
        // These facts have to bring windowTexts to page 1 without a notice. A test below asserts
        // both before it checks anything else, so a field changed here shows up there first.
        TolvenWindowFacts facts;
        facts.dawId = "live";
        facts.dawName = facts.dawNameShown = "Live";
        facts.isLive = true;
        facts.liveScriptInstalled = facts.liveScriptCurrent = true;
        facts.linkState = 2;
        facts.linkSeen = true;
        facts.interfaceName = "Scarlett 2i2";
        facts.chosenDevicesFound = true;
        facts.dawUsesDriver = true;
        facts.setUpDone = true;
        facts.bufferSize = 64;
        return facts;
    }
} // namespace

// With several armed tracks the getting-ready figure counts the plug-ins of the track the page
// waits for, also when an earlier track stopped: not the words of that earlier track.
TEST (FaceStatusRows, GettingReadyCountsTheTrackThePageWaitsFor)
{
    auto facts = setUpLiveFacts();

    // State 4 is a track that stopped, state 1 one that is getting ready with 3 of its 5 plug-ins
    // loaded.
    LaneFacts stopped, loading;
    stopped.label = "Bass";
    stopped.state = 4;
    stopped.hasRows = true;
    loading.label = "Vocal";
    loading.state = 1;
    loading.rowCount = 5;
    loading.loadedCount = 3;
    loading.hasRows = true;

    // Both orders, since taking simply the first lane would pass with the loading track in front
    // and fail with the stopped one there.
    for (const auto& lanes : {std::vector<LaneFacts>{loading, stopped}, std::vector<LaneFacts>{stopped, loading}})
    {
        facts.lanes = lanes;
        const auto texts = windowTexts (facts);
        // windowTexts chooses the page itself. Were it not 2, the figure would mean something
        // else, so the test stops here.
        ASSERT_EQ (texts.page, 2);
        const auto state = faceStatusRows (facts, texts);
        EXPECT_EQ (state.figure, "3 of 5") << lanes.front().label;
        EXPECT_EQ (state.figureUnit, "plug-ins") << lanes.front().label;
        EXPECT_TRUE (state.headline.isEmpty()) << state.headline;
        EXPECT_TRUE (state.waitText.isEmpty()) << state.waitText;
    }
}

// While nothing plays and nothing is wrong the header says Ready, as the window's own words
// say; a notice, or a DAW that doesn't answer, makes it Not playing.
TEST (FaceStatusRows, TheStatusWordIsReadyWhileTheWindowsWordsSaySo)
{
    auto facts = setUpLiveFacts();

    auto texts = windowTexts (facts);
    ASSERT_EQ (texts.page, 1);
    ASSERT_TRUE (texts.notices.empty());
    EXPECT_EQ (faceStatusRows (facts, texts).statusWord, "Ready");

    // Whether a stopped track brings a notice is up to windowTexts. The check states the rule
    // instead: "Ready" without notices, "Not playing" with one.
    LaneFacts stopped;
    stopped.label = "Vocal";
    stopped.state = 4;
    facts.lanes = {stopped};
    texts = windowTexts (facts);
    ASSERT_EQ (texts.page, 1);
    EXPECT_EQ (faceStatusRows (facts, texts).statusWord, texts.notices.empty() ? "Ready" : "Not playing")
        << texts.notices.size();

    // The lane is taken away first, so that link state 4 alone accounts for the change.
    facts.lanes.clear();
    facts.linkState = 4;
    texts = windowTexts (facts);
    ASSERT_EQ (texts.page, 1);
    EXPECT_EQ (faceStatusRows (facts, texts).statusWord, "Not playing");
}

// The counterpart of the first random test: here windowTexts makes the page, the notices and the
// list rows from the drawn facts, so the two stages are tested as they work together.
TEST (FaceStatusRows, SeededRandomFactsThroughTheWindowWords)
{
    std::mt19937 random (62);
    std::uniform_int_distribution<int> small (0, 6);
    std::uniform_real_distribution<double> ms (-20.0, 120.0);
    for (int run = 0; run < 1000; ++run)
    {
        TolvenWindowFacts facts;
        facts.noDaw = small (random) == 0;
        facts.dawName = small (random) == 0 ? juce::String() : juce::String ("Bitwig Studio");
        // Gives 0 to 5, which takes in the states 2 and 4 used by name in the other tests.
        facts.linkState = small (random) % 6;
        facts.inputDeviceName = small (random) == 0 ? juce::String() : juce::String ("UR22");
        facts.engineRunning = small (random) > 2;
        facts.engineLatencyMs = ms (random);
        facts.dawSetDelayMs = ms (random);
        facts.roundTripMs = ms (random);
        facts.comparing = small (random) == 0;
        facts.muted = small (random) == 0;
        facts.moreMeDb = small (random) * 6 - 18;
        facts.reverbPercent = small (random) * 20 - 20;
        for (int i = small (random) % 4; i > 0; --i)
        {
            auto lane = playingLane (ms (random));
            lane.state = small (random) % 5;
            lane.rowCount = small (random);
            // From -1 to 5, drawn apart from rowCount, so the loaded count can be negative or
            // larger than the total. The figure made from the two must still not show a negative
            // number with a hyphen.
            lane.loadedCount = small (random) - 1;
            // Counts down, so rows are numbered from the drawn count to 1: not in rising order,
            // and with no row 0.
            for (int r = small (random); r > 0; --r)
            {
                RowFacts row;
                row.name = row.dawDeviceName = "Dev";
                row.row = r;
                row.latencyMs = ms (random);
                lane.rows.push_back (row);
            }
            facts.lanes.push_back (lane);
        }
        for (int i = small (random) % 5; i > 0; --i)
            facts.armedNames.add ("Track " + juce::String (i));
        facts.ownSends.resize ((size_t)(small (random) % 5));

        auto texts = windowTexts (facts);
        // Replaces the index windowTexts chose with one from -10 to 20 in steps of five, so most
        // values have to be pulled into the range of the notices.
        texts.currentNotice = small (random) * 5 - 10;
        FaceState state;
        ASSERT_NO_THROW (state = faceStatusRows (facts, texts));
        if (state.noticeCount > 0)
        {
            EXPECT_GE (state.noticeIndex, 0);
            EXPECT_LT (state.noticeIndex, state.noticeCount);
        }
        for (const auto* words : {&state.levelText, &state.delayLine, &state.delaySentence, &state.figure})
            EXPECT_FALSE (hyphenBeforeDigit (*words)) << text (*words);
        // Headings carry the window words' lane status as it is; the face's own words are checked.
        for (const auto& row : state.rows)
            if (!row.isHeading)
            {
                EXPECT_FALSE (hyphenBeforeDigit (row.detail)) << text (row.detail);
            }
    }
}

// The road's Vocal track as the window facts hold it: its one plug-in reaches the face's chain
// rows through the window's chain list.
TEST (FaceStatusRows, TheVocalFixtureThroughTheChainList)
{
    // The macro has to name the folder holding the scenario files. The path is printed on failure,
    // since a missing file shows up as text that can't be parsed.
    const auto file = juce::File (HALVERIN_TEXT_SCENARIOS).getChildFile ("vocal-playing.json");
    juce::var scenario;
    ASSERT_TRUE (parseJson (file.loadFileAsString(), scenario).wasOk()) << file.getFullPathName();
    TolvenWindowFacts facts;
    // Only the "facts" part of the scenario is read into the struct; the texts are made from it
    // below rather than taken from the file.
    fromVar (scenario["facts"], facts);

    const auto texts = windowTexts (facts);
    const auto state = faceStatusRows (facts, texts);

    ASSERT_EQ (state.rows.size(), 1u);
    EXPECT_EQ (text (state.rows[0].name), "Halverin Test Gain");
    EXPECT_FALSE (state.rows[0].isHeading);
    EXPECT_FALSE (state.rows[0].warn);
    EXPECT_EQ (state.rows[0].pill.row, 0);
    // The text for an empty chain must stay empty as soon as the chain has a row.
    EXPECT_TRUE (state.emptyChainText.isEmpty());
}

// The bottom text holds at most two lines here: the note about the saved state takes the second
// line when the main sentence needs just one.
TEST (FaceStatusRows, TheSavedStateNoteTakesALineOfItsOwnOnlyWhileThereIsNone)
{
    auto facts = followedFacts();
    // The note speaks of a saved project, so the facts need one that is known, named and present.
    facts.projectKnown = true;
    facts.projectFileName = "Song.song";
    facts.projectExists = true;
    auto lane = playingLane (1.0);
    lane.entryLoaded = true;
    lane.presetKind = 0;
    facts.lanes = {lane};
    const juce::String note = "Plug-ins play as you last saved them in Studio One.";

    auto texts = textsOn (3);
    EXPECT_EQ (faceStatusRows (facts, texts).bottomText, "You hear your input dry.\n" + note);

    // While the DAW plays past the driver, the bottom line doesn't say the input is heard.
    {
        // Works on a copy, so the two driver fields don't reach the checks that follow.
        auto skipping = facts;
        skipping.viaDriver = true;
        skipping.dawUsedDriverLately = false;
        EXPECT_EQ (faceStatusRows (skipping, texts).bottomText,
                   "Once Studio One plays through HALVERIN's driver, you'll hear your input dry.\n" + note);
    }

    // One plug-in, switched on. Since all of the chain plays, there is no count, and the sentence
    // stays on one line with room for the note.
    ListRow row;
    row.title = "Pro-Q 3";
    row.hasSwitch = true;
    row.switchOn = true;
    texts.listRows = {row};
    EXPECT_EQ (faceStatusRows (facts, texts).bottomText, "Studio One records your input dry.\n" + note);

    // A sentence of two lines already keeps the note out.
    row.pill.row = 1;
    // The second row is off, so the count "1 of 2" takes a line and the note has to give way.
    row.switchOn = false;
    texts.listRows.push_back (row);
    EXPECT_EQ (faceStatusRows (facts, texts).bottomText,
               "1 of 2 plug-ins of this chain play.\nStudio One records your input dry.");

    // Several tracks, all playing.
    facts.lanes = {lane, lane};
    facts.lanes[1].label = "Gtr";
    texts = textsOn (3);
    texts.laneLines = {{"Vox", "", true, 0}, {"Gtr", "", true, 1}};
    EXPECT_EQ (faceStatusRows (facts, texts).bottomText, "Studio One records each track dry.\n" + note);

    // A project saved long ago, or tips off: no note.
    facts.savedLongAgo = true;
    EXPECT_EQ (faceStatusRows (facts, texts).bottomText, "Studio One records each track dry.");
    // Set back before the tips are turned off, so the last check depends on tipsOn alone.
    facts.savedLongAgo = false;
    facts.tipsOn = false;
    EXPECT_TRUE (faceStatusRows (facts, texts).bottomText.isEmpty());
}

// The peak under the meter reads as an instrument's own while only instruments play, else as the
// input's.
TEST (FaceStatusRows, ThePeakIsAnInstrumentsWhileOnlyInstrumentsPlay)
{
    // The lane and the facts stay the same in both checks; allPlayingMidi in the texts is what
    // flips the label.
    auto facts = followedFacts();
    facts.lanes = {playingLane (2.0)};
    auto texts = textsOn (3);
    EXPECT_FALSE (faceStatusRows (facts, texts).peakLabel);
    texts.allPlayingMidi = true;
    EXPECT_TRUE (faceStatusRows (facts, texts).peakLabel);
}
