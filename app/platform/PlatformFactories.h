#pragma once

#include "app/platform/FolderWatch.h"

#include "app/platform/TolvenStatusItem.h"
#include "app/platform/TolvenWindowHost.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quorlin::platform
{

/** The platform layer's makers of windows, the tray item and folder watches, through which
    the controller and the follower reach them. Message thread. */

/** A window host of the given size and kind; no host when the native window could not be
    made. It calls the settings-changed callback when a system setting or the theme changes. */
std::unique_ptr<TolvenWindowHost> makeWindowHost (int width, int height, bool keepOnTop,
                                                  TolvenWindowHost::Callbacks callbacks);

/** The tray item, drawn for the taskbar's light or dark theme. */
std::unique_ptr<TolvenStatusItem> makeStatusItem (std::function<void (int)> commandCallback);

/** A watch of the folders and what appears in them; no watch when none can be watched. */
std::unique_ptr<quorlin::tolven::platform::FolderWatch> makeFolderWatch (const juce::StringArray& folders,
                                                                         std::function<void (const juce::File&)> onChange);

/** Whether the taskbar is light: the theme value "SystemUsesLightTheme" of the user's
    "Software\Microsoft\Windows\CurrentVersion\Themes\Personalize" key; dark when unset. */
bool taskbarIsLight();

} // namespace quorlin::platform
