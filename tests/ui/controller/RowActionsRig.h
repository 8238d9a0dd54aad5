#pragma once

// The controller over a real session that plays "Vocal" through a Test Gain copy, and the same
// with its menus caught, for the cases of the row actions and the stand-ins.

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnParameterValues.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorlin::tolven::test
{
/** A controller over a real session that plays "Vocal" through a Test Gain copy; the test counts
    the controller's refreshes (it asks for the microphone on every one). */
struct RowActions : test::TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    std::shared_ptr<MonitorSlot> copy;
    int refreshes = 0;

    void SetUp() override
    {
        test::TestGainSession::SetUp();
        beforeMake();
        make();
        session->setDawLink ("live");
        copy = test::SessionRig::testGainCopy (*session, 0.25f);
        ASSERT_NE (copy, nullptr);
        loadVocal ({copy});
        rig.arm (*session, {test::audioLane ("Vocal")});
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));

        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        // No DAW is linked: the follower's plan would have no armed track, so it isn't asked
        // again when the session changes and the rig's armed track stays.
        session->onFollowChange = nullptr;
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.microphoneAccess = [this]
        {
            ++refreshes;
            return MicrophoneAccess{};
        };
        adjustSetup (setup);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->refresh();
    }

    /** What a fixture does before the session is made (Test Gain is installed by then). */
    virtual void beforeMake() {}

    /** What a fixture adds to the controller's set-up before it is made. */
    virtual void adjustSetup (ui::TolvenController::Setup&) {}

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        test::TestGainSession::TearDown();
    }

    /** Puts the chain in as its loading would, every row counted loaded. */
    void loadVocal (std::vector<std::shared_ptr<MonitorSlot>> copies)
    {
        rig.chains.load ("Vocal", std::move (copies));
        if (auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track))
            entry->loadedCount = (int)entry->rows.size();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    /** The face's row of that name on its main list, after a refresh. */
    std::optional<FaceRow> rowNamed (const juce::String& name)
    {
        controller->refresh();
        for (const auto& row : face().shownState().rows)
            if (row.name == name)
                return row;
        return std::nullopt;
    }

    /** The face's row of the chain's device at that place, after a refresh. */
    std::optional<FaceRow> deviceRow (int device)
    {
        controller->refresh();
        for (const auto& row : face().shownState().rows)
            if (!row.isHeading && !row.isReverb && row.ownSendIndex < 0 && !row.pill.isSend && row.pill.row == device)
                return row;
        return std::nullopt;
    }

    /** The plug-in's face row once the face offers its switch. */
    std::optional<FaceRow> switchableRow()
    {
        std::optional<FaceRow> row;
        test::runMessageLoopUntil (
            [&]
            {
                row = deviceRow (0);
                return row.has_value() && row->hasSwitch;
            },
            10000);
        return row.has_value() && row->hasSwitch ? row : std::nullopt;
    }

    const ChainRow* vocalRow (size_t index)
    {
        const auto* entry = session->trackChains().findEntry (test::armedTrack ("Vocal").track);
        return entry != nullptr && index < entry->rows.size() ? &entry->rows[index] : nullptr;
    }

    /** The page of the first own effect after the plug-in, one step on from the plug-in's page. */
    bool openOwnPageAfterPlugIn()
    {
        auto plugin = deviceRow (0);
        if (!plugin.has_value())
            return false;
        plugin->nameAction = (int)PillCommand::showInDaw;
        face().onRowName (*plugin);
        face().onPageStep (1);
        return controller->pages().openPageNumber() == 5 && face().shownPage()->showsEffect();
    }

    /** The setting's value on the own effect that plays in "Vocal"'s row at that index. */
    double valueOn (size_t index, const juce::String& id)
    {
        const auto* own = TolvenSession::ownProcessorOf (*vocalRow (index));
        for (const auto& setting : ownSettingsOf (own->currentSettings()))
            if (setting.id == id)
                return setting.value;
        ADD_FAILURE() << "no setting " << id;
        return 0.0;
    }
};
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
/** The same controller with its menus caught: the test reads them and chooses. */
struct RowMenus : RowActions
{
    std::vector<quorlin::platform::TolvenMenuItem> shown;
    std::function<void (int)> choose;
    int menus = 0;

    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        setup.showMenu =
            [this] (std::vector<quorlin::platform::TolvenMenuItem> items, std::function<void (int)> callback)
        {
            ++menus;
            shown = std::move (items);
            choose = std::move (callback);
        };
    }

    juce::StringArray texts() const
    {
        juce::StringArray all;
        for (const auto& item : shown)
            all.add (item.separator ? juce::String ("-") : juce::String (juce::CharPointer_UTF8 (item.text.c_str())));
        return all;
    }

    int idOf (const juce::String& text) const
    {
        for (const auto& item : shown)
            if (juce::String (juce::CharPointer_UTF8 (item.text.c_str())) == text)
                return item.id;
        return 0;
    }
};

/** Two Compressors added after the plug-in: rows 1 and 2 of "Vocal", each with its page. */
struct TwoOwnEffects : RowActions
{
    void SetUp() override
    {
        RowActions::SetUp();
        for (int i = 0; i < 2; ++i)
        {
            juce::String message;
            ASSERT_TRUE (session->trackChains().addOwnEffect (test::armedTrack ("Vocal").track, "compressor", message))
                << message;
        }
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                for (size_t i : {1u, 2u})
                    if (vocalRow (i) == nullptr || vocalRow (i)->slot == nullptr ||
                        vocalRow (i)->slot != vocalRow (i)->ownEffect)
                        return false;
                return true;
            },
            30000));
    }

    /** Turns the wheel on the open page's first graph handle, as the pointer would; the setting it
        moves, or empty when the page has no handle. */
    juce::String wheelOnHandle (float deltaY)
    {
        auto& page = face().effectPageChild();
        const auto& handles = page.shownGraph().handles;
        if (handles.empty())
            return {};
        // A copy: the turn lays the graph out again, and its handles with it.
        const auto handle = handles.front();
        const auto at = page.handlePosition (handle.key);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        const auto now = juce::Time::getCurrentTime();
        page.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {},
                                               juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &page,
                                               &page, now, at, now, 0, false),
                             wheel);
        return handle.yParam.isNotEmpty() ? handle.yParam : handle.xParam;
    }

    /** "Vocal"'s first row plays HALVERIN's own effect, loaded. */
    bool ownRowLoaded()
    {
        const auto* row = vocalRow (0);
        return row != nullptr && row->slot != nullptr && row->slot == row->ownEffect;
    }

    /** Opens the page of "Vocal"'s first row once it plays the own effect. */
    bool openOwnRowPage()
    {
        if (!test::runMessageLoopUntil ([this] { return ownRowLoaded(); }, 30000))
            return false;
        const auto row = deviceRow (0);
        if (!row.has_value())
            return false;
        face().onRowName (*row);
        return controller->pages().openPageNumber() == 5;
    }
};
} // namespace quorlin::tolven::test
