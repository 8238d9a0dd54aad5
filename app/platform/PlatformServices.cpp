/*
 * Answers the program's questions to the desktop and keeps two callbacks through which platform
 * events reach the controller. Some answers are read live, from the X settings, GTK's file, the
 * registry or a helper program; others are fixed for this platform. Where a source is missing or
 * can't be read, a default is given instead of an error: motion stays on, opening with the DAW
 * counts as on, and the screen reader as off. The callbacks are kept without a lock, so setting
 * and calling them belong on one thread.
 */
#include "app/platform/PlatformServices.h"
#include "app/base/Utf8Text.h"

#include "app/platform/RegistryQueries.h"
#include "app/platform/SystemOpen.h"
#include "app/platform/X11Display.h"

#include <juce_events/juce_events.h>

namespace quorlin::platform
{
namespace
{
    namespace reg = registry;

    // The start-at-login entry of earlier versions; the driver starts the program now.
    constexpr const char* runKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    constexpr const char* oldRunValue = "TOLVEN";

    // The function-local static is built at first use, so the callback can be set at any point of
    // start-up. The reference lets the setter assign to it.
    std::function<void()>& showWindowCallback()
    {
        static std::function<void()> callback;
        return callback;
    }

    std::function<void()>& settingsChangedCallback()
    {
        static std::function<void()> callback;
        return callback;
    }

    // A relative XDG_CONFIG_HOME is ignored like an unset one: "conf" leads to
    // ~/.config/gtk-3.0/settings.ini.
    juce::File gtkSettingsFile()
    {
        const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        const auto base = juce::File::isAbsolutePath (configHome)
                              ? juce::File (configHome)
                              : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
        return base.getChildFile ("gtk-3.0").getChildFile ("settings.ini");
    }
} // namespace

void setShowWindowCallback (std::function<void()> callback)
{
    showWindowCallback() = std::move (callback);
}

void showWindowNow()
{
    // The call goes through a copy, so a callback that sets or clears the kept one does not
    // destroy itself while it runs.
    if (auto callback = showWindowCallback())
        callback();
}

void setSettingsChangedCallback (std::function<void()> callback)
{
    settingsChangedCallback() = std::move (callback);
}

void settingsChangedNow()
{
    // A copy: the callback may replace itself while it runs.
    if (auto callback = settingsChangedCallback())
        callback();
}

// The first line with exactly this key decides, whatever section it is in. "gtk-enable-animations
// = False" is trimmed and lower-cased to "false" and gives true; a line that begins with "#" fails
// the prefix test and is passed over.
bool settingsTurnAnimationsOff (const juce::String& settingsText)
{
    juce::StringArray lines;
    lines.addLines (settingsText);

    for (auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (!trimmed.startsWith ("gtk-enable-animations"))
            continue;

        const auto key = trimmed.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = trimmed.fromFirstOccurrenceOf ("=", false, false).trim().toLowerCase();

        // The prefix test also lets longer keys through, such as "gtk-enable-animations-x", so the
        // whole key is compared here.
        if (key == "gtk-enable-animations")
            return value == "false" || value == "0";
    }

    return false;
}

bool prefersReducedMotion()
{
    // The desktop's switch reaches programs through its X settings manager, whose settings
    // stand above GTK's own file.
    if (const auto animations = X11Display::settingInteger ("Gtk/EnableAnimations"))
        return *animations == 0;

    const auto file = gtkSettingsFile();

    // A settings file is a few lines; anything large is not one.
    if (!file.existsAsFile() || file.getSize() > 65536)
        return false;

    return settingsTurnAnimationsOff (quorlin::tolven::textOfUtf8File (file));
}

bool platformStartsHidden()
{
    return false;
}

bool trayShowsItems()
{
    return X11Display::available() && X11Display::trayHostPresent();
}

bool platformQuitAsksFirst()
{
    return false;
}

void activateProgram() {}

void askForMicrophone (std::function<void (bool)> answer)
{
    // Posted even though the answer is known, so that callers can finish their own set-up before
    // it arrives.
    if (answer)
        juce::MessageManager::callAsync ([answer = std::move (answer)] { answer (true); });
}

void openMicrophoneSettings()
{
    openWithSystem ("ms-settings:privacy-microphone");
}

MicrophoneCode microphoneAccess()
{
    return microphoneAllowed;
}

OpenWithDawCode readOpenWithDaw()
{
    std::uint32_t value = 1;

    // Only a value that was read and is 0 switches this off.
    if (reg::readDword (reg::Hive::currentUser, driverKeyPath, "OpenWithDaw", value) != reg::Status::ok)
        return openWithDawOn;

    return value != 0 ? openWithDawOn : openWithDawOff;
}

OpenWithDawCode writeOpenWithDaw (bool on)
{
    if (reg::writeValue (reg::Hive::currentUser, driverKeyPath, reg::Value::makeDword ("OpenWithDaw", on ? 1u : 0u)) !=
        reg::Status::ok)
        return openWithDawNotWritten;

    // The outcome of the removal is not looked at: an old entry that stays does not change the
    // answer.
    if (reg::keyExists (reg::Hive::currentUser, runKeyPath))
        reg::deleteValue (reg::Hive::currentUser, runKeyPath, oldRunValue);

    // Reading back reports what the registry now holds, not what was asked for.
    return readOpenWithDaw();
}

std::unique_ptr<SleepWatch> makeSleepWatch (std::function<void()>, std::function<void()>)
{
    // Callers must cope with null here; neither function is kept or called.
    return nullptr;
}

juce::Array<juce::File> findRecentProjectFiles (juce::Time, std::function<bool()>)
{
    return {};
}

juce::Array<juce::File> findFlProjectsNamed (const juce::StringArray&, std::function<bool()>)
{
    return {};
}

juce::Array<juce::File> findFlProjectsSince (juce::Time, std::function<bool()>)
{
    return {};
}

bool platformSpeaksAnnouncements()
{
    return false;
}

bool screenReaderOn()
{
    // The desktop's own switch for its screen reader. The program is named by its full path, so
    // no PATH entry can stand in for it; a desktop without it or its schema has no reader.
    const juce::File program ("/usr/bin/gsettings");

    if (!program.existsAsFile())
        return false;

    juce::ChildProcess query;

    // The arguments go as a list, so no shell takes them apart.
    if (!query.start (juce::StringArray{program.getFullPathName(), "get", "org.gnome.desktop.a11y.applications",
                                        "screen-reader-enabled"},
                      juce::ChildProcess::wantStdOut))
        return false;

    // At most two seconds are spent waiting. Reading the output only after the end works because
    // the answer is one short word that fits in the pipe.
    if (!query.waitForProcessToFinish (2000))
    {
        query.kill();
        return false;
    }

    // gsettings ends its answer with a line break, hence the trim. A non-zero exit code, as for an
    // unknown schema, means no.
    return query.getExitCode() == 0 && query.readAllProcessOutput().trim() == "true";
}

} // namespace quorlin::platform
