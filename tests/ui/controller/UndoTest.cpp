#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "model/PresetLibrary.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LoopingCopy.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TestGainStates.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::LoopingCopy;

namespace
{
PresetPlugin plugin (const juce::String& name)
{
    PresetPlugin p;
    p.name = name;
    p.maker = "Maker";
    p.id = juce::String::repeatedString ("0", 31) + name.substring (0, 1);
    return p;
}

/** A controller over a real session and preset library, its window shown through a fake host; the
    controller's clock is the test's. */
struct Undo : test::TestGainSession
{
    juce::Rectangle<double> screen{0.0, 0.0, 1920.0, 1080.0};
    test::FakeWindowHost* host = nullptr;
    double clockMs = 0.0;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    // What the take hooks were called with.
    juce::StringArray takeCalls;
    // The menu last shown, and its answer.
    std::vector<quorlin::platform::TolvenMenuItem> menu;
    std::function<void (int)> menuAnswer;
    // The text prompt last asked, and its answer.
    std::function<void (bool, const juce::String&)> textAnswer;

    void SetUp() override
    {
        test::TestGainSession::SetUp();
        make();
    }

    void start()
    {
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        // No DAW is linked: the follower would plan no armed track, so it isn't asked again.
        session->onFollowChange = nullptr;
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.clock = [this] { return clockMs; };
        setup.screenArea = [this] { return screen; };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost = test::fakeHostMaker (screen, host);
        const auto hook = [this] (const char* what)
        { return [this, what] (const juce::String& take) { takeCalls.add (juce::String (what) + " " + take); }; };
        setup.cancelTakePrint = hook ("cancel");
        setup.restoreTake = hook ("restore");
        setup.printTakeAgain = hook ("print");
        setup.swapTakeAgain = hook ("swap");
        setup.showMenu = [this] (std::vector<quorlin::platform::TolvenMenuItem> items, std::function<void (int)> chosen)
        {
            menu = std::move (items);
            menuAnswer = std::move (chosen);
        };
        setup.askForText = [this] (const juce::String&, const juce::String&, const juce::String&,
                                   std::function<void (bool, const juce::String&)> answer)
        { textAnswer = std::move (answer); };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->showWindow (true);
        ASSERT_NE (host, nullptr);
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        test::TestGainSession::TearDown();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }
    PresetLibrary& library() { return session->presets(); }

    juce::File presetFile (const juce::String& stem) const
    {
        return rig.folder.getChildFile (PresetLibrary::folderName).getChildFile (stem + ".json");
    }

    juce::StringArray pluginNames (const juce::String& stem)
    {
        juce::StringArray names;
        if (const auto* preset = library().find (stem))
            for (const auto& p : preset->plugins)
                names.add (p.name);
        return names;
    }

    bool listed (const juce::String& stem) const
    {
        const auto& list = controller->windowFacts().presetList;
        return std::any_of (list.begin(), list.end(), [&] (const auto& entry) { return entry.first == stem; });
    }

    /** "Vocal" plays a preset made of its own chain: Test Gain copies at these gains. */
    juce::String playPreset (const std::vector<float>& gains)
    {
        readChain->name = "Vocal";
        readChain->devices.clear();
        for (const auto g : gains)
            readChain->devices.push_back (gainDevice (g));
        const auto vocal = test::armedTrack ("Vocal");
        session->setArmedTracks ({vocal});
        if (!waitUntilPlaying ("Vocal"))
            return {};
        const auto stem = session->addPreset (vocal.track, "Warm", {});
        // Chosen for the track, and as the window's one chain for every track once it shows.
        session->setChainSource (vocal.track, {ChainSource::presetChoice, stem});
        session->setChainMode (2, stem);
        return test::runMessageLoopUntil ([&] { return playsPreset (stem, gains.size()); }, 30000) ? stem
                                                                                                   : juce::String();
    }

    bool playsPreset (const juce::String& stem, size_t rows)
    {
        const auto* entry = session->trackChains().findEntry (test::armedTrack ("Vocal").track);
        if (entry == nullptr || entry->state != TrackChainEntry::loaded || entry->origin.presetStem != stem ||
            entry->rows.size() != rows)
            return false;
        return std::all_of (entry->rows.begin(), entry->rows.end(),
                            [] (const auto& row) { return row.slot != nullptr; });
    }

