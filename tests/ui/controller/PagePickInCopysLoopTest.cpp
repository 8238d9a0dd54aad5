#include "tests/support/FakeWindowHost.h"
#include "tests/support/LoopingCopy.h"
#include "ui/controller/ControllerEditorWindows.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TestGainStates.h"
#include "tests/ui/controller/RowActionsRig.h"
#include "ui/motion/Tween.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::LoopingCopy;
using quorlin::tolven::test::RowActions;

// A page asked for while a preset's page is open ends that preset's edit, which asks its copies
// for their states. A copy that runs its own loop lets the user pick another page meanwhile: that
// later pick stands, as the session keeps it; the page asked first doesn't cover it.
TEST_F (RowActions, APagePickedWhileTheLastEditsCopyTellsItsStateIsTheOneShown)
{
    struct Case
    {
        const char* name;
        std::function<void (ui::TolvenController&)> ask;
    };
    const Case cases[] = {
        {"the headphones page", [] (ui::TolvenController& c) { c.pages().openHeadphonesPage(); }},
        {"the presets page", [] (ui::TolvenController& c) { c.pages().openPresetsPage(); }},
        {"a DAW's page", [] (ui::TolvenController& c) { c.pages().openDawPage ("reaper"); }},
        {"the main page", [] (ui::TolvenController& c) { c.pages().closePresetEdit(); }},
        {"an own send's page", [] (ui::TolvenController& c) { c.pages().openOwnSendPage (0); }},
        {"the settings at a row", [] (ui::TolvenController& c) { c.openSettings(); }},
    };

    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;

    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f)}, {});
    const auto second = library.add ("Second", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty());
    const auto firstRef = TolvenSession::presetEditRef (*library.find (first));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controller->pages().openPresetPage (first);
        ASSERT_EQ (controller->pages().openPageNumber(), 2);
        ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, firstRef));

        auto* entry = session->trackChains().entryFor (firstRef);
        auto* shown = controller.get();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([shown, second] { shown->pages().openPresetPage (second); }), "Looping");
        entry->rows[0].settingsNotTaken = false;

        c.ask (*controller);

        EXPECT_EQ (session->editedPresetKey(), second);
        EXPECT_EQ (controller->pages().openPageNumber(), 2) << "the page asked first covered the one picked since";
        EXPECT_EQ (controller->pages().pagePreset(), second);
        const auto& page = face().shownPage();
        EXPECT_EQ (page.has_value() ? page->title : juce::String(), juce::String ("Second"));
        EXPECT_FALSE (face().isSettingsOpen()) << "the settings covered the page picked since";

        // The next case starts on the main page with no preset edited.
        controller->pages().closePage();
        session->setEditedPreset ({});
    }
}

// Removing a plug-in from a preset's page ends the edits left behind. Closing one of them runs
// its plug-in's code, in whose loop the user opens the page of another one left behind: that
// page gets its copies and its plug-in can be opened.
TEST_F (RowActions, APageOpenedWhileALeftEditClosesShowsItsPlugInReady)
{
    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f), gainEffect (0.25f)}, {});
    const auto second = library.add ("Second", {gainEffect (0.25f)}, {});
    const auto third = library.add ("Third", {gainEffect (0.75f)}, {});
    ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty() && third.isNotEmpty());
    const auto refOf = [&] (const juce::String& key) { return TolvenSession::presetEditRef (*library.find (key)); };
    const auto loaded = [&] (const juce::String& key)
    {
        const auto* entry = session->trackChains().findEntry (refOf (key));
        return entry != nullptr && entry->state == TrackChainEntry::loaded && !entry->rows.empty() &&
               entry->rows.back().slot != nullptr && session->trackChains().currentJob() == nullptr;
    };

    session->trackChains().ensureEntry (refOf (second), true);
    session->trackChains().ensureEntry (refOf (third), true);
    controller->pages().openPresetPage (first);
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return loaded (first) && loaded (second) && loaded (third); }, 30000));

    const auto secondCopy = session->trackChains().findEntry (refOf (second))->rows[0].slot;
    juce::String picked;
    auto* shown = controller.get();
    // The editor windows listen there too: they still hear of the copies that go.
    const auto windowsHear = session->onSlotsRetired;
    session->onSlotsRetired = [&, shown, done = false] (const std::vector<std::shared_ptr<MonitorSlot>>& slots) mutable
    {
        if (windowsHear)
            windowsHear (slots);

        if (std::exchange (done, true))
            return;

        picked = std::find (slots.begin(), slots.end(), secondCopy) != slots.end() ? third : second;
        shown->pages().openPresetPage (picked);
    };
    controller->undoOffer().removePresetPlugin (first, 0);
    session->onSlotsRetired = windowsHear;

    ASSERT_TRUE (picked.isNotEmpty()) << "a left edit's copy closed";
    EXPECT_EQ (controller->pages().pagePreset(), picked);
    EXPECT_EQ (session->editedPresetKey(), picked);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loaded (picked); }, 30000)) << "the page has its copies";
    controller->refresh();
    const auto& page = face().shownPage();
    ASSERT_TRUE (page.has_value());
    EXPECT_EQ (page->title, library.find (picked)->name);
    bool ready = false;
    for (const auto& row : page->rows)
        ready = ready || (row.kind == 0 && row.canOpen && row.text != "Getting ready");
    EXPECT_TRUE (ready) << "the plug-in's row waits on copies that were closed";
    EXPECT_EQ (library.find (first)->plugins.size(), 1u) << "the removal asked for still went through";
}

