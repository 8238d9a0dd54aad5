/*
 * Checks how ui::addWindowWords fills a face state's caption, why block and status marks from the
 * state's own source fields, the window's texts and the lane facts. The state is changed in place,
 * so each case prepares one with sourceArea(), makes the call and reads the results back from the
 * same object. The last case runs faceProjectLine first, because the why block depends on whether
 * the project line has already taken the source sentence.
 */
#include "ui/controller/FaceWindowWords.h"
#include "ui/windowtexts/FaceStatusRows.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** The source area of a track that plays its own plug-ins from a saved project. */
FaceState sourceArea()
{
    auto state = faceStateDefaults();
    state.sourceText = "3 devices on this track in Live.";
    // With no name given, nothing in the sentence is highlighted; the table case below sets one
    // and expects it back as whyHighlight.
    state.sourceName = {};
    state.sourceButton = "Change";
    state.sourceQuestion = "From Song.als, saved just now.";
    state.sourceFile = "Song.als";
    return state;
}
} // namespace

TEST (FaceWindowWords, TheSourceAreaBecomesTheWhySentencesAndTheStatusLineTheCaption)
{
    auto state = sourceArea();
    WindowTexts texts;
    texts.page = 3;
    texts.statusLine = "Vocals · you hear yourself after";
    TolvenWindowFacts facts;
    facts.lanes.emplace_back();

    ui::addWindowWords (state, texts, facts);
    EXPECT_EQ (state.caption, texts.statusLine);
    // The delay box isn't shown yet, so there is no long form, not even a copy of the caption.
    EXPECT_TRUE (state.longCaption.isEmpty());
    // With the delay shown the long form ends on it.
    texts.delayBoxShown = true;
    texts.delayNumber = "4.2";
    texts.delayUnit = "ms";
    // This second call works on a state that is already filled: the long caption is built afresh
    // from statusLine, the number and the unit, giving "Vocals · you hear yourself after 4.2 ms".
    ui::addWindowWords (state, texts, facts);
    EXPECT_EQ (state.longCaption, texts.statusLine + " 4.2 ms");
    EXPECT_EQ (state.whyText, "3 devices on this track in Live.");
    EXPECT_TRUE (state.whyHighlight.isEmpty());
    EXPECT_EQ (state.whyLink, "Change");
    EXPECT_EQ (state.secondWhy, "From Song.als, saved just now.");
    EXPECT_EQ (state.secondWhyName, "Song.als");
    EXPECT_FALSE (state.secondWhyTwoLines);
    EXPECT_TRUE (state.whyHeading.isEmpty());
    EXPECT_FALSE (state.dry);
    EXPECT_FALSE (state.plainStatus);
    EXPECT_EQ (state.statusKind, 0);
}

// Comparing, the DAW's own chain is heard: no caption tells of the delay HALVERIN's sound would
// have, so the ring's words are the headline's.
TEST (FaceWindowWords, WhileComparingNoCaptionTellsOfHalverinsDelay)
{
    auto state = sourceArea();
    WindowTexts texts;
    texts.page = 3;
    texts.statusLine = "Vocal · you hear yourself after";
    texts.delayBoxShown = true;
    texts.delayNumber = "3.0";
    texts.delayUnit = "ms";
    TolvenWindowFacts facts;
    facts.lanes.emplace_back();
    // Page, lane and delay box match the case above that gets both captions, so comparing is what
    // must empty them.
    facts.comparing = true;

    ui::addWindowWords (state, texts, facts);
    EXPECT_TRUE (state.caption.isEmpty()) << state.caption;
    EXPECT_TRUE (state.longCaption.isEmpty()) << state.longCaption;
}

TEST (FaceWindowWords, APresetsNameIsHighlightedADryTrackAndAHiddenAreaAndTheSetUpPageAreMarked)
{
    // The columns up to offersFile are input, the rest is expected. A track is dry with presetKind
    // 4, a loaded entry and a single lane; the second and third rows each break one of these and
    // lose the mark.
    struct Case
    {
        const char* what;
        int page, presetKind, lanes;
        bool loaded, hidden, offersFile;
        bool dry, plain, twoLines;
        int statusKind;
    } cases[] = {
        {"dry", 3, 4, 1, true, false, false, true, false, false, 0},
        {"dry but not read yet", 3, 4, 1, false, false, false, false, false, false, 0},
        {"dry among two tracks", 3, 4, 2, true, false, false, false, false, false, 0},
        {"preset by name", 3, 1, 1, true, false, false, false, false, false, 0},
        {"hidden", 3, 0, 1, true, true, false, false, true, false, 0},
        {"another file offered", 3, 0, 1, true, false, true, false, false, true, 0},
        {"set-up page", 0, 0, 0, false, false, false, false, false, false, 2},
    };
    for (const auto& c : cases)
    {
        // A fresh state for each row keeps a mark set by one row from passing as the result of the
        // next.
        auto state = sourceArea();
        state.sourceText = "Your preset Warm Vocal fits this track's name.";
        state.sourceName = "Warm Vocal";
        state.sourceHidden = c.hidden;
        state.sourceFlag = c.offersFile;
        WindowTexts texts;
        texts.page = c.page;
        TolvenWindowFacts facts;
        // The set-up row has 0 lanes, so its presetKind and loaded values reach no lane.
        for (int i = 0; i < c.lanes; ++i)
        {
            LaneFacts lane;
            lane.entryLoaded = c.loaded;
            lane.presetKind = c.presetKind;
            facts.lanes.push_back (lane);
        }
        ui::addWindowWords (state, texts, facts);
        // The name is highlighted in every row, even with the area hidden or on the set-up page.
        EXPECT_EQ (state.whyHighlight, "Warm Vocal") << c.what;
        EXPECT_EQ (state.dry, c.dry) << c.what;
        EXPECT_EQ (state.plainStatus, c.plain) << c.what;
        EXPECT_EQ (state.secondWhyTwoLines, c.twoLines) << c.what;
        EXPECT_EQ (state.statusKind, c.statusKind) << c.what;
    }
}

// A source sentence with a link is the project line's; the why block stays empty, so the face
// never draws the sentence twice.
TEST (FaceWindowWords, ASentenceTheProjectLineTakesLeavesTheWhyBlockEmpty)
{
    auto state = sourceArea();
    // This has to come before addWindowWords, which sees from the state that the sentence and its
    // "Change" link are taken.
    faceProjectLine (state);
    ASSERT_EQ (state.projectLink, "Change");
    WindowTexts texts;
    texts.page = 3;
    TolvenWindowFacts facts;
    facts.lanes.emplace_back();

    ui::addWindowWords (state, texts, facts);
    EXPECT_EQ (state.projectLine, "3 devices on this track in Live.");
    EXPECT_TRUE (state.whyText.isEmpty());
    EXPECT_TRUE (state.whyLink.isEmpty());
    // The second sentence goes too, although sourceQuestion was set.
    EXPECT_TRUE (state.secondWhy.isEmpty());
    EXPECT_FALSE (state.secondWhyTwoLines);
}
