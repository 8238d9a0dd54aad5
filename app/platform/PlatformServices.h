#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace quorlin::platform
{

/** The program's one door to the operating system for what JUCE does not cover. The code
    base is shared with a macOS build, so some operations answer as this platform must even
    where they do nothing; callers branch on those answers. Message thread unless a function
    says otherwise. The window host, the tray item and the folder watch have files of their own,
    the registry, process, window and MIDI-port queries too. */

/** The answer of microphoneAccess, before the controller turns it into its own words. */
enum MicrophoneCode : int
{
    microphoneUndecided = 0,
    microphoneAllowed = 1,
    microphoneRefused = 2
};

/** The state of the start-with-the-DAW switch, as readOpenWithDaw and writeOpenWithDaw give it.
    2 and 3 belong to the other platform and never come from this one. */
enum OpenWithDawCode : int
{
    openWithDawOff = 0,
    openWithDawOn = 1,
    openWithDawNotWritten = 4
};

/** Keeps the function that a platform event calls to bring the main window up; an empty
    function clears it. */
void setShowWindowCallback (std::function<void()> callback);

/** Calls the kept show-window function, if any. */
void showWindowNow();

/** Keeps the function that a window host calls when a system setting or the theme changed;
    an empty function clears it. */
void setSettingsChangedCallback (std::function<void()> callback);

/** Calls the kept settings-changed function, if any. */
void settingsChangedNow();

/** Whether the user asked the desktop for less motion: the X settings manager's
    "Gtk/EnableAnimations" 0 while one serves it, else GTK's "gtk-enable-animations" off in its
    settings.ini. */
bool prefersReducedMotion();

/** Whether the program starts with its window closed on this platform. */
bool platformStartsHidden();

/** Whether the desktop has a tray that shows the program's item now. */
bool trayShowsItems();

/** Whether a quit that the system asks for is first put to the controller. */
bool platformQuitAsksFirst();

/** Brings the program forward before a prompt or chooser opens; nothing to do here. */
void activateProgram();

/** Asks for access to the microphone; the answer always comes later on the message thread,
    never inside this call. This platform asks nothing, so the answer is yes. */
void askForMicrophone (std::function<void (bool granted)> answer);

/** Opens the system's microphone privacy page; a failure is ignored. */
void openMicrophoneSettings();

/** Always microphoneAllowed here. */
MicrophoneCode microphoneAccess();

/** "OpenWithDaw" of the driver's key: on when missing, unreadable or not 0. Any thread. */
OpenWithDawCode readOpenWithDaw();

/** Writes "OpenWithDaw" (1 or 0) and answers the state read back; openWithDawNotWritten when
    the write failed, which then changes nothing else. On success the old start-at-login
    entry "TOLVEN" under the Run key goes. Any thread. */
OpenWithDawCode writeOpenWithDaw (bool on);

/** Stands for the system's sleep and wake notices; none reach the program here. */
class SleepWatch
{
public:
    virtual ~SleepWatch() = default;
};

/** Drops both callbacks and answers no watch: on this platform sleep and wake are not seen. */
std::unique_ptr<SleepWatch> makeSleepWatch (std::function<void()> willSleep, std::function<void()> didWake);

/** The other platform's project searches: always empty here. Any thread. */
juce::Array<juce::File> findRecentProjectFiles (juce::Time since, std::function<bool()> shouldStop);
juce::Array<juce::File> findFlProjectsNamed (const juce::StringArray& names, std::function<bool()> shouldStop);
juce::Array<juce::File> findFlProjectsSince (juce::Time since, std::function<bool()> shouldStop);

/** Whether the program itself speaks announcements to screen readers: no, here. */
bool platformSpeaksAnnouncements();

/** Whether a screen reader runs: the desktop's screen-reader setting (GNOME's
    "screen-reader-enabled", read through gsettings), no where there is none. Starts a program
    and waits for it: not on the audio thread. Any other thread. */
bool screenReaderOn();

/** Whether the GTK settings text turns animations off ("gtk-enable-animations" false or 0). */
bool settingsTurnAnimationsOff (const juce::String& settingsText);

} // namespace quorlin::platform