// An own send's page asked for while a preset's page is open ends that preset's edit first. A
// copy asked for its state runs a loop of its own in which the user removes an earlier send:
// the page opens on the send asked for, not on the one that moved into its place.
TEST_F (RowActions, AnOwnSendsPageAskedWhileACopyTellsItsStateOpensThatSend)
{
    juce::String message;
    for (const char* word : {"reverb", "delay", "chorus"})
        ASSERT_TRUE (session->addOwnEffectSend (word, message)) << message;
    const auto asked = session->ownSends()[1].name;
    ASSERT_NE (asked, session->ownSends()[2].name);

    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (first.isNotEmpty());
    const auto firstRef = TolvenSession::presetEditRef (*library.find (first));

    controller->pages().openPresetPage (first);
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, firstRef));

    auto* entry = session->trackChains().entryFor (firstRef);
    auto* shown = session.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([shown] { shown->removeOwnSend (0); }), "Looping");
    entry->rows[0].settingsNotTaken = false;

    controller->pages().openOwnSendPage (1);

    ASSERT_EQ (session->ownSends().size(), 2u);
    EXPECT_EQ (controller->pages().openPageNumber(), 5);
    EXPECT_EQ (controller->pages().send(), 0) << "the send that moved into its place was opened";
    const auto& page = face().shownPage();
    EXPECT_EQ (page.has_value() ? page->title : juce::String(), asked);
}

// A plug-in dragged to another place on a preset's page moves in that preset. Moving it first
// stores the edited copies' states; a copy that runs its own loop there lets the user open
// another preset's page: the drag still moves the preset it was made on, and the other preset's
// plug-ins keep their order.
TEST_F (RowActions, APlugInDraggedOnAPresetsPageMovesInThatPresetWhenACopysLoopOpensAnother)
{
    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f), gainEffect (0.25f)}, {});
    const auto second = library.add ("Second", {gainEffect (0.75f), gainEffect (0.125f)}, {});
    ASSERT_TRUE (first.isNotEmpty() && second.isNotEmpty());
    const auto firstRef = TolvenSession::presetEditRef (*library.find (first));
    const auto firstLast = library.find (first)->plugins[1].state;
    const auto secondOrder = library.find (second)->plugins;

    controller->pages().openPresetPage (first);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (firstRef);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                   entry->rows[0].slot != nullptr && entry->rows[1].slot != nullptr &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));

    auto* entry = session->trackChains().entryFor (firstRef);
    auto* shown = controller.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([shown, second] { shown->pages().openPresetPage (second); }), "Looping");
    entry->rows[0].settingsNotTaken = false;

    face().onListRowMoved (0, 1);

    EXPECT_EQ (controller->pages().pagePreset(), second) << "the page picked since stands";
    const auto& secondNow = library.find (second)->plugins;
    ASSERT_EQ (secondNow.size(), 2u);
    EXPECT_TRUE (secondNow[0].state == secondOrder[0].state && secondNow[1].state == secondOrder[1].state)
        << "the other preset's plug-ins were moved";
    const auto& firstNow = library.find (first)->plugins;
    ASSERT_EQ (firstNow.size(), 2u);
    EXPECT_TRUE (firstNow[0].state == firstLast) << "the preset the drag was made on kept its order";
}

namespace
{
/** The text prompts caught: the test counts them. */
struct PromptsCaught : RowActions
{
    juce::StringArray titles;

    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        setup.askForText = [this] (const juce::String& title, const juce::String&, const juce::String&,
                                   std::function<void (bool, const juce::String&)>) { titles.add (title); };
    }
};
} // namespace

