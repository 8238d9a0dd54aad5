#include "effects/OwnEffectWords.h"
#include "follow/ParameterFollower.h"
#include "model/records/LiveParams.h"
#include "model/StandInTable.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LiveSetElements.h"
#include "tests/ui/controller/RowActionsRig.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "ui/sharedwords/EffectPageFacts.h"

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::RowActions;
using quorlin::tolven::test::RowMenus;
using quorlin::tolven::test::TwoOwnEffects;

TEST_F (RowActions, ARowsSwitchTurnsTheCopyOffSoTheTrackIsHeardDryAndOnAgain)
{
    std::optional<FaceRow> row;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            row = rowNamed (gain.name);
            return row.has_value() && row->hasSwitch;
        },
        10000));
    ASSERT_TRUE (row->on);

    const auto wet = settledOutput();
    EXPECT_LT (std::abs (wet.first), 0.5f * test::testGainInputLevel) << "the copy turns the input down";

    // The switch as the face hands it over: the copy is off and the input is heard as it comes.
    face().onRowSwitch (*row);
    ASSERT_NE (vocalRow (0), nullptr);
    EXPECT_TRUE (vocalRow (0)->switchedOff);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return std::abs (settledOutput().first - test::testGainInputLevel) < 1.0e-4f; }, 30000))
        << settledOutput().first;

    // The face shows it off, and its switch puts the copy back.
    row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    EXPECT_FALSE (row->on);
    face().onRowSwitch (*row);
    EXPECT_FALSE (vocalRow (0)->switchedOff);
    EXPECT_TRUE (
        test::runMessageLoopUntil ([&] { return std::abs (settledOutput().first - wet.first) < 1.0e-4f; }, 30000))
        << settledOutput().first;
}

TEST_F (RowActions, TheReverbSwitchKeepsItsAmountToComeBackTo)
{
    FaceRow reverb;
    reverb.isReverb = true;
    reverb.hasSwitch = true;

    struct Step
    {
        int before; // the amount set before the switch; -1 leaves it
        int after;
    };
    // Off with nothing set gives 30; off keeps the amount; on restores it.
    const Step steps[] = {{0, 30}, {-1, 0}, {-1, 30}, {45, 0}, {-1, 45}};

    for (const auto& step : steps)
    {
        if (step.before >= 0)
            session->setReverbPercent (step.before, true);
        controller->refresh();
        face().onRowSwitch (reverb);
        EXPECT_EQ (session->settings().reverbPercent, step.after) << step.before;
    }
}

// The switch refreshes nothing: presses that come before the next refresh each act on the
// amount as it is, and the amount set elsewhere since the last refresh is the one kept.
TEST_F (RowActions, TheReverbSwitchPressedAgainBeforeARefreshTurnsItBackOff)
{
    FaceRow reverb;
    reverb.isReverb = true;
    reverb.hasSwitch = true;

    session->setReverbPercent (0, true);
    controller->refresh();
    face().onRowSwitch (reverb);
    ASSERT_EQ (session->settings().reverbPercent, 30);
    face().onRowSwitch (reverb);
    EXPECT_EQ (session->settings().reverbPercent, 0) << "the second press turned it on again";

    // Turned up to 55 on its slider, with no refresh since: off keeps 55, not the shown 0.
    session->setReverbPercent (55, true);
    face().onRowSwitch (reverb);
    EXPECT_EQ (session->settings().reverbPercent, 0);
    face().onRowSwitch (reverb);
    EXPECT_EQ (session->settings().reverbPercent, 55);
}

TEST_F (RowActions, TheReverbSwitchedOffOnItsRowKeepsTheRowToTurnItOnAgain)
{
    const auto reverbRow = [this]() -> std::optional<FaceRow>
    {
        controller->refresh();
        for (const auto& row : face().shownState().sendRows)
            if (row.isReverb)
                return row;
        return std::nullopt;
    };

    // Never set here, a reverb at 0 has no row: the Sends tab stays as it was.
    ASSERT_FALSE (reverbRow().has_value());
    session->setReverbPercent (40, true);
    auto row = reverbRow();
    ASSERT_TRUE (row.has_value());
    ASSERT_TRUE (row->on);

    // Its switch turns it off, and the row stays, off, with the switch to turn it on again.
    face().onRowSwitch (*row);
    ASSERT_EQ (session->settings().reverbPercent, 0);
    row = reverbRow();
    ASSERT_TRUE (row.has_value()) << "the reverb's row went with its switch";
    EXPECT_FALSE (row->on);
    EXPECT_TRUE (row->showsOff && row->hasSwitch);
    EXPECT_EQ (row->detail, "off");
    EXPECT_TRUE (face().shownState().noSendsText.isEmpty());

    face().onRowSwitch (*row);
    EXPECT_EQ (session->settings().reverbPercent, 40);
    row = reverbRow();
    ASSERT_TRUE (row.has_value());
    EXPECT_TRUE (row->on);

    // Its slider turned down to 0 keeps the row as well.
    face().onReverb (0, true);
    row = reverbRow();
    ASSERT_TRUE (row.has_value()) << "the reverb's row went with its slider at 0";
    EXPECT_EQ (row->detail, "off");
}

namespace
{
/** HALVERIN's compressor added after Vocal's plug-in, loaded and playing in its row. */
void addCompressorTo (TolvenSession& session, const std::function<const ChainRow*()>& row)
{
    juce::String message;
    ASSERT_TRUE (session.trackChains().addOwnEffect (test::armedTrack ("Vocal").track, "compressor", message))
        << message;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* added = row();
            return added != nullptr && added->slot != nullptr && added->slot == added->ownEffect;
        },
        30000));
}
} // namespace

TEST_F (RowActions, ADragOnAnAddedOwnEffectSetsItsValueOnThePageOfItsRow)
{
    ASSERT_NO_FATAL_FAILURE (addCompressorTo (*session, [this] { return vocalRow (1); }));

    const auto* added = vocalRow (1);
    const auto name = added->text;
    auto row = rowNamed (name);
    ASSERT_TRUE (row.has_value()) << name;
    // It plays in the copy: its switch leaves it out or puts it back.
    EXPECT_TRUE (row->hasSwitch) << name;
    EXPECT_TRUE (row->on) << name;

    // Its page is the next one after the plug-in's.
    auto first = deviceRow (0);
    ASSERT_TRUE (first.has_value());
    first->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*first);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    face().onPageStep (1);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    EXPECT_TRUE (face().shownPage()->showsEffect());

    auto& page = face().effectPageChild();
    ASSERT_TRUE (page.onValueChanged);
    // The page's words put "HALVERIN's " before the effect's own name, once.
    EXPECT_EQ (page.shownFacts().ownName, "Compressor");
    EXPECT_TRUE (page.explainerText().startsWith ("HALVERIN's Compressor ")) << page.explainerText();
    // An effect the user added follows no DAW knobs: each step shows.
    const int before = refreshes;
    page.onValueChanged ("ratio", 4.0, false);
    page.onValueChanged ("ratio", 6.0, false);
    EXPECT_EQ (refreshes, before + 2);
    page.onValueChanged ("ratio", 6.0, true);
    EXPECT_EQ (refreshes, before + 3);

    added = vocalRow (1);
    ASSERT_NE (added, nullptr);
    const auto* own = TolvenSession::ownProcessorOf (*added);
    ASSERT_NE (own, nullptr);
    EXPECT_DOUBLE_EQ (own->currentSettings().compressor.ratio, 6.0);
}

