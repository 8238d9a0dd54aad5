#pragma once

#include "ui/words/SettingsFacts.h"
#include "ui/words/WindowFacts.h"

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

/** Where the window's facts are collected: owns the one set of extras the collecting reads. The
    process watch, the disk look, the script installs and the controller's actions write the
    extras; only the collecting reads them, so a finding reaches the window without being copied.
    Owned by the controller; message thread. */
class FactsCollector
{
public:
    WindowExtras& extras() noexcept { return windowExtras; }
    const WindowExtras& extras() const noexcept { return windowExtras; }

    /** The window facts and the settings page's facts from the session, the follower and the
        extras; reads only. */
    TolvenWindowFacts windowFacts (TolvenSession& session, const TolvenFollow& follow) const;
    SettingsFacts settingsFacts (TolvenSession& session, const TolvenFollow& follow, bool keepOnTop) const;

private:
    WindowExtras windowExtras;
};

} // namespace quorlin::tolven::ui
