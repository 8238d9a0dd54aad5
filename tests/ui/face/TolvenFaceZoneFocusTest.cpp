#include "app/platform/WindowHostKeys.h"
#include "tests/support/EffectPageSamples.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/FaceFocus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorlin::tolven::test
{
namespace
{
    namespace zk = ui::zoneKind;
    using juce::KeyPress;

    std::vector<FaceSettingRow> lookRows()
    {
        std::vector<FaceSettingRow> rows (3);
        rows[0].look = 4;
        rows[0].title = "Look";
        rows[1].look = 3;
        rows[1].title = "Accent";
        rows[2].look = 1;
        rows[2].title = "Start at login";
        rows[2].setting.id = 7;
        return rows;
    }

    struct FaceKeys : FaceFixture
    {
        bool press (int code, juce::ModifierKeys mods = {}) { return face->keyPressed (KeyPress (code, mods, 0)); }

        void focus (const juce::String& key)
        {
            ASSERT_TRUE (face->focusZoneNamed (key)) << key;
            controller.calls.clear();
        }

        int levelCalls() const
        {
            int n = 0;
            for (const auto& call : controller.calls)
                n += call.startsWith ("onLevel") ? 1 : 0;
            return n;
        }
    };
} // namespace

// (state, zone, key) -> (used, callback, focus)
TEST_F (FaceKeys, FaceKeysTableOfKeysOnTheMainPage)
{
    const auto shiftF10 = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    const struct
    {
        const char* zone;
        int code;
        juce::ModifierKeys mods;
        bool used;
        const char* call;
        const char* focusAfter;
    } cases[] = {
        {"", KeyPress::escapeKey, {}, false, "", ""},
        {"mute", KeyPress::returnKey, {}, true, "onMute 1", "mute"},
        {"level", KeyPress::spaceKey, {}, true, "", "level"},
        {"level", KeyPress::returnKey, {}, true, "", "level"},
        {"name:0", KeyPress::F10Key, shiftF10, true, "onRowContextMenu Gate", "name:0"},
        {"name:1", platform::WindowHostKeys::contextMenuKeyCode, {}, true, "onRowContextMenu Compressor", "name:1"},
        {"name:1", KeyPress::F10Key, {}, false, "", "name:1"},
        {"name:2", KeyPress::downKey, alt, true, "", "name:2"},
        {"name:0", KeyPress::downKey, alt, true, "onRowMoved Gate 1", "name:1"},
        {"name:0", KeyPress::downKey, {}, true, "", "name:1"},
        {"settings", KeyPress::downKey, {}, false, "", "settings"},
    };
    for (const auto& c : cases)
    {
        face.reset (new ui::TolvenFace());
        controller.wire (*face);
        face->showState (faceStateFile ("chain.json"));
        if (juce::String (c.zone).isNotEmpty())
            focus (c.zone);
        controller.calls.clear();
        EXPECT_EQ (press (c.code, c.mods), c.used) << c.zone << " " << c.code;
        const auto calls = controller.calls.joinIntoString ("; ");
        if (juce::String (c.call).isEmpty())
            EXPECT_TRUE (calls.isEmpty()) << c.zone << " " << calls;
        else
            EXPECT_TRUE (calls.startsWith (c.call)) << c.zone << " " << calls;
        EXPECT_EQ (face->currentZoneKey(), juce::String (c.focusAfter)) << c.zone << " " << c.code;
    }
}

TEST_F (FaceKeys, FaceKeysEscapeOnAPageGoesBackAndTabAlwaysIsUsed)
{
    face->setSettingRows (lookRows());
    face->setSettingsOpen (true);
    controller.calls.clear();
    EXPECT_TRUE (press (KeyPress::escapeKey));
    EXPECT_FALSE (controller.calls.isEmpty());

    face->setSettingsOpen (false);
    EXPECT_TRUE (press (KeyPress::tabKey));
    EXPECT_TRUE (face->currentZoneKey().isNotEmpty());
}

// The settings page opened by keys while the pointer rests where the mute button is: the made-up
// move a re-layout sends must not put the mute's help beside the ring on Back.
TEST_F (FaceKeys, TheTipFollowsTheKeysWhileThePointerRestsAndTheHoverOnceItMoves)
{
    face->showState (faceStateFile ("chain.json"));
    face->setSettingRows (lookRows());
    const auto rest = zone ("mute").bounds.getCentre();
    face->mouseMove (mouseEventAt (rest, rest));
    EXPECT_EQ (face->tipLineText(), zone ("mute").help);

    for (int i = 0; i < 40 && face->currentZoneKey() != "settings"; ++i)
        press (KeyPress::tabKey);
    ASSERT_EQ (face->currentZoneKey(), "settings");
    EXPECT_EQ (face->tipLineText(), zone ("settings").help);
    controller.calls.clear();
    EXPECT_TRUE (press (KeyPress::returnKey));
    EXPECT_EQ (controller.last(), "onSettings");
    face->setSettingsOpen (true);
    ASSERT_EQ (face->currentZoneKey(), "back");
    ASSERT_TRUE (hasZone ("mute"));

    face->mouseMove (mouseEventAt (rest, rest));
    EXPECT_EQ (face->tipLineText(), zone ("back").help) << "a move to where the pointer already was";
    face->mouseExit (mouseEventAt (rest, rest));
    EXPECT_EQ (face->tipLineText(), zone ("back").help);

    const auto moved = rest.translated (1.0f, 1.0f);
    face->mouseMove (mouseEventAt (moved, moved));
    EXPECT_EQ (face->tipLineText(), zone ("mute").help) << "the pointer moved: its zone's help";
    face->mouseExit (mouseEventAt (moved, moved));
    EXPECT_TRUE (face->tipLineText().isEmpty());
}

// Return on a notice's put-away cross answers it; the next state has no notice, and the cross's
// help must not stay on the tip line under a card that has gone.
TEST_F (FaceKeys, AButtonThatGoesTakesItsTipWithIt)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 21;
    state.notice.title = "2 plug-ins are left out";
    state.notice.text = "Switched off on this track.";
    state.notice.button = "Turn them on";
    state.notice.action = 21;
    state.notice.canPutAway = true;
    face->showState (state);
    ASSERT_TRUE (hasZone ("noticeclose"));
    const auto help = zone ("noticeclose").help;
    ASSERT_TRUE (help.isNotEmpty());

    for (int i = 0; i < 60 && face->currentZoneKey() != "noticeclose"; ++i)
        press (KeyPress::tabKey);
    ASSERT_EQ (face->currentZoneKey(), "noticeclose");
    EXPECT_EQ (face->tipLineText(), help);
    EXPECT_TRUE (press (KeyPress::returnKey));

    face->showState (faceStateFile ("chain.json"));
    ASSERT_FALSE (hasZone ("noticeclose"));
    EXPECT_NE (face->tipLineText(), help);
    // The keys' focus moved to the nearest zone left, and its ring shows there.
    EXPECT_TRUE (face->currentZoneKey().isNotEmpty()) << "the focus fell out of the window";
}

