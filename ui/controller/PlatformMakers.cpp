/*
 * Passes the tray's command callback on to the platform's factory and gives the caller the item to
 * own.
 */
#include "ui/controller/PlatformMakers.h"

#include "app/platform/PlatformFactories.h"

namespace quorlin::tolven::ui
{

std::unique_ptr<quorlin::platform::TolvenStatusItem> makePlatformStatusItem (std::function<void (int)> command)
{
    return quorlin::platform::makeStatusItem (std::move (command));
}

} // namespace quorlin::tolven::ui
