/*
 * Prints a report of what the program would do on this computer and turns the faults it finds into
 * the exit code. runSelfCheck blocks the script ports, builds one read-only session and one
 * follower, and lends both to the sections, which print lines and pass fault conditions to the
 * same SelfCheckReport. A condition given to check is true when something is wrong, not when it is
 * right. The blocks must come before the session, and the count of refused tries is read after the
 * follower and session are gone.
 */
#include "app/program/EntryPoint.h"
// Before the platform layer, whose folder watch opens a namespace the links' headers would misread.
#include "app/program/AppSetups.h"

#include "app/DataFolder.h"
#include "app/base/TolvenLog.h"
#include "app/base/Utf8Text.h"
#include "app/platform/PlatformFactories.h"
#include "app/program/DeviceLines.h"
#include "app/program/SelfCheckLines.h"
#include "engine/DeviceChoice.h"
#include "follow/DawTable.h"
#include "follow/ProjectWatch.h"
#include "links/controller/MidiPortSwitch.h"
#include "links/protools/PtslPort.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/FlScriptInstall.h"
#include "links/scripts/ScriptGuards.h"
#include "model/StandInTable.h"
#include "readers/ProjectFiles.h"
#include "ui/theme/TolvenLookAndFeel.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/windowtexts/SettingRows.h"
#include "ui/windowtexts/SettingsFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/SetUpGuides.h"

#include <cmath>
#include <iostream>

namespace quorlin::tolven
{
namespace
{
    // Fills a label up to 15 columns so the values line up with the labels that are spaced by
    // hand: "window:" has 7 characters and gets 8 spaces. A longer label is not cut.
    juce::String padded (const juce::String& label)
    {
        return label.paddedRight (' ', 15);
    }

    juce::String onOff (bool on)
    {
        return on ? "on" : "off";
    }

    // Allows for rounding in window places and sizes. The limit is included: 360 and 359.25 are
    // near, 360 and 361 are not.
    bool near (double a, double b)
    {
        return std::abs (a - b) <= 0.75;
    }

    // Reports on the window's face without showing it: the face is painted into an image first,
    // and only then is its state read and put into words. The controller is the caller's and has
    // to stay alive for the whole call.
    void windowSection (SelfCheckReport& report, ui::TolvenController& controller)
    {
        auto& window = controller.mainWindow();
        auto& face = controller.windowFace();
        // A face without a size yet would give an empty image, so each side is at least 1 pixel.
        juce::Image image (juce::Image::ARGB, std::max (face.getWidth(), 1), std::max (face.getHeight(), 1), true);
        {
            juce::Graphics g (image);
            face.paintEntireComponent (g, true);
        }
        FaceShown shown;
        shown.width = face.getWidth();
        shown.height = face.getHeight();
        // The face keeps no page number of its own: the words its state was made from do.
        shown.monitoringState = controller.windowWords().page;
        shown.state = face.shownState();
        shown.levelLineRuns = face.levelLineRuns();
        for (const auto& line : faceShownLines (shown))
            report.line (line);
        report.line (keepOnTopLine (window.keepOnTop(), shown.levelLineRuns));
        // The two extreme values lie far outside the range, so clampScale answers with its own
        // lowest and highest scale. The printed limits therefore follow that function and are not
        // written down a second time here. A chosen scale of 1.25 reads as 125 %.
        report.line ("  size: " + juce::String (juce::roundToInt (window.chosenScale() * 100.0)) +
                     " % (it scales between " + juce::String (juce::roundToInt (ui::clampScale (1e-9) * 100.0)) +
                     " % and " + juce::String (juce::roundToInt (ui::clampScale (1e9) * 100.0)) +
                     " %); minified: " + yesNo (window.strip()));
        // Three separate faults: the window is on the screen, the level line runs, or the new
        // window is off.
        report.check (controller.windowVisible() || shown.levelLineRuns || !controller.newWindowOn());
    }