// An added own effect's page stands among the chain's pages as a row's page does: its place and
// the count, and the arrows step on from it and back.
TEST_F (RowActions, AnOwnEffectsPageHasItsPlaceAmongTheChainsPages)
{
    ASSERT_NO_FATAL_FAILURE (addCompressorTo (*session, [this] { return vocalRow (1); }));
    controller->refresh();
    auto first = deviceRow (0);
    ASSERT_TRUE (first.has_value());
    face().onRowName (*first);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    const auto firstPlace = face().shownPage()->pageIndex;
    const auto count = face().shownPage()->pageCount;
    ASSERT_GE (firstPlace, 0);

    face().onPageStep (1);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    EXPECT_EQ (face().shownPage()->pageIndex, firstPlace + 1);
    EXPECT_EQ (face().shownPage()->pageCount, count);

    face().onPageStep (-1);
    EXPECT_EQ (controller->pages().openPageNumber(), 6);
    EXPECT_EQ (face().shownPage()->title, first->name);
}

TEST_F (RowActions, ADragOnAnOwnSendRefreshesAtEveryStep)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;
    ASSERT_NE (session->ownSendProcessor (0), nullptr);

    FaceRow send;
    send.ownSendIndex = 0;
    send.look = 1;
    face().onRowName (send);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);

    auto& page = face().effectPageChild();
    const int before = refreshes;
    page.onValueChanged ("mix", 0.4, false);
    page.onValueChanged ("mix", 0.5, false);
    EXPECT_EQ (refreshes, before + 2);
    page.onValueChanged ("mix", 0.5, true);
    EXPECT_EQ (refreshes, before + 3);
    EXPECT_NEAR (session->ownSendProcessor (0)->currentSettings().reverb.mix, 0.5, 1.0e-9);

    // Back goes to the main face.
    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
}

TEST_F (RowMenus, APlainRowMenuOffersEveryCommandInOrderAndLeavingOutIsHeard)
{
    auto row = switchableRow();
    ASSERT_TRUE (row.has_value());

    face().onRowMenu (*row, {10, 10});
    ASSERT_EQ (menus, 1);
    // The pill's name heads the menu, greyed, over a separator.
    ASSERT_TRUE (row->pill.title.isNotEmpty());
    juce::StringArray expected{row->pill.title, "-"};
    for (const auto& [command, text] : row->pill.commands)
        expected.add (text);
    EXPECT_EQ (texts(), expected);
    ASSERT_EQ (shown.size(), (size_t)expected.size());
    EXPECT_EQ (shown[0].id, 0);
    EXPECT_FALSE (shown[0].enabled);
    for (size_t i = 2; i < shown.size(); ++i)
        EXPECT_EQ (shown[i].id, (int)i - 1);

    const int leaveOut = idOf ("Leave out while recording");
    ASSERT_GT (leaveOut, 0) << texts().joinIntoString (", ");
    choose (leaveOut);
    EXPECT_TRUE (vocalRow (0)->switchedOff);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return std::abs (settledOutput().first - test::testGainInputLevel) < 1.0e-4f; }, 30000));

    // Ids that name no command do nothing.
    choose (0);
    choose ((int)row->pill.commands.size() + 1);
    EXPECT_TRUE (vocalRow (0)->switchedOff);
}

TEST_F (RowMenus, TheContextMenuOffersWhatTheRowCanDoOrFallsBackToTheRowMenu)
{
    auto row = switchableRow();
    ASSERT_TRUE (row.has_value());

    struct Case
    {
        int look;
        bool showsInDaw;
        juce::StringArray items; // empty: the row menu, with the pill's commands
    };
    const Case cases[] = {
        {0, false, {}},
        {6, false, {"Remove"}},
        {0, true, {"Show in " + face().shownState().dawName}},
        {6, true, {"Show in " + face().shownState().dawName, "Remove"}},
    };

    for (const auto& c : cases)
    {
        auto asked = *row;
        asked.look = c.look;
        // A row that can't take one of the musician's plug-ins offers no Replace.
        asked.actionKind = 0;
        asked.pill.commands.erase (std::remove_if (asked.pill.commands.begin(), asked.pill.commands.end(),
                                                   [] (const auto& command) {
                                                       return command.first == PillCommand::showInDaw ||
                                                              command.first == PillCommand::useAnother;
                                                   }),
                                   asked.pill.commands.end());
        if (c.showsInDaw)
            asked.pill.commands.insert (asked.pill.commands.begin(), {PillCommand::showInDaw, "Show in Live"});

        shown.clear();
        face().onRowContextMenu (asked, {5, 5});
        if (c.items.isEmpty())
        {
            juce::StringArray commands{asked.pill.title, "-"};
            for (const auto& [command, text] : asked.pill.commands)
                commands.add (text);
            EXPECT_EQ (texts(), commands) << c.look;
        }
        else
        {
            EXPECT_EQ (texts(), c.items) << c.look << " " << (int)c.showsInDaw;
        }
    }

    // An own send's context menu is its row menu, with its commands.
    FaceRow send;
    send.ownSendIndex = 0;
    send.pill.commands = {{PillCommand::removeReplacement, "Remove this send"}};
    face().onRowContextMenu (send, {});
    EXPECT_EQ (texts(), juce::StringArray ("Remove this send"));
}

namespace
{
/** Where the face shows the chain's plug-in among its rows, or -1. */
int shownPlugInRow (const ui::TolvenFace& face)
{
    int index = -1;
    const auto& rows = face.shownState().rows;
    for (int i = 0; i < (int)rows.size(); ++i)
        if (!rows[(size_t)i].isHeading && rows[(size_t)i].pill.row == 0 && !rows[(size_t)i].isReverb)
            index = i;
    return index;
}

/** A mouse event on the face at a point, with these buttons, as JUCE hands it after a hit test. */
juce::MouseEvent faceEvent (ui::TolvenFace& face, juce::Point<float> at, juce::ModifierKeys buttons)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            at,
            buttons,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &face,
            &face,
            now,
            at,
            now,
            1,
            false};
}
} // namespace