// The preset chooser opens the default preset's page and asks which tracks get it. Opening it
// ends the last preset's edit, whose copy runs a loop of its own in which the user picks another
// preset's page: that page stays, and the question about the default preset isn't put on it.
TEST_F (PromptsCaught, TheChoosersQuestionIsLeftOutWhenACopysLoopPickedAnotherPresetsPage)
{
    auto& library = session->presets();
    const auto chosen = library.add ("Chosen", {gainEffect (0.5f)}, {});
    const auto other = library.add ("Other", {gainEffect (0.25f)}, {});
    const auto edited = library.add ("Edited", {gainEffect (0.75f)}, {});
    ASSERT_TRUE (chosen.isNotEmpty() && other.isNotEmpty() && edited.isNotEmpty());
    library.setDefault (chosen);
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    controller->pages().openPresetPage (edited);
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));

    auto* entry = session->trackChains().entryFor (editedRef);
    auto* shown = controller.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([shown, other] { shown->pages().openPresetPage (other); }), "Looping");
    entry->rows[0].settingsNotTaken = false;

    face().onChoosePreset();

    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), other);
    EXPECT_TRUE (titles.isEmpty()) << titles.joinIntoString (" | ");

    // Without a loop the chooser asks, as before.
    face().onChoosePreset();
    EXPECT_EQ (controller->pages().pagePreset(), chosen);
    EXPECT_EQ (titles.joinIntoString (" | "), juce::String ("Use for tracks named"));
}

namespace
{
/** The row actions' controller in a window of its own, on a screen of known size. */
struct InAWindow : RowActions
{
    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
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

// Closing the window ends the edit that a preset page's back press left to end with its slide.
// The edit's copy runs its own loop while it tells its state, and the user shows the window again
// from the tray there: that later Show stands, and the window stays.
TEST_F (InAWindow, AShowChosenWhileTheClosingEndsAnEditKeepsTheWindow)
{
    auto& library = session->presets();
    const auto edited = library.add ("Edited", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (edited.isNotEmpty());
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    controller->showWindow (true);
    controller->pages().openPresetPage (edited);
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));

    auto* entry = session->trackChains().entryFor (editedRef);
    auto* shown = controller.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([shown] { shown->controllerCommand (ui::TolvenController::showCommand); }),
        "Looping");
    entry->rows[0].settingsNotTaken = false;

    // Back on the main page while the page still slides away: the edit ends when the slide has.
    controller->pages().closePage();
    controller->presets().pendEditEnd();
    ASSERT_EQ (session->editedPresetKey(), edited);

    controller->windowClosed();

    EXPECT_TRUE (controller->windowVisible()) << "the Show chosen since was undone";
    EXPECT_NE (session->editedPresetKey(), edited) << "the edit still ended";

    // Closed with nothing in between, the window goes.
    controller->windowClosed();
    EXPECT_FALSE (controller->windowVisible());
}

// The settings asked for from outside the window (a second start, the update's notice) end the
// open preset's edit first. Its copy runs its own loop while it tells its state, and the user
// hides the window from the tray there: that later Hide stands, and a hidden window opens again
// without its settings page.
TEST_F (InAWindow, AHideChosenWhileTheSettingsEndAnEditLeavesNoSettingsPage)
{
    auto& library = session->presets();
    const auto edited = library.add ("Edited", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (edited.isNotEmpty());
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    struct Case
    {
        const char* name;
        std::function<void (ui::TolvenController&)> ask;
    };
    const Case cases[] = {
        {"the settings at the DAW buffer", [] (ui::TolvenController& c) { c.openSettings(); }},
        {"the update's details",
         [] (ui::TolvenController& c) { c.controllerCommand (ui::TolvenController::updateDetailsCommand); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controller->showWindow (true);
        controller->pages().openPresetPage (edited);
        ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));
        ASSERT_FALSE (face().isSettingsOpen());

        auto* entry = session->trackChains().entryFor (editedRef);
        auto* shown = controller.get();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([shown] { shown->controllerCommand (ui::TolvenController::hideCommand); }),
            "Looping");
        entry->rows[0].settingsNotTaken = false;

        c.ask (*controller);

        EXPECT_FALSE (controller->windowVisible()) << "the Hide chosen since was undone";
        EXPECT_NE (session->editedPresetKey(), edited) << "the edit still ended";
        EXPECT_FALSE (face().isSettingsOpen()) << "the hidden window keeps a settings page it opens with";

        // Shown again, the window has no settings page.
        controller->showWindow (true);
        EXPECT_FALSE (face().isSettingsOpen());
        controller->pages().closePage();
    }
}