    /** The face's row of the chain's device at that place once it shows as the preset's. */
    std::optional<FaceRow> deviceRow (int device)
    {
        std::optional<FaceRow> found;
        test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                for (const auto& row : face().shownState().rows)
                    if (!row.isHeading && !row.isReverb && row.ownSendIndex < 0 && !row.pill.isSend &&
                        row.pill.row == device)
                        found = row;
                return found.has_value() && found->inStoredOrder;
            },
            10000);
        return found;
    }

    /** Moves the controller's clock on and lets its timers look. */
    void passMs (double ms)
    {
        clockMs += ms;
        test::runMessageLoopFor (60);
    }
};
} // namespace

TEST_F (Undo, ARemovalTakenBackReturnsToItsPlaceOrTheEndWhenThePresetIsShorter)
{
    start();
    const auto lead = library().add ("Lead", {plugin ("Alpha"), plugin ("Bravo"), plugin ("Charlie")}, {});
    ASSERT_TRUE (lead.isNotEmpty());

    struct Case
    {
        const char* name;
        int removed;
        int removedMeanwhile; // removed by another way while the offer stands; -1 none
        const char* after;
    };
    const Case cases[] = {{"in the middle", 1, -1, "Alpha Bravo Charlie"},
                          {"the last", 2, -1, "Alpha Bravo Charlie"},
                          {"the preset shorter by then", 2, 0, "Bravo Charlie"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        library().setPlugins (lead, {plugin ("Alpha"), plugin ("Bravo"), plugin ("Charlie")});
        const auto name = pluginNames (lead)[c.removed];
        controller->undoOffer().removePresetPlugin (lead, c.removed);
        EXPECT_FALSE (pluginNames (lead).contains (name));
        EXPECT_EQ (controller->undoOffer().offered().kind, 1);
        EXPECT_EQ (face().hintText(), name + " removed from Lead.");
        EXPECT_FALSE (face().undoArea().isEmpty()) << "the face shows its undo button";
        if (c.removedMeanwhile >= 0)
            session->removePresetPlugin (lead, c.removedMeanwhile);

        face().onUndo();
        EXPECT_EQ (pluginNames (lead).joinIntoString (" "), c.after);
        EXPECT_EQ (controller->undoOffer().offered().kind, 0);
        EXPECT_TRUE (face().hintText().isEmpty());
    }

    // Taken back on a page, from the keyboard: the focused undo button and Return.
    controller->pages().openHeadphonesPage();
    controller->undoOffer().removePresetPlugin (lead, 0);
    ASSERT_EQ (controller->undoOffer().offered().kind, 1);
    ASSERT_TRUE (face().focusZoneNamed ("undo"));
    EXPECT_TRUE (face().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (pluginNames (lead)[0], "Bravo");
    EXPECT_EQ (controller->undoOffer().offered().kind, 0);

    // With nothing offered, undo only clears the line; a preset deleted meanwhile is left alone.
    face().onUndo();
    controller->undoOffer().removePresetPlugin (lead, 0);
    library().remove (lead);
    face().onUndo();
    EXPECT_EQ (library().find (lead), nullptr);
    EXPECT_EQ (controller->undoOffer().offered().kind, 0);
}

// A removal clicked on a preset's page asks the edited copies for their states twice (before it
// reads the list, and as the list is written). What the window posted comes through in a copy's
// loop: a second click on the same remove button, or a drag of the row. The plug-in clicked goes
// once and can be taken back; nothing else goes, and no removal that didn't happen is offered.
TEST_F (Undo, ARemovalWhoseListChangesWhileTheCopiesTellTheirStatesTakesOnlyThePlugInClicked)
{
    struct Case
    {
        const char* name;
        int atAsk;
        bool secondClick; // else the row dragged below the other
        size_t left;
        int offered;
    };
    const Case cases[] = {{"a second click, at the first ask", 1, true, 1, 1},
                          {"a drag, at the first ask", 1, false, 2, 0},
                          {"a drag, as the list is written", 2, false, 2, 0}};

    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        face().onUndo();
        const auto pair = library().add ("Pair", {gainEffect (0.5f), gainEffect (0.25f)}, {});
        ASSERT_TRUE (pair.isNotEmpty());
        controller->pages().openPresetPage (pair);
        const auto editRef = TolvenSession::presetEditRef (*library().find (pair));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* entry = session->trackChains().findEntry (editRef);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                       entry->rows[1].slot != nullptr && session->trackChains().currentJob() == nullptr;
            },
            30000));

        auto* entry = session->trackChains().entryFor (editRef);
        const auto meanwhile = [this, pair, &c]
        {
            if (c.secondClick)
                controller->undoOffer().removePresetPlugin (pair, 0);
            else
                face().onListRowMoved (0, 1);
        };
        entry->rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (c.atAsk, meanwhile),
                                                             "Looping");
        entry->rows[0].settingsNotTaken = false;

        controller->undoOffer().removePresetPlugin (pair, 0);

        ASSERT_NE (library().find (pair), nullptr);
        EXPECT_EQ (library().find (pair)->plugins.size(), c.left) << "only the plug-in clicked may go";
        EXPECT_EQ (controller->undoOffer().offered().kind, c.offered);

        face().onUndo();
        EXPECT_EQ (library().find (pair)->plugins.size(), 2u) << "taken back, the list is as it was";
        controller->pages().closePresetEdit();
        library().remove (pair);
    }
}

