#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/SettingsPage.h"
#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    FaceSettingRow settingRow (int look, const juce::String& title, int id = 0)
    {
        FaceSettingRow row;
        row.look = look;
        row.title = title;
        row.setting.id = id;
        row.setting.title = title;
        return row;
    }

    /** A heading, the appearance and accent rows, and `values` value rows with ids 100, 101, ... */
    std::vector<FaceSettingRow> pageRows (int values)
    {
        std::vector<FaceSettingRow> rows{settingRow (4, "Window"), settingRow (2, "Appearance"),
                                         settingRow (3, "Ring colour"), settingRow (4, "Audio")};
        rows[1].more[0] = "Dark or light.";
        rows[2].more[0] = "One colour for the ring.";
        for (int i = 0; i < values; ++i)
        {
            auto row = settingRow (0, "Setting " + juce::String (i), 100 + i);
            row.text = "Value";
            rows.push_back (row);
        }
        return rows;
    }

    /** The settings page open on the face, with pointer events as JUCE delivers them. */
    struct SettingsOnFace : FaceFixture
    {
        void open (int values)
        {
            face->setSettingRows (pageRows (values));
            face->setSettingsOpen (true);
            controller.calls.clear();
        }

        juce::MouseEvent at (juce::Point<float> p) { return mouseEventAt (p, down); }

        void wheel (float deltaY)
        {
            juce::MouseWheelDetails details{};
            details.deltaY = deltaY;
            face->mouseWheelMove (at ({200.0f, 300.0f}), details);
        }

        juce::Image painted()
        {
            juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
            juce::Graphics g (image);
            face->paint (g);
            return image;
        }

        int indexOf (int id) const
        {
            const auto& rows = face->shownSettings();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].setting.id == id && rows[i].look == 0)
                    return (int)i;
            return -1;
        }

        juce::Point<float> down;
    };

    /** Puts a custom background in force while it lives. */
    struct CustomBackground
    {
        explicit CustomBackground (juce::Colour colour) { ui::applyCustomBackground (colour, true); }
        ~CustomBackground() { ui::applyCustomBackground ({}, false); }
    };
} // namespace

TEST_F (SettingsOnFace, ARowInViewStillHighlightsAndOneFarDownIsScrolledIntoView)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    EXPECT_FALSE (face->showSettingRow (101)) << "the page is closed";
    open (30);
    EXPECT_FALSE (face->showSettingRow (7)) << "no such setting";
    EXPECT_EQ (face->highlightedSetting(), -1);

    ASSERT_TRUE (face->showSettingRow (101));
    EXPECT_EQ (face->settingsScrollPosition(), 0.0f) << "already in view";
    EXPECT_EQ (face->highlightedSetting(), indexOf (101));
    EXPECT_EQ (face->settingHighlight(), 1.0f);

    // Full for two seconds, then fading over the last 0.6.
    for (int i = 0; i < 40; ++i)
        clock.advance (50.0);
    EXPECT_NEAR (face->settingHighlight(), 1.0f, 0.01f);
    for (int i = 0; i < 6; ++i)
        clock.advance (50.0);
    EXPECT_NEAR (face->settingHighlight(), 0.5f, 0.1f);
    for (int i = 0; i < 8; ++i)
        clock.advance (50.0);
    EXPECT_EQ (face->settingHighlight(), 0.0f);

    ASSERT_TRUE (face->showSettingRow (129));
    const auto area = face->settingRowArea (indexOf (129));
    EXPECT_GT (face->settingsScrollPosition(), 0.0f);
    EXPECT_LE (area.getBottom() + 8.0f, face->contentHeight());
    EXPECT_GT (area.getBottom() + 8.0f, face->contentHeight() - 1.0f) << "no further than needed";
    EXPECT_FALSE (zone ("setting:" + juce::String (indexOf (129))).offView);
}

// New rows without the lit one end its light at the next frame; it doesn't light again when the
// row comes back.
TEST_F (SettingsOnFace, ALitRowThatLeavesThePageTakesItsLightWithIt)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    open (30);
    ASSERT_TRUE (face->showSettingRow (101));
    clock.advance (50.0);
    ASSERT_GT (face->settingFlashTime(), 2.0);

    face->setSettingRows (pageRows (1));
    EXPECT_EQ (face->highlightedSetting(), -1);
    clock.advance (50.0);
    EXPECT_EQ (face->settingFlashTime(), 0.0);
    EXPECT_FALSE (face->isActive()) << "nothing is left to animate";

    face->setSettingRows (pageRows (30));
    EXPECT_EQ (face->settingHighlight(), 0.0f);
}