// The plug-in's row as the words make it, with a switch and the switch's tip: it counts in the
// tab, its name takes the pointer, and a right click on the name opens its menu and fires nothing.
TEST_F (RowMenus, APlayingRowCountsInItsTabAndARightClickOnItsNameOpensItsMenu)
{
    auto row = switchableRow();
    ASSERT_TRUE (row.has_value());
    ASSERT_TRUE (row->note.isNotEmpty()) << "the words give the switch a tip";

    auto& shown = face();
    shown.setSize (shown.modeWidth(), shown.modeHeight());
    controller->refresh();
    test::runMessageLoopFor (100);

    ASSERT_FALSE (shown.tabLayoutList().empty());
    EXPECT_EQ (shown.tabLayoutList().front().count, "1");

    const int index = shownPlugInRow (shown);
    ASSERT_GE (index, 0);
    const auto name = shown.zoneBounds ("name:" + juce::String (index));
    ASSERT_FALSE (name.isEmpty()) << "no name zone on the row";

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    shown.mouseDown (faceEvent (shown, name.getCentre(), right));
    shown.mouseUp (faceEvent (shown, name.getCentre(), {}));
    EXPECT_EQ (menus, 1);
    EXPECT_FALSE (texts().isEmpty());
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "the right click opened the row's page too";
}

namespace
{
/** The same with window hosts of the test's own, so the window folds and the drop-down opens. */
struct DropdownRowMenus : RowMenus
{
    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        RowMenus::adjustSetup (setup);
        setup.makeWindowHost = [] (int w, int h, bool onTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
        {
            return std::unique_ptr<quorlin::platform::TolvenWindowHost> (std::make_unique<test::FakeWindowHost> (
                w, h, onTop, std::move (callbacks), juce::Rectangle<double> (0.0, 0.0, 1280.0, 1000.0)));
        };
        setup.screenArea = [] { return juce::Rectangle<double> (0.0, 0.0, 1280.0, 1000.0); };
        setup.displayScale = [] { return 1.0; };
    }
};
} // namespace

// The drop-down's host reports a context press on the plug-in's row (a right click, or a press
// with Ctrl): the row's menu opens, once. A plain press it reports is the face's own business.
TEST_F (DropdownRowMenus, AContextPressTheDropdownsHostReportsOpensTheRowsMenu)
{
    ASSERT_TRUE (switchableRow().has_value());
    controller->showWindow (true);
    controller->foldToStrip (true);
    controller->chainPanel().open();
    auto* host = static_cast<test::FakeWindowHost*> (controller->chainPanel().windowHost());
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE ((bool)host->callbacks.onMouse);

    auto& panel = controller->dropDownFace();
    controller->refresh();
    const int index = shownPlugInRow (panel);
    ASSERT_GE (index, 0);
    const auto name = panel.zoneBounds ("name:" + juce::String (index));
    ASSERT_FALSE (name.isEmpty()) << "no name zone on the drop-down's row";
    // The host reports window points: the face's own, less its hidden header, at the scale.
    const auto scale = (float)controller->mainWindow().scaleInForce();
    const auto at = name.getCentre().translated (0.0f, -panel.panelHeaderHeight()) * scale;

    using quorlin::platform::TolvenMouse;
    host->callbacks.onMouse (TolvenMouse::move, at.x, at.y, false);
    host->callbacks.onMouse (TolvenMouse::down, at.x, at.y, false);
    host->callbacks.onMouse (TolvenMouse::up, at.x, at.y, false);
    EXPECT_EQ (menus, 0) << "a plain press opened a menu";

    host->callbacks.onMouse (TolvenMouse::down, at.x, at.y, true);
    EXPECT_EQ (menus, 1);
    EXPECT_FALSE (texts().isEmpty());
    host->callbacks.onMouse (TolvenMouse::up, at.x, at.y, true);
    EXPECT_EQ (menus, 1) << "the release opened it again";
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
}

// The drop-down's face takes its keys by the main window's host: Tab from the strip's chain zone
// walks into it, Shift+Tab on its first zone comes back, Space switches the row its focus holds,
// Tab past its last zone moves on in the strip, and Escape closes it.
TEST_F (DropdownRowMenus, TheDropdownIsWalkedByKeys)
{
    const auto row = switchableRow();
    ASSERT_TRUE (row.has_value() && row->on);
    controller->showWindow (true);
    controller->foldToStrip (true);
    controller->refresh();
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());
    auto* host = static_cast<test::FakeWindowHost*> (controller->mainWindow().nativeHost());
    ASSERT_NE (host, nullptr);
    auto& main = controller->windowFace();
    auto& panel = controller->dropDownFace();
    using quorlin::platform::TolvenKey;
    const auto press = [&] (TolvenKey key, bool shift) { return host->callbacks.onKey (key, shift); };

    ASSERT_TRUE (main.focusZoneNamed ("chain"));
    ASSERT_TRUE (press (TolvenKey::tab, false));
    EXPECT_TRUE (panel.currentZoneKey().isNotEmpty()) << "the focus stayed in the strip";
    ASSERT_TRUE (press (TolvenKey::tab, true));
    EXPECT_TRUE (panel.currentZoneKey().isEmpty());
    EXPECT_EQ (main.currentZoneKey(), "chain");

    // In again, on to the row's switch: Space is the drop-down's, not the strip's.
    ASSERT_TRUE (press (TolvenKey::tab, false));
    juce::StringArray walked;
    while (panel.currentZoneKey().isNotEmpty() && !panel.currentZoneKey().startsWith ("switch:") && walked.size() < 60)
    {
        walked.add (panel.currentZoneKey());
        ASSERT_TRUE (press (TolvenKey::tab, false));
    }
    ASSERT_TRUE (panel.currentZoneKey().startsWith ("switch:")) << walked.joinIntoString (" ");
    EXPECT_TRUE (press (TolvenKey::space, false));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto now = deviceRow (0);
            return now.has_value() && !now->on;
        },
        5000));
    EXPECT_TRUE (controller->chainPanel().isOpen());
    EXPECT_EQ (main.currentZoneKey(), "chain");

    // Past its last zone the focus comes back and goes on after the chain zone.
    while (panel.currentZoneKey().isNotEmpty() && walked.size() < 120)
    {
        walked.add (panel.currentZoneKey());
        ASSERT_TRUE (press (TolvenKey::tab, false));
    }
    ASSERT_TRUE (panel.currentZoneKey().isEmpty()) << walked.joinIntoString (" ");
    EXPECT_NE (main.currentZoneKey(), "chain");
    EXPECT_TRUE (main.currentZoneKey().isNotEmpty());

    EXPECT_TRUE (press (TolvenKey::escape, false));
    EXPECT_FALSE (controller->chainPanel().isOpen());
    controller->chainPanel().toggle (false);
    EXPECT_TRUE (controller->chainPanel().isOpen()) << "Escape's close kept the next click from opening it";
}