// The page of a DAW without one of its own (Live) is the settings page; asking for it ends the
// open preset's edit first. A Hide chosen while that edit's copy tells its state stands: the
// hidden window is given no settings page.
TEST_F (InAWindow, AHideChosenWhileADawsPageEndsAnEditLeavesNoSettingsPage)
{
    auto& library = session->presets();
    const auto edited = library.add ("Edited", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (edited.isNotEmpty());
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    controller->showWindow (true);
    controller->pages().openPresetPage (edited);
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));

    auto* entry = session->trackChains().entryFor (editedRef);
    auto* shown = controller.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> ([shown] { shown->controllerCommand (ui::TolvenController::hideCommand); }),
        "Looping");
    entry->rows[0].settingsNotTaken = false;

    controller->pages().openDawPage ("live");

    EXPECT_FALSE (controller->windowVisible()) << "the Hide chosen since was undone";
    EXPECT_NE (session->editedPresetKey(), edited) << "the edit still ended";
    EXPECT_FALSE (face().isSettingsOpen()) << "the hidden window keeps a settings page it opens with";

    // Asked for with the window up, the settings page opens.
    controller->showWindow (true);
    controller->pages().openDawPage ("live");
    EXPECT_TRUE (face().isSettingsOpen());
}

// A page asked for just after a preset page's back press ends the edit left to end with the
// slide. The edit's copy runs its own loop while it tells its state, and the user folds the
// window to the strip there: that later fold stands, and the page asked first doesn't open.
TEST_F (InAWindow, AFoldChosenWhileAPageEndsAnEditKeepsTheStripWithoutAPage)
{
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;

    auto& library = session->presets();
    const auto edited = library.add ("Edited", {gainEffect (0.5f)}, {});
    const auto other = library.add ("Other", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (edited.isNotEmpty() && other.isNotEmpty());
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    struct Case
    {
        const char* name;
        std::function<void (ui::TolvenController&)> ask;
    };
    const Case cases[] = {
        {"the presets page", [] (ui::TolvenController& c) { c.pages().openPresetsPage(); }},
        {"another preset's page", [other] (ui::TolvenController& c) { c.pages().openPresetPage (other); }},
        {"a DAW's page", [] (ui::TolvenController& c) { c.pages().openDawPage ("reaper"); }},
        {"the headphones page", [] (ui::TolvenController& c) { c.pages().openHeadphonesPage(); }},
        {"an own send's page", [] (ui::TolvenController& c) { c.pages().openOwnSendPage (0); }},
    };

    controller->showWindow (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_FALSE (controller->mainWindow().strip());
        controller->pages().openPresetPage (edited);
        ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));

        auto* entry = session->trackChains().entryFor (editedRef);
        auto* shown = controller.get();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> ([shown] { shown->foldToStrip (true); }), "Looping");
        entry->rows[0].settingsNotTaken = false;

        // Back on the main page while the page still slides away: the edit ends when the slide has.
        controller->pages().closePage();
        controller->presets().pendEditEnd();
        ASSERT_EQ (session->editedPresetKey(), edited);

        c.ask (*controller);

        EXPECT_NE (session->editedPresetKey(), edited) << "the edit still ended";
        EXPECT_TRUE (controller->mainWindow().strip()) << "the fold chosen since was undone";
        EXPECT_EQ (controller->pages().openPageNumber(), 0) << "a page opened into the strip";
        EXPECT_FALSE (face().shownPage().has_value());

        controller->foldToStrip (false);
        session->setEditedPreset ({});
    }
}

