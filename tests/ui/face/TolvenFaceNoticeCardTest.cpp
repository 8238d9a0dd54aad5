#include "tests/support/Canvas.h"
#include "tests/ui/face/FaceFixture.h"
#include "tests/ui/windowtexts/NoticeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quorlin::tolven::test
{
namespace
{
    namespace zk = ui::zoneKind;

    struct NoticeFace : FaceFixture
    {
        FaceState withNotice (int id, bool minor = false)
        {
            auto state = faceStateFile ("chain.json");
            state.noticeShown = true;
            state.notice.id = id;
            state.notice.minor = minor;
            state.notice.title = "Your plug-in moved";
            state.notice.text = "The Compressor moved to a new folder. HALVERIN plays it from there.";
            return state;
        }
    };

    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }
} // namespace

TEST_F (NoticeFace, TheListEndsWhereTheCardStarts)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_EQ (face->normalListBottom(), 650.0f);

    face->showState (withNotice (5, true)); // quiet: one line
    const auto compact = face->noticeCardArea();
    EXPECT_EQ (compact.getHeight(), 44.0f);
    EXPECT_EQ (compact.getBottom(), 694.0f);
    EXPECT_EQ (face->normalListBottom(), 650.0f);

    face->showState (withNotice (5)); // loud: full
    const auto full = face->noticeCardArea();
    EXPECT_GT (full.getHeight(), 44.0f);
    EXPECT_EQ (full.getBottom(), 694.0f);
    EXPECT_EQ (face->normalListBottom(), full.getY());
    EXPECT_LE (face->metrics().listBottom, full.getY());
}

TEST_F (NoticeFace, TheWideWindowsCardStaysInTheRingColumn)
{
    face->setWide (true);
    for (const bool minor : {false, true})
    {
        face->showState (withNotice (5, minor));
        const auto hint = face->ringMetrics().hint;
        const auto area = face->noticeCardArea();
        ASSERT_FALSE (area.isEmpty()) << minor;
        EXPECT_EQ (area.getX(), hint.getX()) << minor;
        EXPECT_EQ (area.getWidth(), hint.getWidth()) << minor;
        EXPECT_LT (area.getRight(), face->metrics().columnX) << "the card runs into the list's column";
    }
}

TEST_F (NoticeFace, TheCardsZonesStandOnTheCard)
{
    face->showState (withNotice (5, true));
    const auto area = face->noticeCardArea();
    ASSERT_TRUE (hasZone ("noticetitle"));
    EXPECT_TRUE (area.contains (zone ("noticetitle").bounds.getCentre()));

    // The title band folds and opens the card.
    fire ("noticetitle");
    EXPECT_GT (face->noticeCardArea().getHeight(), 44.0f);
}

TEST_F (NoticeFace, AToneOneCardIsTintedAndFramedInWarning)
{
    face->showState (withNotice (5));
    face->setSize (face->modeWidth(), face->modeHeight());
    Canvas canvas (face->getWidth(), face->getHeight());
    canvas.paintComponent (*face, 1.0f);
    const auto area = face->noticeCardArea().toNearestInt();
    const auto& c = face->faceColours();
    const auto fill = c.background.interpolatedWith (c.warning, 0.09f);
    EXPECT_LT (distance (canvas.image.getPixelAt (area.getX() + 4, area.getBottom() - 4), fill), 6)
        << canvas.keep ("tone1-card");
    EXPECT_LT (distance (canvas.image.getPixelAt (area.getX(), area.getCentreY()), c.warning), 12)
        << canvas.keep ("tone1-card");
}

// The second button stands on the card in the first button's base at rest, shaded under the
// pointer and pressed while held: on a warning card it doesn't take the card's tint.
TEST_F (NoticeFace, TheSecondButtonIsFilledByRestHoverAndPress)
{
    auto state = withNotice (5);
    state.notice.button = "Show me";
    state.notice.action = 3;
    state.notice.canPutAway = true;
    state.notice.putAwayLabel = "Not now";
    face->showState (state);
    face->setSize (face->modeWidth(), face->modeHeight());
    ASSERT_TRUE (hasZone ("noticesecond"));
    const auto button = zone ("noticesecond").bounds;
    const auto& c = face->faceColours();
    const auto fillAt = [&]
    {
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        // Inside the frame, clear of the label.
        return canvas.image.getPixelAt ((int)button.getX() + 3, (int)button.getY() + 3);
    };
    EXPECT_LT (distance (fillAt(), c.background), 3) << "at rest";

    const auto centre = button.getCentre();
    face->mouseMove (mouseEventAt (centre, centre));
    EXPECT_LT (distance (fillAt(), c.surface), 3) << "under the pointer";

    face->mouseDown (mouseEventAt (centre, centre));
    EXPECT_LT (distance (fillAt(), c.surfacePressed), 3) << "pressed";
}

