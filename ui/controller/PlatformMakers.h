#pragma once

#include "app/platform/TolvenStatusItem.h"

#include <functional>
#include <memory>

namespace quorlin::tolven::ui
{

/** The platform's tray item for the controller's Setup, made with its command callback; kept
    here so the Setup's maker needn't see the platform's other factories. Message thread. */
std::unique_ptr<quorlin::platform::TolvenStatusItem> makePlatformStatusItem (std::function<void (int)> command);

} // namespace quorlin::tolven::ui