// The copies asked for their states run a loop of their own, in which the user deletes another
// preset: that deletion has its offer then, and the removal's offer makes it final, as a second
// action does. Replaced unanswered, the deleted preset came back.
TEST_F (Undo, APresetDeletedWhileTheCopiesTellTheirStatesIsGoneOnceTheRemovalIsOffered)
{
    start();
    const auto pair = library().add ("Pair", {gainEffect (0.5f), gainEffect (0.25f)}, {});
    const auto doomed = library().add ("Doomed", {}, {});
    ASSERT_TRUE (pair.isNotEmpty() && doomed.isNotEmpty());
    controller->pages().openPresetPage (pair);
    const auto editRef = TolvenSession::presetEditRef (*library().find (pair));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (editRef);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 2 &&
                   entry->rows[1].slot != nullptr && session->trackChains().currentJob() == nullptr;
        },
        30000));

    auto* entry = session->trackChains().entryFor (editRef);
    entry->rows[0].slot = std::make_shared<MonitorSlot> (
        std::make_unique<LoopingCopy> (1, [this, doomed] { controller->undoOffer().deletePreset (doomed); }),
        "Looping");
    entry->rows[0].settingsNotTaken = false;

    controller->undoOffer().removePresetPlugin (pair, 0);

    EXPECT_EQ (controller->undoOffer().offered().kind, 1);
    EXPECT_EQ (library().find (pair)->plugins.size(), 1u);
    EXPECT_EQ (library().find (doomed), nullptr) << "the deletion was answered by the next action";
    EXPECT_FALSE (presetFile (doomed).existsAsFile());
    EXPECT_FALSE (listed (doomed));

    // The presets page the user goes to lists it no more.
    controller->pages().openPresetsPage();
    ASSERT_TRUE (face().shownPage().has_value());
    juce::StringArray titles;
    for (const auto& row : face().shownPage()->rows)
        if (row.kind == 0 && row.number >= 0)
            titles.add (row.title);
    EXPECT_TRUE (titles.contains ("Pair")) << titles.joinIntoString (", ");
    EXPECT_FALSE (titles.contains ("Doomed")) << titles.joinIntoString (", ");
}

TEST_F (Undo, ADeletedPresetIsHiddenAtOnceAndItsFileGoesOnlyWhenTheOfferEnds)
{
    start();
    const auto first = library().add ("First", {plugin ("Alpha")}, {});
    const auto doomed = library().add ("Doomed", {plugin ("Bravo")}, {});
    const auto last = library().add ("Last", {}, {});
    ASSERT_EQ (library().indexOf (doomed), 1);

    controller->undoOffer().deletePreset (doomed);
    EXPECT_EQ (face().hintText(), "Doomed deleted.");
    EXPECT_EQ (controller->undoOffer().hiddenPresetIndex(), 1);
    EXPECT_FALSE (listed (doomed));
    EXPECT_TRUE (listed (first) && listed (last));
    EXPECT_TRUE (presetFile (doomed).existsAsFile());

    // Taken back, it shows again at its old place.
    face().onUndo();
    EXPECT_EQ (controller->undoOffer().hiddenPresetIndex(), -1);
    EXPECT_TRUE (listed (doomed));
    EXPECT_EQ (library().indexOf (doomed), 1);

    // Left standing, it is deleted when the offer's time is up, not before.
    controller->undoOffer().deletePreset (doomed);
    passMs (7990.0);
    EXPECT_TRUE (presetFile (doomed).existsAsFile());
    EXPECT_EQ (controller->undoOffer().offered().kind, 2);
    clockMs += 20.0;
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !presetFile (doomed).existsAsFile(); }, 5000));
    EXPECT_EQ (library().find (doomed), nullptr);
    EXPECT_TRUE (face().hintText().isEmpty());
    EXPECT_FALSE (listed (doomed));

    // An older offer's timer doesn't end a newer one early.
    controller->undoOffer().deletePreset (first);
    passMs (5000.0);
    face().onUndo();
    controller->undoOffer().deletePreset (first);
    passMs (4000.0);
    EXPECT_NE (library().find (first), nullptr) << "ended by the first offer's timer";
    passMs (4100.0);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return library().find (first) == nullptr; }, 5000));
}