// A first button not drawn in the card's tone (a notice whose button only shows something) is
// shaded as the second one beside it: the same fill under the pointer and pressed, and a frame
// that turns to ink.
TEST_F (NoticeFace, APlainFirstButtonIsShadedAsTheSecondOne)
{
    auto state = withNotice (5);
    state.notice.button = "Show me";
    state.notice.action = 5;
    state.notice.canPutAway = true;
    state.notice.putAwayLabel = "Not now";
    face->showState (state);
    face->setSize (face->modeWidth(), face->modeHeight());
    ASSERT_TRUE (hasZone ("notice"));
    ASSERT_TRUE (hasZone ("noticesecond"));
    const auto& c = face->faceColours();

    for (const auto* key : {"notice", "noticesecond"})
    {
        SCOPED_TRACE (key);
        face->mouseMove (mouseEventAt ({1.0f, 1.0f}, {1.0f, 1.0f}));
        const auto button = zone (key).bounds;
        const auto pixelsAt = [&]
        {
            Canvas canvas (face->getWidth(), face->getHeight());
            canvas.paintComponent (*face, 1.0f);
            // Inside the frame, clear of the label; and the frame's left side.
            return std::pair{canvas.image.getPixelAt ((int)button.getX() + 3, (int)button.getY() + 3),
                             canvas.image.getPixelAt ((int)button.getX(), (int)button.getCentreY())};
        };
        EXPECT_LT (distance (pixelsAt().first, c.background), 3) << "at rest";
        EXPECT_LT (distance (pixelsAt().second, c.lineStrong), 3) << "at rest";

        const auto centre = button.getCentre();
        face->mouseMove (mouseEventAt (centre, centre));
        EXPECT_LT (distance (pixelsAt().first, c.surface), 3) << "under the pointer";
        EXPECT_LT (distance (pixelsAt().second, c.ink), 3) << "under the pointer";

        face->mouseDown (mouseEventAt (centre, centre));
        EXPECT_LT (distance (pixelsAt().first, c.surfacePressed), 3) << "pressed";
        face->mouseUp (mouseEventAt ({1.0f, 1.0f}, centre));
    }
}

TEST_F (NoticeFace, PutAwayTwiceFadesTheCardOnce)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    face->setWide (true);
    face->showState (withNotice (5));
    clock.advance (1000);
    ASSERT_FALSE (face->tween (4).isRunning());

    fire ("noticetitle");
    EXPECT_TRUE (face->isNoticePutAway());
    EXPECT_TRUE (face->tween (4).isRunning());
    clock.advance (1000);
    clock.advance (1000);
    EXPECT_FALSE (face->tween (4).isRunning());

    face->setNoticePutAway (true);
    EXPECT_FALSE (face->tween (4).isRunning());
    EXPECT_EQ (face->putAwayList().list().size(), 1);

    fire ("noticetitle");
    EXPECT_FALSE (face->isNoticePutAway());
}

TEST_F (NoticeFace, AHintShowsWithItsUndoButton)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_TRUE (face->hintArea().isEmpty());
    EXPECT_FALSE (hasZone ("undo"));

    face->announce ("Compressor removed.");
    const auto area = face->hintArea();
    ASSERT_FALSE (area.isEmpty());
    ASSERT_TRUE (hasZone ("undo"));
    EXPECT_EQ (zone ("undo").bounds.getRight(), area.getRight());
    controller.calls.clear();
    fire ("undo");
    EXPECT_TRUE (controller.calls.contains ("onUndo")) << controller.calls.joinIntoString (",");
}

TEST_F (NoticeFace, ThePutAwayZoneIsThirtyPixelsAroundTheCrossOnTheCard)
{
    auto state = withNotice (5);
    state.notice.canPutAway = true;
    face->showState (state);
    const auto card = face->noticeCardArea();
    ASSERT_TRUE (hasZone ("noticeclose"));
    const auto close = zone ("noticeclose");
    EXPECT_EQ (close.bounds.getWidth(), 30.0f);
    EXPECT_EQ (close.bounds.getHeight(), 30.0f);
    EXPECT_TRUE (card.contains (close.bounds));
    // The cross is drawn 20 px wide, 12 px in from the card's right edge.
    EXPECT_EQ (close.bounds.getCentreX(), card.getRight() - 22.0f);
    EXPECT_EQ (close.help, "Put this away.");
}

namespace
{
    /** The notice with a button, under each of the pages that cover the list. */
    struct CoveredNotice : NoticeFace
    {
        FaceState withButton()
        {
            auto state = withNotice (5);
            state.notice.button = "Show me";
            state.notice.action = 3;
            return state;
        }

        void cover (int which)
        {
            if (which == 0)
            {
                std::vector<FaceSettingRow> rows (2);
                rows[0].title = "Audio";
                rows[0].look = 4;
                rows[1].title = "Interface";
                rows[1].setting.id = 3;
                face->setSettingRows (rows);
                face->setSettingsOpen (true);
                return;
            }
            ui::FacePage page;
            page.title = "Gate";
            page.identity = "Gate";
            page.effect = which == 1 ? ui::FacePage::Effect::ofChain : ui::FacePage::Effect::none;
            face->setPage (page);
        }

        void click (juce::Point<float> p)
        {
            face->mouseDown (mouseEventAt (p, p));
            face->mouseUp (mouseEventAt (p, p));
        }
    };

    const char* const coverNames[] = {"the settings page", "an effect's page", "a list page"};
} // namespace