TEST_F (SettingsOnFace, TheWheelScrollsWithinTheRangeAndShowsTheIndicator)
{
    open (2);
    wheel (-1.0f);
    EXPECT_EQ (face->settingsScrollPosition(), 0.0f) << "a short page keeps its scroll at 0";
    EXPECT_FALSE (face->scrollIndicatorShown());

    open (30);
    const auto most = face->settingsMaxScroll();
    ASSERT_GT (most, 120.0f);
    wheel (-0.5f);
    EXPECT_EQ (face->settingsScrollPosition(), 60.0f);
    EXPECT_TRUE (face->scrollIndicatorShown());
    wheel (-100.0f);
    EXPECT_EQ (face->settingsScrollPosition(), (float)juce::roundToInt (most));
    wheel (100.0f);
    EXPECT_EQ (face->settingsScrollPosition(), 0.0f);

    // The indicator goes 300 ms after the last turn.
    EXPECT_TRUE (face->scrollIndicatorShown());
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (face->scrollIndicatorShown() && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (face->scrollIndicatorShown());
}

TEST_F (SettingsOnFace, AFourPixelMoveIsStillAClickAndFiveDragScrolls)
{
    open (30);
    const auto row = zone ("setting:5").bounds;
    down = row.getCentre();
    face->mouseDown (at (down));
    face->mouseDrag (at (down.translated (0.0f, -4.0f)));
    face->mouseUp (at (down.translated (0.0f, -4.0f)));
    EXPECT_EQ (controller.last(), "onSettingClicked 101 " + juce::String ((int)down.x) + "," +
                                      juce::String (juce::roundToInt (down.y - 4.0f)));
    EXPECT_EQ (face->settingsScrollPosition(), 0.0f);

    controller.calls.clear();
    face->mouseDown (at (down));
    face->mouseDrag (at (down.translated (0.0f, -5.0f)));
    face->mouseDrag (at (down.translated (0.0f, -25.0f)));
    face->mouseUp (at (down.translated (0.0f, -25.0f)));
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");
    EXPECT_EQ (face->settingsScrollPosition(), 25.0f) << "the page follows the pointer";
}

// Rows that come while the button is down (a device came, a row was added) may put another
// setting where the press was: the release clicks no other setting.
TEST_F (SettingsOnFace, AReleaseClicksNoSettingThatTookThePressedRowsPlace)
{
    open (30);
    down = zone ("setting:5").bounds.getCentre();
    auto shifted = pageRows (30);
    shifted.insert (shifted.begin() + 4, settingRow (0, "New device", 99));
    face->mouseDown (at (down));
    face->setSettingRows (shifted);
    face->mouseUp (at (down));
    EXPECT_TRUE (controller.calls.isEmpty()) << controller.calls.joinIntoString (",");

    face->mouseDown (at (down));
    face->setSettingRows (shifted);
    face->mouseUp (at (down));
    EXPECT_TRUE (controller.last().startsWith ("onSettingClicked 100 ")) << controller.calls.joinIntoString (",");
}

TEST_F (SettingsOnFace, TabScrollsEachFocusedRowIntoView)
{
    open (30);
    const auto last = "setting:" + juce::String ((int)face->shownSettings().size() - 1);
    bool lastSeen = false;
    for (int i = 0; i < 40 && !lastSeen; ++i)
    {
        EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        const auto key = face->currentZoneKey();
        if (key.startsWith ("setting:"))
        {
            EXPECT_FALSE (zone (key).offView) << key << " after " << i + 1 << " Tabs";
        }
        lastSeen = key == last;
    }
    EXPECT_TRUE (lastSeen);
    EXPECT_GT (face->settingsScrollPosition(), 0.0f);
    EXPECT_LE (face->settingRowArea ((int)face->shownSettings().size() - 1).getBottom(), face->contentHeight());
}

// Tab from the last setting shows the page's end before it goes on to the level row below the
// page; Shift+Tab from the first setting brings the page back to its top before Back.
TEST_F (SettingsOnFace, TabLeavesThePageOnlyOnceItShowsItsEndOrItsTop)
{
    open (30);
    const auto last = "setting:" + juce::String ((int)face->shownSettings().size() - 1);
    for (int i = 0; i < 60 && face->currentZoneKey() != last; ++i)
        face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_EQ (face->currentZoneKey(), last);
    const auto most = face->settingsMaxScroll();
    ASSERT_LT (face->settingsScrollPosition(), most - 0.5f) << "the last row in view leaves some page below it";

    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_FALSE (face->currentZoneKey().startsWith ("setting:")) << face->currentZoneKey();
    EXPECT_GE (face->settingsScrollPosition(), most - 0.5f) << "Tab left the page before its end showed";

    // Dragged down a little, the appearance choice is still the first row in view.
    face->setSettingsOpen (false);
    open (30);
    down = zone ("setting:5").bounds.getCentre();
    face->mouseDown (at (down));
    face->mouseDrag (at (down.translated (0.0f, -5.0f)));
    face->mouseDrag (at (down.translated (0.0f, -12.0f)));
    face->mouseUp (at (down.translated (0.0f, -12.0f)));
    ASSERT_EQ (face->settingsScrollPosition(), 12.0f);
    for (int i = 0; i < 60 && !face->currentZoneKey().startsWith ("look:"); ++i)
        face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (face->currentZoneKey().startsWith ("look:"));
    ASSERT_EQ (face->settingsScrollPosition(), 12.0f);
    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (face->currentZoneKey(), "back");
    EXPECT_EQ (face->settingsScrollPosition(), 0.0f) << "Shift+Tab left the page before its top showed";
}

// The page's place, saved while a page covered it, comes back no further than the page's end
// when the page has become shorter meanwhile.
// Scrolled to its end in the wide window, the page changes shape: the narrow window's page is
// shorter to scroll, and it ends at its last row, not past it.
TEST_F (SettingsOnFace, AShapeChangeKeepsThePagesScrollWithinItsEnd)
{
    open (20);
    const auto last = (int)face->shownSettings().size() - 1;
    for (const bool wide : {true, false, true})
    {
        face->setWide (!wide);
        face->scrollSettingsBy (100000.0f);
        face->setWide (wide);
        EXPECT_LE (face->settingsScrollPosition(), face->settingsMaxScroll()) << (wide ? "wide" : "narrow");
        // The page's end keeps its top row whole, so the last row may rise by up to one row
        // above the foot.
        EXPECT_GE (face->settingRowArea (last).getBottom() + 12.0f, face->contentHeight() - 1.0f - 46.0f)
            << "the last row stands at the page's foot, " << (wide ? "wide" : "narrow");
    }
}

// At its end the page shows whole rows: the header cuts none at the top, and the last row ends
// above the foot.
TEST_F (SettingsOnFace, ThePagesEndShowsItsTopRowWhole)
{
    open (20);
    const auto last = (int)face->shownSettings().size() - 1;
    for (const bool wide : {false, true})
    {
        face->setWide (wide);
        face->scrollSettingsBy (100000.0f);
        const auto top = ui::settingsPageTop + face->settingsScrollPosition();
        for (const auto& item : face->settingsLayout().items)
            EXPECT_FALSE (top > item.area.getY() + 2.0f && top < item.area.getBottom() - 2.0f)
                << "the header cuts a row at the page's end, " << (wide ? "wide" : "narrow");
        EXPECT_LE (face->settingRowArea (last).getBottom(), face->contentHeight())
            << "the last row is cut, " << (wide ? "wide" : "narrow");
    }
}

TEST_F (SettingsOnFace, ASavedPlaceComesBackWithinTheShorterPage)
{
    open (30);
    wheel (-100.0f);
    ASSERT_GT (face->settingsScrollPosition(), 120.0f);
    face->setPage (listPageOf ("Plug-ins", "plug-ins", 3));
    ASSERT_FALSE (face->isSettingsOpen());
    face->setSettingRows (pageRows (6));
    face->setPage (std::nullopt);
    face->setSettingsOpen (true);
    EXPECT_LE (face->settingsScrollPosition(), face->settingsMaxScroll()) << "the page came back past its end";
}

// A click on the own colour's swatch opens the picker at the whole own-colour row, the band the
// picker then stands beside; the swatch is only a part of it.
TEST_F (SettingsOnFace, TheOwnColoursSwatchOpensThePickerAtItsRow)
{
    open (4);
    ASSERT_TRUE (hasZone ("accent:6"));
    const auto swatch = zone ("accent:6").bounds;
    const auto row = face->colourRowArea (true);
    ASSERT_FALSE (row.isEmpty());
    ASSERT_NE (swatch, row);
    const auto centre = swatch.getCentre();
    down = centre;
    face->mouseDown (at (centre));
    face->mouseUp (at (centre));
    const auto r = row;
    EXPECT_EQ (controller.calls.joinIntoString ("; "),
               "onAccent 6; onPickColour 1 " + juce::String (r.getX()) + "," + juce::String (r.getY()) + "," +
                   juce::String (r.getWidth()) + "," + juce::String (r.getHeight()));
}

// The own colour chosen, and made lighter or darker to show on the background: the swatch under
// the pointer says so on the tip line at once, not only after the next refresh.
TEST_F (SettingsOnFace, ChoosingTheOwnColourTellsAtOnceThatItWasMadeReadable)
{
    open (4);
    // The background's own colour never reads on the background: it is always made readable.
    face->setCustomAccentColour (face->faceColours().background);
    const auto centre = zone ("accent:6").bounds.getCentre();
    face->mouseMove (at (centre));
    ASSERT_EQ (face->tipLineText(), "Your own colour for the ring and the mark.");

    face->setAccent (ui::FaceAccent::custom);
    ASSERT_NE (face->faceColours().accentShift, 0);
    EXPECT_TRUE (face->tipLineText().contains ("Made a little")) << face->tipLineText();
    EXPECT_TRUE (zone ("accent:6").help.endsWith ("so it shows on your background."));
}

// The arrow's step onto the own colour fires it: the controller puts the colour in force
// inside that call, and the tip line says what the swatch says now, not what it said before.
TEST_F (SettingsOnFace, AnArrowOntoTheOwnColourTellsItsHelpAsTheChoiceMadeIt)
{
    open (4);
    face->setCustomAccentColour (face->faceColours().background);
    face->onAccent = [this] (ui::FaceAccent accent) { face->setAccent (accent); };
    // The swatch just left of the own colour's, on its line.
    const auto own = zone ("accent:6").bounds;
    juce::String before;
    float nearest = 0.0f;
    for (int id = 0; id < 6; ++id)
        if (const auto key = "accent:" + juce::String (id); hasZone (key))
            if (const auto b = zone (key).bounds; b.getCentreY() == own.getCentreY() && b.getX() < own.getX() &&
                                                  b.getX() >= nearest)
            {
                nearest = b.getX();
                before = key;
            }
    ASSERT_TRUE (face->focusZoneNamed (before));
    ASSERT_EQ (zone ("accent:6").help, "Your own colour for the ring and the mark.");

    EXPECT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (face->currentZoneKey(), "accent:6");
    ASSERT_NE (face->faceColours().accentShift, 0) << controller.calls.joinIntoString ("; ");
    EXPECT_EQ (face->tipLineText(), zone ("accent:6").help);
    EXPECT_TRUE (face->tipLineText().contains ("Made a little")) << face->tipLineText();
}

TEST_F (SettingsOnFace, ThePickerAndPromptsAnchorWhereThePageShowsTheirRows)
{
    const CustomBackground custom (juce::Colour (0xff203040));
    open (30);
    const auto& rows = face->shownSettings();
    ASSERT_EQ (rows[2].look, 5) << "the background row follows the appearance row";
    EXPECT_EQ (rows[2].text, "#203040");
    EXPECT_EQ (zone ("look:2").help, "Your own background. Text turns black or white, whichever reads better.");
    EXPECT_EQ (zone ("accent:6").help, "Your own colour for the ring and the mark.");

    EXPECT_EQ (face->colourRowArea (false), face->settingRowArea (2));
    EXPECT_EQ (face->colourRowArea (true), face->settingRowArea (3));
    face->scrollSettingsBy (30.0f);
    EXPECT_EQ (face->colourRowArea (true).getY(), face->settingsLayout().items[3].area.getY() - 30.0f);

    const auto prompt = face->promptArea();
    EXPECT_EQ (prompt.top, 50.0f);
    EXPECT_EQ (prompt.bottom, 98.0f);
    EXPECT_EQ (prompt.left, face->metrics().textLeft);

    face->setSettingsOpen (false);
    EXPECT_TRUE (face->colourRowArea (true).isEmpty());
    const auto m = face->metrics();
    EXPECT_EQ (face->promptArea().bottom, m.listTop + m.tabBand + 14.0f + m.sourceBand);
}

TEST_F (SettingsOnFace, ThePageDrawsItsCardsChoicesSwatchesAndScrollBar)
{
    open (30);
    const auto& c = face->faceColours();
    const auto& layout = face->settingsLayout();
    const auto look = layout.items[1].area;
    auto image = painted();

    // The card's left frame, the selected "Dark" segment and the "By level" stripes.
    EXPECT_EQ (image.getPixelAt (19, (int)look.getCentreY()), c.outline);
    const bool lightLook = ui::currentBackground().appearance == ui::Appearance::light;
    const auto chosen = zone (lightLook ? "look:1" : "look:0").bounds;
    EXPECT_EQ (image.getPixelAt ((int)chosen.getX() + 3, (int)chosen.getY() + 3), c.ink);
    const auto other = zone (lightLook ? "look:0" : "look:1").bounds;
    EXPECT_EQ (image.getPixelAt ((int)other.getX() + 3, (int)other.getY() + 3), c.background);
    const auto byLevel = zone ("accent:5").bounds;
    EXPECT_EQ (image.getPixelAt ((int)byLevel.getX() + 10, (int)byLevel.getCentreY() - 9), c.levelGrey);
    EXPECT_EQ (image.getPixelAt ((int)byLevel.getX() + 10, (int)byLevel.getCentreY() + 9), c.danger);

    // The chosen violet swatch: an ink frame, a background frame inside it, its colour in the middle.
    const auto violet = zone ("accent:2").bounds;
    const auto sx = (int)violet.getX() + 4, sy = (int)violet.getCentreY() - 11;
    EXPECT_EQ (image.getPixelAt (sx, sy + 11), c.ink);
    EXPECT_EQ (image.getPixelAt (sx + 2, sy + 11), c.background);
    EXPECT_EQ (image.getPixelAt (sx + 11, sy + 11), c.accent);

    // The scroll bar right of the cards while the page can scroll; none on a short page.
    const auto barX = (int)face->metrics().textRight + 10;
    EXPECT_EQ (image.getPixelAt (barX, 100), c.lineStrong);
    open (1);
    EXPECT_EQ (painted().getPixelAt (barX, 100), c.background);
}

TEST_F (SettingsOnFace, AHoveredOrHighlightedRowIsShadedAndACutRowWaitsForTheScroll)
{
    open (30);
    const auto& c = face->faceColours();
    const auto row = zone ("setting:5").bounds;
    const juce::Point<int> probe ((int)row.getRight() - 40, (int)row.getY() + 4);
    EXPECT_EQ (painted().getPixelAt (probe.x, probe.y), c.background);

    down = row.getCentre();
    face->mouseMove (at (down));
    EXPECT_EQ (painted().getPixelAt (probe.x, probe.y), c.surface);
    face->mouseExit (at ({-5.0f, -5.0f}));

    ASSERT_TRUE (face->showSettingRow (101));
    EXPECT_EQ (painted().getPixelAt (probe.x, probe.y), c.surface) << "a fresh highlight is full";

    // At rest the page ends on the line above the last row the view would cut: the card's side
    // line stops there, and the cut row waits for the scroll.
    const ui::TolvenFace::Zone* cut = nullptr;
    for (const auto& z : face->offViewZones())
        if (z.kind == ui::zoneKind::setting && z.bounds.getY() < face->contentHeight())
            cut = &z;
    ASSERT_NE (cut, nullptr);
    const auto rest = painted();
    EXPECT_EQ (rest.getPixelAt (19, (int)cut->bounds.getY() - 1), c.outline) << "the card's side reaches the line";
    EXPECT_EQ (rest.getPixelAt (19, (int)cut->bounds.getY() + 2), c.background) << "the cut row shows at rest";
    // While the wheel turns, the cut row shows as far as the page reaches.
    face->scrollList (1.0f, true);
    face->scrollList (-1.0f, true);
    EXPECT_EQ (painted().getPixelAt (19, (int)cut->bounds.getY() + 2), c.outline) << "the cut row hides while scrolling";
}

TEST_F (SettingsOnFace, ATallTipEndsTheListAboveItButNeverOverThePointedRow)
{
    auto rows = pageRows (30);
    for (auto& row : rows)
        if (row.look == 0)
            row.more[0] = "This setting says at length what it does, so that its tip runs over more than three "
                          "lines of the narrow window: it changes how the input is heard, when it is heard, and "
                          "what the DAW is told about it while a track is armed, and it says so again in other "
                          "words for the small type of the tip line, which holds more of it on each line.";
    face->setSettingRows (rows);
    face->setSettingsOpen (true);
    const auto hint = face->ringMetrics().hint;
    ASSERT_EQ (face->contentHeight(), hint.getY()) << "nothing pointed at: the list ends at the hint";

    // The rows in view at rest, and the last of them.
    int last = -1;
    for (const auto& z : face->zones())
        if (z.kind == ui::zoneKind::setting && z.index > last)
            last = z.index;
    ASSERT_GT (last, 6);

    // A row high up: the list ends above the whole tip, and the rows under the tip leave the view.
    down = zone ("setting:5").bounds.getCentre();
    face->mouseMove (at (down));
    ASSERT_EQ (face->tipLineText(), rows[5].more[0]);
    const auto end = face->contentHeight();
    EXPECT_LT (end, hint.getY() - 30.0f) << "the tall tip left the list's end where it was";
    EXPECT_GE (face->tipLineTop(), end) << "the tip is drawn over the list";
    EXPECT_TRUE (zone ("setting:" + juce::String (last)).offView) << "a row under the tip stayed in view";

    // The last row in view: it stays where the pointer found it, clickable there, and the tip
    // takes only the room under it.
    const auto lastRow = zone ("setting:" + juce::String (last)).bounds;
    face->mouseExit (at ({-5.0f, -5.0f}));
    down = lastRow.getCentre();
    face->mouseMove (at (down));
    ASSERT_EQ (face->tipLineText(), rows[(size_t)last].more[0]);
    const auto pointed = zone ("setting:" + juce::String (last));
    EXPECT_FALSE (pointed.offView) << "the pointed row left the view";
    EXPECT_EQ (pointed.bounds, lastRow) << "the pointed row moved from under the pointer";
    EXPECT_GE (face->contentHeight(), lastRow.getBottom());
    EXPECT_GE (face->tipLineTop(), lastRow.getBottom()) << "the tip covers the pointed row";
    face->mouseDown (at (down));
    face->mouseUp (at (down));
    EXPECT_TRUE (controller.last().startsWith ("onSettingClicked " + juce::String (rows[(size_t)last].setting.id)))
        << controller.last();
}

} // namespace quorlin::tolven::test

