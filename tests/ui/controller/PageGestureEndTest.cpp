#include "model/StandInTable.h"
#include "tests/ui/controller/RowActionsRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace quorlin::tolven;
using quorlin::tolven::test::TwoOwnEffects;

// A wheel turn on an effect page whose end is not due yet ends on that page, reported while it is
// still the open page, whichever other page the user opens at once: otherwise the turn's value
// plays but is never kept.
TEST_F (TwoOwnEffects, AWheelTurnEndsOnItsPageWhenAnotherPageOpensAtOnce)
{
    const auto lead = session->presets().add ("Lead", {}, {});
    struct Opener
    {
        const char* name;
        std::function<void (ui::ControllerPages&)> open;
        int page;
    };
    const Opener openers[] = {
        {"the presets page", [] (ui::ControllerPages& pages) { pages.openPresetsPage(); }, 1},
        {"the headphones page", [] (ui::ControllerPages& pages) { pages.openHeadphonesPage(); }, 4},
        {"a preset's page", [lead] (ui::ControllerPages& pages) { pages.openPresetPage (lead); }, 2},
    };

    for (const auto& opener : openers)
    {
        SCOPED_TRACE (opener.name);
        ASSERT_TRUE (openOwnPageAfterPlugIn());
        auto& page = face().effectPageChild();
        const auto id = wheelOnHandle (0.3f);
        ASSERT_TRUE (id.isNotEmpty()) << "the Compressor's graph has a handle";

        std::vector<int> endedOnPage;
        const auto relay = page.onValueChanged;
        page.onValueChanged = [&] (const juce::String& setting, double value, bool ended)
        {
            if (ended)
                endedOnPage.push_back (controller->pages().openPageNumber());
            relay (setting, value, ended);
        };
        opener.open (controller->pages());
        page.onValueChanged = relay;

        EXPECT_EQ (controller->pages().openPageNumber(), opener.page);
        EXPECT_EQ (endedOnPage, std::vector<int> ({5})) << "the turn's end came after its page closed";
        controller->pages().closePage();
    }
}

// The same for Back from an effect page opened from a preset's page: the turn ends before that
// preset's page comes back.
TEST_F (TwoOwnEffects, AWheelTurnEndsOnItsPageWhenBackReturnsToThePresetItWasOpenedFrom)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    const auto track = controller->pages().track();
    const auto lead = session->presets().add ("Lead", {}, {});
    controller->pages().openPresetPage (lead);
    ASSERT_EQ (controller->pages().openPageNumber(), 2);
    controller->pages().openDevicePage (track, 1);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);

    auto& page = face().effectPageChild();
    ASSERT_TRUE (wheelOnHandle (0.3f).isNotEmpty()) << "the Compressor's graph has a handle";
    std::vector<int> endedOnPage;
    const auto relay = page.onValueChanged;
    page.onValueChanged = [&] (const juce::String& setting, double value, bool ended)
    {
        if (ended)
            endedOnPage.push_back (controller->pages().openPageNumber());
        relay (setting, value, ended);
    };
    face().onPageBack();
    page.onValueChanged = relay;

    EXPECT_EQ (controller->pages().openPageNumber(), 2) << "Back returns to the preset's page";
    EXPECT_EQ (endedOnPage, std::vector<int> ({5})) << "the turn's end came after its page closed";
}

// An effect page opened from a preset's page whose effect goes returns to that preset's page, and
// the preset stays the one edited: its plug-ins open from there as before.
TEST_F (TwoOwnEffects, AnEffectPageWhoseEffectWentReturnsToItsPresetStillEdited)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    const auto track = controller->pages().track();
    const auto lead = session->presets().add ("Lead", {}, {});
    controller->pages().openPresetPage (lead);
    ASSERT_EQ (session->editedPresetKey(), lead);
    controller->pages().openDevicePage (track, 2);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);

    session->trackChains().removeAddedPlugin (track, 2);
    session->trackChains().removeAddedPlugin (track, 1);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return vocalRow (1) == nullptr; }, 30000));
    controller->refresh();

    EXPECT_EQ (controller->pages().openPageNumber(), 2);
    EXPECT_EQ (controller->pages().pagePreset(), lead);
    EXPECT_EQ (session->editedPresetKey(), lead) << "the preset's page came back without its edit";
}