// The card stays on the pages that cover the list, and its button takes the pointer and the keys.
TEST_F (CoveredNotice, ItsButtonTakesAClickAndTheKeysOnEveryPageThatCoversTheList)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE (coverNames[which]);
        face->setPage (std::nullopt);
        face->setSettingsOpen (false);
        face->showState (withButton());
        cover (which);
        const auto card = face->noticeCardArea();
        ASSERT_FALSE (card.isEmpty()) << "the card shows";
        ASSERT_TRUE (hasZone ("notice"));
        const auto button = zone ("notice").bounds;
        EXPECT_TRUE (card.contains (button));
        // A screen reader finds the button too.
        bool read = false;
        for (const auto& item : face->accessibleZones())
            read = read || item->descriptor().key == "notice";
        EXPECT_TRUE (read) << "no stand-in for the notice's button";

        controller.calls.clear();
        click (button.getCentre());
        EXPECT_EQ (controller.calls.joinIntoString (","), "onNotice 5");

        controller.calls.clear();
        ASSERT_TRUE (face->focusZoneNamed ("notice"));
        EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (controller.calls.joinIntoString (","), "onNotice 5");
    }
}

// A long card scrolls from the keyboard while one of its buttons has the focus; a short one
// leaves the keys to the rest of the face.
TEST_F (CoveredNotice, PageDownOnItsButtonScrollsALongCardAndPageUpBringsItBack)
{
    auto state = withButton();
    for (int i = 0; i < 30; ++i)
        state.notice.text << " Line " << i << " of what HALVERIN noticed about this plug-in and its folder.";
    face->showState (state);
    cover (0);
    ASSERT_FALSE (face->noticeScrollStops().empty());
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f) << "the card is long enough to scroll";
    ASSERT_TRUE (face->focusZoneNamed ("notice"));
    const auto before = face->noticeScrollPosition();

    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    const auto down = face->noticeScrollPosition();
    EXPECT_GT (down, before + 20.0f);
    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_LT (face->noticeScrollPosition(), down);
    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_EQ (face->noticeScrollPosition(), 0.0f);

    face->showState (withButton());
    ASSERT_TRUE (face->focusZoneNamed ("notice"));
    EXPECT_FALSE (face->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey))) << "a short card doesn't scroll";
}

// While a long card's buttons stay put and its text scrolls, its "Next" stays on their row.
TEST_F (CoveredNotice, ALongCardsNextStaysOnThePinnedButtonRow)
{
    auto state = withButton();
    for (int i = 0; i < 30; ++i)
        state.notice.text << " Line " << i << " of what HALVERIN noticed about this plug-in and its folder.";
    state.noticeCount = 2;
    state.noticeIndex = 0;
    face->showState (state);
    cover (0);
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f) << "the card is long enough to scroll";
    for (const auto scroll : {0.0f, 60.0f, face->noticeScrollStops().back()})
    {
        SCOPED_TRACE (scroll);
        face->setNoticeScroll (scroll);
        ASSERT_TRUE (hasZone ("notice"));
        ASSERT_TRUE (hasZone ("more")) << "Next scrolled away from its row";
        const auto button = zone ("notice").bounds, next = zone ("more").bounds;
        EXPECT_EQ (button.getBottom(), face->noticeCardArea().getBottom() - 14.0f) << "the button is pinned";
        EXPECT_EQ (next.getY(), std::round (button.getCentreY() - 10.0f));
        EXPECT_EQ (next.getHeight(), 20.0f);
    }
}

// A row note's "Turn them on" switches the rows it names on its lane, itself, in its order.
TEST_F (NoticeFace, ARowNotesTurnThemOnSwitchesTheRowsItNamesOnItsLane)
{
    auto state = faceStateFile ("chain.json");
    ASSERT_EQ (state.rows.size(), 3u);
    // Gate and Compressor on lane 0 (rows 0 and 1), Broken Delay row 1 of lane 1.
    state.rows[0].pill.laneIndex = 0;
    state.rows[0].pill.row = 0;
    state.rows[1].pill.laneIndex = 0;
    state.rows[1].pill.row = 1;
    state.rows[2].pill.laneIndex = 1;
    state.rows[2].pill.row = 1;
    state.noticeShown = true;
    state.notice.id = 76;
    state.notice.title = "Two plug-ins are left out";
    state.notice.text = "Amp and Cab sit in a rack with several chains, so they are left out here.";
    state.notice.action = 21;
    state.notice.button = "Turn them on";
    state.notice.track = 0;
    state.notice.rows = {1, 0, 7};

    struct Case
    {
        const char* what;
        bool settingsOpen;
    };
    for (const auto& c : {Case{"the main page", false}, Case{"the settings page", true}})
    {
        SCOPED_TRACE (c.what);
        face->setSettingsOpen (false);
        face->showState (state);
        face->setSettingsOpen (c.settingsOpen);
        controller.calls.clear();
        fire ("notice");
        EXPECT_EQ (controller.calls.joinIntoString (","), "onRowSwitch Compressor,onRowSwitch Gate");
    }

    // A row without a switch is not switched.
    state.rows[1].hasSwitch = false;
    face->setSettingsOpen (false);
    face->showState (state);
    controller.calls.clear();
    fire ("notice");
    EXPECT_EQ (controller.calls.joinIntoString (","), "onRowSwitch Gate");
}