TEST_F (RowActions, AClickOnARowsSwitchOnScreenIsHeardDry)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";

    std::optional<FaceRow> row;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            row = deviceRow (0);
            return row.has_value() && row->hasSwitch && row->on;
        },
        10000));

    auto& shown = face();
    shown.setSize (shown.modeWidth(), shown.modeHeight());
    shown.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    shown.setVisible (true);
    shown.setOnScreen (true);
    test::runMessageLoopFor (200);
    controller->refresh();
    test::runMessageLoopFor (100);

    // The switch of the plug-in's row, as the face lays it out.
    const int index = shownPlugInRow (shown);
    ASSERT_GE (index, 0);
    test::runMessageLoopUntil ([&] { return !shown.zoneBounds ("switch:" + juce::String (index)).isEmpty(); }, 5000);
    const auto area = shown.zoneBounds ("switch:" + juce::String (index));
    juce::StringArray keys;
    for (const auto& zone : shown.zoneBounds())
        keys.add (zone.key);
    ASSERT_FALSE (area.isEmpty()) << "switch:" << index << " among " << keys.joinIntoString (" ");

    const auto window = juce::String ((juce::pointer_sized_uint)shown.getWindowHandle());
    const auto at = shown.getScreenPosition() + area.getCentre().roundToInt();

    // The display is shared: the window is raised before each press, and pressed again only
    // when no press reached it (another test's window was on top). A press that reached it but
    // is slow to be handled on a loaded machine is waited for, as a second would switch it back.
    struct PressWatch : juce::MouseListener
    {
        int downs = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
    } presses;
    shown.addMouseListener (&presses, true);
    bool off = false;
    for (int attempt = 0; attempt < 3 && !off && presses.downs == 0; ++attempt)
    {
        ASSERT_TRUE (test::runTool ({"xdotool", "windowraise", window}));
        ASSERT_TRUE (
            test::runTool ({"xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1"}));
        off = test::runMessageLoopUntil ([&] { return presses.downs > 0 && vocalRow (0)->switchedOff; }, 5000);
    }
    if (!off && presses.downs > 0)
        off = test::runMessageLoopUntil ([&] { return vocalRow (0)->switchedOff; }, 20000);
    shown.removeMouseListener (&presses);
    EXPECT_EQ (presses.downs, 1);
    shown.removeFromDesktop();
    ASSERT_TRUE (off) << "the press didn't reach the switch at " << at.toString();

    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return std::abs (settledOutput().first - test::testGainInputLevel) < 1.0e-4f; }, 30000));
    const auto after = deviceRow (0);
    ASSERT_TRUE (after.has_value());
    EXPECT_FALSE (after->on);
}

TEST_F (RowMenus, AnInputEffectIsRefusedForWhyItCantBeAddedAndItsMenuMovesWithinTheList)
{
    const auto& s = controller->setup();
    juce::String reason;

    // The feature is off: that is the reason, not a full input.
    ASSERT_FALSE (s.addInputEffect (gain, reason));
    EXPECT_EQ (reason, juce::String (juce::CharPointer_UTF8 (
                           "Input effects are off. Turn them on under Settings \xe2\x80\xba Sound.")));

    session->setInputEffects (true);
    session->setTakeMode (1);
    ASSERT_TRUE (session->inputEffectsStatus().canEdit) << session->inputEffectsStatus().message;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (s.addInputEffect (gain, reason)) << i << " " << reason;
    EXPECT_FALSE (s.addInputEffect (gain, reason));
    EXPECT_EQ (reason, gain.name + " wasn't added, because this input already has as many input effects as "
                                   "HALVERIN holds. Remove one first.");

    // First, last and middle of eight.
    FaceRow effect;
    const auto enabling = [&] (int index)
    {
        effect.inputEffectIndex = index;
        face().onRowMenu (effect, {});
        EXPECT_EQ (texts(), juce::StringArray ({"Move up", "Move down", "Remove"}));
        return juce::String (shown[0].enabled ? "up" : "-") + (shown[1].enabled ? "down" : "-") +
               (shown[2].enabled ? "remove" : "-");
    };
    EXPECT_EQ (enabling (0), "-downremove");
    EXPECT_EQ (enabling (7), "up-remove");
    EXPECT_EQ (enabling (3), "updownremove");

    // Removing down to one: neither move is offered.
    for (int left = 8; left > 1; --left)
    {
        effect.inputEffectIndex = 0;
        face().onRowMenu (effect, {});
        choose (3);
    }
    EXPECT_EQ (session->inputEffectsStatus().rows.size(), 1u);
    EXPECT_EQ (enabling (0), "--remove");
}

// A row's menu stays open while tracks are armed and disarmed. Answered after another track took
// its row's place in the list, it acts on its own track's device, and on nothing once its track went.
TEST_F (RowMenus, ARowsMenuAnsweredAfterTracksWereArmedActsOnItsOwnTracksDevice)
{
    const auto vocal = switchableRow();
    ASSERT_TRUE (vocal.has_value());
    auto guitarCopy = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (guitarCopy, nullptr);
    rig.chains.load ("Guitar", {guitarCopy});
    auto* guitarEntry = session->trackChains().entryFor (test::armedTrack ("Guitar").track);
    ASSERT_NE (guitarEntry, nullptr);
    guitarEntry->loadedCount = (int)guitarEntry->rows.size();
    const auto guitarOff = [&]
    {
        const auto* entry = session->trackChains().findEntry (test::armedTrack ("Guitar").track);
        return entry != nullptr && !entry->rows.empty() && entry->rows[0].switchedOff;
    };

    face().onRowMenu (*vocal, {20, 20});
    const auto leaveOut = idOf ("Leave out while recording");
    ASSERT_GT (leaveOut, 0) << texts().joinIntoString (" | ");
    rig.arm (*session, {test::audioLane ("Guitar"), test::audioLane ("Vocal")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes.size(), 2u);
    ASSERT_EQ (controller->windowFacts().lanes[1].label, "Vocal");

    choose (leaveOut);
    EXPECT_TRUE (vocalRow (0)->switchedOff);
    EXPECT_FALSE (guitarOff()) << "Vocal's menu left Guitar's plug-in out";

    // Guitar's menu, answered once Guitar is no longer armed and Vocal stands in its place.
    session->toggleRow (test::armedTrack ("Vocal").track, 0, true);
    auto guitar = *vocal;
    guitar.pill.laneIndex = 0;
    face().onRowMenu (guitar, {20, 20});
    ASSERT_EQ (idOf ("Leave out while recording"), leaveOut);
    rig.arm (*session, {test::audioLane ("Vocal")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes[0].label, "Vocal");
    choose (leaveOut);
    EXPECT_FALSE (vocalRow (0)->switchedOff) << "Guitar's menu left Vocal's plug-in out";
}

TEST_F (RowMenus, AnInputEffectsMenuAnsweredAfterAnotherInputWasArmedLeavesThatInputsEffects)
{
    const auto& s = controller->setup();
    juce::String reason;
    session->setInputEffects (true);
    session->setTakeMode (1);
    ASSERT_TRUE (s.addInputEffect (gain, reason)) << reason;
    const auto first = session->inputEffectsStatus().inputName;

    // The menu of the armed input's one effect opens, and while it stands Live arms the track on
    // another input, which gets an effect of its own.
    FaceRow effect;
    effect.inputEffectIndex = 0;
    face().onRowMenu (effect, {});
    ASSERT_EQ (idOf ("Remove"), 3);
    auto moved = test::armedTrack ("Vocal");
    moved.inputChannel = 2;
    session->setArmedTracks ({moved});
    ASSERT_NE (session->inputEffectsStatus().inputName, first);
    ASSERT_TRUE (s.addInputEffect (gain, reason)) << reason;

    choose (3);
    EXPECT_EQ (session->inputEffectsStatus().rows.size(), 1u) << "the other input's effect was removed";

    // Back on the first input its effect is there still, and a menu opened now removes it.
    session->setArmedTracks ({test::armedTrack ("Vocal")});
    ASSERT_EQ (session->inputEffectsStatus().inputName, first);
    ASSERT_EQ (session->inputEffectsStatus().rows.size(), 1u);
    face().onRowMenu (effect, {});
    choose (3);
    EXPECT_TRUE (session->inputEffectsStatus().rows.empty());
}

TEST_F (RowMenus, TheSwapMenuOfAnOwnEffectsRowOffersPlugInsAndTheSearchReplacesTheRow)
{
    // The track's device plays the program's compressor in its place.
    auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->origin.kind, ChainOrigin::ownPlugins);
    LiveDeviceStandIn compressor;
    compressor.kind = OwnEffectKind::compressor;
    compressor.name = "Compressor";
    entry->rows[0].playOwnEffect (entry->chain, 0, "Live", compressor, false);
    ASSERT_TRUE (entry->canReplaceRow (0));
    ASSERT_NE (TolvenSession::ownProcessorOf (entry->rows[0]), nullptr);

    std::optional<FaceRow> row;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            row = deviceRow (0);
            return row.has_value();
        },
        10000));

    // Its page is open while the menu shows.
    row->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*row);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);

    if (std::none_of (row->pill.commands.begin(), row->pill.commands.end(),
                      [] (const auto& c) { return c.first == PillCommand::useAnother; }))
        row->pill.commands.push_back ({PillCommand::useAnother, "Use one of your plug-ins instead"});
    face().onRowMenu (*row, {20, 20});
    ASSERT_EQ (menus, 1);
    const auto all = texts();
    EXPECT_FALSE (all.contains ("Use one of your plug-ins instead")) << all.joinIntoString (" | ");
    EXPECT_EQ (idOf ("Back to HALVERIN's Compressor"), 0) << "nothing replaces it yet";

    // The search's entry for the installed plug-in replaces the own effect and closes its page.
    const auto installed = session->installedPlugins (false);
    int place = -1;
    for (int i = 0; i < (int)installed.size(); ++i)
        if (installed[(size_t)i].name == gain.name)
            place = i;
    ASSERT_GE (place, 0);
    choose (200000 + place);
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return entry->rows[0].slot != nullptr && entry->rows[0].slot != entry->rows[0].ownEffect; }, 30000));
    EXPECT_EQ (entry->rows[0].standInName, gain.name);

    // Now the way back is offered in place of the reset.
    row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    face().onRowMenu (*row, {20, 20});
    const int back = idOf ("Back to HALVERIN's Compressor");
    EXPECT_EQ (back, 900) << texts().joinIntoString (" | ");
    EXPECT_FALSE (texts().contains ("Remove the stand-in")) << "the way back stands in its place";
    choose (back);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return entry->rows[0].slot == entry->rows[0].ownEffect; }, 30000));
}

