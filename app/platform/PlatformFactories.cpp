/*
 * Joins the controller-facing makers to the Windows-style implementations and hands each the hook
 * it needs. The window host gets a call to settingsChangedNow, the status item a question about
 * the taskbar's theme. Both hooks look up the current state when they are called, so a settings
 * callback replaced after the window was made is still the one reached.
 */
#include "app/platform/PlatformFactories.h"

#include "app/platform/PlatformServices.h"
#include "app/platform/WinFolderWatch.h"
#include "app/platform/WinTolvenStatusItem.h"
#include "app/platform/WinTolvenWindowHost.h"
#include "driver/platform/Registry.h"

namespace quorlin::platform
{

std::unique_ptr<TolvenWindowHost> makeWindowHost (int width, int height, bool keepOnTop,
                                                  TolvenWindowHost::Callbacks callbacks)
{
    return makeWinTolvenWindowHost (width, height, keepOnTop, std::move (callbacks), [] { settingsChangedNow(); });
}

std::unique_ptr<TolvenStatusItem> makeStatusItem (std::function<void (int)> commandCallback)
{
    return makeWinTolvenStatusItem (std::move (commandCallback), [] { return taskbarIsLight(); });
}

std::unique_ptr<quorlin::tolven::platform::FolderWatch> makeFolderWatch (const juce::StringArray& folders,
                                                                         std::function<void (const juce::File&)> onChange)
{
    return quorlin::tolven::platform::makeWinFolderWatch (folders, std::move (onChange));
}

bool taskbarIsLight()
{
    std::uint32_t light = 0;
    const auto status = registry::readDword (registry::Hive::currentUser,
                                             "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                             "SystemUsesLightTheme", light);
    // A failed read counts as dark whatever the variable holds; on success, a value other than 0
    // means light.
    return status == registry::Status::ok && light != 0;
}

} // namespace quorlin::platform