// Switching a row may run plug-in code whose posted calls refresh the face: the next row is the
// one the face shows then. A track that moved to another lane, or a row switched meanwhile, is
// left alone; a row still there is switched as it stands now.
TEST_F (NoticeFace, ARowNotesRowsAreSwitchedAsTheFaceShowsThemAtTheirTurn)
{
    auto state = faceStateFile ("chain.json");
    ASSERT_EQ (state.rows.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        state.rows[(size_t)i].pill.laneIndex = i < 2 ? 0 : 1;
        state.rows[(size_t)i].pill.row = i < 2 ? i : 0;
        state.rows[(size_t)i].hasSwitch = true;
        state.rows[(size_t)i].on = false;
    }
    state.noticeShown = true;
    state.notice.id = 76;
    state.notice.title = "Two plug-ins are left out";
    state.notice.text = "Amp and Cab sit in a rack with several chains, so they are left out here.";
    state.notice.action = 21;
    state.notice.button = "Turn them on";
    state.notice.track = 0;
    state.notice.rows = {1, 0};

    struct Case
    {
        const char* what;
        std::function<void (FaceState&)> meanwhile;
        const char* calls;
    };
    const Case cases[] = {
        {"nothing changed", [] (FaceState&) {}, "Compressor 0:1 T,Gate 0:0 T"},
        // The armed track now stands second: lane 0 holds another track's rows.
        {"the track moved to another lane",
         [] (FaceState& s)
         {
             for (auto& row : s.rows)
                 row.pill.laneIndex = row.pill.laneIndex == 0 ? 1 : 0;
         },
         "Compressor 0:1 T"},
        {"the other row was switched meanwhile", [] (FaceState& s) { s.rows[0].on = true; }, "Compressor 0:1 T"},
        {"the other row is shown afresh", [] (FaceState& s) { s.rows[0].pill.title = "T2"; },
         "Compressor 0:1 T,Gate 0:0 T2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto shown = state;
        for (auto& row : shown.rows)
            row.pill.title = "T";
        face->showState (shown);
        juce::StringArray calls;
        face->onRowSwitch = [&] (const FaceRow& row)
        {
            calls.add (row.name + " " + juce::String (row.pill.laneIndex) + ":" + juce::String (row.pill.row) + " " +
                       row.pill.title);
            if (calls.size() == 1)
            {
                auto next = shown;
                c.meanwhile (next);
                face->showState (next);
            }
        };
        fire ("notice");
        EXPECT_EQ (calls.joinIntoString (","), c.calls);
    }
}

namespace
{
    /** The keys of the face's notice zones, in the order they were added. */
    juce::StringArray noticeKeys (const ui::TolvenFace& face)
    {
        juce::StringArray keys;
        for (const auto& z : face.zones())
            if (z.kind == zk::noticeTitle || z.kind == zk::noticeClose || z.kind == zk::notice ||
                z.kind == zk::noticeSecond || z.kind == zk::more)
                keys.add (face.zoneKey (z));
        return keys;
    }
} // namespace

// The title band says what a click does, folded or open, and "more" what it shows; the tip line
// under the keys and the screen reader's description read the same words.
TEST_F (NoticeFace, TheTitleAndMoreSayWhatAClickDoes)
{
    const juce::String showAll = "Show all of this notice again.";
    const juce::String fold = "Fold this notice to its title. It stays until what it says is solved.";
    const juce::String next = "Shows the next thing HALVERIN has noticed.";
    auto state = withNotice (5);
    state.noticeCount = 2;
    state.noticeIndex = 0;

    // A quiet notice starts as one line, and opens to its fold sentence.
    face->showState (withNotice (5, true));
    EXPECT_EQ (zone ("noticetitle").help, showAll);
    fire ("noticetitle");
    EXPECT_EQ (zone ("noticetitle").help, fold);
    fire ("noticetitle");

    face->showState (state); // loud: opens full
    ASSERT_TRUE (hasZone ("noticetitle"));
    EXPECT_EQ (zone ("noticetitle").help, fold);
    ASSERT_TRUE (hasZone ("more"));
    EXPECT_EQ (zone ("more").help, next);

    ASSERT_TRUE (face->focusZoneNamed ("more"));
    EXPECT_EQ (face->tipLineText(), next);
    ui::ZoneDescriptor read;
    face->nameAccessibleItem (zone ("more"), read);
    EXPECT_EQ (read.title, "Next, 1 of 2");
    EXPECT_EQ (read.help, next);

    fire ("noticetitle"); // folded to one line
    EXPECT_EQ (zone ("noticetitle").help, showAll);
    ASSERT_TRUE (face->focusZoneNamed ("noticetitle"));
    EXPECT_EQ (face->tipLineText(), showAll);

    // In the wide window the band puts the notice away: folded, it shows it again.
    face->setWide (true);
    face->showState (withNotice (5));
    EXPECT_EQ (zone ("noticetitle").help, fold);
    fire ("noticetitle");
    ASSERT_TRUE (face->isNoticePutAway());
    EXPECT_EQ (zone ("noticetitle").help, showAll);
}

// The put-away cross comes right after the title on a card of one button; on a card with a
// second label it comes after the buttons, so it lies over them, and the label speaks for it.
TEST_F (NoticeFace, ThePutAwayCrossLiesOverTheButtonsOnlyWhenTheCardHasASecondLabel)
{
    auto state = withNotice (5);
    state.notice.canPutAway = true;
    state.notice.button = "Show me";
    state.notice.action = 3;
    face->showState (state);
    EXPECT_EQ (noticeKeys (*face).joinIntoString (" "), "noticetitle noticeclose notice");
    EXPECT_EQ (zone ("noticeclose").help, "Put this away.");

    state.notice.putAwayLabel = "Not now";
    face->showState (state);
    ASSERT_TRUE (hasZone ("noticesecond"));
    // Such a card has no title band in the narrow window.
    EXPECT_EQ (noticeKeys (*face).joinIntoString (" "), "notice noticesecond noticeclose");
    const auto close = zone ("noticeclose");
    EXPECT_EQ (close.help, "");
    const auto* hit = face->zoneAt (close.bounds.getCentre());
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (face->zoneKey (*hit), "noticeclose");
    ui::ZoneDescriptor read;
    face->nameAccessibleItem (close, read);
    EXPECT_EQ (read.title, "Not now");
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
namespace
{
    FaceState longNotice (FaceState state, bool withButton)
    {
        for (int i = 0; i < 30; ++i)
            state.notice.text << " Line " << i << " of what HALVERIN noticed about this plug-in and its folder.";
        if (withButton)
        {
            state.notice.button = "Show me";
            state.notice.action = 3;
        }
        return state;
    }

    int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += distance (image.getPixelAt (x, y), colour) < 12 ? 1 : 0;
        return n;
    }
} // namespace

// A card scrolled to its end that a new state makes shorter comes back to its own last stop.
TEST_F (NoticeFace, AShorterCardStaysWithinItsScroll)
{
    face->showState (longNotice (withNotice (5), true));
    for (int i = 0; i < 40; ++i)
        face->scrollNotice (400.0f);
    const auto longEnd = face->noticeScrollStops().back();
    ASSERT_GT (longEnd, 0.5f);
    ASSERT_EQ (face->noticeScrollPosition(), longEnd);

    // The same notice without its button: its text ends higher.
    face->showState (longNotice (withNotice (5), false));
    const auto shortEnd = face->noticeScrollStops().back();
    ASSERT_LT (shortEnd, longEnd);
    EXPECT_EQ (face->noticeScrollPosition(), shortEnd);
}

// A scroll bar held while another notice takes the card lets go: the new text starts at its top
// and stays there as the pointer goes on moving, and the release leaves it there too.
TEST_F (NoticeFace, ANewNoticeUnderAHeldScrollBarStartsAtItsTop)
{
    face->showState (longNotice (withNotice (5), false));
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f) << "the card is long enough to scroll";
    const juce::Point<float> grab (card.getRight() - 4.0f, card.getY() + 10.0f);
    face->mouseDown (mouseEventAt (grab, grab));
    const auto lower = grab.translated (0.0f, 60.0f);
    face->mouseDrag (mouseEventAt (lower, grab));
    const auto held = face->noticeScrollPosition();
    ASSERT_GT (held, 0.5f) << "dragging the bar scrolls the text";

    auto other = longNotice (withNotice (7), false);
    other.notice.title = "Your interface went away";
    face->showState (other);
    ASSERT_EQ (face->noticeScrollPosition(), 0.0f) << "another notice starts at its top";
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f);

    const auto further = lower.translated (0.0f, 4.0f);
    face->mouseDrag (mouseEventAt (further, grab));
    EXPECT_EQ (face->noticeScrollPosition(), 0.0f) << "the old card's grab scrolled the new text";
    face->mouseUp (mouseEventAt (further, grab));
    EXPECT_EQ (face->noticeScrollPosition(), 0.0f);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");
}