namespace
{
/** The menus caught as before, and the text prompts too: the test answers them. */
struct OwnEffectSettings : RowMenus
{
    juce::String promptTitle, promptText;
    std::function<void (bool, const juce::String&)> answer;
    int prompts = 0;
    std::optional<ui::TolvenController::PromptAnchor> promptAnchor;

    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        RowMenus::adjustSetup (setup);
        setup.askForText = [this] (const juce::String& title, const juce::String& text, const juce::String&,
                                   std::function<void (bool, const juce::String&)> callback)
        {
            ++prompts;
            promptAnchor = controller->popUps().currentAnchor();
            promptTitle = title;
            promptText = text;
            answer = std::move (callback);
        };
    }

    /** The reverb send's page, open; its first setting that can be typed and has choices. */
    std::optional<OwnSetting> openSendPage()
    {
        juce::String message;
        EXPECT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;
        FaceRow send;
        send.ownSendIndex = 0;
        face().onRowName (send);
        EXPECT_EQ (controller->pages().openPageNumber(), 5);
        for (const auto& setting : ownSettingsOf (session->ownSendProcessor (0)->currentSettings()))
            if (setting.numeric && !setting.choices.empty())
                return setting;
        return std::nullopt;
    }

    OwnSetting now (const juce::String& id)
    {
        for (const auto& setting : ownSettingsOf (session->ownSendProcessor (0)->currentSettings()))
            if (setting.id == id)
                return setting;
        return {};
    }
};
} // namespace