// A drag's end sets its last value, and the session tells its listeners of it; their handling (a
// plug-in's own loop among it) may let the user open another effect's page. The drag is still kept
// on the effect it was made on, and the page opened meanwhile stays.
TEST_F (TwoOwnEffects, ADragEndedWhileAnotherEffectsPageOpensIsKeptOnItsOwnEffect)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    ASSERT_EQ (controller->pages().row(), 1u);
    const auto track = controller->pages().track();
    const auto* entry = session->trackChains().findEntry (track);
    ASSERT_NE (entry, nullptr);
    const auto project = entry->ref.projectFile;
    const auto firstKey = vocalRow (1)->addedKey;
    const auto secondKey = vocalRow (2)->addedKey;
    ASSERT_TRUE (firstKey.isNotEmpty() && secondKey.isNotEmpty() && firstKey != secondKey);
    const auto keptState = [&] (const juce::String& key)
    {
        const auto kept = findStandIn (session->trackChains().deviceStandInTable(), project, key);
        return kept.has_value() ? kept->state : juce::MemoryBlock();
    };
    const auto firstBefore = keptState (firstKey);
    const auto secondBefore = keptState (secondKey);
    const auto secondRatio = valueOn (2, "ratio");

    auto& page = face().effectPageChild();
    ASSERT_TRUE (page.onValueChanged);
    page.onValueChanged ("ratio", 4.0, false);

    const auto listeners = session->onSessionChange;
    auto* shown = controller.get();
    session->onSessionChange = [&, shown, done = false]() mutable
    {
        if (listeners)
            listeners();
        if (!std::exchange (done, true))
            shown->pages().openDevicePage (track, 2);
    };
    page.onValueChanged ("ratio", 6.0, true);
    session->onSessionChange = listeners;

    EXPECT_EQ (controller->pages().row(), 2u) << "the page opened meanwhile stands";
    EXPECT_DOUBLE_EQ (valueOn (1, "ratio"), 6.0);
    EXPECT_DOUBLE_EQ (valueOn (2, "ratio"), secondRatio);
    EXPECT_FALSE (keptState (firstKey) == firstBefore) << "the dragged value was never kept";
    EXPECT_TRUE (keptState (secondKey) == secondBefore) << "the other effect was kept in its place";
}

// The same drag's end while the listeners' handling (a plug-in's loop) lets a device before the
// dragged one go: the value is kept on the dragged effect where it stands now.
TEST_F (TwoOwnEffects, ADragEndedWhileAnEarlierDeviceGoesIsKeptOnItsOwnEffect)
{
    ASSERT_TRUE (openOwnPageAfterPlugIn());
    const auto track = controller->pages().track();
    controller->pages().openDevicePage (track, 2);
    ASSERT_EQ (controller->pages().row(), 2u);
    const auto* entry = session->trackChains().findEntry (track);
    ASSERT_NE (entry, nullptr);
    const auto project = entry->ref.projectFile;
    const auto secondKey = vocalRow (2)->addedKey;
    ASSERT_TRUE (secondKey.isNotEmpty());
    const auto keptState = [&]
    {
        const auto kept = findStandIn (session->trackChains().deviceStandInTable(), project, secondKey);
        return kept.has_value() ? kept->state : juce::MemoryBlock();
    };
    const auto before = keptState();

    auto& page = face().effectPageChild();
    ASSERT_TRUE (page.onValueChanged);
    page.onValueChanged ("ratio", 4.0, false);

    const auto listeners = session->onSessionChange;
    auto* shown = session.get();
    bool removed = false;
    session->onSessionChange = [&, shown, done = false]() mutable
    {
        if (listeners)
            listeners();
        if (std::exchange (done, true))
            return;
        shown->trackChains().removeAddedPlugin (track, 1);
        removed = test::runMessageLoopUntil ([&] { return vocalRow (1) != nullptr && vocalRow (1)->addedKey == secondKey; },
                                             30000);
    };
    page.onValueChanged ("ratio", 6.0, true);
    session->onSessionChange = listeners;

    ASSERT_TRUE (removed) << "the first device never went";
    EXPECT_DOUBLE_EQ (valueOn (1, "ratio"), 6.0);
    EXPECT_FALSE (keptState() == before) << "the dragged value was never kept";
}