// The scroll bar drags the text freely, between lines too; let go, the text comes to rest at the
// line stop nearest to where the bar left it, as a wheel turn would leave it.
TEST_F (NoticeFace, AScrollBarLetGoOfRestsTheTextOnItsNearestLine)
{
    face->showState (longNotice (withNotice (5), false));
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    const auto stops = face->noticeScrollStops();
    ASSERT_GE (stops.size(), 3u) << "the card is long enough to scroll over several lines";
    const auto onAStop = [&stops] (float scroll)
    {
        return std::any_of (stops.begin(), stops.end(),
                            [scroll] (float stop) { return std::abs (stop - scroll) < 0.01f; });
    };

    const juce::Point<float> grab (card.getRight() - 4.0f, card.getY() + 10.0f);
    face->mouseDown (mouseEventAt (grab, grab));
    // Down by whole pixels until the bar leaves the text between two lines.
    auto at = grab;
    for (int i = 0; i < 40 && onAStop (face->noticeScrollPosition()); ++i)
    {
        at = at.translated (0.0f, 1.0f);
        face->mouseDrag (mouseEventAt (at, grab));
    }
    const auto held = face->noticeScrollPosition();
    ASSERT_FALSE (onAStop (held)) << "the bar's drag moves the text between its lines";

    face->mouseUp (mouseEventAt (at, grab));
    const auto rest = face->noticeScrollPosition();
    EXPECT_TRUE (onAStop (rest)) << "the text rests at " << rest << ", between lines";
    float nearest = stops.front();
    for (const auto stop : stops)
        if (std::abs (stop - held) < std::abs (nearest - held))
            nearest = stop;
    EXPECT_FLOAT_EQ (rest, nearest);
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");
}

