/*
 * Turns a press on a set-up step into what the step needs: a script install, a page or menu
 * opened, a session setting changed or another DAW followed. stepButton picks the branch from the
 * step's id and, for several steps, from the window's facts or the live link. The interface and
 * DAW menus only build their rows here; the choice arrives later in a callback, so each row's id
 * must still mean the same thing by then. chooseInterfaceByIndex takes a place in the session's
 * interface list, or a negative index for the automatic choice.
 */
#include "ui/TolvenController.h"

#include "engine/DeviceInfo.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/FlScriptInstall.h"
#include "model/records/ChainHelpers.h"
#include "ui/controller/MenuRows.h"
#include "ui/texts/SetUpWalk.h"
#include "ui/texts/SetUpWords.h"

namespace quorlin::tolven::ui
{
namespace
{
    using quorlin::platform::TolvenMenuItem;
} // namespace

void ControllerButtons::stepButton (SetUpStep::Id id, juce::Point<int> at)
{
    using Id = SetUpStep::Id;

    switch (id)
    {
    case Id::LiveScript:
        scripts.installLiveScript();
        return;
    case Id::LiveControlSurface:
        // The picture takes its words and number from the step as the facts give it now; when the
        // list holds no such step, the press does nothing.
        for (const auto& step : setUpSteps (facts))
            if (step.id == Id::LiveControlSurface)
            {
                ListRow picture;
                picture.kind = 8;
                picture.value = stepVideoKey ("live", "control-surface", facts.onWindows);
                picture.text = step.text;
                picture.number = step.number;
                context.showSetupPicture (picture);
            }
        return;
    case Id::Microphone:
        // Once access is refused the microphone settings are opened rather than asking again.
        // Either hook may be unset, and then the press has no effect.
        if (facts.microphoneAccess == (int)MicrophoneAccess::refused)
        {
            if (theSetup.openMicrophoneSettings)
                theSetup.openMicrophoneSettings();
        }
        else if (theSetup.askForMicrophone)
        {
            // The answer can come after this object has gone, so the token is checked before
            // anything of it is touched. The answer's value isn't used, only its arrival.
            theSetup.askForMicrophone (
                [this, token = alive.watch()] (bool)
                {
                    if (token)
                        context.refresh();
                });
        }
        return;
    case Id::Interface:
        if (!session.usesSeparateDevices())
        {
            interfaceMenu (at);
            return;
        }
        session.setSeparateDevices (true);
        context.openSettings();
        return;
    case Id::DawLink:
        // The script is installed straight away only when the old marker and the link's own state
        // agree; one of them alone leads to the DAW's page.
        if (facts.scriptOldMarker && follow.linkState() == LiveLinkState::otherScriptVersion)
            scripts.installScriptFor (follow.activeLink().dawId());
        else
            thePages.openDawPage (follow.activeLink().dawId());
        return;
    case Id::FollowDriverDaw:
        if (facts.driverDawId.isNotEmpty())
            context.followDaw (facts.driverDawId);
        return;
    case Id::ChooseDaw:
        // A single other DAW leaves nothing to choose, so it is followed without a menu.
        if (facts.otherDawIds.size() == 1)
            context.followDaw (facts.otherDawIds[0]);
        else
            dawMenu (at);
        return;
    case Id::AudioDevice:
        return;
    case Id::TryIt:
    {
        // The branch hangs on the button's text, so these strings must match the ones tryItStep
        // gives letter for letter. Any other text finishes the step.
        const auto button = tryItStep (facts).button;
        if (button == "Unmute")
        {
            session.setMuted (false);
            context.refresh();
            return;
        }
        if (button == "Play anyway")
        {
            Notice playAnyway;
            playAnyway.action = 5;
            noticeButton (playAnyway);
            context.refresh();
            return;
        }
        tryIt.finish (settings);
        context.saveWindowSettings();
        context.refresh();
        return;
    }
    case Id::DawGuide:
    {
        const auto dawId = follow.activeLink().dawId();
        if (scriptDawKind (dawId).has_value())
            scripts.installScriptFor (dawId);
        else
            scripts.installFlOrCubaseScript (dawId);
        return;
    }
    case Id::StartAtLogin:
        context.setStartWithDaw (true, at);
        return;
    }
}

void ControllerButtons::interfaceMenu (juce::Point<int> at)
{
    const auto& list = session.interfaceList();
    const int count = (int)list.size();

    // Ids keep the device's place in the whole list, so a menu row names the device it showed.
    std::vector<TolvenMenuItem> rows;
    // Only devices with both inputs and outputs get a row. With four devices of which the second
    // has no inputs, the rows have the ids 1, 3 and 4, and the separate choice below them has 5.
    for (int i = 0; i < count; ++i)
        if (!list[(size_t)i].inputNames.isEmpty() && !list[(size_t)i].outputNames.isEmpty())
            rows.push_back (menuRow (deviceShownName (list[(size_t)i].name), i + 1));

    rows.push_back (separatorRow());
    rows.push_back (menuRow ("Input and output separately", count + 1));
    ControllerSettingsActions::driverMenuRows (rows);

    context.menu (
        std::move (rows), at,
        [this, count] (int chosen)
        {
            // The count is the one from when the menu was built, so this id still means the
            // separate choice if the device list has changed since.
            if (chosen == count + 1)
            {
                session.setSeparateDevices (true);
                context.openSettings();
                context.refresh();
                return;
            }
            context.chooseInterfaceByIndex (chosen - 1);
            context.refresh();
        },
        false);
}

void ControllerButtons::dawMenu (juce::Point<int> at)
{
    // A copy, because the facts can be refreshed while the menu is open and a row must follow the
    // DAW it named.
    const auto ids = facts.otherDawIds;
    std::vector<TolvenMenuItem> rows;
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back (menuRow ("Follow " + facts.otherDawNames[i], i + 1));

    context.menu (
        std::move (rows), at,
        [this, ids] (int chosen)
        {
            if (chosen >= 1 && chosen <= ids.size())
                context.followDaw (ids[chosen - 1]);
        },
        false);
}

void TolvenController::chooseInterfaceByIndex (int index)
{
    // Cleared ahead of every outcome, the automatic one included.
    factsCollector.setOutputSwitch ({}, {});

    if (index < 0)
    {
        session.setInterfaceAutomatic (true);
        return;
    }

    const auto& list = session.interfaceList();
    // The list is read anew, so a place that a shorter list no longer has chooses nothing.
    if (index < (int)list.size())
        session.chooseInterface (list[(size_t)index].name, list[(size_t)index].name);
}

} // namespace quorlin::tolven::ui