// ---- Its zones and layout, read through the face ---------------------------------------------

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;
    namespace zk = ui::zoneKind;
} // namespace

TEST_F (FaceFixture, ZoneLayoutTheSettingsPage)
{
    std::vector<FaceSettingRow> rows (4);
    rows[0].look = 4;
    rows[0].title = "Look";
    rows[1].look = 2;
    rows[1].title = "Appearance";
    rows[1].more[0] = "Dark or light.";
    rows[1].more[1] = "Your own background colour.";
    rows[2].look = 3;
    rows[2].title = "Accent";
    rows[3].look = 1;
    rows[3].title = "Start at login";
    rows[3].setting.id = 7;
    face->setSettingRows (rows);
    face->setSettingsOpen (true);

    EXPECT_EQ (zone ("back").help, "Back to the window.");
    // The look choices end at R - 1 (371); the accent swatches' last at 346.
    EXPECT_EQ (zone ("look:2").bounds.getRight(), 371.0f);
    EXPECT_EQ (zone ("look:1").bounds.getRight(), zone ("look:2").bounds.getX());
    EXPECT_EQ (zone ("look:2").help, "Your own background. Text turns black or white, whichever reads better.");
    EXPECT_EQ (zone ("look:0").help, "Dark or light.");
    EXPECT_EQ (zone ("accent:6").bounds.getX(), 346.0f);
    EXPECT_EQ (zone ("accent:5").bounds.getX(), 226.0f);
    EXPECT_EQ (zone ("accent:5").bounds.getWidth(), 30.0f);
    EXPECT_TRUE (hasZone ("setting:3"));
    EXPECT_FALSE (hasZone ("setting:0")) << "headings take no zone";
    EXPECT_FALSE (hasZone ("source:0"));

    fire ("setting:3");
    EXPECT_TRUE (controller.last().startsWith ("onSettingClicked 7 "));
    fire ("look:1");
    EXPECT_EQ (controller.last(), "onAppearance 1");

    // Rows far down the page are out of view.
    for (int i = 0; i < 20; ++i)
    {
        FaceSettingRow more;
        more.look = 1;
        more.title = "Row " + juce::String (i);
        rows.push_back (more);
    }
    face->setSettingRows (rows);
    EXPECT_FALSE (zone ("setting:4").offView);
    EXPECT_TRUE (zone ("setting:23").offView);
}

} // namespace quorlin::tolven::test