// A tall card over the main list leaves the list's switch and first row in view above it and
// scrolls its text; over the settings page it still reaches higher.
TEST_F (NoticeFace, ATallCardLeavesTheListsSwitchAndFirstRowInView)
{
    face->showState (longNotice (withNotice (5), false));
    const auto m = face->metrics();
    ASSERT_GT (m.tabBand, 0.0f) << "the main page shows its tabs";
    const auto card = face->noticeCardArea();
    ASSERT_GT (card.getHeight(), 200.0f) << "the card is tall";
    EXPECT_GE (card.getY(), m.listTop + m.tabBand + 8.0f);
    const auto source = face->zoneBounds ("source:0");
    const auto first = face->zoneBounds ("name:0");
    ASSERT_FALSE (source.isEmpty()) << "no list switch";
    ASSERT_FALSE (first.isEmpty()) << "no first row in view";
    EXPECT_LE (first.getBottom(), card.getY()) << "the card covers the first row";
    EXPECT_LE (card.getY(), first.getBottom() + 20.0f) << "the card cut itself short";
    EXPECT_GT (face->noticeScrollStops().back(), 0.5f) << "the card's text can't be scrolled to its end";

    face->setSettingsOpen (true);
    EXPECT_GT (face->noticeCardArea().getHeight(), card.getHeight() + 40.0f) << "the settings page's card is held low";
}

// A long card's pager without a button stays at the card's foot at every scroll, and the last
// stop shows the text's end above it; the last notice's link reads "First" and says so.
TEST_F (NoticeFace, ALongCardsPagerStaysAtItsFootAndTheLastOneLeadsToTheFirst)
{
    auto state = longNotice (withNotice (5), false);
    state.noticeCount = 2;
    for (const int index : {0, 1})
    {
        SCOPED_TRACE (index);
        state.noticeIndex = index;
        face->showState (state);
        const auto stops = face->noticeScrollStops();
        ASSERT_GT (stops.back(), 0.5f) << "the card is long enough to scroll";
        for (const auto scroll : {0.0f, 60.0f, stops.back()})
        {
            face->setNoticeScroll (scroll);
            ASSERT_TRUE (hasZone ("more")) << "the pager scrolled out of sight at " << scroll;
            const auto next = zone ("more").bounds;
            EXPECT_EQ (next.getBottom(), face->noticeCardArea().getBottom() - 14.0f) << scroll;
        }
        ui::ZoneDescriptor read;
        face->nameAccessibleItem (zone ("more"), read);
        EXPECT_EQ (read.title, index == 0 ? "Next, 1 of 2" : "First, 2 of 2");
        EXPECT_EQ (zone ("more").help, index == 0 ? "Shows the next thing HALVERIN has noticed."
                                                  : "Shows the first thing HALVERIN has noticed again.");
    }
}

// A quiet note that can neither be put away nor folded stays up: putting it away does nothing,
// so it keeps its place in the header's dot too.
TEST_F (NoticeFace, ANoticeThatCannotBePutAwayStays)
{
    auto state = withNotice (5, true);
    state.notice.canPutAway = false;
    face->showState (state);
    face->setNoticePutAway (true);
    EXPECT_FALSE (face->isNoticePutAway());
    EXPECT_TRUE (face->putAwayList().list().isEmpty());

    state.notice.canPutAway = true;
    face->showState (state);
    face->setNoticePutAway (true);
    EXPECT_TRUE (face->isNoticePutAway());
}

// In the wide window a tall card keeps the ring column's caption and undo hint between itself and
// the ring: neither is pushed into the ring.
TEST_F (NoticeFace, TheWideWindowsTallCardLeavesRoomForTheCaptionAndTheHint)
{
    face->setWide (true);
    for (const bool hint : {false, true})
    {
        SCOPED_TRACE (hint ? "with a hint" : "without a hint");
        face->announce (hint ? "Compressor removed. Undo puts it back where it was in the chain." : "");
        face->showState (longNotice (withNotice (5), true));
        const auto ring = face->ringMetrics().ringBox;
        const auto card = face->noticeCardArea();
        ASSERT_FALSE (card.isEmpty());
        const auto caption = face->ringCaption();
        ASSERT_TRUE (caption.isNotEmpty());
        const auto captionArea = face->ringCaptionArea (caption);
        EXPECT_GE (captionArea.getY(), ring.getBottom()) << captionArea.toString() << " " << ring.toString() << " card "
                                                         << card.toString() << " hint " << face->hintArea().toString();
        EXPECT_LE (captionArea.getBottom(), card.getY());
        if (hint)
        {
            const auto area = face->hintArea();
            ASSERT_FALSE (area.isEmpty());
            EXPECT_GE (area.getY(), captionArea.getBottom());
            EXPECT_LE (area.getBottom(), card.getY());
        }
    }
}