    void windowSettingsSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow)
    {
        bool written = false, newWindow = false;
        {
            // The file has to exist for as long as the second controller does. That controller is
            // declared later in the same block, so it is destroyed first and the file after it.
            // Only the answer in newWindow leaves the block.
            SelfCheckWindowFile temporary ("{ \"newWindow\": false }");
            written = temporary.wasWritten();
            if (written)
            {
                auto setup = controllerSetup (false);
                setup.windowSettingsFile = temporary.path();
                setup.forceNewWindow = false;
                ui::TolvenController second (session, follow, std::move (setup));
                newWindow = second.newWindowOn();
            }
        }
        // A file that couldn't be written says nothing of the program: the check didn't run.
        report.line (juce::String ("  a tolven-window.json saying \"newWindow\": false: ") +
                     (!written    ? "NOT CHECKED (no private folder would take the file)"
                      : newWindow ? "the new window all the same"
                                  : "NOT the new window (wrong)"));
        report.check (!newWindow);
    }

    // The probe window: the narrow window's width and a height, and a large size. The minified
    // window takes the face's strip height at the smallest scale.
    constexpr int probeWidth = 360, probeHeight = 500, largeWidth = 576, largeHeight = 800;

    // Why no native window could be made, in the user's words.
    juce::String noWindowReason()
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        if (display.isEmpty())
            return "there is no X display here (DISPLAY is not set), so HALVERIN can't show its window; "
                   "start it from a desktop session";
        return "the X display \"" + display + "\" can't be reached, so HALVERIN can't show its window there";
    }

    // Makes a real native window of one kind, reads its state, resizes it twice and compares what
    // it reads back. The window is not asked to show itself at any point, so being visible is a
    // fault in itself. Called once for each value of keepOnTop, because the two kinds have
    // opposite rules.
    void windowKindSection (SelfCheckReport& report, bool keepOnTop)
    {
        auto host = quorlin::platform::makeWindowHost (probeWidth, probeHeight, keepOnTop, {});
        // Without a window there is nothing to measure: the fault is counted and the function ends
        // here, since everything below uses host.
        if (host == nullptr)
        {
            report.line (juce::String ("  window kind, ") + (keepOnTop ? "Keep on top: " : "plain:       ") +
                         "NOT MADE: " + noWindowReason() + " (wrong)");
            report.check (true);
            return;
        }
        const auto state0 = host->state();
        const bool takes = state0.takesKeyboard || state0.takesFocus;
        report.line (juce::String ("  window kind, ") + (keepOnTop ? "Keep on top: " : "plain:       ") +
                     "non-activating " + yesNo (state0.nonActivating) + ", floating " + yesNo (state0.floating) +
                     ", can take the keyboard " + yesNo (takes) + ", on the screen " +
                     (state0.visible ? "YES (wrong)" : "no"));
        // With Keep on top the window must float, must not activate and must take neither keyboard
        // nor focus. The plain window must not float, must be able to activate and must take the
        // keyboard; its focus flag is printed as part of "can take the keyboard" but doesn't
        // decide the result.
        const bool rightKind =
            keepOnTop ? state0.nonActivating && state0.floating && !state0.takesKeyboard && !state0.takesFocus
                      : !state0.nonActivating && !state0.floating && state0.takesKeyboard;
        report.check (state0.visible || !rightKind);

        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
        host->moveTo (200, 160);
        // The place is read back after the move, and later places are compared with this reading,
        // not with 200 and 160. A system that puts the window somewhere else therefore causes no
        // fault, as long as resizing leaves it there.
        host->position (x1, y1);
        host->setSize (largeWidth, largeHeight);
        host->position (x2, y2);
        const auto state2 = host->state();
        // Works out the minified size from the program's own limits: the smallest scale times the
        // probe width and the strip's height, rounded to whole numbers. If the smallest scale were
        // 0.5, the width would be 360 * 0.5 = 180.
        const double minified = ui::clampScale (1e-9);
        const int stripHeight = ui::faceModeHeight ({true, false, false});
        const double smallWidth = std::round (probeWidth * minified), smallHeight = std::round (stripHeight * minified);
        host->setSize (smallWidth, smallHeight);
        host->position (x3, y3);
        const auto state3 = host->state();

        // Both resizes are compared with the first reading, so a window that drifts and comes back
        // is still caught by the middle one.
        const bool stayed = near (x2, x1) && near (y2, y1) && near (x3, x1) && near (y3, y1);
        // Includes stayed, so a window that moved also ends its line with WRONG. The keyboard,
        // focus and activation flags after the last resize must equal those read before the first,
        // since a resize must not change the window's kind.
        const bool sized = stayed && near (state2.width, largeWidth) && near (state2.height, largeHeight) &&
                           near (state3.width, smallWidth) && near (state3.height, smallHeight) && !state3.visible &&
                           state3.nonActivating == state0.nonActivating &&
                           state3.takesKeyboard == state0.takesKeyboard && state3.takesFocus == state0.takesFocus;
        report.line ("    resized to " + juce::String (largeWidth) + " by " + juce::String (largeHeight) + " and to " +
                     juce::String (smallWidth, 0) + " by " + juce::String (smallHeight, 0) + " (minified at " +
                     juce::String (juce::roundToInt (minified * 100)) + " %): top-left " +
                     (stayed ? "stayed" : "MOVED (wrong)") + ", size " + juce::String (state3.width, 0) + " by " +
                     juce::String (state3.height, 0) + ", still not on the screen, same kind" +
                     (sized ? "" : " -- WRONG"));
        report.check (!sized);
    }

    // True only when the controller link exists and is the very link in use; the two are compared
    // as objects, not by the DAW's id. Code behind a true answer may therefore use
    // controllerDawLink() without its own null test, and the sections below rely on that.
    bool isControllerLink (const TolvenFollow& follow)
    {
        return follow.controllerDawLink() != nullptr &&
               static_cast<const DawLink*> (follow.controllerDawLink()) == &follow.activeLink();
    }

    // A link that doesn't exist counts as not running, so callers need no null test.
    bool liveLinkRuns (const TolvenFollow& follow)
    {
        return follow.liveDawLink() != nullptr && follow.liveDawLink()->isRunning();
    }

    bool deviceOpen (TolvenSession& session)
    {
        return session.isOpenForTracks();
    }

    void monitorSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow)
    {
        // The engine is asked only when a device is open; with none open the line says off at
        // once.
        report.line (juce::String ("monitor:       ") + (deviceOpen (session) && session.engine().isPlaying()
                                                             ? "ON (wrong)"
                                                             : "off; no audio device opened"));
        report.line (followLine (session.followArmedTrack(), liveLinkRuns (follow)));
        report.line ("installed plug-ins known: " + juce::String ((int)session.installedPlugins (false).size()));

        auto& link = follow.activeLink();
        auto line = "link to the DAW: " + link.dawId() + " (";
        // The controller link is tested first, because it is described by the DAW's name from its
        // own table row, while the next branch would call it a script. A link with no DAW name at
        // all means that nothing is followed and Monitor is a matter for the user.
        if (isControllerLink (follow))
            line << "HALVERIN as a Mackie Control in " << follow.controllerDawLink()->daw().name;
        else if (link.dawName().isNotEmpty())
            line << link.dawName() << "'s script";
        else
            line << "no DAW: Monitor is turned on by hand";
        line << (link.isRunning() ? "; RUNNING (wrong)" : "; not started in this check") << ")";
        report.line (line);

        const auto can = link.abilities();
        report.line ("  it can: tell which tracks are armed " + yesNo (can.tellsArmedTracks) +
                     ", hand over a track's plug-ins " + yesNo (can.readsChains) +
                     ", switch the DAW's own monitoring " + yesNo (can.switchesInputMonitoring) + ", show a device " +
                     yesNo (can.showsDevices) + ", sends and Returns " + yesNo (can.tellsReturnTracks));
        // Two faults: the link in use has been started, which this check must not do, or the
        // session doesn't follow the armed track.
        report.check (link.isRunning() || !session.followArmedTrack());
    }

    void controllerSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow)
    {
        const int units = session.controllerUnits();
        const bool controller = isControllerLink (follow);
        report.line (controllerLinkLine (units, controller));
        juce::StringArray names;
        for (auto& row : dawTable())
            names.add (row.name);
        report.line ("  DAWs it knows: " + names.joinIntoString (", "));
        const auto& audio = session.settings().audio;
        // Inputs are counted from 0 in the settings and from 1 in the report. A stereo input also
        // names its neighbour: 0 in stereo reads "1 + 2", 0 in mono reads "1".
        report.line ("  default input " + juce::String (audio.input + 1) +
                     (audio.stereoInput ? " + " + juce::String (audio.input + 2) : juce::String()) +
                     "; inputs chosen for a track's name: " + juce::String (session.trackInputCount()));
        if (controller)
        {
            // isControllerLink was true, so the pointer is not null here.
            const auto* link = follow.controllerDawLink();
            report.line (juce::String ("  track names on the ") + (link->namesOnLowerRow() ? "lower" : "upper") +
                         " row of the display; steps shown for " + link->daw().name + ": " +
                         juce::String (controlSurfaceStepLines (link->daw(), units).size()));
            report.check (link->portError().isNotEmpty());
        }
        // Prints only when something is wrong: with the MIDI ports blocked this part leaves no
        // line in the report.
        if (midiPortsAllowed())
        {
            report.line ("  MIDI ports are ALLOWED in this check (wrong)");
            report.fail();
        }
    }

    // Says for each DAW with project files which file would be read and which newer one would be
    // offered. It compares names and times on disk and opens none of the files. The time is taken
    // once, so all the ages in the section are counted from the same moment.
    void projectSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto activeId = follow.activeLink().dawId();
        report.line ("project files (for each track's own plug-ins; none is opened in this check):");
        for (auto& row : dawTable())
        {
            const auto kind = projectKindOfDaw (row.id);
            if (kind == ProjectKind::None)
                continue;
            const auto chosen = session.projectFileFor (row.id);
            // The DAW's usual folders come first, then the user's own, without repeats, so no
            // folder is searched or counted twice: 2 usual and 2 chosen with one in common give "3
            // folders".
            auto folders = projectFolders (row.id);
            for (auto& folder : session.projectFoldersFor (row.id))
                folders.addIfNotAlreadyThere (folder);
            const auto newest = newestProjectFile (folders, kind);
            const auto offer = newerLookResult (chosen, newest);

            auto line = "  " + row.shortName + (row.id == activeId ? " (in use)" : "") + ": ";
            // Three cases that must stay apart: nothing was chosen, the chosen file is there, or
            // it was chosen and has gone since. An empty File stands for "not chosen", so it is
            // tested before exists().
            if (chosen == juce::File())
                line << "no " << projectWord (kind) << " chosen yet; presets play";
            else if (chosen.exists())
                line << "it would read " << chosen.getFullPathName() << ", "
                     << savedAgoText (chosen.getLastModificationTime(), now);
            else
                line << "it would read " << chosen.getFullPathName() << ", which isn't there any more; presets play";
            report.line (line);

            auto found = "    newest " + projectWord (kind) + " found in " + juce::String (folders.size()) +
                         (folders.size() == 1 ? " folder: " : " folders: ");
            if (newest.file != juce::File())
                found << newest.file.getFullPathName() << ", " << savedAgoText (newest.modified, now);
            else
                found << "none";
            // The newest file is always printed when there is one, but the offer is a separate
            // answer, and an empty file in it means there is nothing to offer.
            if (offer.file != juce::File())
                found << "; it would be offered, never taken by itself";
            report.line (found);
        }

        // The follower must report a project kind exactly when the controller link is in use for a
        // DAW that has one; either without the other is a fault. So is a project file in the
        // status while the link in use can't hand over a track's plug-ins.
        const auto status = follow.projectStatus();
        const bool a = status.kind != ProjectKind::None;
        const bool b =
            isControllerLink (follow) && projectKindOfDaw (follow.controllerDawLink()->daw().id) != ProjectKind::None;
        report.check (a != b || (status.file != juce::File() && !follow.activeLink().abilities().readsChains));
    }

    void presetSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow, const juce::File& data)
    {
        report.line ("Audio Unit hosting: none on Windows (VST3 only)");
        const auto rows = presetSummaries (data);
        const auto presetFolder = data.getChildFile (PresetLibrary::folderName);
        report.line ("presets: " + juce::String ((int)rows.size()) + " in " + presetFolder.getFullPathName() +
                     (presetFolder.isDirectory() ? "" : " (not there yet)"));
        for (auto& row : rows)
            report.line (presetLine (row));
        report.line (juce::String ("  \"Follow each track's plug-ins\": ") +
                     (session.followTrackPlugins() ? "on" : "off (presets only)") +
                     "; tracks with a chain chosen for them: " + juce::String (session.chainSources().count()));
        const int standIns = countReturnStandIns (data);
        report.line (returnStandInsLine (standIns, data.getChildFile (StandInTable::returnStandInsFileName)));

        report.check ((int)rows.size() != (int)session.presets().presets().size() ||
                      standIns != session.trackChains().returnStandInTable().count());
        // By this point several sections have used the session and the follower, so this also
        // catches a device or a Live link that one of them set going.
        report.check (deviceOpen (session) || liveLinkRuns (follow));
    }

    // A file that isn't there gives the empty text.
    juce::String versionOfFile (const juce::File& file)
    {
        return file.existsAsFile() ? quorlin::platform::versionLineValue (textOfUtf8File (file)) : juce::String();
    }

    // Compares the scripts that come with the app with the version tags the program expects. Only
    // these bundled copies can fail the check; the copies installed in Live's and FL Studio's
    // folders are just described, because a user may not have set them up.
    void scriptSection (SelfCheckReport& report, const ui::TolvenController::Setup& setup)
    {
        namespace p = quorlin::platform;
        const juce::String liveTag = p::liveScriptTag, flTag = p::flScriptTag;

        const auto live = p::bundledLiveScriptFolder();
        const auto liveVersion = versionOfFile (live.getChildFile ("__init__.py"));
        report.line ("script in the app: " + live.getFullPathName() +
                     (live.isDirectory() ? " (found, " + liveVersion + ")" : juce::String (" (MISSING)")));
        report.line ("script the app expects: " + liveTag + ", on UDP 127.0.0.1:" +
                     juce::String (TolvenLiveLink::ownScriptPort) + ", shown in Live as \"HALVERIN\"");
        // A missing folder and a different version are both faults: the program would install a
        // script its own link doesn't expect.
        report.check (!live.isDirectory() || liveVersion != liveTag);

        // The setup's function may be empty, and calling an empty std::function throws; a default
        // answer stands in for it.
        const auto installed = setup.liveScriptOnDisk ? setup.liveScriptOnDisk() : TolvenScriptOnDisk{};
        report.line (
            "script in Live's User Library: " + installed.folder.getFullPathName() +
            (installed.exists ? " (installed, " + installed.version + ")" : juce::String (" (not installed)")));
        // The state of the installed script goes through the same code and words as the set-up
        // page, so the report shows what the user would read there. The button's text is added
        // only when there is a button.
        const auto words = p::liveScriptStatusText (liveScriptSetupCode (installed));
        report.line ("  set-up would say: " + words.title + ". " + words.text +
                     (words.button.isNotEmpty() ? " [" + words.button + "]" : juce::String()));

        const auto fl = p::bundledFlScriptFolder();
        const auto flVersion = versionOfFile (fl.getChildFile ("device_HALVERIN.py"));
        report.line ("FL Studio script in the app: " + fl.getFullPathName() +
                     (fl.isDirectory() ? " (found, " + flVersion + ")" : juce::String (" (MISSING)")) +
                     ", the app expects " + flTag + ", shown in FL as \"HALVERIN\"");
        report.check (!fl.isDirectory() || flVersion != flTag);

        const auto flInstalled = p::flScriptFile (p::flHardwareFolder());
        report.line (
            "FL Studio script in FL's Hardware folder: " + flInstalled.folder.getFullPathName() +
            (flInstalled.exists ? " (installed, " + flInstalled.version + ")" : juce::String (" (not installed)")));
    }

    // Describes the devices and the pair the session would choose. Nothing here counts as a fault,
    // since what is plugged in differs from one computer to the next.
    void deviceSection (SelfCheckReport& report, TolvenSession& session)
    {
        const auto& list = session.interfaceList();
        int inputs = 0, outputs = 0, both = 0;
        for (auto& device : list)
        {
            // A device with both sides counts in all three: two interfaces and one microphone give
            // inputs 3, outputs 2 and both 2.
            inputs += device.inputNames.isEmpty() ? 0 : 1;
            outputs += device.outputNames.isEmpty() ? 0 : 1;
            both += device.inputNames.isEmpty() || device.outputNames.isEmpty() ? 0 : 1;
        }
        report.line ("input devices it would offer: " + juce::String (inputs));
        for (auto& device : list)
            if (!device.inputNames.isEmpty())
                report.line (deviceLine (device, false));
        report.line ("output devices it would offer: " + juce::String (outputs));
        for (auto& device : list)
            if (!device.outputNames.isEmpty())
                report.line (deviceLine (device, true));
        report.line ("devices that are input and output in one: " + juce::String (both) +
                     (session.usesSeparateDevices() ? "; Settings shows Input device and Output device"
                                                    : "; Settings shows one Interface row"));

        const auto& settings = session.settings();
        const auto& audio = settings.audio;
        const auto& chosen = session.chosenDevices();
        const bool mayChoose = session.setup().chooseAutomatically;
        auto pair = juce::String ("pair it would use: ");
        if (audio.interface.isEmpty())
            pair << "none: it would ask once, in Settings";
        else
        {
            // The input is named on its own only when it is set and differs from the interface;
            // otherwise one device serves both directions.
            if (audio.inputDevice.isNotEmpty() && audio.inputDevice != audio.interface)
                pair << "input " << audio.inputDevice << ", output " << audio.interface;
            else
                pair << audio.interface << " for input and output";
            // Both the session's setup and the user's settings must allow the automatic choice
            // before the reason for the pick is printed. If either says no, the pair counts as
            // chosen by hand.
            if (mayChoose && settings.interfaceAutomatic)
                pair << " ("
                     << (session.lastPickKind() == 0   ? "in use right now"
                         : session.lastPickKind() == 1 ? "the last choice; HALVERIN couldn't tell what Live uses"
                                                       : "none")
                     << ")";
            else
                pair << " (chosen by hand)";
            if (!chosen.found)
                pair << " (NOT CONNECTED now)";
        }
        report.line (pair);

        // The notes below compare the chosen input and output, so they are made only when an
        // interface is set and was found. Each note is left out when its text is empty, which
        // means there is nothing to tell the user.
        const bool connected = audio.interface.isNotEmpty() && chosen.found;
        if (connected)
        {
            const auto mismatch = sampleRateMismatchNote (chosen.input, chosen.output);
            if (mismatch.isNotEmpty())
                report.line ("  it would not open: " + mismatch);
            const auto advice = outputAdviceText (chosen.output);
            if (advice.isNotEmpty())
                report.line ("  before playing it would say: " + advice + " [Play anyway]");
            const auto roundTrip = roundTripLine (chosen.input, chosen.output, audio.buffer);
            if (roundTrip.isNotEmpty())
                report.line (roundTrip);
        }
        report.line (outputsLine (mayChoose && settings.outputAutomatic, connected, chosen.output, audio.output));
        report.line ("buffer: " + juce::String (audio.buffer) + " samples");
    }

    void headphoneSection (SelfCheckReport& report, TolvenSession& session, TolvenFollow& follow)
    {
        const auto& settings = session.settings();
        report.line ("headphones (only in HALVERIN's own output; nothing of it is recorded):");
        // The limits are printed from SessionSettings itself, so the report follows them when they
        // change. The tuner reads as on when the setting is on or when it is open in the session
        // right now.
        report.line (
            "  more me: " + signedDbText (settings.moreMeDb) + " (" + juce::String (SessionSettings::moreMeLowestDb) +
            " to +" + juce::String (SessionSettings::moreMeHighestDb) +
            " dB); comfort reverb: " + percentOrOffText (settings.reverbPercent).toLowerCase() +
            " (off to 100 %); tuner: " + onOff (settings.tuner || session.isTunerOpen()) + ", " +
            tunerReferenceText (settings.tunerReferenceHz) + " (" + juce::String (SessionSettings::tunerLowestHz) +
            " to " + juce::String (SessionSettings::tunerHighestHz) + " Hz)");

        juce::String headphones;
        // Builds the rows from the same facts as the Settings window and finds this one by its id,
        // 11, not by its title. A row with empty text counts as missing, and the check then fails.
        for (auto& row : settingRows (collectSettingsFacts (session, follow, WindowExtras{}, false)))
            if (row.id == 11 && row.text.isNotEmpty())
                headphones = row.text;
        report.line ("  Settings row \"Headphones\": " + (headphones.isNotEmpty() ? headphones : "MISSING (wrong)"));
        report.check (headphones.isEmpty());
    }

    void signalSection (SelfCheckReport& report)
    {
        // The three tests run while this list is being filled, in the order written, so the loop
        // only prints and counts their finished results.
        const auto tests = {limiterTest(), reverbTest(), tunerTest()};
        for (auto& test : tests)
        {
            report.line (test.line);
            report.check (!test.passed);
        }
        report.line (inputWarningsLine());
    }
} // namespace