// Folding to the strip just after a preset page's back press ends the edit left to end with the
// slide. The edit's copy runs its own loop while it tells its state, and the user picks a page or
// the settings there: that later pick stands in the unfolded window.
TEST_F (InAWindow, APagePickedWhileTheFoldEndsAnEditKeepsTheWindowUnfolded)
{
    auto& library = session->presets();
    const auto edited = library.add ("Edited", {gainEffect (0.5f)}, {});
    const auto other = library.add ("Other", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (edited.isNotEmpty() && other.isNotEmpty());
    const auto editedRef = TolvenSession::presetEditRef (*library.find (edited));

    struct Case
    {
        const char* name;
        std::function<void (ui::TolvenController&)> pick;
        int page;
        bool settings;
    };
    const Case cases[] = {
        {"another preset's page", [other] (ui::TolvenController& c) { c.pages().openPresetPage (other); }, 2, false},
        {"the presets page", [] (ui::TolvenController& c) { c.pages().openPresetsPage(); }, 1, false},
        {"the settings", [] (ui::TolvenController& c) { c.openSettings(); }, 0, true},
    };

    controller->showWindow (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_FALSE (controller->mainWindow().strip());
        controller->pages().openPresetPage (edited);
        ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, editedRef));

        auto* entry = session->trackChains().entryFor (editedRef);
        auto* shown = controller.get();
        const auto pick = c.pick;
        entry->rows[0].slot =
            std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> ([shown, pick] { pick (*shown); }), "Looping");
        entry->rows[0].settingsNotTaken = false;

        controller->pages().closePage();
        controller->presets().pendEditEnd();
        ASSERT_EQ (session->editedPresetKey(), edited);

        controller->foldToStrip (true);

        EXPECT_FALSE (controller->mainWindow().strip()) << "the fold covered the pick made since";
        EXPECT_EQ (controller->pages().openPageNumber(), c.page);
        EXPECT_EQ (face().isSettingsOpen(), c.settings);
        if (c.page == 2)
        {
            EXPECT_EQ (controller->pages().pagePreset(), other);
        }

        // Folded with nothing in between, the window goes to the strip.
        controller->foldToStrip (true);
        EXPECT_TRUE (controller->mainWindow().strip());
        EXPECT_EQ (controller->pages().openPageNumber(), 0);
        controller->foldToStrip (false);
        face().setSettingsOpen (false);
        session->setEditedPreset ({});
    }
}

namespace
{
/** A copy that tells the state it was made with. */
class StatedCopy final : public test::QuietPluginInstance
{
public:
    explicit StatedCopy (float gain) : test::QuietPluginInstance ("Stated"), gain (gain) {}

    void getStateInformation (juce::MemoryBlock& state) override { state = test::testGainWholeState (gain); }

private:
    const float gain;
};
} // namespace

// Before a page changes, every open plug-in window's settings go to the preset that holds its
// copy. A copy asked for its state runs a loop of its own in which the other open window's copy
// goes and a new copy, whose window was never opened, takes its row: that new copy's state is
// not written into the preset as though the user had set it.
TEST_F (RowActions, ACopyThatTookAClosedWindowsRowWhileStatesWereToldIsNotStoredInThePreset)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f), gainEffect (0.25f)}, {});
    ASSERT_TRUE (first.isNotEmpty());
    const auto firstRef = TolvenSession::presetEditRef (*library.find (first));
    controller->pages().openPresetPage (first);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (firstRef);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                   entry->rows[0].slot != nullptr && entry->rows[1].slot != nullptr &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));

    const auto takerState = test::testGainWholeState (0.125f);
    auto* held = session.get();
    int takenRow = -1;
    auto* entry = session->trackChains().entryFor (firstRef);
    for (int i : {0, 1})
    {
        // Whichever is asked first: the other copy goes with its window, and a new one takes its row.
        entry->rows[(size_t)i].slot = std::make_shared<MonitorSlot> (
            std::make_unique<LoopingCopy> (
                [held, firstRef, i, &takenRow]
                {
                    auto& other = held->trackChains().entryFor (firstRef)->rows[(size_t)(1 - i)];
                    auto processor = std::make_unique<StatedCopy> (0.125f);
                    held->onSlotsRetired ({other.slot});
                    other.slot.reset();
                    other.slot = std::make_shared<MonitorSlot> (std::move (processor), "Taker");
                    other.settingsNotTaken = false;
                    takenRow = 1 - i;
                }),
            "Looping");
        entry->rows[(size_t)i].settingsNotTaken = false;
    }

    ui::ControllerEditorWindows editors ({*session, [] { return false; }});
    editors.open (entry->rows[0].slot, "Looping 1");
    editors.open (entry->rows[1].slot, "Looping 2");
    editors.storeStates();

    ASSERT_GE (takenRow, 0) << "a copy was asked for its state";
    const auto& plugins = library.find (first)->plugins;
    ASSERT_EQ (plugins.size(), 2u);
    EXPECT_TRUE (plugins[(size_t)(1 - takenRow)].state == test::testGainWholeState (0.75f))
        << "the copy asked kept its state";
    EXPECT_FALSE (plugins[(size_t)takenRow].state == takerState)
        << "a copy whose window was never opened was stored as though the user had set it";
}

namespace
{
/** A copy that runs its own loop, in which `whileAsked` comes through, each time it is asked for
    its state while `armed` holds. */
class ArmedLoopingCopy final : public test::QuietPluginInstance
{
public:
    ArmedLoopingCopy (bool& armed, std::function<void()> whileAsked)
        : test::QuietPluginInstance ("Looping"), armed (armed), whileAsked (std::move (whileAsked))
    {
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        state = test::testGainWholeState (0.75f);

        if (std::exchange (armed, false))
            whileAsked();
    }

private:
    bool& armed;
    std::function<void()> whileAsked;
};
} // namespace