TEST_F (FaceKeys, FaceKeysAccentSwatchesStopAtTheirEnds)
{
    face->setSettingRows (lookRows());
    face->setSettingsOpen (true);
    std::vector<ui::FaceZone> swatches;
    for (const auto& z : face->zones())
        if (z.kind == zk::accent)
            swatches.push_back (z);
    ASSERT_GE (swatches.size(), 2u);
    std::sort (swatches.begin(), swatches.end(),
               [] (const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });

    focus (face->zoneKey (swatches.front()));
    EXPECT_FALSE (press (KeyPress::leftKey));
    EXPECT_TRUE (controller.calls.isEmpty());
    EXPECT_TRUE (press (KeyPress::rightKey));
    EXPECT_EQ (controller.last(), "onAccent " + juce::String (swatches[1].index));
    EXPECT_EQ (face->currentZoneKey(), face->zoneKey (swatches[1]));

    focus (face->zoneKey (swatches.back()));
    EXPECT_FALSE (press (KeyPress::rightKey));
}

// Stepping onto the own colour with the arrows chooses it and pops nothing up; Return on it then
// opens its picker, the keys' one way to it.
TEST_F (FaceKeys, FaceKeysTheOwnColourOpensItsPickerOnReturnNotOnTheStepOntoIt)
{
    face->setSettingRows (lookRows());
    face->setSettingsOpen (true);
    std::vector<ui::FaceZone> swatches;
    for (const auto& z : face->zones())
        if (z.kind == zk::accent)
            swatches.push_back (z);
    std::sort (swatches.begin(), swatches.end(),
               [] (const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });
    ASSERT_GE (swatches.size(), 2u);
    ASSERT_EQ (swatches.back().index, (int)ui::FaceAccent::custom);

    focus (face->zoneKey (swatches[swatches.size() - 2]));
    controller.calls.clear();
    EXPECT_TRUE (press (KeyPress::rightKey));
    EXPECT_EQ (controller.calls.joinIntoString ("; "), "onAccent 6");
    controller.calls.clear();
    EXPECT_TRUE (press (KeyPress::returnKey));
    EXPECT_TRUE (controller.calls.joinIntoString ("; ").startsWith ("onAccent 6; onPickColour 1 "))
        << controller.calls.joinIntoString ("; ");
}

TEST_F (FaceKeys, FaceKeysDownScrollsTheListAtMostThreeTimesLookingForTheNextRow)
{
    face->showState (faceStateFile ("many.json"));
    // The last row fully in view, then Down: the list scrolls by 40 at a time until the next row shows.
    juce::String last;
    for (const auto& z : face->zones())
        if (z.kind == zk::name && face->listViewportArea().contains (z.bounds))
            last = face->zoneKey (z);
    ASSERT_TRUE (last.isNotEmpty());
    focus (last);
    const auto before = face->currentZoneKey();
    EXPECT_TRUE (press (KeyPress::downKey));
    EXPECT_NE (face->currentZoneKey(), before);
    const auto now = face->zoneBounds (face->currentZoneKey());
    EXPECT_TRUE (face->listViewportArea().intersects (now)) << now.toString();
}

