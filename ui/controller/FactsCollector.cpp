#include "ui/controller/FactsCollector.h"

#include "ui/windowtexts/SettingsFactsCollect.h"
#include "ui/windowtexts/WindowFactsCollect.h"

namespace quorlin::tolven::ui
{

TolvenWindowFacts FactsCollector::windowFacts (TolvenSession& session, const TolvenFollow& follow) const
{
    return collectTolvenWindowFacts (session, follow, windowExtras);
}

SettingsFacts FactsCollector::settingsFacts (TolvenSession& session, const TolvenFollow& follow, bool keepOnTop) const
{
    return collectSettingsFacts (session, follow, windowExtras, keepOnTop);
}

} // namespace quorlin::tolven::ui