TEST_F (Undo, ASecondRemovalMakesTheFirstFinal)
{
    start();
    const auto lead = library().add ("Lead", {plugin ("Alpha"), plugin ("Bravo")}, {});
    const auto doomed = library().add ("Doomed", {}, {});

    controller->undoOffer().deletePreset (doomed);
    controller->undoOffer().removePresetPlugin (lead, 0);
    EXPECT_EQ (library().find (doomed), nullptr);
    EXPECT_FALSE (presetFile (doomed).existsAsFile());
    EXPECT_EQ (face().hintText(), "Alpha removed from Lead.");

    controller->undoOffer().removePresetPlugin (lead, 0);
    face().onUndo();
    EXPECT_EQ (pluginNames (lead).joinIntoString (" "), "Bravo") << "only the last removal comes back";
}

TEST_F (Undo, WhatMakesAnOfferFinal)
{
    start();
    struct Case
    {
        const char* name;
        std::function<void()> before; // made before the offer; the offer is then final at once
        std::function<void()> after;  // done while the offer stands
        std::function<void()> undo;   // puts the window back
    };
    const Case cases[] = {
        {"window closed", [&] { controller->windowClosed(); }, {}, [&] { controller->showWindow (true); }},
        {"folded to the strip", [&] { controller->foldToStrip (true); }, {}, [&] { controller->foldToStrip (false); }},
        {"window off screen", [&] { host->visible = false; }, {}, [&] { host->visible = true; }},
        {"closed meanwhile", {}, [&] { controller->windowClosed(); }, [&] { controller->showWindow (true); }},
        {"folded meanwhile", {}, [&] { controller->foldToStrip (true); }, [&] { controller->foldToStrip (false); }},
        {"gone off screen",
         {},
         [&] { host->callbacks.onShownChanged (false); },
         [&] { host->callbacks.onShownChanged (true); }},
        {"a list row moved", {}, [&] { face().onListRowMoved (0, 1); }, {}},
        {"another page", {}, [&] { controller->pages().openHeadphonesPage(); }, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto stem = library().add (c.name, {}, {});
        ASSERT_TRUE (presetFile (stem).existsAsFile());
        if (c.before)
            c.before();
        controller->undoOffer().deletePreset (stem);
        if (c.after)
            c.after();
        EXPECT_EQ (controller->undoOffer().offered().kind, 0);
        EXPECT_EQ (library().find (stem), nullptr);
        EXPECT_FALSE (presetFile (stem).existsAsFile());
        if (c.undo)
            c.undo();
        test::runMessageLoopFor (20);
    }
}

TEST_F (Undo, DestroyingTheControllerMakesTheOfferFinalSoThePresetStaysGone)
{
    start();
    const auto stem = library().add ("Doomed", {plugin ("Alpha")}, {});
    controller->undoOffer().deletePreset (stem);
    ASSERT_TRUE (presetFile (stem).existsAsFile());

    controller.reset();
    EXPECT_FALSE (presetFile (stem).existsAsFile());
    // The next start reads the folder afresh.
    PresetLibrary nextStart (rig.folder, true, false);
    EXPECT_EQ (nextStart.find (stem), nullptr);
    EXPECT_EQ (nextStart.presets().size(), 0u);
}

TEST_F (Undo, ATakeRowsButtonRunsItsTakesAction)
{
    start();
    struct Case
    {
        int command;
        const char* call;
    };
    const Case cases[] = {{11, "cancel"}, {12, "restore"}, {13, "print"}, {14, "swap"}, {0, nullptr}};

    for (const auto& c : cases)
    {
        takeCalls.clear();
        FaceRow row;
        row.name = "Take 3";
        row.takeKey = "take-3";
        row.takeCommand = c.command;
        row.look = 5;
        face().onRowButton (row, {});
        EXPECT_EQ (takeCalls,
                   c.call != nullptr ? juce::StringArray (juce::String (c.call) + " take-3") : juce::StringArray())
            << c.command;
    }
}

TEST_F (Undo, APlugInRemovedFromThePlayingPresetAndTakenBackByAClickOnUndoIsHeardWetAgain)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    if (!juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";

    // "Vocal" plays a preset of Test Gain turning the input down.
    const auto warm = playPreset ({0.25f});
    ASSERT_TRUE (warm.isNotEmpty());
    start();

    const auto heard = [&] (float level)
    { return test::runMessageLoopUntil ([&] { return std::abs (settledOutput().first - level) < 1.0e-4f; }, 30000); };
    const auto wet = settledOutput().first;
    ASSERT_LT (std::abs (wet), 0.5f * test::testGainInputLevel) << "the copy turns the input down";

    controller->undoOffer().removePresetPlugin (warm, 0);
    EXPECT_TRUE (heard (test::testGainInputLevel)) << "without the plug-in the input is heard dry";

    // The window's content on the display, the undo button as the face lays it out.
    auto& content = controller->mainWindow().content();
    content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    content.setVisible (true);
    face().setOnScreen (true);
    controller->refresh();
    test::runMessageLoopFor (200);
    const auto area = face().zoneBounds ("undo");
    ASSERT_FALSE (area.isEmpty()) << face().hintText();

    const auto window = juce::String ((juce::pointer_sized_uint)content.getWindowHandle());
    const auto at = face().getScreenPosition() + area.getCentre().roundToInt();

    // The button is drawn where it takes the click: its outline and word stand out from the line.
    ASSERT_TRUE (test::runTool ({"xdotool", "windowraise", window}));
    test::runMessageLoopFor (100);
    const auto grab = test::grabScreenArea (face().localAreaToGlobal (area).toNearestInt());
    ASSERT_TRUE (grab.isValid());
    std::set<juce::uint32> colours;
    for (int y = 0; y < grab.getHeight(); ++y)
        for (int x = 0; x < grab.getWidth(); ++x)
            colours.insert (grab.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 2u);

    // The display is shared: the window is raised before each press, and pressed again only
    // while the offer still stands.
    bool taken = false;
    for (int attempt = 0; attempt < 3 && !taken; ++attempt)
    {
        ASSERT_TRUE (test::runTool ({"xdotool", "windowraise", window}));
        ASSERT_TRUE (
            test::runTool ({"xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y), "click", "1"}));
        taken = test::runMessageLoopUntil ([&] { return controller->undoOffer().offered().kind == 0; }, 3000);
    }
    content.removeFromDesktop();
    ASSERT_TRUE (taken) << "the press didn't reach the undo button at " << at.toString();

    EXPECT_EQ (pluginNames (warm), juce::StringArray (gain.name));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return playsPreset (warm, 1); }, 30000));
    EXPECT_TRUE (heard (wet)) << "the plug-in plays again";
}

TEST_F (Undo, ThePlayingPresetsRowsMoveByDragAndByTheirMenuEachMakingAnOfferFinal)
{
    const auto warm = playPreset ({0.25f, 0.5f});
    ASSERT_TRUE (warm.isNotEmpty());
    start();
    const auto states = [&]
    {
        juce::StringArray kept;
        for (const auto& p : library().find (warm)->plugins)
            kept.add (p.state.toBase64Encoding());
        return kept;
    };
    const auto before = states();
    ASSERT_EQ (before.size(), 2);
    ASSERT_NE (before[0], before[1]);
    const juce::StringArray swapped{before[1], before[0]};

    // A drag of the first row below the second.
    const auto doomed = library().add ("Doomed", {}, {});
    controller->undoOffer().deletePreset (doomed);
    auto first = deviceRow (0);
    ASSERT_TRUE (first.has_value() && first->inStoredOrder)
        << face().shownState().presetPlays << " " << face().shownState().sourceKind << " "
        << face().shownState().rows.size() << " " << face().shownState().presetName << " "
        << (controller->windowFacts().lanes.empty() ? -1 : controller->windowFacts().lanes[0].presetKind) << " "
        << (controller->windowFacts().lanes.empty() ? -1 : controller->windowFacts().lanes[0].reportKind) << " "
        << controller->windowFacts().oneSourceForAll;
    face().onRowMoved (*first, 1);
    EXPECT_EQ (states(), swapped);
    EXPECT_EQ (library().find (doomed), nullptr) << "the move made the deletion final";

    // The menu of the first row: it can't go up, it can go down.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return playsPreset (warm, 2); }, 30000));
    first = deviceRow (0);
    ASSERT_TRUE (first.has_value() && first->inStoredOrder);
    face().onRowContextMenu (*first, {});
    const auto at = [&] (const char* text) -> const quorlin::platform::TolvenMenuItem*
    {
        for (const auto& m : menu)
            if (m.text == text)
                return &m;
        return nullptr;
    };
    ASSERT_NE (at ("Move up"), nullptr);
    ASSERT_NE (at ("Move down"), nullptr);
    EXPECT_FALSE (at ("Move up")->enabled);
    EXPECT_TRUE (at ("Move down")->enabled);
    ASSERT_TRUE (menuAnswer != nullptr);
    menuAnswer (at ("Move down")->id);
    EXPECT_EQ (states(), before);

    // A row that isn't the playing preset's moves nothing.
    first->inStoredOrder = false;
    face().onRowMoved (*first, 1);
    EXPECT_EQ (states(), before);
}

TEST_F (Undo, ThePresetPagesRemoveAndDeleteWithAnOfferAndCountTheirRowsPastAHiddenPreset)
{
    start();
    using Part = ui::TolvenFace::ListRowPart;
    const auto lead = library().add ("Lead", {plugin ("Alpha"), plugin ("Bravo")}, {});
    const auto doomed = library().add ("Doomed", {}, {});
    const auto last = library().add ("Last", {}, {});
    const auto click = [&] (int number, Part part)
    {
        ListRow row;
        row.number = number;
        face().onListRowClicked (row, part, {});
    };

    // One preset's page: its remove button offers the plug-in back.
    controller->pages().openPresetPage (lead);
    click (1, Part::remove);
    EXPECT_EQ (pluginNames (lead), juce::StringArray ("Alpha"));
    EXPECT_EQ (face().hintText(), "Bravo removed from Lead.");
    face().onUndo();
    EXPECT_EQ (pluginNames (lead).joinIntoString (" "), "Alpha Bravo");

    // The presets page: "Delete" in a preset's menu hides it and keeps its file.
    controller->pages().openPresetsPage();
    click (1, Part::menu);
    const auto del = std::find_if (menu.begin(), menu.end(), [] (const auto& m) { return m.text == "Delete"; });
    ASSERT_NE (del, menu.end());
    menuAnswer (del->id);
    EXPECT_EQ (face().hintText(), "Doomed deleted.");
    EXPECT_TRUE (presetFile (doomed).existsAsFile());
    ASSERT_TRUE (face().shownPage().has_value());
    juce::StringArray titles;
    for (const auto& row : face().shownPage()->rows)
        if (row.kind == 0 && row.number >= 0)
            titles.add (row.title);
    EXPECT_FALSE (titles.contains ("Doomed")) << titles.joinIntoString (", ");
    EXPECT_TRUE (titles.contains ("Last")) << titles.joinIntoString (", ");

    // The shown second row is the library's third; opening it leaves the page, so the deletion is final.
    click (1, Part::name);
    EXPECT_EQ (controller->pages().pagePreset(), last);
    EXPECT_EQ (library().find (doomed), nullptr);
    EXPECT_FALSE (presetFile (doomed).existsAsFile());
}

TEST_F (Undo, APresetsMenuAnsweredAfterItsPresetWasDeletedChoosesNothing)
{
    start();
    const auto kept = library().add ("Kept", {plugin ("Alpha")}, {});
    const auto doomed = library().add ("Doomed", {plugin ("Bravo")}, {});
    const auto gone = library().add ("Gone", {}, {});
    session->setChainMode (2, kept);
    controller->refresh();

    face().onPresetsMenu ({20, 20});
    ASSERT_EQ (menu.size(), 3u);
    const auto answer = menuAnswer;

    // One waits on its undo, the other is gone for good, while the menu still shows both.
    controller->undoOffer().deletePreset (doomed);
    library().remove (gone);
    answer (2);
    EXPECT_EQ (session->settings().chainPreset, kept) << "picked a preset the window says is deleted";
    answer (3);
    EXPECT_EQ (session->settings().chainPreset, kept) << "picked a preset no longer there";
    EXPECT_EQ (controller->undoOffer().offered().kind, 2);

    // Taken back, the same old menu's pick stands again.
    face().onUndo();
    answer (2);
    EXPECT_EQ (session->settings().chainPreset, doomed);
}

// A row dragged on the presets page, or a new preset named there, first makes a kept deletion
// final. The deleted preset may be the one whose edit its page's slide still holds: closing that
// edit's copies runs their code, in whose loop the user opens another preset's page. That page
// stands: the presets list's places are not taken for its plug-ins', and the new preset's page
// does not cover it.
TEST_F (Undo, WhatThePresetsPageDoesAfterTheDeletionsCopyOpenedAPresetsPage)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a presets row dragged", [&] { face().onListRowMoved (0, 1); }},
        {"a new preset named",
         [&]
         {
             ListRow add;
             add.kind = 4;
             add.action = 2;
             face().onListRowClicked (add, ui::TolvenFace::ListRowPart::name, {});
             ASSERT_TRUE (textAnswer != nullptr);
             std::exchange (textAnswer, {}) (true, "Fresh");
             const auto& all = library().presets();
             EXPECT_TRUE (std::any_of (all.begin(), all.end(), [] (const auto& p) { return p.name == "Fresh"; }))
                 << "the preset named is made all the same";
         }},
    };

    start();
    const auto second = library().add ("Second", {gainEffect (0.75f), gainEffect (0.125f)}, {});
    ASSERT_TRUE (second.isNotEmpty());
    const auto secondOrder = library().find (second)->plugins;

    // The window's content on the display, so its pages slide.
    auto& content = controller->mainWindow().content();
    content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    content.setVisible (true);
    face().setOnScreen (true);
    controller->refresh();
    ASSERT_TRUE (face().isShowing());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto first = library().add ("A first", {gainEffect (0.5f)}, {});
        ASSERT_GE (library().indexOf (first), 0);
        const auto firstRef = TolvenSession::presetEditRef (*library().find (first));

        controller->pages().openPresetPage (first);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* entry = session->trackChains().findEntry (firstRef);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
                       entry->rows[0].slot != nullptr && session->trackChains().currentJob() == nullptr;
            },
            30000));
        controller->pages().pageBack();
        ASSERT_EQ (controller->pages().openPageNumber(), 1);
        ASSERT_EQ (session->editedPresetKey(), first) << "the edit ends once the page has slid away";

        // "Delete" in the first preset's menu: hidden, and gone once the offer ends.
        ListRow row;
        row.number = library().indexOf (first);
        face().onListRowClicked (row, ui::TolvenFace::ListRowPart::menu, {});
        const auto del = std::find_if (menu.begin(), menu.end(), [] (const auto& m) { return m.text == "Delete"; });
        ASSERT_NE (del, menu.end());
        menuAnswer (del->id);
        ASSERT_EQ (face().hintText(), "A first deleted.");

        const auto firstCopy = session->trackChains().findEntry (firstRef)->rows[0].slot;
        bool opened = false;
        const auto windowsHear = session->onSlotsRetired;
        session->onSlotsRetired = [&] (const std::vector<std::shared_ptr<MonitorSlot>>& slots)
        {
            if (windowsHear)
                windowsHear (slots);
            if (!opened && std::find (slots.begin(), slots.end(), firstCopy) != slots.end())
            {
                opened = true;
                controller->pages().openPresetPage (second);
            }
        };
        c.act();
        session->onSlotsRetired = windowsHear;

        ASSERT_TRUE (opened) << "the deleted preset's copy closed";
        EXPECT_EQ (library().find (first), nullptr);
        EXPECT_EQ (controller->pages().openPageNumber(), 2) << "the page picked since stands";
        EXPECT_EQ (controller->pages().pagePreset(), second);
        const auto& secondNow = library().find (second)->plugins;
        ASSERT_EQ (secondNow.size(), 2u);
        EXPECT_TRUE (secondNow[0].state == secondOrder[0].state && secondNow[1].state == secondOrder[1].state)
            << "the presets list's drag moved the plug-ins of the page picked since";

        // The next case starts on the presets page with no preset edited.
        controller->pages().openPresetsPage();
    }
    content.removeFromDesktop();
}