TEST_F (FaceKeys, FocusOrderTabWalksTheHeaderLeftToRightAndOnlyTheSelectedSegment)
{
    face->showState (faceStateFile ("chain.json"));
    juce::StringArray walked;
    for (int i = 0; i < 12; ++i)
    {
        press (KeyPress::tabKey);
        walked.add (face->currentZoneKey());
    }
    EXPECT_EQ (walked[0], "settings");
    EXPECT_EQ (walked[1], "shape");
    EXPECT_EQ (walked[2], "minify");
    EXPECT_EQ (walked[3], "close");
    int sources = 0;
    for (const auto* z : face->focusOrder())
        sources += z->kind == zk::source ? 1 : 0;
    EXPECT_EQ (sources, 1);
    EXPECT_TRUE (walked.contains ("source:0"));

    // Shift+Tab from the first zone wraps to the last.
    face->focusEdgeZone (false);
    press (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (face->isFocusAtEdge (true));
}

TEST_F (FaceKeys, FocusOrderTheWideOrderIsHeaderRingList)
{
    face->showState (faceStateFile ("chain.json"));
    face->setWide (true);
    const auto order = face->focusOrder();
    ASSERT_FALSE (order.empty());
    const auto columnX = face->metrics().columnX;
    int stage = 0; // 0 header, 1 ring panel (left), 2 list (right)
    for (const auto* z : order)
    {
        const int at = z->offView ? 2 : z->bounds.getCentreY() < 50 ? 0 : z->bounds.getCentreX() >= columnX ? 2 : 1;
        EXPECT_GE (at, stage) << face->zoneKey (*z);
        stage = juce::jmax (stage, at);
    }
    EXPECT_EQ (stage, 2);
}

TEST_F (FaceKeys, FocusOrderTabOnTheLastVisibleRowScrollsAndGoesOn)
{
    face->showState (faceStateFile ("many.json"));
    juce::String last;
    for (const auto* z : face->focusOrder())
        if (!z->offView && face->listViewportArea().contains (z->bounds.getCentre()))
            last = face->zoneKey (*z);
    ASSERT_TRUE (last.isNotEmpty());
    focus (last);
    const auto lastBounds = face->zoneBounds (last);
    press (KeyPress::tabKey);
    const auto now = face->zoneBounds (face->currentZoneKey());
    // The list moved, and the focus went to a row inside it, not to the level row below.
    EXPECT_TRUE (face->listViewportArea().contains (now.getCentre())) << face->currentZoneKey();
    EXPECT_NE (face->zoneBounds (last), lastBounds);
}

// A greyed setting, or one whose button is busy, is passed over; a switch row never is.
TEST_F (FaceKeys, TabPassesOverAGreyedOrBusySettingButNotASwitch)
{
    struct Row
    {
        int look;
        bool inert, busy;
        const char* pill;
        bool visited;
    };
    const Row table[] = {
        {0, false, false, "", true}, {0, true, false, "", false},    {0, false, true, "Copying", false},
        {1, true, false, "", true},  {1, false, true, "Busy", true}, {0, false, false, "Copy", true},
        {0, false, true, "", true}, // busy without a button's word: nothing waits on it
    };
    std::vector<FaceSettingRow> rows;
    for (const auto& r : table)
    {
        FaceSettingRow row;
        row.look = r.look;
        row.title = "Setting " + juce::String ((int)rows.size());
        row.text = r.look == 1 ? juce::String() : juce::String ("Value");
        row.inert = r.inert;
        row.busy = r.busy;
        row.more[2] = r.pill;
        row.setting.id = 100 + (int)rows.size();
        rows.push_back (row);
    }
    face->showState (faceStateFile ("chain.json"));
    face->setSettingRows (rows);
    face->setSettingsOpen (true);
    focus ("setting:0");
    juce::StringArray visited{"setting:0"};
    for (int i = 0; i < 20; ++i)
    {
        press (KeyPress::tabKey);
        const auto key = face->currentZoneKey();
        if (key == "setting:0")
            break;
        if (key.startsWith ("setting:"))
            visited.addIfNotAlreadyThere (key);
    }
    for (size_t i = 0; i < std::size (table); ++i)
    {
        const auto key = "setting:" + juce::String ((int)i);
        ASSERT_TRUE (hasZone (key)) << key;
        EXPECT_EQ (visited.contains (key), table[i].visited) << key << " in " << visited.joinIntoString (" ");
    }
}

// Tab from the settings page's last row first scrolls what is left of the page into view, by 40
// at a time, before the focus leaves the rows.
TEST_F (FaceKeys, TabFromTheSettingsPagesLastRowShowsThePagesEndFirst)
{
    std::vector<FaceSettingRow> rows;
    for (int i = 0; i < 30; ++i)
    {
        FaceSettingRow row;
        row.title = "Setting " + juce::String (i);
        row.text = "Value";
        row.setting.id = 100 + i;
        rows.push_back (row);
    }
    face->showState (faceStateFile ("chain.json"));
    face->setSettingRows (rows);
    face->setSettingsOpen (true);
    focus ("setting:29");
    const auto before = face->settingsScrollPosition();
    ASSERT_LT (before, face->settingsMaxScroll() - 0.5f) << "the last row's focus already showed the page's end";
    press (KeyPress::tabKey);
    EXPECT_NEAR (face->settingsScrollPosition(), face->settingsMaxScroll(), 0.01f);
    EXPECT_FALSE (face->currentZoneKey().startsWith ("setting:")) << face->currentZoneKey();
}

// A card's button that did its work by the keys takes the card away: the keys' focus steps back
// to the zone above where the card stood, never on to the level or the mute below it.
TEST_F (FaceKeys, AnAnsweredCardHandsTheFocusToTheZoneAboveIt)
{
    auto state = faceStateFile ("chain.json");
    state.noticeShown = true;
    state.notice.id = 76;
    state.notice.title = "Two plug-ins are left out";
    state.notice.text = "Amp and Cab sit in a rack with several chains, so they are left out here.";
    state.notice.action = 21;
    state.notice.button = "Turn them on";
    face->showState (state);
    bool onCard = false;
    for (int tab = 0; tab < 80 && !onCard; ++tab)
    {
        press (KeyPress::tabKey);
        onCard = face->currentZoneKey() == "notice";
    }
    ASSERT_TRUE (onCard) << "Tab never reached the card's button";
    const auto card = face->zoneBounds (face->currentZoneKey());

    state.noticeShown = false;
    state.notice = {};
    face->showState (state);
    const auto now = face->currentZoneKey();
    EXPECT_NE (now, "level");
    EXPECT_NE (now, "mute");
    EXPECT_LT (face->zoneBounds (now).getCentreY(), card.getY()) << now;
}

// Answered while another notice waits, the card stays and shows the next one: the keys' focus
// stays on it, on the settings page too, where the row above the card is Quit.
TEST_F (FaceKeys, AnAnsweredCardWithAnotherNoticeNextKeepsTheFocusOnTheCard)
{
    for (const bool settings : {false, true})
    {
        SCOPED_TRACE (settings ? "settings page" : "main page");
        auto state = faceStateFile ("chain.json");
        state.noticeShown = true;
        state.noticeCount = 2;
        state.notice.id = 74;
        state.notice.title = "New name";
        state.notice.text = "HALVERIN has a new name. Live keeps working as before.";
        state.notice.action = 6;
        state.notice.button = "Got it";
        face->showState (state);
        face->setSettingsOpen (settings);
        bool reached = false;
        for (int tab = 0; tab < 80 && !reached; ++tab)
        {
            press (KeyPress::tabKey);
            reached = face->currentZoneKey() == "notice";
        }
        ASSERT_TRUE (reached) << "Tab never reached the card's button";

        state.noticeCount = 1;
        state.notice.id = 70;
        state.notice.title = "New name in other DAWs";
        state.notice.text = "REAPER and Bitwig Studio show the new name too.";
        state.notice.button.clear();
        state.notice.minor = true;
        state.noticeOpen = false;
        face->showState (state);
        const auto now = face->currentZoneKey();
        EXPECT_TRUE (now.startsWith ("notice")) << now;
        face->setSettingsOpen (false);
    }
}

TEST_F (FaceKeys, FocusOrderSliderStepsClampAndReadOff)
{
    face->showState (faceStateFile ("chain.json"));
    const auto level = zone ("level");
    auto state = face->shownState();
    state.levelPosition = ui::positionOfLevelDb (11);
    face->showState (state);
    controller.calls.clear();
    EXPECT_TRUE (face->stepSliderZone (level, 1, false, false));
    EXPECT_EQ (controller.last(), "onLevel 12 1");
    EXPECT_TRUE (face->stepSliderZone (level, -1, false, true));
    EXPECT_EQ (controller.last(), "onLevel -24 1");
    EXPECT_FALSE (face->stepSliderZone (zone ("settings"), 1, false, false));

    EXPECT_EQ (ui::reverbValueText (0), "off");
    EXPECT_EQ (ui::reverbValueText (35), "35 %");
    EXPECT_EQ (ui::steppedPercent (3, -1, false, false), 0);
    EXPECT_EQ (ui::steppedPercent (98, 1, false, false), 100);
}

// The keys bring the focus from another face (the drop-down's from the window's): its ring shows
// at once, with no key pressed in this face before.
TEST_F (FaceKeys, FocusBroughtToAnEdgeZoneShowsItsRing)
{
    face->showState (faceStateFile ("chain.json"));
    ASSERT_FALSE (face->showsKeyboardFocus());
    face->focusEdgeZone (false);
    EXPECT_TRUE (face->showsKeyboardFocus());
    EXPECT_TRUE (face->focusRingPlan().has_value());
}

// The keys stay on a page's control while the pointer rests on a button of the face's header,
// whose words the tip line says: new content from the DAW changing that control's keys leaves the
// button's words there; with the tip still the page's, the new keys' words replace it.
TEST_F (FaceKeys, NewContentLeavesTheTipTheFacesPointerTookWhileTheKeysStayOnThePage)
{
    ui::FacePage page;
    page.title = "Tremolo";
    page.identity = "Tremolo1";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    auto& effect = face->effectPageChild();
    auto tremolo = factsOfKind (OwnEffectKind::tremolo);
    tremolo.standIn.tremolo.sync = 0.0f;
    effect.showEffect (tremolo); // as the controller hands it over
    ASSERT_TRUE (effect.isVisible());

    focus ("back");
    for (int i = 0; i < 40 && effect.focusedKey() != "handle:lfo"; ++i)
        ASSERT_TRUE (press (KeyPress::tabKey));
    ASSERT_EQ (effect.focusedKey(), "handle:lfo");
    ASSERT_TRUE (face->tipText().startsWith ("Left and Right change the rate")) << face->tipText();

    const auto back = zone ("back");
    ASSERT_TRUE (back.help.isNotEmpty());
    face->mouseMove (mouseEventAt (back.bounds.getCentre(), back.bounds.getCentre()));
    ASSERT_EQ (face->tipText(), back.help);

    tremolo.standIn.tremolo.sync = 1.0f;
    effect.showEffect (tremolo);
    EXPECT_EQ (effect.focusedKey(), "handle:lfo");
    EXPECT_EQ (face->tipText(), back.help) << "the page wrote over the tip of the button under the pointer";

    // The keys take the tip back; the DAW's next change tells the new words again.
    ASSERT_TRUE (press (KeyPress::tabKey));
    ASSERT_TRUE (press (KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (effect.focusedKey(), "handle:lfo");
    ASSERT_TRUE (face->tipText().startsWith ("Up and Down change the depth")) << face->tipText();
    tremolo.standIn.tremolo.sync = 0.0f;
    effect.showEffect (tremolo);
    EXPECT_TRUE (face->tipText().startsWith ("Left and Right change the rate")) << face->tipText();
}

// Tab from Back walks into the effect page, whose first stop is the explainer behind the mark in
// the header: the explainer opens and the ring goes round that mark, as it does once Escape hands
// the keys to the mark itself. The next Tab takes the ring away from the mark with the explainer.
TEST_F (FaceKeys, TheExplainerTheKeysOpenFromTheHeadersMarkHasItsRingOnTheMark)
{
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate1";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    auto& effect = face->effectPageChild();
    ASSERT_TRUE (effect.hasExplanation());
    ASSERT_TRUE (hasZone ("pageexplainer"));
    ASSERT_TRUE (effect.sentenceBounds().isEmpty()) << "the page shows a button of its own";
    const auto mark = ui::focusRingArea (zone ("pageexplainer"), {});

    focus ("back");
    ASSERT_TRUE (press (KeyPress::tabKey));
    ASSERT_EQ (effect.focusedKey(), "explainer");
    ASSERT_TRUE (effect.explanationOpen());
    const auto plan = face->focusRingPlan();
    ASSERT_TRUE (plan.has_value()) << "the explainer opened by the keys has no ring";
    EXPECT_EQ (plan->area, mark) << plan->area.toString();
    EXPECT_EQ (plan->style, ui::focusRingStyle (zk::pageExplainer));

    ASSERT_TRUE (press (KeyPress::tabKey));
    EXPECT_NE (effect.focusedKey(), "explainer");
    EXPECT_FALSE (effect.explanationOpen());
    const auto after = face->focusRingPlan();
    EXPECT_FALSE (after.has_value() && after->area == mark) << "the ring stayed on the mark";
}

// Escape closes the explainer the keys opened and leaves the keys where they stood, on the page's
// explainer of the header's mark: one ring, on the mark, and the next Tab walks on in the page
// with one ring again.
TEST_F (FaceKeys, EscapeOnTheExplainerTheKeysOpenedKeepsOneRing)
{
    ui::FacePage page;
    page.title = "Gate";
    page.identity = "Gate1";
    page.effect = ui::FacePage::Effect::ofChain;
    face->setPage (page);
    auto& effect = face->effectPageChild();
    effect.setShowsPlays (true);
    ASSERT_TRUE (hasZone ("pageexplainer"));
    const auto mark = ui::focusRingArea (zone ("pageexplainer"), {});

    focus ("back");
    ASSERT_TRUE (press (KeyPress::tabKey));
    ASSERT_EQ (effect.focusedKey(), "explainer");
    ASSERT_TRUE (press (KeyPress::escapeKey));
    EXPECT_FALSE (effect.explanationOpen());
    ASSERT_TRUE (face->focusRingPlan().has_value());
    EXPECT_EQ (face->focusRingPlan()->area, mark);

    ASSERT_TRUE (press (KeyPress::tabKey));
    EXPECT_EQ (effect.focusedKey(), "plays") << "the next Tab left the page";
    const auto after = face->focusRingPlan();
    EXPECT_FALSE (after.has_value() && after->area == mark) << "a second ring stayed on the mark";
}

TEST_F (FaceKeys, FocusRingGoesRoundTheCloseButtonInStyleOne)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_FALSE (face->focusRingPlan().has_value());
    face->focusEdgeZone (false);
    for (int i = 0; i < 4 && face->currentZoneKey() != "close"; ++i)
        press (KeyPress::tabKey);
    ASSERT_EQ (face->currentZoneKey(), "close");
    const auto plan = face->focusRingPlan();
    ASSERT_TRUE (plan.has_value());
    EXPECT_EQ (plan->style, 1);
    EXPECT_TRUE (plan->roundButton);
    EXPECT_TRUE (juce::Rectangle<float> (355, 10, 30, 30).contains (plan->area)) << plan->area.toString();

    // A row switch's ring lies outside its box; a source segment's inside it.
    focus ("switch:0");
    EXPECT_EQ (face->focusRingPlan()->style, 0);
    focus ("source:0");
    EXPECT_EQ (face->focusRingPlan()->style, 2);

    std::vector<const char*> layers;
    face->paintSpy = [&] (const char* name) { layers.push_back (name); };
    juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
    juce::Graphics g (image);
    face->paintOverChildren (g);
    ASSERT_FALSE (layers.empty());
    EXPECT_STREQ (layers.back(), "focus");
}

TEST_F (FaceKeys, AccessibleValueStepsAreClampedAndFinite)
{
    face->showState (faceStateFile ("chain.json"));
    auto state = face->shownState();
    state.levelPosition = ui::positionOfLevelDb (-2);
    face->showState (state);

    controller.calls.clear();
    face->setAccessibleZoneValue ("level", 3.5);
    EXPECT_EQ (levelCalls(), 6);
    EXPECT_EQ (controller.last(), "onLevel 4 1");
    // A half goes to the even neighbour.
    controller.calls.clear();
    face->setAccessibleZoneValue ("level", 2.5);
    EXPECT_EQ (controller.last(), "onLevel 2 1");

    for (const double far :
         {1e9, -1e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        controller.calls.clear();
        face->setAccessibleZoneValue ("level", far);
        EXPECT_LE (levelCalls(), 36) << far;
    }
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
namespace
{
    /** A face on a desktop window of its own, keys typed by xdotool through the X server. */
    struct FaceKeysOnScreen : FaceFixture
    {
        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
            if (juce::File ("/usr/bin/xdotool").existsAsFile() == false)
                GTEST_SKIP() << "needs xdotool";
            face->showState (faceStateFile ("chain.json"));
            face->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            face->setVisible (true);
            face->setOnScreen (true);
            runMessageLoopFor (200);
            window = juce::String ((juce::pointer_sized_uint)face->getWindowHandle());
            run ({"xdotool", "windowfocus", "--sync", window});
            face->grabKeyboardFocus();
            runMessageLoopUntil ([this] { return face->hasKeyboardFocus (false); }, 3000);
            face->addKeyListener (&arrived);
        }

        void TearDown() override
        {
            if (face != nullptr)
                face->removeKeyListener (&arrived);
            if (face != nullptr && face->isOnDesktop())
                face->removeFromDesktop();
        }

        /** Every key press that reaches the face, seen before the face takes it. */
        struct Arrived : juce::KeyListener
        {
            bool keyPressed (const juce::KeyPress& key, juce::Component*) override
            {
                keys.push_back (key);
                return false;
            }
            std::vector<juce::KeyPress> keys;
        };

        static void run (const juce::StringArray& args)
        {
            juce::ChildProcess process;
            ASSERT_TRUE (process.start (args));
            // The key reaches this process's window: keep its loop turning while xdotool types.
            runMessageLoopUntil ([&] { return !process.isRunning(); }, 10000);
        }

        /** Types one key (with its modifiers) and turns the loop until the face has taken it. The
            key press is read before the face's own handling, which runs on the same call, so the
            face's answer is in place once the count moves. The modifiers come in one burst with
            the key: a pointer event of another test's window between them on the shared display
            carries the server's own modifiers and would drop the held ones. */
        void type (const char* keys)
        {
            const auto before = arrived.keys.size();
            // Sent to the face's own window: another test's window may hold the display's focus.
            run ({"xdotool", "key", "--window", window, "--delay", "0", keys});
            ASSERT_TRUE (runMessageLoopUntil ([&] { return arrived.keys.size() > before; }, 10000))
                << keys << " never reached the face";
            lastKey = arrived.keys.back();
        }

        juce::String window;
        Arrived arrived;
        juce::KeyPress lastKey;
    };
} // namespace

TEST_F (FaceKeysOnScreen, FaceKeysTabsWalkTheHeaderOneZonePerTabAndReturnFires)
{
    ASSERT_TRUE (face->hasKeyboardFocus (true));
    juce::StringArray walked;
    for (int i = 0; i < 4; ++i)
    {
        type ("Tab");
        walked.add (face->currentZoneKey());
    }
    EXPECT_EQ (walked.joinIntoString (" "), "settings shape minify close");
    ASSERT_TRUE (face->focusRingPlan().has_value());
    EXPECT_TRUE (juce::Rectangle<float> (355, 10, 30, 30).contains (face->focusRingPlan()->area));

    type ("shift+Tab");
    EXPECT_TRUE (lastKey.getModifiers().isShiftDown()) << "the Tab came without its Shift";
    EXPECT_EQ (face->currentZoneKey(), "minify");

    ASSERT_TRUE (face->focusZoneNamed ("name:0"));
    controller.calls.clear();
    type ("shift+F10");
    EXPECT_TRUE (controller.last().startsWith ("onRowContextMenu Gate")) << controller.last();

    ASSERT_TRUE (face->focusZoneNamed ("mute"));
    controller.calls.clear();
    type ("Return");
    EXPECT_EQ (controller.last(), "onMute 1");
}

// Focus given by name, as the controller gives it coming back from the panel, goes as Tab's
// would: a row out of view scrolls into it.
TEST_F (FaceKeys, FocusByNameBringsAnOffViewRowIntoView)
{
    face->showState (faceStateFile ("many.json"));
    ASSERT_EQ (face->listScrollPosition(), 0.0f);
    juce::String far;
    for (const auto& z : face->offViewZones())
        if (z.kind == zk::name)
            far = face->zoneKey (z);
    ASSERT_TRUE (far.isNotEmpty()) << "the list is longer than its room";
    ASSERT_TRUE (face->focusZoneNamed (far));
    EXPECT_EQ (face->currentZoneKey(), far);
    EXPECT_GT (face->listScrollPosition(), 0.0f);
}

// An offered hear switch is a stop of Tab, named for the screen reader; one not offered is not.
TEST_F (FaceKeys, FocusOrderTabReachesAnOfferedHearSwitch)
{
    for (const bool offered : {true, false})
    {
        SCOPED_TRACE (offered ? "offered" : "not offered");
        auto state = faceStateFile ("chain.json");
        state.canCompare = offered;
        state.compareHint = "Hear Live's own monitoring.";
        face->showState (state);
        face->clearZoneFocus();
        juce::StringArray walked;
        for (const auto* z : face->focusOrder())
            walked.add (face->zoneKey (*z));
        EXPECT_EQ (walked.contains ("hear"), offered) << walked.joinIntoString (" ");
        EXPECT_EQ (face->focusZoneNamed ("hear"), offered);
        if (!offered)
            continue;
        // The switch comes first: it stands left of the header's buttons.
        face->clearZoneFocus();
        press (KeyPress::tabKey);
        EXPECT_EQ (face->currentZoneKey(), "hear");
        const ui::AccessibleZone* item = nullptr;
        for (const auto& z : face->accessibleZones())
            if (z->descriptor().key == "hear")
                item = z.get();
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->descriptor().title, "HALVERIN");
        EXPECT_EQ (item->descriptor().role, juce::AccessibilityRole::toggleButton);
    }
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
using FaceGeometry = FaceFixture;

TEST_F (FaceGeometry, ThePanelReportsItsZonesInWindowCoordinatesWithoutEdges)
{
    face->showState (faceStateFile ("chain.json"));
    face->setPanelMode (true);
    const auto name = zone ("name:0");
    bool found = false;
    for (const auto& entry : face->zoneBounds())
    {
        EXPECT_TRUE (entry.key.isNotEmpty());
        if (entry.key == "name:0")
        {
            found = true;
            EXPECT_EQ (entry.bounds.getY(), name.bounds.getY() - face->panelHeaderHeight());
        }
    }
    EXPECT_TRUE (found);
    EXPECT_EQ (face->panelHeaderHeight(), 276.0f);

    // The drop-down's edges are snapped in the same coordinates: the source switch's frame is
    // where its segments are, and nothing stands in for it a header's height lower.
    ASSERT_TRUE (hasZone ("source:0"));
    const auto segment = zone ("source:0").bounds.translated (0.0f, -face->panelHeaderHeight());
    EXPECT_EQ (face->snapDropdownY (segment.getY(), true), segment.getY() - 1.0f);
    const auto belowRows = (float)face->getHeight() - 20.0f;
    for (const auto& entry : face->zoneBounds())
        ASSERT_FALSE (entry.bounds.getY() < belowRows && entry.bounds.getBottom() > belowRows) << entry.key;
    EXPECT_FALSE (face->yInsideZone (belowRows));
}

TEST_F (FaceGeometry, APressDragsTheWindowOnlyWhereNoZoneTakesIt)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_FALSE (face->isDragArea (zone ("close").bounds.getCentre().roundToInt()));
    EXPECT_FALSE (face->isDragArea (zone ("mute").bounds.getCentre().roundToInt()));
    EXPECT_TRUE (face->isDragArea ({150, 45}));
    // An offered hear switch takes its own press: a wobbly click toggles, it doesn't move the window.
    auto comparing = faceStateFile ("chain.json");
    comparing.canCompare = true;
    comparing.compareHint = "Hear Live's own monitoring.";
    face->showState (comparing);
    ASSERT_TRUE (hasZone ("hear"));
    EXPECT_FALSE (face->isDragArea (zone ("hear").bounds.getCentre().roundToInt()));
    face->showState (faceStateFile ("chain.json"));

    // Over a list page the list answers: its rows are no drag area, the room under them is.
    ui::FacePage page;
    page.title = "Plug-ins";
    page.identity = "list";
    std::vector<ListRow> rows (1);
    rows[0].title = "Pro-Q 3";
    rows[0].canOpen = true;
    page.rows = rows;
    face->setPage (page);
    const auto& list = face->chainListChild();
    ASSERT_TRUE (list.isVisible());
    ASSERT_FALSE (list.laidRows().empty());
    const auto rowCentre = list.getPosition().toFloat() +
                           juce::Point<float> (100.0f, list.laidRows()[0].y + list.laidRows()[0].height / 2.0f);
    EXPECT_FALSE (face->isDragArea (rowCentre.roundToInt()));
    EXPECT_TRUE (face->isDragArea ((list.getPosition() + juce::Point<int> (100, list.getHeight() - 10))));
    face->setPage (std::nullopt);

    // A y in the middle of a row goes to the row's top.
    const auto row = zone ("name:1").bounds;
    const auto snapped = face->snapDropdownY (row.getCentreY(), true);
    EXPECT_LE (snapped, row.getY());
    EXPECT_FALSE (face->yInsideZone (snapped));
    EXPECT_TRUE (face->yInsideZone (row.getCentreY()));

    // A y on the source switch's segments' top goes to its frame's line above them, so a pop-up
    // opened upward covers that line with its own edge instead of standing under it.
    const auto segment = zone ("source:0").bounds;
    EXPECT_EQ (face->snapDropdownY (segment.getY(), true), segment.getY() - 1.0f);
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
TEST_F (FaceKeysOnScreen, AccessibleTheLevelStandInTakesAValueInDecibels)
{
    auto state = face->shownState();
    state.levelPosition = ui::positionOfLevelDb (-2);
    face->showState (state);
    const auto standIn = [&] (const juce::String& key) -> ui::AccessibleZone*
    {
        for (const auto& zone : face->accessibleZones())
            if (zone->descriptor().key == key)
                return zone.get();
        return nullptr;
    };
    auto* level = standIn ("level");
    ASSERT_NE (level, nullptr);
    EXPECT_TRUE (level->descriptor().settable);
    EXPECT_EQ (level->descriptor().value, -2.0);
    auto* handler = level->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    ASSERT_NE (handler->getValueInterface(), nullptr);

    controller.calls.clear();
    handler->getValueInterface()->setValue (3.5);
    EXPECT_EQ (controller.calls.size(), 6) << controller.calls.joinIntoString ("; ");
    EXPECT_EQ (controller.last(), "onLevel 4 1");
    EXPECT_EQ (standIn ("level")->descriptor().value, 4.0);

    controller.calls.clear();
    handler->getValueInterface()->setValue (std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE (controller.calls.isEmpty());

    state = face->shownState();
    state.muted = true;
    face->showState (state);
    EXPECT_EQ (standIn ("level")->descriptor().valueText, "muted");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
TEST_F (FaceKeys, AccessibleEachModeKeepsItsFocusAndBackRestoresTheMainPages)
{
    face->showState (faceStateFile ("chain.json"));
    face->setSettingRows (lookRows());
    focus ("mute");
    EXPECT_EQ (face->currentZoneKey(), "mute");

    // Opening a page without a memory focuses its back button; back brings the main page's focus.
    face->onSettings = [this] { face->setSettingsOpen (!face->isSettingsOpen()); };
    face->setSettingsOpen (true);
    EXPECT_EQ (face->currentZoneKey(), "back");
    EXPECT_TRUE (press (KeyPress::escapeKey));
    EXPECT_FALSE (face->isSettingsOpen());
    EXPECT_EQ (face->currentZoneKey(), "mute");

    // Opening the settings again from elsewhere does not restore its old focus: a page starts at back.
    focus ("close");
    face->setSettingsOpen (true);
    EXPECT_EQ (face->currentZoneKey(), "back");
    face->setSettingsOpen (false);
    EXPECT_EQ (face->currentZoneKey(), "close");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Two pages of one title (two presets of one name, two copies of one plug-in) are two views: the
// next one starts on its back button, and Back gives the first its row again.
TEST_F (FaceKeys, TwoPagesOfOneTitleAreTwoViews)
{
    face->showState (faceStateFile ("chain.json"));
    const auto listPage = [] (const juce::String& identity) { return listPageOf ("Warm vocal", identity, 3); };
    face->setPage (listPage ("preset|a"));
    EXPECT_EQ (face->viewKey(), "page:preset|a");
    auto& chainList = face->chainListChild();
    chainList.focusFirst();
    ASSERT_TRUE (chainList.keyPressed (KeyPress (KeyPress::downKey)));
    const auto key = chainList.focusKey();
    ASSERT_FALSE (key.isEmpty());
    EXPECT_EQ (face->focusPlace().rowKey, key);

    face->setPage (listPage ("preset|b"));
    EXPECT_EQ (face->viewKey(), "page:preset|b");
    EXPECT_TRUE (chainList.focusKey().isEmpty());
    EXPECT_EQ (face->currentZoneKey(), "back") << "the focus is not lost on the way";

    controller.during = [&]
    {
        if (controller.last() == "onPageBack")
            face->setPage (listPage ("preset|a"));
    };
    fire ("back");
    controller.during = nullptr;
    EXPECT_EQ (chainList.focusKey(), key);
    EXPECT_EQ (face->currentZoneKey(), "") << "the row given back holds the focus alone";
}

// A plug-in on a preset's page didn't load; the keys stand on its Try again, and the retry loads
// it, so the page comes again without the button. The ring moves to the plug-in's name (not a
// small square at the list's corner) and Return opens what the name opens, it doesn't retry.
TEST_F (FaceKeys, AKeyFocusOnAButtonThatWentMovesToTheRowsName)
{
    face->setSize (400, 760);
    face->showState (faceStateFile ("chain.json"));
    const auto presetPage = [] (bool loaded)
    {
        ui::FacePage page;
        page.title = "Warm vocal";
        page.identity = "preset|warm";
        ListRow plugin;
        plugin.title = "Pro-Q 3";
        plugin.number = 0;
        plugin.removable = true;
        plugin.canOpen = loaded;
        plugin.canRetry = !loaded;
        plugin.text = loaded ? "" : "Didn't load";
        page.rows = {plugin};
        return page;
    };
    face->setPage (presetPage (false));
    auto& chainList = face->chainListChild();
    chainList.focusFirst();
    ASSERT_TRUE (press (KeyPress::tabKey));
    ASSERT_EQ (chainList.focusKey(), "0:action") << "Tab from the name reaches Try again";

    face->setPage (presetPage (true));
    EXPECT_EQ (chainList.focusKey(), "0:name");

    juce::Image image (juce::Image::RGB, face->getWidth(), face->getHeight(), true);
    {
        juce::Graphics g (image);
        face->paintEntireComponent (g, false);
    }
    const auto ring = ui::chainListColours (face->faceColours()).focusRing;
    const auto ringPixels = [&] (juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y) == ring ? 1 : 0;
        return n;
    };
    const auto listAt = face->getLocalPoint (&chainList, juce::Point<int>());
    const auto name = chainList.laidRows()[0].text.toNearestInt().translated (listAt.x, listAt.y);
    EXPECT_EQ (ringPixels ({listAt.x, listAt.y, 8, 8}), 0) << "a ring at the list's corner, on no part";
    EXPECT_GT (ringPixels (name.expanded (6)), 20) << "no ring around the plug-in's name";

    controller.calls.clear();
    EXPECT_TRUE (press (KeyPress::returnKey));
    ASSERT_EQ (controller.calls.size(), 1) << controller.calls.joinIntoString ("; ");
    EXPECT_TRUE (controller.calls[0].startsWith ("onListRowClicked Pro-Q 3 0 "))
        << controller.calls.joinIntoString ("; ");
}

// Return on a take's button prints it again: the button turns "Use dry take" once the print is
// done, and the keys' focus stays on it, also across the print, while the row shows no button.
TEST_F (FaceKeys, ATakesButtonKeepsTheFocusWhileItsWordsChange)
{
    const auto withTake = [this] (const juce::String& button)
    {
        auto state = faceStateFile ("chain.json");
        FaceRow take;
        take.name = "Take 3";
        take.takeKey = "take-3";
        take.takeButton = button;
        take.look = button.isNotEmpty() ? 5 : 0;
        state.rows.push_back (take);
        return state;
    };
    face->showState (withTake ("Print again"));
    juce::String key;
    for (int tab = 0; tab < 80 && key.isEmpty(); ++tab)
    {
        press (KeyPress::tabKey);
        if (zone (face->currentZoneKey()).kind == zk::button)
            key = face->currentZoneKey();
    }
    ASSERT_TRUE (key.isNotEmpty()) << "Tab never reached the take's button";
    const auto place = face->zoneBounds (key);

    for (const auto* between : {"Use dry take", ""})
    {
        SCOPED_TRACE (between);
        face->showState (withTake ("Print again"));
        ASSERT_TRUE (face->focusZoneNamed (key));
        face->showState (withTake (between));
        face->showState (withTake ("Use dry take"));
        EXPECT_EQ (face->zoneBounds (face->currentZoneKey()), place) << face->currentZoneKey();
    }
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// The pointer opened a page, so the main page had no focus to give back. Escape's layout moves
// the focus off the back button that went, onto a header zone; the view's own empty focus then
// wins, and that zone's help must not stay on the tip line with no ring round its zone.
TEST_F (FaceKeys, EscapeBackToAMainPageWithNoFocusLeavesNoHelpWithoutARing)
{
    struct Way
    {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Way> ways{
        {"settings", [this] { face->setSettingsOpen (true); }, [this] { face->setSettingsOpen (false); }},
        {"list page", [this] { face->setPage (listPageOf ("Warm vocal", "preset|a", 3)); },
         [this] { face->setPage (std::nullopt); }},
    };
    auto state = faceStateFile ("chain.json");
    state.canCompare = true;
    state.compareHint = "Click to turn HALVERIN off and hear Live's own chain.";
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        face->showState (state);
        face->setSettingRows (lookRows());
        face->clearZoneFocus();
        const auto open = zone ("settings").bounds.getCentre();
        face->mouseDown (mouseEventAt (open, open));
        face->mouseUp (mouseEventAt (open, open));
        way.open();
        ASSERT_EQ (face->currentZoneKey(), "back");
        const auto backHelp = zone ("back").help;
        controller.during = [&]
        {
            if (controller.last() == "onSettings" || controller.last() == "onPageBack")
                way.close();
        };
        const auto away = juce::Point<float> (200.0f, 600.0f);
        face->mouseExit (mouseEventAt (away, away));
        EXPECT_TRUE (press (KeyPress::escapeKey));
        controller.during = nullptr;
        ASSERT_EQ (face->viewKey(), "main");

        const auto tip = face->tipLineText();
        if (face->currentZoneKey().isEmpty())
        {
            EXPECT_NE (tip, state.compareHint);
            EXPECT_NE (tip, backHelp);
        }
        else
        {
            EXPECT_TRUE (face->showsKeyboardFocus()) << "help of a focus with no ring: " << tip;
            EXPECT_EQ (tip, zone (face->currentZoneKey()).help);
        }
    }
}
} // namespace quorlin::tolven::test