// Try it again on the followed DAW's page closes the page for the guide, which first stores the
// states of the copies whose windows are open. A copy that runs its own loop lets the user open a
// preset's page there: that later pick stands, and the guide doesn't open under it.
TEST_F (RowActions, APagePickedWhileTryItAgainStoresAWindowsStateStandsWithoutTheGuide)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    auto& library = session->presets();
    const auto left = library.add ("Left", {gainEffect (0.5f)}, {});
    const auto other = library.add ("Other", {gainEffect (0.25f)}, {});
    ASSERT_TRUE (left.isNotEmpty() && other.isNotEmpty());
    const auto leftRef = TolvenSession::presetEditRef (*library.find (left));

    follow->useDaw ("reaper");
    controller->refresh();

    // An edit left behind keeps its copy, whose window the user opened.
    session->trackChains().ensureEntry (leftRef, true);
    ASSERT_TRUE (test::oneRowLoadedAndIdle (*session, leftRef));
    bool armed = false;
    auto* shown = controller.get();
    auto* entry = session->trackChains().entryFor (leftRef);
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<ArmedLoopingCopy> (armed, [shown, other] { shown->pages().openPresetPage (other); }),
        "Looping");
    entry->rows[0].settingsNotTaken = false;
    controller->openEditor (entry->rows[0].slot, "Looping");

    controller->pages().openDawPage ("reaper");
    ASSERT_EQ (controller->pages().openPageNumber(), 3);
    ASSERT_NE (session->trackChains().findEntry (leftRef), nullptr);

    ListRow again;
    again.kind = 4;
    again.action = (int32_t)ListRow::Link::tryItAgain;
    armed = true;
    face().onListRowClicked (again, ui::TolvenFace::ListRowPart::name, {});

    ASSERT_FALSE (armed) << "the window's copy told its state";
    EXPECT_EQ (controller->pages().openPageNumber(), 2) << "the page picked since was closed";
    EXPECT_EQ (controller->pages().pagePreset(), other);
    const auto& page = face().shownPage();
    EXPECT_EQ (page.has_value() ? page->title : juce::String(), juce::String ("Other"));
    EXPECT_FALSE (controller->windowFacts().tryItRunning) << "the guide opened under the page picked since";

    // With nothing in between, the guide opens in place of the page.
    controller->pages().openDawPage ("reaper");
    face().onListRowClicked (again, ui::TolvenFace::ListRowPart::name, {});
    EXPECT_TRUE (controller->windowFacts().tryItRunning);
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
}

// Folding while a preset's page still slides away ends its edit, whose copy runs a loop of its own
// while it tells its state. Quit is chosen there while REAPER plays through HALVERIN's driver: the
// window stays unfolded with the answer, which the fold asked first doesn't put away.
TEST_F (RowActions, AQuitAskedWhileTheFoldEndsAPresetsEditKeepsTheWindowUnfolded)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    auto& library = session->presets();
    const auto first = library.add ("First", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (first.isNotEmpty());
    const auto firstRef = TolvenSession::presetEditRef (*library.find (first));

    // The window on the screen, so its pages slide.
    auto& content = controller->mainWindow().content();
    content.addToDesktop (0);
    content.setVisible (true);
    ASSERT_TRUE (face().isShowing());
    ASSERT_FALSE (motion::reducedMotion);

    controller->pages().openPresetPage (first);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return test::oneRowLoadedAndIdle (*session, firstRef); }, 30000));

    bool asked = false;
    auto* entry = session->trackChains().entryFor (firstRef);
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&]
                                                             {
                                                                 auto babyface = test::device ("Babyface");
                                                                 babyface.heldBy = "reaper.exe";
                                                                 *rig.list = {babyface};
                                                                 session->refreshInterfaces();
                                                                 controller->controllerCommand (
                                                                     ui::TolvenController::quitCommand);
                                                                 asked = true;
                                                             }),
                                                         "Looping");
    entry->rows[0].settingsNotTaken = false;

    controller->pages().pageBack();
    ASSERT_EQ (session->editedPresetKey(), first) << "the edit ends once the page has slid away";

    controller->foldToStrip (true);
    ASSERT_TRUE (asked) << "the edit's copy was asked in the fold";
    EXPECT_FALSE (controller->mainWindow().strip()) << "the fold put away the quit's answer asked since";
    EXPECT_TRUE (controller->windowFacts().quitDriverUser.isNotEmpty());
    content.removeFromDesktop();
}