TEST_F (OwnEffectSettings, TheMenuTicksTheShownChoiceAndATypedValueIsAskedAgainUntilItReads)
{
    const auto setting = openSendPage();
    ASSERT_TRUE (setting.has_value());

    face().effectPageChild().onActionMenu (setting->id, {10, 10});
    ASSERT_EQ (menus, 1);
    for (size_t i = 0; i < setting->choices.size(); ++i)
    {
        EXPECT_EQ (shown[i].id, (int)i + 1);
        EXPECT_EQ (shown[i].checked, setting->choices[i].text == setting->text) << shown[i].text;
    }
    EXPECT_EQ (juce::String (juce::CharPointer_UTF8 (shown.back().text.c_str())),
               juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")));

    // Letters: asked again with them, the value kept.
    choose (100000);
    ASSERT_EQ (prompts, 1);
    EXPECT_EQ (promptTitle, setting->name);
    EXPECT_EQ (promptText, "As Live writes it, for example " + setting->text + ".");
    answer (true, "loud");
    ASSERT_EQ (prompts, 2);
    EXPECT_TRUE (promptText.startsWith ("HALVERIN can't read \"loud\" as " + setting->name)) << promptText;
    EXPECT_EQ (now (setting->id).text, setting->text);

    // A value that reads is set and kept.
    const auto other = setting->choices.back();
    answer (true, other.text);
    EXPECT_EQ (prompts, 2);
    EXPECT_NEAR (now (setting->id).value, other.value, 1.0e-6);

    // An answer that comes after another page opened is dropped.
    face().effectPageChild().onActionMenu (setting->id, {10, 10});
    choose (100000);
    ASSERT_EQ (prompts, 3);
    face().onPageBack();
    answer (true, setting->choices.front().text);
    EXPECT_NEAR (now (setting->id).value, other.value, 1.0e-6);
}

TEST_F (OwnEffectSettings, TypedDigitsWithTwoDecimalPointsAreAskedAgainAndTheValueStays)
{
    const auto setting = openSendPage();
    ASSERT_TRUE (setting.has_value());

    face().effectPageChild().onActionMenu (setting->id, {10, 10});
    choose (100000);
    ASSERT_EQ (prompts, 1);
    answer (true, "1.2.3");
    ASSERT_EQ (prompts, 2);
    EXPECT_TRUE (promptText.startsWith ("HALVERIN can't read \"1.2.3\" as " + setting->name)) << promptText;
    EXPECT_EQ (now (setting->id).text, setting->text);
}

TEST_F (OwnEffectSettings, ASettingsMenuAndItsPromptStandAtTheSettingOnThePage)
{
    const auto setting = openSendPage();
    ASSERT_TRUE (setting.has_value());
    auto& page = face().effectPageChild();
    const auto place = page.getBounds().getPosition().toFloat();
    const auto control = page.actionBounds (setting->id).translated (place.x, place.y);
    ASSERT_FALSE (control.isEmpty());

    page.onActionMenu (setting->id, {10, 10});
    ASSERT_EQ (menus, 1);
    EXPECT_FALSE (controller->popUps().currentAnchor().has_value()) << "the anchor is the call's alone";

    // "Type a value…" asks at the same place.
    choose (100000);
    ASSERT_EQ (prompts, 1);
    ASSERT_TRUE (promptAnchor.has_value());
    EXPECT_EQ (promptAnchor->area, control);
    EXPECT_FALSE (promptAnchor->inSecondFace);
}

TEST_F (OwnEffectSettings, TheHeadphoneFieldsOfferTheirStepsWithTheCurrentOneTicked)
{
    ListRow field;
    field.kind = 5;

    // The tuner's pitch: 21 values, 440 ticked; a choice sets it.
    field.action = 14;
    face().onListRowClicked (field, ui::TolvenFace::ListRowPart (0), {});
    ASSERT_EQ (shown.size(), 21u);
    EXPECT_EQ (texts()[0], "A = 430 Hz");
    EXPECT_EQ (texts()[20], "A = 450 Hz");
    for (const auto& item : shown)
        EXPECT_EQ (item.checked, item.id == 1440) << item.text;
    choose (1442);
    EXPECT_EQ (session->settings().tunerReferenceHz, 442);

    // The reverb: off to 100 %, the amount ticked; the effect page's reverb action opens the same.
    session->setReverbPercent (20, true);
    face().effectPageChild().onActionMenu ("reverb", {});
    ASSERT_EQ (shown.size(), 11u);
    EXPECT_EQ (texts()[0], "Off");
    EXPECT_TRUE (shown[2].checked);
    choose (1050);
    EXPECT_EQ (session->settings().reverbPercent, 50);

    // The tuner's switch opens no menu.
    const int before = menus;
    field.action = 13;
    face().onListRowClicked (field, ui::TolvenFace::ListRowPart (0), {});
    EXPECT_EQ (menus, before);
    EXPECT_TRUE (session->settings().tuner);
}

TEST_F (OwnEffectSettings, TheHeadphonesRowOpensItsPageWhichListsItsFieldsAndBackGoesToTheSettings)
{
    SettingRow headphones;
    headphones.id = 11;
    headphones.title = "Headphones";
    face().onSettingClicked (headphones, {});
    ASSERT_EQ (controller->pages().openPageNumber(), 4);
    ASSERT_TRUE (face().isPageOpen());
    const auto& rows = face().shownPage()->rows;
    const auto pitch = std::find_if (rows.begin(), rows.end(), [] (const ListRow& r) { return r.action == 14; });
    ASSERT_NE (pitch, rows.end());

    face().onListRowClicked (*pitch, ui::TolvenFace::ListRowPart (0), {});
    EXPECT_EQ (shown.size(), 21u);

    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (face().isSettingsOpen());
}

// A wheel turn's value stays on the row it was turned on when the page steps to the next effect
// or closes before the turn's end is due.
TEST_F (TwoOwnEffects, AWheelTurnEndsOnItsOwnRowWhenThePageStepsOnOrClosesAtOnce)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());

    auto& page = face().effectPageChild();
    const auto id = wheelOnHandle (0.3f);
    ASSERT_TRUE (id.isNotEmpty()) << "the Compressor's graph has a handle";
    const auto turned = valueOn (1, id);
    const auto untouched = valueOn (2, id);
    ASSERT_NE (turned, untouched) << "the wheel moved " << id;

    // The turn ends as the page steps: reported while the page still shows the first row.
    std::vector<int> endedOnPage;
    const auto relay = page.onValueChanged;
    page.onValueChanged = [&] (const juce::String& setting, double value, bool ended)
    {
        if (ended)
            endedOnPage.push_back (controller->pages().openPageNumber());
        relay (setting, value, ended);
    };
    face().onPageStep (1);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    EXPECT_EQ (endedOnPage, std::vector<int> ({5}));
    EXPECT_DOUBLE_EQ (valueOn (1, id), turned);
    EXPECT_DOUBLE_EQ (valueOn (2, id), untouched) << "the first row's turn was written into the second";

    // A turn on the second page, then Back at once: its end comes while the page is open.
    endedOnPage.clear();
    ASSERT_EQ (wheelOnHandle (-0.3f), id);
    const auto second = valueOn (2, id);
    EXPECT_NE (second, untouched);
    face().onPageBack();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_EQ (endedOnPage, std::vector<int> ({5})) << "the turn's end came after its page closed";
    EXPECT_DOUBLE_EQ (valueOn (2, id), second);
    EXPECT_DOUBLE_EQ (valueOn (1, id), turned);
}

namespace
{
/** The DAW's report of "Vocal": one compressor of its own, named by the user, played by
    HALVERIN's compressor. */
void reportOwnCompressor (TolvenSession& session, const juce::String& device)
{
    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice glue;
    glue.kind = kindDawDevice;
    glue.kindTag = "GlueCompressor";
    glue.name = "Glue Compressor";
    glue.userName = device;
    chain.devices = {glue};
    ChainRow row;
    row.playOwnEffect (chain, 0, "Live", standInForWord ("compressor"), false);
    row.deviceName = glue.name;
    std::vector<ChainRow> rows;
    rows.push_back (std::move (row));
    session.trackChains().putReadChain (test::armedTrack ("Vocal").track, std::move (chain), std::move (rows), true);
}
} // namespace

// A turn still running when the DAW puts another device at the page's row ends with the page
// and leaves that other device as the DAW set it.
TEST_F (TwoOwnEffects, ATurnEndsWithoutTouchingTheDeviceTheDawPutInItsRowsPlace)
{
    reportOwnCompressor (*session, "Lead Glue");
    ASSERT_TRUE (openOwnRowPage());
    ASSERT_EQ (face().shownPage()->title, vocalRow (0)->text);

    const auto id = wheelOnHandle (0.3f);
    ASSERT_TRUE (id.isNotEmpty()) << "the Compressor's graph has a handle";

    // The DAW's next report has another compressor there; the refresh closes the page.
    reportOwnCompressor (*session, "Back Glue");
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ownRowLoaded(); }, 30000));
    const auto asTheDawSetIt = valueOn (0, id);
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);

    EXPECT_DOUBLE_EQ (valueOn (0, id), asTheDawSetIt) << "the turn was written into the other device";
    EXPECT_FALSE (vocalRow (0)->valuesSetHere) << "the other device stopped following the DAW";
}

