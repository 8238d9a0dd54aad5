#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/NoticeCard.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
/** A face showing a set-up walk of three steps, the first done, under a walk title. */
struct WalkFace : FaceFixture
{
    static FaceState walkState (bool secondDone = false)
    {
        auto state = faceStateDefaults();
        state.setUpTitle = "Set up HALVERIN for Live";
        state.setUpText = "You do this once.";
        for (int i = 0; i < 3; ++i)
        {
            SetUpStep step;
            step.id = (SetUpStep::Id) (i + 5);
            step.key = "k" + juce::String (i);
            step.title = "Step " + juce::String (i);
            step.text = "What to do.";
            step.button = "Do it";
            step.done = i == 0 || (i == 1 && secondDone);
            state.steps.push_back (step);
        }
        return state;
    }

    void SetUp() override { face->showState (walkState()); }

    int sizeChanges() const
    {
        int n = 0;
        for (const auto& call : controller.calls)
            n += call == "onSizeChanged" ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (WalkFace, TheFirstStepStillToDoOpensAndItsButtonCallsTheController)
{
    EXPECT_EQ (face->stepIndex(), 1);
    EXPECT_TRUE (face->walkShows());
    EXPECT_TRUE (face->walkReplacesRing());
    EXPECT_TRUE (hasZone ("stepbutton:1"));
    EXPECT_TRUE (hasZone ("walkdot:0"));
    EXPECT_TRUE (hasZone ("walkdot:2"));
    EXPECT_FALSE (hasZone ("walkdot:1"));
    EXPECT_EQ (zone ("walkdot:0").help, "Done. Click to see it.");
    EXPECT_EQ (zone ("walkdot:2").help, "Step 3 of 3. Click to see it.");

    controller.calls.clear();
    fire ("stepbutton:1");
    const auto b = zone ("stepbutton:1").bounds;
    EXPECT_EQ (controller.last(), "onStepButton 6 " + juce::String (juce::roundToInt (b.getX())) + "," +
                                      juce::String (juce::roundToInt (b.getBottom()) + 2));
}

TEST_F (WalkFace, MovesThroughTheStepsAndStandsStillAtTheEnds)
{
    struct Row
    {
        const char* action;
        int index;
        int sizeChanges;
    };
    const Row rows[] = {
        {"walknext", 2, 1},    // on to the last step
        {"walknext", 2, 0},    // Next on the last step does nothing (and has no zone)
        {"showcurrent", 2, 0}, // the current step again: nothing
        {"walkdot:0", 0, 1},   // a folded card opens its step
        {"walkprevious", 0, 0}, {"showk1", 1, 1},
    };
    for (const auto& row : rows)
    {
        controller.calls.clear();
        const juce::String action (row.action);
        if (action == "showcurrent")
            face->showStep ("k" + juce::String (face->stepIndex()));
        else if (action == "showk1")
            face->showStep ("k1");
        else if (hasZone (action))
            fire (action);
        else
            face->walkBy (action == "walknext" ? ui::TolvenFace::WalkMove::next : ui::TolvenFace::WalkMove::previous,
                          0);
        EXPECT_EQ (face->stepIndex(), row.index) << row.action;
        EXPECT_EQ (sizeChanges(), row.sizeChanges) << row.action;
    }
    EXPECT_TRUE (controller.calls.indexOf ("onWalk 1 0") < 0) << "no page is open: the face walks its own steps";
}

TEST_F (WalkFace, EveryStepOnOnePageKeepsTheStepAndDropsTheFooter)
{
    fire ("walkdot:2");
    fire ("walkall");
    EXPECT_TRUE (face->everyStepShown());
    EXPECT_EQ (face->stepIndex(), 2);
    EXPECT_EQ (face->walkScrollPosition(), 0.0f);
    EXPECT_TRUE (hasZone ("walkone"));
    EXPECT_FALSE (hasZone ("walknext"));
    EXPECT_FALSE (hasZone ("walkprevious"));
    EXPECT_EQ (face->stepLayoutList().size(), 3u);

    fire ("walkone");
    EXPECT_FALSE (face->everyStepShown());
    EXPECT_EQ (face->stepIndex(), 2);
}

TEST_F (WalkFace, ANewStateKeepsTheStepOrMovesOnWhenItIsDone)
{
    face->showState (walkState());
    EXPECT_EQ (face->stepIndex(), 1);
    face->showState (walkState (true));
    EXPECT_EQ (face->stepIndex(), 2) << "the step got done: the walk goes on to the next";

    auto fewer = walkState();
    fewer.steps.erase (fewer.steps.begin());
    face->showState (fewer);
    EXPECT_EQ (face->stepIndex(), 1) << "the same step by its key";
}

TEST_F (WalkFace, AnotherDawsStepsOpenAtTheirFirstStepStillToDo)
{
    auto live = walkState (true);
    live.dawName = "Ableton Live";
    face->showState (live);
    ASSERT_EQ (face->stepIndex(), 2);

    // The other guide shares the step keys, but none of its steps is done yet.
    auto bitwig = walkState();
    bitwig.dawName = "Bitwig Studio";
    bitwig.steps[0].done = false;
    face->showState (bitwig);
    EXPECT_EQ (face->stepIndex(), 0) << "not the step that shares a key with the one left";
    EXPECT_TRUE (face->walkPositionText().isEmpty()) << "the other DAW's done step is not told here";

    // The same DAW keeps its place.
    face->walkBy (ui::TolvenFace::WalkMove::next, 0);
    face->showState (bitwig);
    EXPECT_EQ (face->stepIndex(), 1);
}

// The open card comes into view whenever the face itself moves the walk's scroll back to the
// top: "One step at a time, from the step you were on" shows that step, not the walk's top.
TEST_F (WalkFace, BackToOneStepAtATimeTheStepYouWereOnShows)
{
    auto state = walkState();
    state.steps.resize (1);
    for (int i = 1; i < 14; ++i)
    {
        auto step = state.steps[0];
        step.id = (SetUpStep::Id) (i + 5);
        step.key = "k" + juce::String (i);
        step.title = "Step " + juce::String (i);
        step.done = false;
        state.steps.push_back (step);
    }
    face->showState (state);
    face->walkBy (ui::TolvenFace::WalkMove::dot, 12);
    ASSERT_EQ (face->stepIndex(), 12);

    const auto openCardShows = [this]
    {
        const auto view = face->walkViewport();
        for (const auto& card : face->stepLayoutList())
            if (card.step == 12 && !card.folded)
                return card.top >= view.getY() - 0.5f && card.top + card.height <= view.getBottom() + 0.5f;
        return false;
    };
    ASSERT_GT (face->walkMaxScroll(), 0.0f);
    ASSERT_TRUE (openCardShows()) << face->walkScrollPosition();

    face->setEveryStep (true);
    fire ("walkone");
    ASSERT_EQ (face->stepIndex(), 12);
    EXPECT_TRUE (openCardShows()) << face->walkScrollPosition();
}

TEST_F (WalkFace, TheWalkStandsWhereTheRingWouldAndScrollsByTheWheel)
{
    juce::StringArray layers;
    face->paintSpy = [&] (const char* name) { layers.add (name); };
    juce::Image image (juce::Image::ARGB, 404, 760, true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    EXPECT_TRUE (layers.contains ("walk"));
    EXPECT_FALSE (layers.contains ("ring"));
    // The footer's rule over Previous and Next.
    EXPECT_EQ (image.getPixelAt (200, 705), face->faceColours().separator);

    // Without a walk title the ring stays and the walk takes the list's place.
    auto plain = walkState();
    plain.setUpTitle = {};
    face->showState (plain);
    EXPECT_FALSE (face->walkReplacesRing());
    EXPECT_EQ (face->walkTop(), 276.0f);
    layers.clear();
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    EXPECT_TRUE (layers.contains ("ring"));

    // A tall step scrolls, but never past its end.
    auto tall = walkState();
    tall.steps[1].text = juce::String::repeatedString ("A long sentence that wraps. ", 60);
    face->showState (tall);
    ASSERT_GT (face->walkMaxScroll(), 0.0f);
    face->scrollWalkBy (1.0e6f);
    EXPECT_EQ (face->walkScrollPosition(), face->walkMaxScroll());
    face->scrollWalkBy (-1.0e6f);
    EXPECT_EQ (face->walkScrollPosition(), 0.0f);
}

TEST_F (WalkFace, TabGoesFromTheHeaderThroughTheCardsToTheFooter)
{
    juce::StringArray order;
    for (const auto* zone : face->focusOrder())
        order.add (face->zoneKey (*zone));
    const auto close = order.indexOf ("close");
    ASSERT_GE (close, 0);
    EXPECT_EQ (order.joinIntoString (" ").fromFirstOccurrenceOf ("close ", false, false),
               "walkdot:0 stepbutton:1 walkdot:2 walkall walkprevious walknext");
}

TEST_F (WalkFace, AStepGotDoneSaysSoUnderTheOpenCardUntilTheWalkMoves)
{
    EXPECT_TRUE (face->walkPositionText().isEmpty());
    face->showState (walkState (true));
    EXPECT_EQ (face->stepIndex(), 2);
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1.");
    const ui::StepLayout* open = nullptr;
    for (const auto& card : face->stepLayoutList())
        if (!card.cardBox.isEmpty())
            open = &card;
    ASSERT_NE (open, nullptr);
    EXPECT_FALSE (open->introBox.isEmpty()) << "the framed card carries the words";

    face->showState (walkState (true));
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1.") << "a refresh keeps them";
    fire ("walkprevious");
    EXPECT_TRUE (face->walkPositionText().isEmpty()) << "a move of the user's own";

    // A walk left on the DAW's page comes back with its step and its words.
    face->showStep (StepSelection{"k2", false, "Done: Step 1."});
    EXPECT_EQ (face->stepIndex(), 2);
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1.");
    face->showStep (StepSelection{"nowhere", false, "Nothing"});
    EXPECT_EQ (face->stepIndex(), 2);
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1.");
}

TEST_F (WalkFace, AStepDoneAsItLeavesTheShortenedWalkStillSaysSoAndAStepThatOnlyLeftDoesNot)
{
    // Step 1 is open; the next lists leave it out (the walk keeps only a few steps).
    auto without = walkState (true);
    auto done = without.steps[1];
    done.doneTitle = "Step 1 went well";
    without.steps.erase (without.steps.begin() + 1);

    face->showState (without);
    EXPECT_TRUE (face->walkPositionText().isEmpty()) << "a step that only left the list counts as done";
    EXPECT_EQ (face->stepIndex(), 1);

    face->showState (walkState());
    face->showStep (StepSelection{"k1", false, ""});
    ASSERT_EQ (face->stepIndex(), 1);
    without.doneStepsLeftOut.push_back (done);
    face->showState (without);
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1 went well.");
    EXPECT_EQ (face->stepIndex(), 1) << "the walk moves on to the step still to do";
    face->showState (without);
    EXPECT_EQ (face->walkPositionText(), "Done: Step 1 went well.") << "a refresh keeps them";
}

TEST_F (WalkFace, APaintLaysTheCardsWordsOutOnceAndAgainOnlyWhenTheyChange)
{
    juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    const auto first = face->walkTextsMade();
    EXPECT_GT (first, 0);
    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    EXPECT_EQ (face->walkTextsMade(), first) << "the same words: nothing laid out again";

    auto changed = walkState();
    changed.steps[1].text = "Other words for the open step.";
    face->showState (changed);
    juce::Graphics g (image);
    face->paint (g);
    EXPECT_GT (face->walkTextsMade(), first);
}

TEST_F (WalkFace, TheWideWindowKeepsItsTipLineBesideTheWalk)
{
    const auto layersWithPointerAt = [&] (juce::Point<float> p)
    {
        face->mouseMove (mouseEventAt (p, p));
        juce::StringArray layers;
        face->paintSpy = [&] (const char* name) { layers.add (name); };
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        juce::Graphics g (image);
        face->paint (g);
        face->paintSpy = nullptr;
        return layers;
    };

    face->setWide (true);
    ASSERT_TRUE (face->walkShows());
    const auto layers = layersWithPointerAt (zone ("walknext").bounds.getCentre());
    EXPECT_EQ (face->tipLineText(), "The next step.");
    EXPECT_TRUE (layers.contains ("walk"));
    EXPECT_TRUE (layers.contains ("tip")) << layers.joinIntoString (" ");
    EXPECT_GT (face->tipLineTop(), face->ringMetrics().hint.getY());

    // The narrow window's walk fills the column: no tip line under it.
    face->setWide (false);
    EXPECT_FALSE (layersWithPointerAt (zone ("walknext").bounds.getCentre()).contains ("tip"));
}

// A step that failed with a note says what failed first, in amber, then the rest as a paragraph of
// its own in the text colour, then the note (a folder) in the quieter grey, 6 px under each break.
TEST_F (WalkFace, AFailedStepWithANoteTellsTheFailureTheRestAndTheNoteInTheirColours)
{
    auto state = walkState();
    auto& step = state.steps[1];
    step.failed = true;
    step.text = "The script wasn't copied. Check that you can save files in its folder, then press Do it again.";
    step.failureDetail = "/home/you/.config/REAPER/Scripts";
    face->showState (state);
    const ui::StepLayout* card = nullptr;
    for (const auto& each : face->stepLayoutList())
        if (each.step == 1 && !each.textBox.isEmpty())
            card = &each;
    ASSERT_NE (card, nullptr);

    juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
    {
        juce::Graphics g (image);
        face->paint (g);
    }
    const auto& c = face->faceColours();
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
                   std::abs (a.getBlue() - b.getBlue()) <
               40;
    };
    // Pixels of each colour, by the 20 px line of the box they stand on (6 px down per break).
    const auto inked = [&] (juce::Colour colour, float top, float height)
    {
        int n = 0;
        const auto box = card->textBox.withY (top).withHeight (height).getSmallestIntegerContainer();
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += near (image.getPixelAt (x, y), colour) ? 1 : 0;
        return n;
    };
    const auto y = card->textBox.getY();
    EXPECT_GT (inked (c.warning, y, 20.0f), 5) << "the failure's first sentence isn't amber";
    EXPECT_EQ (inked (c.warning, y + 26.0f, card->textBox.getBottom() - y - 26.0f), 0)
        << "more than the first sentence is amber";
    EXPECT_GT (inked (c.ink, y + 26.0f, 20.0f), 5) << "the rest isn't in the text colour";
    const auto noteTop = card->textBox.getBottom() - 20.0f;
    EXPECT_GT (inked (c.textStrong, noteTop, 20.0f), 5) << "the note isn't in the quieter grey";
    EXPECT_EQ (inked (c.ink, noteTop, 20.0f), 0);
    // Three paragraphs: what failed, the rest in two lines, the note; two breaks of 6 px.
    const auto laid = ui::failureLayout (step.text, step.failureDetail, c, card->textBox.getWidth(), 6.0f);
    EXPECT_FLOAT_EQ (card->textBox.getHeight(), laid.getHeight());
    ASSERT_GE (laid.getNumLines(), 3);
    EXPECT_NEAR (laid.getLine (1).lineOrigin.y - laid.getLine (0).lineOrigin.y, 26.0f, 0.01f);
}

// A step's words start at the card's text edge by their ink: a line opening on a round letter
// ("O", "C") stands as far left as one opening on a flat one, in a plain step and a failed one.
TEST_F (WalkFace, AStepsWordsStartAtTheTextEdgeByTheirFirstLettersInk)
{
    const auto firstInk = [&] (const juce::String& text, bool failed)
    {
        auto state = walkState();
        auto& step = state.steps[1];
        step.text = text;
        step.failed = failed;
        if (failed)
            step.failureDetail = "/home/you/.config/REAPER/Scripts";
        face->showState (state);
        const ui::StepLayout* card = nullptr;
        for (const auto& each : face->stepLayoutList())
            if (each.step == 1 && !each.textBox.isEmpty())
                card = &each;
        if (card == nullptr)
            return -100.0f;
        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        {
            juce::Graphics g (image);
            face->paint (g);
        }
        // The first line's leftmost column with ink, against the face's ground.
        const auto box = card->textBox.withHeight (20.0f).getSmallestIntegerContainer();
        const auto ground = image.getPixelAt (box.getX() + 2, box.getY());
        for (int x = box.getX() - 4; x < box.getRight(); ++x)
            for (int y = box.getY(); y < box.getBottom(); ++y)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - ground.getRed()) + std::abs (p.getGreen() - ground.getGreen()) +
                        std::abs (p.getBlue() - ground.getBlue()) >
                    150)
                    return (float)x - card->textBox.getX();
            }
        return 100.0f;
    };
    for (const bool failed : {false, true})
    {
        const auto flat = firstInk ("Hold the Shift key. Then press Do it.", failed);
        const auto round = firstInk ("Open the Actions list. Then press Do it.", failed);
        const auto c = firstInk ("Copy the script by hand. Then press Do it.", failed);
        EXPECT_NEAR (round, flat, 0.5f) << (failed ? "failed" : "plain")
                                        << " step's \"O\" stands off the edge a flat letter keeps";
        EXPECT_NEAR (c, flat, 0.5f) << (failed ? "failed" : "plain")
                                    << " step's \"C\" stands off the edge a flat letter keeps";
    }
}