// The settings asked for from outside the window (a second start, the update's details) show the
// window, and unfold it from the strip, before they close the open page. Either refresh may finish
// a preset request that waited on its chain's read, whose copy runs its own loop while it tells
// its state: a page the user picks there is the later choice, and the settings don't cover it.
TEST_F (InAWindow, APagePickedWhileTheSettingsShowTheWindowStaysInView)
{
    struct Case
    {
        const char* name;
        bool strip;
        std::function<void (ui::TolvenController&)> ask;
    };
    const Case cases[] = {
        {"the settings at the DAW buffer, from hidden", false, [] (ui::TolvenController& c) { c.openSettings(); }},
        {"the update's details, from hidden", false,
         [] (ui::TolvenController& c) { c.controllerCommand (ui::TolvenController::updateDetailsCommand); }},
        {"the settings at the DAW buffer, from the strip", true, [] (ui::TolvenController& c) { c.openSettings(); }},
    };

    const auto vocal = test::armedTrack ("Vocal").track;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        controller->showWindow (true);
        if (c.strip)
            controller->foldToStrip (true);
        else
            controller->windowClosed();
        ASSERT_EQ (controller->windowVisible(), c.strip);
        ASSERT_EQ (controller->pages().openPageNumber(), 0);

        // Asked while Vocal's chain is still read: the request waits for a later refresh.
        auto* entry = session->trackChains().entryFor (vocal);
        ASSERT_NE (entry, nullptr);
        const auto playing = entry->rows[0].slot;
        entry->state = TrackChainEntry::reading;
        controller->presets().requestPresetFrom (vocal, false);
        entry = session->trackChains().entryFor (vocal);
        entry->state = TrackChainEntry::loaded;
        ASSERT_TRUE (session->makePresetStatus (vocal).ready);

        bool looped = false;
        auto* shown = controller.get();
        entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                                 [&looped, shown]
                                                                 {
                                                                     looped = true;
                                                                     shown->pages().openHeadphonesPage();
                                                                 }),
                                                             "Looping");

        c.ask (*controller);

        ASSERT_TRUE (looped) << "the waiting request's copy was asked while the window came up";
        EXPECT_TRUE (controller->windowVisible());
        EXPECT_FALSE (controller->mainWindow().strip());
        EXPECT_EQ (controller->pages().openPageNumber(), 4) << "the settings closed the page picked since";
        EXPECT_FALSE (face().isSettingsOpen()) << "the settings covered the page picked since";

        // The next case starts with the chain's own copy, no request and no page.
        session->endMakePreset (vocal);
        entry = session->trackChains().entryFor (vocal);
        entry->rows[0].slot = playing;
        controller->pages().closePage();
        face().setSettingsOpen (false);
    }
}

// A Quit asked in that copy's loop, while REAPER holds the driver, is answered on the main page:
// the settings asked first don't cover why HALVERIN stays open.
TEST_F (InAWindow, AQuitAskedWhileTheSettingsShowTheWindowKeepsItsAnswerInView)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    controller->showWindow (true);
    controller->windowClosed();
    ASSERT_FALSE (controller->windowVisible());

    auto* entry = session->trackChains().entryFor (vocal);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal, false);
    entry = session->trackChains().entryFor (vocal);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal).ready);

    bool asked = false;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&]
                                                             {
                                                                 auto babyface = test::device ("Babyface");
                                                                 babyface.heldBy = "reaper.exe";
                                                                 *rig.list = {babyface};
                                                                 session->refreshInterfaces();
                                                                 controller->controllerCommand (
                                                                     ui::TolvenController::quitCommand);
                                                                 asked = true;
                                                             }),
                                                         "Looping");

    controller->openSettings();

    ASSERT_TRUE (asked) << "the waiting request's copy was asked while the window came up";
    EXPECT_TRUE (controller->windowVisible());
    EXPECT_TRUE (controller->windowFacts().quitDriverUser.isNotEmpty());
    EXPECT_FALSE (face().isSettingsOpen()) << "the settings covered the answer to the Quit asked since";
}