// While a page's walk shows its own primary "Next", the card's first button is no second
// primary: it is drawn plain. Without the walk it takes the card's warning colour.
TEST_F (NoticeFace, TheWalksOwnActionKeepsTheCardsButtonPlain)
{
    const auto walk = faceStateFile ("walk.json");
    auto state = withNotice (5);
    state.notice.button = "Show me";
    state.notice.action = 3;
    face->showState (state);
    for (const bool withWalk : {false, true})
    {
        SCOPED_TRACE (withWalk ? "beside the walk" : "alone");
        ui::FacePage page;
        page.title = "Live";
        page.identity = "daw";
        page.effect = ui::FacePage::Effect::none;
        if (withWalk)
        {
            page.walkSteps = walk.steps;
            page.walkStep = 0; // done: its Next leads
        }
        face->setPage (page);
        ASSERT_TRUE (hasZone ("notice"));
        if (withWalk)
            ASSERT_TRUE (hasZone ("walknext"));
        face->setSize (face->modeWidth(), face->modeHeight());
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        const auto button = zone ("notice").bounds.toNearestInt().reduced (2);
        const auto lit = pixelsNear (canvas.image, button, face->faceColours().warning);
        if (withWalk)
            EXPECT_LT (lit, button.getWidth() * button.getHeight() / 4) << canvas.keep ("walk-card-button");
        else
            EXPECT_GT (lit, button.getWidth() * button.getHeight() / 2) << canvas.keep ("lone-card-button");
    }
}

// With an effect's page open the page ends where a tall card starts; a page that reaches over
// the card has the card drawn again over it, so the part of it there shows as the card drawn
// alone does.
TEST_F (NoticeFace, ATallCardOverAnOpenPageIsDrawnOverThePage)
{
    face->showState (longNotice (withNotice (5), true));
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    face->setSize (face->modeWidth(), face->modeHeight());
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    auto& child = face->effectPageChild();
    ASSERT_TRUE (child.isVisible());
    EXPECT_LE ((float)child.getBottom(), card.getY()) << "the page runs under the card";
    EXPECT_FALSE (face->noticeOverlapsChildren());

    // The page's own top, where it draws its controls, laid over the card.
    child.setBounds (child.getX(), (int)card.getY(), child.getWidth(), face->getHeight() - (int)card.getY());
    const auto over = card.toNearestInt().getIntersection (child.getBounds()).reduced (2);
    ASSERT_FALSE (over.isEmpty());
    ASSERT_TRUE (face->noticeOverlapsChildren());

    // The card is drawn once, after the face's own layers (the outline is the last), over the page.
    juce::StringArray layers;
    face->paintSpy = [&layers] (const char* name) { layers.add (name); };
    Canvas whole (face->getWidth(), face->getHeight());
    whole.paintComponent (*face, 1.0f);
    face->paintSpy = nullptr;
    EXPECT_EQ (std::count (layers.begin(), layers.end(), juce::String ("notice")), 1) << layers.joinIntoString (",");
    EXPECT_GT (layers.indexOf ("notice"), layers.indexOf ("outline")) << layers.joinIntoString (",");
    Canvas alone (face->getWidth(), face->getHeight());
    alone.paint (1.0f, {},
                 [&] (juce::Graphics& g)
                 {
                     g.fillAll (face->faceColours().background);
                     face->drawNoticeOverChildren (g);
                 });
    int differ = 0;
    for (int y = over.getY(); y < over.getBottom(); ++y)
        for (int x = over.getX(); x < over.getRight(); ++x)
            differ += distance (whole.image.getPixelAt (x, y), alone.image.getPixelAt (x, y)) > 24 ? 1 : 0;
    EXPECT_LT (differ, over.getWidth() * over.getHeight() / 50) << whole.keep ("card-over-page");

    face->setWide (true);
    EXPECT_FALSE (face->noticeOverlapsChildren()) << "the wide window's card stands in the ring column";
}