// The DAW renaming the device whose page is open closes the page. Read again from the saved Set,
// the renamed device plays on in its copy under the new name; a turn still running on it ends
// on that copy first, so the value it plays is kept.
TEST_F (TwoOwnEffects, ATurnStillRunningWhenTheDawRenamesItsDeviceIsKept)
{
    const auto glue = [] (const juce::String& userName)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "GlueCompressor";
        device.name = "Glue Compressor";
        device.userName = userName;
        device.stockParamsXml = test::completeLiveDeviceElement ("GlueCompressor", {{"Ratio", "2"}});
        return device;
    };
    const auto vocal = test::armedTrack ("Vocal").track;
    auto& chains = session->trackChains();
    // Live's chains come from its saved Set, here the one the test writes.
    LinkAbilities abilities;
    abilities.readsChains = true;
    session->setProjectContext (
        abilities,
        [chain = readChain] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.chain = *chain;
            return handOver;
        },
        "Live");
    const auto rereadAs = [&] (const juce::String& userName)
    {
        readChain->name = "Vocal";
        readChain->devices = {glue (userName)};
        return chains.markForReread (vocal) &&
               test::runMessageLoopUntil ([&] { return chains.currentJob() == nullptr && ownRowLoaded(); }, 30000);
    };
    ASSERT_TRUE (rereadAs ("Lead Glue"));
    ASSERT_TRUE (openOwnRowPage());
    const auto copy = vocalRow (0)->ownEffect;
    const auto project = chains.entryFor (vocal)->ref.projectFile;
    const auto& kept = chains.ownEffectSettingsTable();
    const auto before = valueOn (0, "threshold");
    ASSERT_EQ (wheelOnHandle (-0.3f), "threshold") << "the Compressor's graph has a threshold handle";
    const auto turned = valueOn (0, "threshold");
    ASSERT_NE (turned, before);

    ASSERT_TRUE (rereadAs ("Lead Glue 2"));
    ASSERT_EQ (vocalRow (0)->ownEffect, copy) << "the renamed device plays on in its copy";
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "the page of a renamed device closes";

    EXPECT_DOUBLE_EQ (valueOn (0, "threshold"), turned);
    EXPECT_EQ (standInKeys (kept, project).size(), 1) << "the turn played but wasn't kept";
    EXPECT_TRUE (vocalRow (0)->valuesSetHere) << "the DAW's knobs would take the turned value back";
}

// The page's sentence names the device as its row shows it, the name the user gave it in the DAW
// included, not the stock device's name alone.
TEST_F (TwoOwnEffects, TheEffectPagesSentenceNamesTheDeviceAsItsRowShowsIt)
{
    reportOwnCompressor (*session, "Lead Glue");
    ASSERT_TRUE (openOwnRowPage());
    const auto shown = vocalRow (0)->text;
    ASSERT_TRUE (shown.contains ("Lead Glue")) << shown;

    const auto& facts = face().effectPageChild().shownFacts();
    EXPECT_EQ (facts.deviceName, shown);
    EXPECT_TRUE (effectExplainer (facts).contains ("in place of Live's " + shown)) << effectExplainer (facts);
}

// A knob the user turns in the DAW shows on the open page of the own effect that plays that
// device as soon as the DAW tells it, not only at the next refresh.
TEST_F (TwoOwnEffects, TheOpenPageShowsTheDawsKnobAsItIsTold)
{
    reportOwnCompressor (*session, "Lead Glue");
    ASSERT_TRUE (openOwnRowPage());

    const auto shownThreshold = [this]
    {
        for (const auto& setting : face().effectPageChild().shownFacts().settings)
            if (setting.id == "threshold")
                return setting.value;
        ADD_FAILURE() << "the page shows no threshold";
        return 0.0;
    };
    const auto before = shownThreshold();
    const double told = before > -30.0 ? -40.0 : -20.0;

    LiveParamRow threshold;
    threshold.name = "Threshold";
    threshold.value = told;
    threshold.min = -60.0;
    threshold.max = 0.0;
    threshold.text = juce::String (told, 1) + " dB";
    // Live tells the ratio beside it: a device the program knows no settings of waits for them.
    LiveParamRow ratio;
    ratio.name = "Ratio";
    ratio.value = 1.0;
    ratio.min = 0.0;
    ratio.max = 2.0;
    ratio.text = "4";
    LiveParamDevice glue;
    glue.name = "Glue Compressor";
    glue.nth = 0;
    glue.vst3Class = "GlueCompressor";
    glue.rows = {threshold, ratio};
    LiveParamChange change;
    change.id = test::armedTrack ("Vocal").track.id;
    change.index = test::armedTrack ("Vocal").track.index;
    change.devices = {glue};
    const int refreshed = refreshes;
    session->parameterFollower().takeParamChanges ({change});

    ASSERT_DOUBLE_EQ (valueOn (0, "threshold"), told) << "the own effect plays what the DAW told";
    EXPECT_DOUBLE_EQ (shownThreshold(), told) << "the page waited for a refresh";
    EXPECT_EQ (refreshes, refreshed) << "only the page was built again";
}

// A turn still running when the program stops is kept as a finished one: the row plays the
// turned value, not the DAW's, when it starts again.
TEST_F (TwoOwnEffects, ATurnStillRunningWhenTheProgramStopsIsKept)
{
    reportOwnCompressor (*session, "Lead Glue");
    ASSERT_TRUE (openOwnRowPage());

    const auto project = session->trackChains().entryFor (test::armedTrack ("Vocal").track)->ref.projectFile;
    const auto& kept = session->trackChains().ownEffectSettingsTable();
    ASSERT_TRUE (standInKeys (kept, project).isEmpty());
    const auto id = wheelOnHandle (0.3f);
    ASSERT_TRUE (id.isNotEmpty()) << "the Compressor's graph has a handle";
    EXPECT_TRUE (standInKeys (kept, project).isEmpty()) << "kept before the turn ended";

    // The program stops before the turn's end is due.
    controller.reset();
    EXPECT_EQ (standInKeys (kept, project).size(), 1) << "the turn played but wasn't kept";
}

// The page's explainer button sits in the face's header, and its tip is counted once a run.
TEST_F (TwoOwnEffects, TheEffectPagesExplainerOpensFromTheHeaderAndItsTipCountsOnceARun)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    controller->refresh();

    auto& page = face().effectPageChild();
    EXPECT_FALSE (page.shownFacts().explainTip) << "a fresh home's first run meets the tip open";
    EXPECT_TRUE (page.hasExplanation());
    const auto button = face().zoneBounds ("pageexplainer");
    ASSERT_FALSE (button.isEmpty()) << "no explainer button in the page's header";
    EXPECT_LT (button.getBottom(), (float)page.getY()) << "the button stands in the header, above the page";
    EXPECT_FALSE (page.explanationOpen());
    const auto* zone = face().zoneAt (button.getCentre());
    ASSERT_NE (zone, nullptr);
    face().fireZone (*zone, button.getCentre().roundToInt());
    EXPECT_TRUE (page.explanationOpen());
    EXPECT_FALSE (page.explainerBounds().isEmpty());
    EXPECT_TRUE (face().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (page.explanationOpen());
    EXPECT_EQ (controller->pages().openPageNumber(), 5) << "Escape closed the explainer, not the page";

    // Visited again in the same run, the page's tip is counted once.
    face().onPageBack();
    ASSERT_EQ (controller->pages().openPageNumber(), 0);
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    face().onPageStep (1);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    const auto saved = juce::JSON::parse (rig.folder.getChildFile ("tolven-window.json"));
    EXPECT_EQ ((int)saved["explainersSeen"]["effect-page"], 1) << juce::JSON::toString (saved);
}