// A Quit from the tray while the folded window is hidden shows the window to say why HALVERIN
// stays open. The show's refresh finishes a waiting preset request whose copy runs its own loop,
// in which the user hides the window again: that later Hide stands, and the window stays hidden
// and folded as the user left it.
TEST_F (InAWindow, AHideChosenWhileTheQuitShowsItsAnswerKeepsTheWindowHiddenAndFolded)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    controller->showWindow (true);
    controller->foldToStrip (true);
    controller->windowClosed();
    ASSERT_FALSE (controller->windowVisible());
    ASSERT_TRUE (controller->mainWindow().strip());

    auto babyface = test::device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    session->refreshInterfaces();

    auto* entry = session->trackChains().entryFor (vocal);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal, false);
    entry = session->trackChains().entryFor (vocal);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal).ready);

    bool hid = false;
    auto* shown = controller.get();
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&hid, shown]
                                                             {
                                                                 shown->controllerCommand (
                                                                     ui::TolvenController::hideCommand);
                                                                 hid = true;
                                                             }),
                                                         "Looping");

    controller->controllerCommand (ui::TolvenController::quitCommand);

    ASSERT_TRUE (hid) << "the waiting request's copy was asked while the window came up";
    EXPECT_FALSE (controller->windowVisible()) << "the Hide chosen since was undone";
    EXPECT_TRUE (controller->mainWindow().strip()) << "the hidden window was unfolded for an answer nobody sees";

    // Shown again, the window is the strip the user folded.
    controller->showWindow (true);
    EXPECT_TRUE (controller->mainWindow().strip());
}

namespace
{
/** The window's controller with a quit hook that counts the quits carried out. */
struct InAWindowThatQuits : InAWindow
{
    int quits = 0;

    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        InAWindow::adjustSetup (setup);
        setup.quit = [this] { ++quits; };
    }
};
} // namespace

// The same show's copy lets the user ask again once REAPER let go of the driver: that later Quit
// is carried out, with the window as the user left it. The first Quit's unfold, come after it,
// would be the one the stop stores.
TEST_F (InAWindowThatQuits, AQuitCarriedOutWhileTheFirstQuitShowsItsAnswerLeavesTheWindowFolded)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    controller->showWindow (true);
    controller->foldToStrip (true);
    controller->windowClosed();
    ASSERT_TRUE (controller->mainWindow().strip());

    auto babyface = test::device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    session->refreshInterfaces();

    auto* entry = session->trackChains().entryFor (vocal);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal, false);
    entry = session->trackChains().entryFor (vocal);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal).ready);

    bool askedAgain = false;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&]
                                                             {
                                                                 *rig.list = {test::device ("Babyface")};
                                                                 session->refreshInterfaces();
                                                                 controller->controllerCommand (
                                                                     ui::TolvenController::quitCommand);
                                                                 askedAgain = true;
                                                             }),
                                                         "Looping");

    controller->controllerCommand (ui::TolvenController::quitCommand);

    ASSERT_TRUE (askedAgain) << "the waiting request's copy was asked while the window came up";
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (controller->mainWindow().strip()) << "the quit stores the window unfolded for the first Quit";
}

// A Quit from the tray while the window is closed shows it only to say why HALVERIN stays open
// while REAPER holds the driver. The show's copy lets the user ask again there, with REAPER still
// on the driver: that second answer is shown the same way, and the window still counts as closed
// for the next start, in the file too.
TEST_F (InAWindowThatQuits, AQuitAskedAgainWhileTheFirstQuitShowsItsAnswerLeavesTheWindowClosedForTheNextStart)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    controller->showWindow (true);
    controller->windowClosed();
    ASSERT_TRUE (controller->windowClosedByUser());

    auto babyface = test::device ("Babyface");
    babyface.heldBy = "reaper.exe";
    *rig.list = {babyface};
    session->refreshInterfaces();

    auto* entry = session->trackChains().entryFor (vocal);
    ASSERT_NE (entry, nullptr);
    entry->state = TrackChainEntry::reading;
    controller->presets().requestPresetFrom (vocal, false);
    entry = session->trackChains().entryFor (vocal);
    entry->state = TrackChainEntry::loaded;
    ASSERT_TRUE (session->makePresetStatus (vocal).ready);

    bool askedAgain = false;
    entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                                             [&]
                                                             {
                                                                 controller->controllerCommand (
                                                                     ui::TolvenController::quitCommand);
                                                                 askedAgain = true;
                                                             }),
                                                         "Looping");

    controller->controllerCommand (ui::TolvenController::quitCommand);

    ASSERT_TRUE (askedAgain) << "the waiting request's copy was asked while the window came up";
    EXPECT_EQ (quits, 0) << "REAPER still plays through the driver";
    EXPECT_TRUE (controller->windowVisible());
    EXPECT_TRUE (controller->windowFacts().quitDriverUser.isNotEmpty());
    EXPECT_TRUE (controller->windowClosedByUser()) << "shown only to answer the Quit, it would open at the next start";
    const auto saved = juce::JSON::parse (rig.folder.getChildFile ("tolven-window.json").loadFileAsString());
    EXPECT_TRUE ((bool)saved.getProperty ("windowClosed", false)) << rig.folder.getChildFile ("tolven-window.json").loadFileAsString();
}
