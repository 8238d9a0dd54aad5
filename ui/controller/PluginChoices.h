#pragma once

#include "app/platform/TolvenMenuItem.h"
#include "ui/widgets/TolvenDropdown.h"

#include <memory>
#include <vector>

namespace quorlin::tolven::ui
{

/** The rows and the search of the plug-in choice. */
struct PluginChoiceMenu
{
    std::vector<quorlin::platform::TolvenMenuItem> rows;
    std::shared_ptr<const TolvenDropdown::Search> search;
};

/** An own effect's id in the choice: this plus its index in ownEffectWords. */
inline constexpr int ownEffectChoiceBase = 100000;

/** The program's own effects first (never for instruments; reverb and delay first in send order),
    then every plug-in grouped by maker in natural order, plug-ins without a maker first under
    "Other makers". The search holds the own effects, then the plug-ins as given. The plug-ins'
    ids reach the caller unchanged. Any thread. */
PluginChoiceMenu pluginChoiceRows (const std::vector<TolvenDropdown::Search::Entry>& plugins, bool offerOwnEffects,
                                   bool sendOrder, bool instruments);

} // namespace quorlin::tolven::ui