// Declaration order matters here: the JUCE initialiser comes first and so is destroyed last, after
// the look and feel, the session and everything else that needs JUCE.
int runSelfCheck()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenLookAndFeel lookAndFeel;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
    // Set before the session and the follower exist, so that a try to reach a script made while
    // they are being built is refused too.
    scriptPortsBlocked.store (true);
    scriptEndpointsBlocked.store (true);
    turnOffDefaultPtslPort();

    const auto folder = dataFolder();
    const auto probe = probeProgramFile();
    SelfCheckReport report (std::cout);

    report.line (juce::String ("HALVERIN ") + programVersion + ", self-check");
    report.line (
        "build:         release, quorlin.halverin, may update itself once signed and in Program Files\\Quorlin");
    report.line ("new window:    on, whatever tolven-window.json says");
    report.line (padded ("window:") + "new (always in release)");
    report.line ("app:           " +
                 juce::File::getSpecialLocation (juce::File::currentApplicationFile).getFullPathName());
    report.line ("settings in:   " + folder.getFullPathName() + (folder.isDirectory() ? "" : " (not there yet)"));
    report.line ("plug-in probe: " + probe.getFullPathName() + (probe.existsAsFile() ? " (found)" : " (MISSING)"));
    report.line (juce::String ("log:           ") +
                 (currentTolvenLog() != nullptr ? "INSTALLED, which it mustn't be" : "none installed here") +
                 "; the app writes " + folder.getChildFile (TolvenLog::currentFileName).getFullPathName());
    // A log must not be installed during this check, and the plug-in probe must lie where the
    // program looks for it.
    report.check (currentTolvenLog() != nullptr || !probe.existsAsFile());

    // The setup is made read-only before it is moved into the session; after the move the old
    // object is only an empty holder and must not be read.
    auto sessionSetup = std::make_unique<TolvenSession::Setup> (makeSetup());
    sessionSetup->readOnly = true;
    auto session = std::make_unique<TolvenSession> (std::move (*sessionSetup));
    auto follow = std::make_unique<TolvenFollow> (*session, defaultFollowOptions());
    // The device list is refreshed once, before any section reads it.
    session->refreshInterfaces();
    // Handed to the controller as a const object and used again by scriptSection, so it must not
    // be moved from.
    const auto reportSetup = controllerSetup (false);
    {
        // The block ends this controller before windowSettingsSection builds another one on the
        // same session and follower.
        ui::TolvenController controller (*session, *follow, reportSetup);
        windowSection (report, controller);
    }
    windowSettingsSection (report, *session, *follow);
    windowKindSection (report, false);
    windowKindSection (report, true);
    monitorSection (report, *session, *follow);
    controllerSection (report, *session, *follow);
    projectSection (report, *session, *follow);
    presetSection (report, *session, *follow, folder);
    scriptSection (report, reportSetup);
    deviceSection (report, *session);
    headphoneSection (report, *session, *follow);
    signalSection (report);

    // The follower was built on the session, so it has to go first. The count of refused tries is
    // read only after both are gone, which means a try made while closing down is counted as well.
    follow.reset();
    session.reset();
    sessionSetup.reset();
    const int refused = refusedLivePortTries.load();
    if (refused > 0)
    {
        report.line ("script in Live: " + juce::String (refused) +
                     " tries to reach it, refused (wrong); the first from " + blockedPortNote());
        report.fail();
    }
    else
        report.line ("script in Live: never reached (no link started towards " +
                     juce::String (TolvenLiveLink::ownScriptPort) + " or " +
                     juce::String (TolvenLiveLink::otherScriptPort) + ")");

    // The desktop holds a plain pointer to the local look and feel; it is cleared here because
    // that object ends with this function.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    // The verdict comes after the last check, so it covers every fault counted before it, and the
    // result is the process's exit code.
    report.line (report.verdict());
    return report.result();
}

} // namespace quorlin::tolven