TEST_F (WalkFace, ANoticeTheWalkHidesTakesNoClickFromItsSteps)
{
    // Eight steps on one page reach down to where the notice card stands on the main page; the
    // walk draws no card, so its lowest buttons answer there as they do anywhere else.
    auto state = walkState();
    for (int i = 3; i < 8; ++i)
    {
        SetUpStep step;
        step.id = (SetUpStep::Id) (i + 5);
        step.key = "k" + juce::String (i);
        step.title = "Step " + juce::String (i);
        step.text = "What to do.";
        step.button = "Do it";
        state.steps.push_back (step);
    }
    state.notice.id = 5;
    state.notice.title = "A notice";
    state.notice.text = "A notice long enough for a card of a few lines, which would stand over the walk's last steps.";
    state.notice.button = "Do";
    state.notice.action = 3;
    state.noticeShown = true;
    face->showState (state);
    face->setEveryStep (true);

    EXPECT_TRUE (face->noticeCardArea().isEmpty());
    // The steps the walk's page shows without scrolling, the last ones under the card's place.
    for (int n = 0; n < 6; ++n)
    {
        const auto key = "stepbutton:" + juce::String (n);
        ASSERT_TRUE (hasZone (key)) << key;
        const auto c = zone (key).bounds.getCentre();
        controller.calls.clear();
        face->mouseDown (mouseEventAt (c, c));
        face->mouseUp (mouseEventAt (c, c));
        EXPECT_TRUE (controller.last().startsWith ("onStepButton " + juce::String (n + 5) + " ")) << key;
    }
}