// The DAW page's visits, rebuilt by refreshes and left for another DAW's, ask no tip: none is
// counted, and the effect page met after them still meets its tip open, counted once a run.
TEST_F (TwoOwnEffects, TheDawPagesVisitsCountNoTipAndLeaveTheEffectPagesTipItsOwn)
{
    const auto file = rig.folder.getChildFile ("tolven-window.json");
    const auto seen = [&] (const char* tip) { return (int)juce::JSON::parse (file)["explainersSeen"][tip]; };
    const auto visitDawPages = [&]
    {
        for (const char* daw : {"bitwig", "reaper"})
        {
            controller->pages().openDawPage (daw);
            ASSERT_EQ (controller->pages().openPageNumber(), 3);
            controller->refresh();
            controller->refresh();
        }
        controller->pages().closePage();
    };

    visitDawPages();
    EXPECT_EQ (seen ("daw-page"), 0) << file.loadFileAsString();
    EXPECT_EQ (seen ("effect-page"), 0) << file.loadFileAsString();

    ASSERT_TRUE (openOwnPageAfterPlugIn());
    EXPECT_FALSE (face().effectPageChild().shownFacts().explainTip) << "the run's first visit meets the tip open";
    EXPECT_EQ (seen ("effect-page"), 1);

    visitDawPages();
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    controller->refresh();
    EXPECT_FALSE (face().effectPageChild().shownFacts().explainTip) << "the run keeps its answer";
    EXPECT_EQ (seen ("effect-page"), 1) << "counted once a run";
    EXPECT_EQ (seen ("daw-page"), 0);
}

// With explanations off the effect page's tip is never counted.
TEST_F (TwoOwnEffects, WithExplanationsOffTheEffectPagesTipIsNotCounted)
{
    controller.reset();
    const auto file = rig.folder.getChildFile ("tolven-window.json");
    ASSERT_TRUE (file.replaceWithText (R"({"explanationsOff": true})"));
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = file;
    controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    controller->refresh();
    EXPECT_TRUE (face().effectPageChild().shownFacts().explainTip) << "its tip stays closed";
    EXPECT_FALSE (juce::JSON::parse (file)["explainersSeen"].isObject()) << file.loadFileAsString();
}

namespace
{
/** HALVERIN's EQ added after the plug-in: row 1 of "Vocal", its bands all off; menus caught. */
struct OwnEq : RowMenus
{
    void SetUp() override
    {
        RowMenus::SetUp();
        juce::String message;
        ASSERT_TRUE (session->trackChains().addOwnEffect (test::armedTrack ("Vocal").track, "eq", message)) << message;
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] {
                return vocalRow (1) != nullptr && vocalRow (1)->slot != nullptr &&
                       vocalRow (1)->slot == vocalRow (1)->ownEffect;
            },
            30000));
    }

    bool press (int code, juce::ModifierKeys mods = {}) { return face().keyPressed (juce::KeyPress (code, mods, 0)); }

    /** Tabs the page's focus on to the control with that key. */
    bool tabTo (const juce::String& key)
    {
        for (int i = 0; i < 80 && face().effectPageChild().focusedKey() != key; ++i)
            if (!press (juce::KeyPress::tabKey) || !face().effectPageChild().hasZoneFocus())
                return false;
        return face().effectPageChild().focusedKey() == key;
    }

    /** The EQ's page open with band 1 switched on by the keys, the fold of the bands that are off
        closed again, and the keys on band 1's type. */
    void bandOneOnWithItsFoldClosed()
    {
        ASSERT_TRUE (openOwnPageAfterPlugIn());
        auto& page = face().effectPageChild();
        page.focusFirst();
        ASSERT_TRUE (tabTo ("fold:off"));
        ASSERT_TRUE (press (juce::KeyPress::rightKey));
        ASSERT_TRUE (tabTo ("row:band1"));
        ASSERT_TRUE (press (juce::KeyPress::rightKey));
        ASSERT_GT (valueOn (1, "band1"), 0.5) << "band 1 came on";
        closeTheFoldAndComeBack();
    }

    /** Closes the fold of the bands that are off by the keys, and walks back to band 1's type. */
    void closeTheFoldAndComeBack()
    {
        auto& page = face().effectPageChild();
        ASSERT_TRUE (tabTo ("fold:off"));
        ASSERT_TRUE (press (juce::KeyPress::leftKey));
        ASSERT_FALSE (page.foldOpen ("off"));
        page.focusFirst();
        ASSERT_TRUE (tabTo ("row:band1"));
    }
};
} // namespace

// Band 1, switched on from the keys and set back to Off by Left or by its menu (Return, then Off),
// keeps its row and the keys on it through the refresh that answers the change: the next key
// steps it on again.
TEST_F (OwnEq, ABandSetOffByTheKeysOrItsMenuKeepsTheKeysOnItsRow)
{
    ASSERT_NO_FATAL_FAILURE (bandOneOnWithItsFoldClosed());
    auto& page = face().effectPageChild();
    const std::function<void()> setOff[] = {[&] { ASSERT_TRUE (press (juce::KeyPress::leftKey)); },
                                            [&]
                                            {
                                                ASSERT_TRUE (press (juce::KeyPress::returnKey));
                                                ASSERT_EQ (menus, 1) << "Return opened no menu";
                                                ASSERT_GT (idOf ("Off"), 0) << texts().joinIntoString (", ");
                                                choose (idOf ("Off"));
                                            }};
    for (size_t way = 0; way < 2; ++way)
    {
        if (way > 0)
            ASSERT_NO_FATAL_FAILURE (closeTheFoldAndComeBack());
        ASSERT_NO_FATAL_FAILURE (setOff[way]());
        EXPECT_LE (valueOn (1, "band1"), 0.5) << "band 1 went off, way " << way;
        EXPECT_EQ (page.focusedKey(), "row:band1") << "the keys lost the band, way " << way;
        EXPECT_TRUE (page.foldOpen ("off")) << way;
        EXPECT_TRUE (press (juce::KeyPress::rightKey)) << way;
        EXPECT_GT (valueOn (1, "band1"), 0.5) << "the next key didn't reach the band, way " << way;
    }
}

// The page's explainer waits behind the header's button, so the keys' focus on it opens it; Shift+Tab
// back to the face closes it again.
TEST_F (OwnEq, ShiftTabOffThePageClosesTheExplainerTheFocusOpened)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    auto& page = face().effectPageChild();
    ASSERT_TRUE (face().focusZoneNamed ("back"));
    ASSERT_TRUE (press (juce::KeyPress::tabKey));
    ASSERT_EQ (page.focusedKey(), "explainer");
    ASSERT_TRUE (page.explanationOpen());
    EXPECT_TRUE (press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (page.hasZoneFocus());
    EXPECT_EQ (face().currentZoneKey(), "back");
    EXPECT_FALSE (page.explanationOpen()) << "the explainer stayed open with the keys on Back";
}
