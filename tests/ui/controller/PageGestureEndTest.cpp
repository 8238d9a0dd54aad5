#include "tests/ui/controller/RowActionsRig.h"

#include <gtest/gtest.h>

#include <functional>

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
