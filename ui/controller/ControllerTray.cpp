// The tray's item as the window's state shows it: the menu handed over when it changes, and the
// indicator in the ring's accent.

#include "ui/controller/ControllerTray.h"

#include "follow/TolvenFollow.h"
#include "ui/controller/ControllerLook.h"
#include "ui/controller/ControllerNotices.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/windowtexts/Notices.h"

namespace quorlin::tolven::ui
{

ControllerTray::ControllerTray (Context c) : context (std::move (c)), facts (context.facts), texts (context.texts) {}

// Gathers the inputs afresh at each call and compares the finished menu with the last one, so a
// change in any input that doesn't alter the menu never reaches the item.
void ControllerTray::updateStatusItem()
{
    StatusMenuInputs inputs;
    inputs.muted = facts.muted;
    inputs.comparing = context.comparing();
    inputs.canCompare = context.follow.canCompare();
    inputs.dawName = facts.noDaw ? juce::String() : facts.dawName;
    inputs.clippingInputs = facts.clippingTracks;
    inputs.update = context.updates.status();
    inputs.state = texts.page;
    for (const auto& notice : texts.notices)
        inputs.notices.push_back ({notice.text, context.notices.putAwayKeys().contains (noticeKey (notice))});
    for (const auto& step : texts.steps)
        inputs.setUpSteps.push_back ({step.title, step.done});
    inputs.headline = texts.header.title;
    // Without a delay to show, the figure and unit stay empty and the headline stands alone.
    if (texts.header.delayShown)
    {
        inputs.headlineFigure = texts.header.delayNumber;
        inputs.headlineUnit = texts.header.delayUnit;
    }

    auto menu = statusMenu (inputs, context.shown());

    // The flag lets the first menu through even if it equals the empty one that lastTrayMenu
    // starts as.
    if (trayUpdatedOnce && sameStatusMenu (menu, lastTrayMenu))
        return;

    trayUpdatedOnce = true;
    lastTrayMenu = menu;

    if (context.item() == nullptr)
        return;

    std::vector<quorlin::platform::TolvenMenuItem> rows;
    for (const auto& row : menu.rows)
    {
        quorlin::platform::TolvenMenuItem item;
        item.text = row.text.toStdString();
        item.id = row.id;
        // Id 0 marks a row that can't be chosen, so it is shown disabled.
        item.enabled = row.id != 0;
        item.separator = row.separator;
        rows.push_back (std::move (item));
    }

    const int state = (int)menu.state;
    // Only the states 1 to 4 are passed on; any other value, such as 5, becomes 0.
    context.item()->update (state >= 1 && state <= 4 ? state : 0, menu.tooltip.toStdString(), rows);
}

// Sets the indicator at each call, without comparing it with the last one. Both colours go over
// together, the one for a dark background first, so neither depends on the window's own
// appearance.
void ControllerTray::colourStatusItem()
{
    if (context.item() == nullptr)
        return;

    // The accent worked out on each stock background, for a dark and a light taskbar.
    const auto accent = context.look.accentInForce();
    const auto custom = context.look.customAccentColour();
    const auto onDark = accentColour ({Appearance::dark, {}, false}, accent, custom).accent;
    const auto onLight = accentColour ({Appearance::light, {}, false}, accent, custom).accent;
    context.item()->setIndicator (onDark.getARGB(), onLight.getARGB());
}

} // namespace quorlin::tolven::ui