// Where the card lies over the page, a press there reaches the card's zones, not the page under it;
// where the card isn't, the page keeps its presses.
TEST_F (NoticeFace, ATallCardOverAnOpenPageTakesThePressesThereFromThePage)
{
    face->showState (longNotice (withNotice (5), true));
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    face->setSize (face->modeWidth(), face->modeHeight());
    face->setVisible (true); // JUCE finds a component under a point only among shown ones
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    auto& child = face->effectPageChild();
    ASSERT_TRUE (child.isVisible());
    const auto inPageAboveCard = juce::Point<int> (child.getBounds().getCentreX(), (int)card.getY() - 12);
    child.setBounds (child.getX(), (int)card.getY() - 40, child.getWidth(), face->getHeight() - (int)card.getY() + 40);
    ASSERT_TRUE (face->noticeOverlapsChildren());

    const auto over = card.toNearestInt().getIntersection (child.getBounds()).reduced (2);
    ASSERT_FALSE (over.isEmpty());
    EXPECT_EQ (face->getComponentAt (over.getCentre()), face.get()) << "the page took a press on the card";
    ASSERT_TRUE (child.getBounds().contains (inPageAboveCard));
    EXPECT_EQ (face->getComponentAt (inPageAboveCard), &child);

    face->setPage (std::nullopt);
    face->showState (withNotice (5));
    face->setPage (page);
    face->setSize (face->modeWidth(), face->modeHeight());
    EXPECT_FALSE (face->noticeOverlapsChildren());
    const auto middle = child.getBounds().getCentre();
    EXPECT_EQ (face->getComponentAt (middle), &child) << "the page lost its presses with no card over it";
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// A long notice read part way by the wheel keeps its place when the window turns wide or narrow
// and when the list changes its tab; the place only comes back as far as the text now reaches.
TEST_F (NoticeFace, AScrolledNoticeKeepsItsPlaceAcrossTheWindowsShapeAndTheTabs)
{
    face->showState (longNotice (withNotice (5), true));
    const auto card = face->noticeCardArea();
    ASSERT_FALSE (card.isEmpty());
    juce::MouseWheelDetails down{};
    down.deltaY = -0.25f;
    face->mouseWheelMove (mouseEventAt (card.getCentre(), card.getCentre()), down);
    const auto read = face->noticeScrollPosition();
    ASSERT_GT (read, 0.5f) << "the wheel scrolls the card's text";

    face->setWide (true);
    ASSERT_GT (face->noticeScrollStops().back(), 0.5f);
    EXPECT_EQ (face->noticeScrollPosition(), juce::jmin (read, face->noticeScrollStops().back()))
        << "the wide window rewound the notice";
    face->setWide (false);
    EXPECT_EQ (face->noticeScrollPosition(), read) << "the narrow window rewound the notice";

    face->setListTab (1);
    EXPECT_EQ (face->noticeScrollPosition(), read) << "the Sends tab rewound the notice";

    // Scrolled to its end in the tall narrow card, it stops at the end the wide card has.
    for (int i = 0; i < 40; ++i)
        face->mouseWheelMove (mouseEventAt (card.getCentre(), card.getCentre()), down);
    const auto end = face->noticeScrollPosition();
    face->setWide (true);
    EXPECT_EQ (face->noticeScrollPosition(), juce::jmin (end, face->noticeScrollStops().back()));
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// A notice's buttons say their labels once: the pointer's tip line shows nothing more over them,
// and a screen reader hears the label as the name with no help that repeats it.
TEST_F (NoticeFace, TheNoticesButtonsCarryNoHelpThatRepeatsTheirLabels)
{
    auto state = withNotice (5);
    state.notice.button = "Show me";
    state.notice.action = 3;
    state.notice.canPutAway = true;
    state.notice.putAwayLabel = "Not now";
    face->showState (state);
    ASSERT_TRUE (hasZone ("noticesecond"));
    for (const auto* key : {"notice", "noticesecond"})
    {
        SCOPED_TRACE (key);
        const auto centre = zone (key).bounds.getCentre();
        face->mouseMove (mouseEventAt (centre, centre));
        EXPECT_EQ (face->tipText(), "") << "the tip line repeats the label";
        for (const auto& item : face->accessibleZones())
            if (item->descriptor().key == key)
            {
                EXPECT_TRUE (item->descriptor().title.isNotEmpty());
                EXPECT_EQ (item->descriptor().help, "") << "the reader hears the label twice";
            }
    }
}

// A card folded in the wide window stands full in the narrow one, where a click on its title
// closes it to one line: the screen reader hears that, not the wide window's folded words.
TEST_F (NoticeFace, AFoldedCardInTheNarrowWindowReadsThatItClosesToOneLine)
{
    face->showState (withNotice (5));
    face->setWide (true);
    fire ("noticetitle");
    ASSERT_TRUE (face->noticeLayout().folded);
    face->setWide (false);
    ASSERT_TRUE (face->noticeLayout().folded);
    ASSERT_FALSE (face->noticeLayout().compact);

    ui::ZoneDescriptor read;
    face->nameAccessibleItem (zone ("noticetitle"), read);
    EXPECT_EQ (read.title, "Your plug-in moved");
    EXPECT_EQ (read.help, "Closes it back to one line.");
}

// Live falls silent: the face's card goes on under "Live stopped answering" with what that means,
// in the narrow window and the wide one, never with the title's words once more.
TEST_F (NoticeFace, ASilentLivesCardGoesOnWithWhatItMeans)
{
    auto facts = testing::quietFacts();
    facts.linkState = 4;
    const auto notices = windowNotice (facts);
    const auto* silent = testing::findId (notices, 9);
    ASSERT_NE (silent, nullptr);
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice = *silent;

    for (const bool wide : {false, true})
    {
        face->setWide (wide);
        face->showState (state);
        const auto card = face->noticeLayout();
        EXPECT_EQ (card.title, "Live stopped answering") << wide;
        EXPECT_EQ (card.text, silent->shortText) << wide;
        EXPECT_FALSE (card.text.startsWith ("Live ")) << wide;
    }
}

} // namespace quorlin::tolven::test
