/*
 * Turns one snapshot of window facts into the steps a user still has to take, and words the lines
 * shown while a lane starts up. The work runs through a short-lived Walk, whose builders each
 * append to one shared list, so the order of their calls is the order of the steps. The
 * audio-device builder must run before the interface builder, because a shared flag stops the
 * interface step from appearing twice. The free functions after it answer yes-or-no questions from
 * the same facts, and the last one words the try-it step from what the lanes report. Nothing is
 * kept between calls: each answer is worked out afresh from the facts passed in.
 */
#include "ui/windowtexts/SetUpWalk.h"

#include "app/base/Possessive.h"
#include "engine/MidiInputNames.h"
#include "links/scripts/DawScriptAuto.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    using Id = SetUpStep::Id;

    // Leaves done and failed as SetUpStep sets them, so a caller that reports trouble has to set
    // failed itself. The button's words matter beyond display: live() takes an empty button to
    // mean that the step offers no press.
    SetUpStep makeStep (Id id, const juce::String& title, const juce::String& text = {},
                        const juce::String& button = {})
    {
        SetUpStep step;
        step.id = id;
        step.title = title;
        step.text = text;
        step.button = button;
        return step;
    }

    SetUpStep doneStep (Id id, const juce::String& title)
    {
        auto step = makeStep (id, title);
        step.done = true;
        return step;
    }

    // Both 2 and 5 count as connected for the wording of a link step. The checks on the audio
    // device ask for 2 alone, so don't swap this in for those.
    bool answers (int linkState)
    {
        return linkState == 2 || linkState == 5;
    }

    // One device that goes both ways is spoken of as "it", separate input and output devices as
    // "them". The texts set beside this title choose by the same flag and have to agree with it.
    juce::String interfaceTitle (const TolvenWindowFacts& f)
    {
        return f.anyDeviceBothWays ? "Choose your interface" : "Choose your input and output";
    }

    // One call of setUpSteps: the list so far and whether the audio-device builder added an
    // interface step.
    struct Walk
    {
        // A reference, not a copy: the facts must outlive the Walk, which they do as it lives only
        // inside setUpSteps.
        const TolvenWindowFacts& f;
        std::vector<SetUpStep> steps;
        // Set by audioDevice() and read by interface(), which would otherwise add a second step
        // with the same id.
        bool interfaceAdded = false;

        juce::String daw() const { return f.dawName; }
        // For the start of a sentence; daw() is for the middle of one.
        juce::String Daw() const { return capitalFirst (f.dawName); }
        juce::String dawOrNone() const { return f.noDaw || f.dawName.isEmpty() ? juce::String ("no DAW") : f.dawName; }
        juce::String folder() const { return dawScriptFolderWords (f.dawId); }

        // Empty folder words answer no before any search, since searching a text for an empty
        // string can count as a match and would claim a script was put somewhere unnamed.
        bool scriptPutHere (const juce::String& folderWords) const
        {
            return folderWords.isNotEmpty() && f.scriptsPutText.contains (folderWords);
        }

        // Offered only off Windows and only for DAWs that look for HALVERIN when they open. Once
        // it starts at login the step stays in the list as done rather than vanishing.
        void startAtLogin()
        {
            const auto& id = f.dawId;
            // Pro Tools is the conditional one: it qualifies while no link has been seen, or when
            // it runs unlinked. With linkSeen true and proToolsRunsUnlinked false it gets no step,
            // while Logic gets one either way.
            const bool dawWants = id == "logic" || id == "fl-studio" || id == "studio-one" ||
                                  (id == "pro-tools" && (f.proToolsRunsUnlinked || !f.linkSeen));

            if (!f.startAtLoginOffered || f.onWindows || f.noDaw || f.dawName.isEmpty() || !dawWants)
                return;

            if (f.startsAtLogin)
            {
                auto step = doneStep (Id::StartAtLogin, "HALVERIN starts at login");
                step.key = "start-at-login";
                steps.push_back (step);
                return;
            }

            // A reported problem takes the place of the explanation, but the title and button
            // stay, so the same press can be tried again.
            juce::String text = f.startAtLoginProblem;

            if (text.isEmpty())
                text = id == "pro-tools"
                           ? juce::String ("When Pro Tools connects to HALVERIN over HUI, it finds HALVERIN only "
                                           "when HALVERIN is open first. Start it at login, and it's there "
                                           "before Pro Tools opens.")
                           : Daw() +
                                 " finds HALVERIN only when HALVERIN is open first. Start it at login, and "
                                 "it's there before " +
                                 daw() + " opens.";

            auto step = makeStep (Id::StartAtLogin, "Start HALVERIN at login", text, "Start at login");
            step.key = "start-at-login";
            steps.push_back (step);
        }

        // Rests on processDawId alone and doesn't compare it with dawId. Whoever fills the facts
        // must leave it empty when there is no other DAW to follow, or this step would offer the
        // one already followed.
        void followDriverDaw()
        {
            if (f.processDawId.isEmpty())
                return;

            const auto& other = f.processDawName;
            steps.push_back (
                makeStep (Id::FollowDriverDaw, "Follow " + other,
                          other + " opened HALVERIN's driver, but HALVERIN is set up for " + dawOrNone() + ".",
                          "Follow " + other));
        }

        void chooseDaw()
        {
            // The test is on the ids while the wording reads the names, so both lists have to be
            // filled together.
            if (f.otherDawIds.isEmpty())
                return;

            const bool one = f.otherDawNames.size() == 1;
            const auto name = f.otherDawNames[0];
            const auto names = ui::joinWithAnd (f.otherDawNames);
            const juce::String is = one ? " is" : " are";

            // With Live followed and running and REAPER also open, this gives "HALVERIN follows
            // Live. REAPER is open too." and then "Press Follow REAPER if you record in it." If
            // Live isn't running, the sentence says instead that HALVERIN is set up for Live. Two
            // or more other DAWs turn "is" into "are" and the button into "Choose".
            juce::String text = f.dawRunning && !f.noDaw && f.dawName.isNotEmpty()
                                    ? "HALVERIN follows " + daw() + ". " + names + is + " open too."
                                    : names + is + " open, but HALVERIN is set up for " + dawOrNone() + ".";
            text << (one ? " Press Follow " + name + " if you record in it."
                         : juce::String (" Choose the one you record in."));

            steps.push_back (makeStep (Id::ChooseDaw,
                                       one ? "Follow " + name : juce::String ("Choose the DAW you record in"), text,
                                       one ? "Follow " + name : juce::String ("Choose")));
        }

        // Runs at most once in a walk: setUpSteps calls it when the DAW isn't Live and has no
        // usable guide, and live() calls it otherwise. It adds up to two steps, the interface
        // first, because HALVERIN has to know where to pass the sound before the DAW is pointed at
        // it.
        void audioDevice()
        {
            // An empty DAW id is treated as Live here and in audioDeviceStepOpen(); the two must
            // keep the same default to agree on whether the step is open.
            const auto d = f.dawId.isEmpty() ? juce::String ("live") : f.dawId;

            if (!f.onWindows || f.noDaw || audioDeviceStepsText (d).isEmpty())
                return;

            // When the DAW already plays through the driver, no interface step is added here and
            // interfaceAdded stays false, so interface() can still add one at the end of the list.
            const bool playing = dawPlaysThroughDriver (f);

            // Without an interface's driver nothing after it can play: it leads, and the step
            // trim, which drops the last steps first, keeps it.
            if (!playing && f.noInterfaceFound)
            {
                steps.push_back (driverStep());
                interfaceAdded = true;
            }
            else if (!playing && (f.interfaceName.isEmpty() || f.chosenDeviceLacksChannels))
            {
                // A DAW without a name becomes "your DAW", so the possessive in the text still has
                // a word to attach to.
                const auto who = f.dawName.isEmpty() ? juce::String ("your DAW") : f.dawName;
                const auto text = f.anyDeviceBothWays
                                      ? "HALVERIN passes " + possessive (who) +
                                            " sound on to it. Choose it before you choose HALVERIN as the audio device."
                                      : "HALVERIN passes " + possessive (who) +
                                            " sound on to them. Choose them before you choose HALVERIN as the audio "
                                            "device.";
                steps.push_back (makeStep (Id::Interface, interfaceTitle (f), text, "Choose"));
                interfaceAdded = true;
            }

            auto step =
                playing ? doneStep (Id::AudioDevice, daw() + " plays through HALVERIN")
                        : makeStep (Id::AudioDevice, "Choose HALVERIN as the audio device", audioDeviceStepsText (d));

            if (d == "live" && hasStepPicture ("live-audio-device-win"))
                step.picture = "live-audio-device-win";

            steps.push_back (step);
        }

        void guideSteps()
        {
            // Taken by value, because the facts are const and a step may be rewritten below before
            // it goes into the list.
            for (auto step : f.dawPageSteps)
            {
                // Steps the guide already marks as done pass through unchanged, and so does every
                // step while the link doesn't answer.
                if (answers (f.linkState) && !step.done)
                {
                    const bool device = isAudioDeviceKey (step.key);
                    // An answering link proves the script or controller steps, but not that sound
                    // goes through HALVERIN. A device step therefore needs state 2 and, on
                    // Windows, a DAW that plays through the driver. In state 5 on Windows the
                    // other steps become done and the device step stays open.
                    const bool becomesDone =
                        !device || (f.linkState == 2 && (!f.onWindows || dawPlaysThroughDriver (f)));

                    if (becomesDone)
                    {
                        // Everything that belonged to the open step is cleared along with the
                        // title, or a finished step would still show a button, an error or its
                        // details.
                        step.done = true;
                        step.title = withoutFinalStops (step.doneTitle);
                        step.text = {};
                        step.button = {};
                        step.failed = false;
                        step.details.clear();
                    }
                }

                steps.push_back (step);
            }
        }

        // Shows the guide's steps when there are any and the MIDI ports work. A ports problem
        // drops the guide for a single step that names the problem, since the guide's steps rely
        // on those ports. Among the single steps, a link that answers comes first, so a connected
        // DAW isn't reported as broken.
        void controllerLink (bool guideUsable)
        {
            if (guideUsable && f.midiPortsProblem.isEmpty())
            {
                guideSteps();
                return;
            }

            if (answers (f.linkState))
            {
                steps.push_back (doneStep (Id::DawLink, Daw() + " is connected"));
            }
            else if (f.dawId == "pro-tools" && !f.proToolsRunsUnlinked)
            {
                // No button, because there is nothing to press: the link is made when Pro Tools
                // opens. This case comes before the ports problem, so Pro Tools waiting to be
                // opened gets this text even when there is one.
                steps.push_back (
                    makeStep (Id::DawLink, "Open Pro Tools", "HALVERIN connects by itself once Pro Tools is open."));
            }
            else if (f.midiPortsProblem.isNotEmpty())
            {
                auto step = makeStep (Id::DawLink, "Add HALVERIN in " + daw(), midiPortsText (f));
                step.failed = true;
                steps.push_back (step);
            }
            else
            {
                juce::String text;

                // A DAW can have both links. setUpSteps then skips scriptLink(), so the script has
                // to be explained here.
                if (f.hasScriptLink)
                    text = scriptPutHere (folder())
                               ? "HALVERIN put its script in " + folder() + ". The steps show what is left in " +
                                     daw() + "."
                               : Daw() + " tells HALVERIN through HALVERIN's script which track is armed.";
                else if (f.dawId == "pro-tools")
                    text = proToolsSilentText();
                else
                    text = Daw() + " takes HALVERIN for " + f.controllerKind + " and tells it which track is armed.";

                steps.push_back (makeStep (Id::DawLink, "Add HALVERIN in " + daw(), text, "Show the steps"));
            }
        }

        // In state 3 an earlier script is still running, and the guide can't say so, so that state
        // goes to the single steps even when a guide is usable. Their order counts: the special
        // reasons for state 3 are tried first, and the plain restart is left for when none of them
        // fits.
        void scriptLink (bool guideUsable)
        {
            if (guideUsable && f.linkState != 3)
            {
                guideSteps();
                return;
            }

            const int state = f.linkState;

            // Waiting for the folder gives way only to state 2. In state 5 the step still says it
            // is waiting, although answers() would call that connected.
            if (f.waitingDaws.contains (f.dawId) && state != 2)
                steps.push_back (makeStep (Id::DawLink, "Waiting to open " + folder(),
                                           "If your computer asks whether HALVERIN may open a folder, choose Allow."));
            else if (answers (state))
                steps.push_back (doneStep (Id::DawLink, Daw() + " is connected"));
            else if (state == 3 && f.scriptOldMarker)
                steps.push_back (
                    makeStep (Id::DawLink, "Install the script again",
                              "It runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed.",
                              "Install again"));
            else if (state == 3 && f.scriptNewer)
                steps.push_back (
                    makeStep (Id::DawLink, "Open the newer HALVERIN",
                              "A newer HALVERIN put its script here, so this older one leaves it. Open the "
                              "newer HALVERIN instead."));
            else if (state == 3 && f.dawId == "bitwig")
                steps.push_back (makeStep (Id::DawLink, newerScriptTitle (f.dawId, daw()),
                                           earlierScriptRunsText (f.dawId, Daw())));
            else if (state == 3)
                steps.push_back (
                    makeStep (Id::DawLink, "Restart " + daw(),
                              "It still runs an earlier HALVERIN script, so it can't tell HALVERIN which track "
                              "is armed."));
            else
            {
                juce::String text = Daw() + " tells HALVERIN through it which track is armed.";

                if (scriptPutHere (folder()))
                {
                    text = "HALVERIN put its script in " + folder() + ".";

                    // REAPER starts the script by itself, so it needs only a restart or an
                    // opening; other DAWs are sent to the steps that remain in their settings.
                    if (f.dawId == "reaper")
                        text << (f.dawRunning ? " Restart REAPER, and it starts the script."
                                              : " Open REAPER, and it starts the script.");
                    else
                        text << " The steps show what is left in " << daw() << ".";
                }

                steps.push_back (makeStep (Id::DawLink, "Start HALVERIN's script in " + daw(), text, "Show the steps"));
            }
        }

        // Adds the script step, then the audio device, then the control surface, in the order the
        // user has to do them: Live can't list HALVERIN as a control surface until its script is
        // installed. Without a DAW nothing is added, as audioDevice() returns for that too.
        void live()
        {
            // Read twice below. For the script step 0 means install, 1 an earlier script, 2 a
            // newer one, and the rest count as installed. For the control surface 5 means Live
            // answers, 4 that it needs a restart, and 3 that HALVERIN is still to be chosen there.
            const int s = liveScriptState (f.liveScriptInstalled, f.liveScriptCurrent, f.linkState, f.liveScriptNewer);

            if (!f.noDaw)
            {
                SetUpStep step;

                // Comes before the script states, because until the User Library has been read
                // they can't be relied on. A link in state 2 shows that the script runs, so the
                // wait is then skipped.
                if (f.waitingDaws.contains ("live") && f.linkState != 2)
                    step = makeStep (Id::LiveScript, "Waiting to open Live's User Library",
                                     "HALVERIN is still reading Live's User Library.");
                else if (s == 0)
                    step = makeStep (Id::LiveScript, "Install HALVERIN's script",
                                     "Live needs it to tell HALVERIN which track is armed.", "Install");
                else if (s == 1)
                    step = makeStep (
                        Id::LiveScript, "Install the script again",
                        "Live's User Library holds an earlier one, so Live can't tell HALVERIN which track is "
                        "armed.",
                        "Install again");
                else if (s == 2)
                    step =
                        makeStep (Id::LiveScript, "A newer script is installed",
                                  "A newer HALVERIN put its script here, so this older one leaves it. Open the newer "
                                  "HALVERIN instead.");
                else
                    step = doneStep (Id::LiveScript, scriptPutHere (dawScriptFolderWords ("live"))
                                                         ? "HALVERIN put its script in Live"
                                                         : "The script is installed");

                // A step without a button (a newer script, the folder still being read) has no
                // press to retry, so a failed copy can't name one.
                if (!step.done && f.liveScriptInstallFailed && step.button.isNotEmpty())
                {
                    // The title and button keep their words, and the text repeats the button's, so
                    // it reads "press Install" or "press Install again" to match what is shown.
                    step.failed = true;
                    step.folder = f.liveScriptFolder;
                    step.text =
                        "HALVERIN couldn't copy its script into Live's User Library, so Live can't tell it what is "
                        "armed. Check that you can save files in that folder, then press " +
                        step.button + ".";
                }

                steps.push_back (step);
            }

            audioDevice();

            if (f.noDaw)
                return;

            // The tests run from the surest to the least sure: Live answers, an earlier script is
            // known to run, Live was open when the script went in, and last the full instructions,
            // which also serve while the script isn't installed yet.
            SetUpStep surface;

            if (s == 5)
                surface = doneStep (Id::LiveControlSurface, "Live answers");
            else if (s == 4)
                surface =
                    makeStep (Id::LiveControlSurface, "Restart Live",
                              "It still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is "
                              "armed.");
            else if (f.dawOpenAtScriptPut && f.dawRunning && f.liveScriptInstalled)
                surface = makeStep (Id::LiveControlSurface, "Restart Live",
                                    "Live was open when HALVERIN's script went in, so Live finds it after a restart.");
            else
            {
                juce::String text = "In Live, press " + juce::String (f.onWindows ? "Ctrl+," : "Cmd+,") +
                                    " to open its settings, then click Tempo & MIDI on the left. Set a free control "
                                    "surface to HALVERIN. Leave its input and output on None.";

                // Only worth saying when Live runs and the script is there: Live may have been
                // opened before the script arrived.
                if (f.dawRunning && f.liveScriptInstalled)
                    text << " If HALVERIN isn't in the list, restart Live.";

                surface = makeStep (Id::LiveControlSurface, "Choose HALVERIN in Live", text);
                const auto picture = stepVideoKey ("live", "control-surface", f.onWindows);

                // The button appears only in state 3, when choosing the control surface is what is
                // left to do. Before that the picture is still attached below, but without a
                // button.
                if (s == 3 && hasStepPicture (picture))
                    surface.button = "Show where";

                if (hasStepPicture (picture))
                {
                    surface.picture = picture;
                    // Tells the window that a press shows the picture. It is compared with the
                    // button's words, so changing "Show where" means changing both places.
                    surface.buttonShowsPicture = surface.button == "Show where";
                }
            }

            steps.push_back (surface);
        }

        // Access 0 and 2 both count as allowed, 3 as refused, and any other value as not asked
        // yet. With a usable guide, 0 adds no step at all, while 2 still adds a done one.
        void microphone (bool guideUsable)
        {
            if (f.onWindows || (guideUsable && f.microphoneAccess == 0))
                return;

            if (f.microphoneAccess == 0 || f.microphoneAccess == 2)
                steps.push_back (doneStep (Id::Microphone, "The microphone is allowed"));
            else if (f.microphoneAccess == 3)
            {
                auto step =
                    makeStep (Id::Microphone, "Allow the microphone",
                              "macOS doesn't let HALVERIN use it, so nothing plays. Press Open System Settings and "
                              "allow HALVERIN under Microphone.",
                              "Open System Settings");
                step.failed = true;
                steps.push_back (step);
            }
            else
                steps.push_back (makeStep (Id::Microphone, "Allow the microphone",
                                           "macOS asks once. HALVERIN needs it to hear your input.", "Allow"));
        }

        // Shared by audioDevice() and interface(), so the step reads the same wherever it lands.
        // It is marked failed because nothing can play without an interface, and has no button
        // because the driver is installed outside HALVERIN.
        SetUpStep driverStep() const
        {
            auto step = makeStep (Id::Interface, "Install your interface's driver",
                                  "Plug in your audio interface and install its driver from the maker's website. "
                                  "HALVERIN lists the interface here once it's installed.");
            step.failed = true;
            return step;
        }

        void interface()
        {
            if (f.noInterfaceFound)
            {
                // On Windows audioDevice() may already have put this step near the front of the
                // list.
                if (!interfaceAdded)
                    steps.push_back (driverStep());
                return;
            }

            // Nothing to ask when the step is already there or when a chosen interface has the
            // channels it needs. With Live, the question also waits for link state 2, since Live
            // can name its own device once it is connected.
            if (interfaceAdded || (f.interfaceName.isNotEmpty() && !f.chosenDeviceLacksChannels) ||
                (f.linkState != 2 && !f.noDaw && f.isLive))
                return;

            juce::String text;

            // Past the check above, this case means that Live is connected and its interface still
            // isn't known, which is why the text can say HALVERIN couldn't tell.
            if (f.isLive && !f.noDaw)
                text = f.anyDeviceBothWays
                           ? "HALVERIN couldn't tell which one " + daw() + " uses, so nothing plays yet."
                           : "HALVERIN couldn't tell which ones " + daw() + " uses, so nothing plays yet.";
            else
                text = f.anyDeviceBothWays ? "HALVERIN plays your input through it."
                                           : "HALVERIN plays your input through them.";

            steps.push_back (makeStep (Id::Interface, interfaceTitle (f), text, "Choose"));
        }
    };
} // namespace

std::vector<SetUpStep> setUpSteps (const TolvenWindowFacts& facts)
{
    Walk walk{facts, {}, false};
    // A guide counts only when it has steps, a DAW is followed and there is a link of some kind.
    // Otherwise each link builder falls back to a single step of its own.
    const bool guideUsable =
        !facts.dawPageSteps.empty() && !facts.noDaw && (facts.hasControllerLink || facts.hasScriptLink);

    walk.startAtLogin();
    walk.followDriverDaw();
    walk.chooseDaw();

    // Live adds the audio device itself, between its two script steps, and a usable guide is shown
    // in place of this step. Calling it for either as well would repeat it or put it out of order.
    if (!guideUsable && !facts.isLive)
        walk.audioDevice();

    if (facts.hasControllerLink)
        walk.controllerLink (guideUsable);

    if (facts.hasScriptLink && !facts.hasControllerLink)
        walk.scriptLink (guideUsable);

    if (facts.isLive)
        walk.live();

    walk.microphone (guideUsable);
    // Has to come after every call that may reach audioDevice(), because it reads interfaceAdded.
    walk.interface();
    // The list is a member of a local, not a local itself, so a plain return would copy it.
    return std::move (walk.steps);
}

// Starting at login is a convenience, so an open step for it doesn't hold set-up back. Any other
// open step does, including the offers to follow another DAW. An empty list counts as done.
bool setUpDone (const TolvenWindowFacts& facts)
{
    for (const auto& step : setUpSteps (facts))
        if (!step.done && step.id != SetUpStep::Id::StartAtLogin)
            return false;

    return true;
}

// Either of the first two facts is enough. The third way is a conclusion from signs and needs all
// of them: the engine runs, the DAW is connected in state 2, something else holds the device, no
// other DAW is named as the driver's user, and viaDriver is off. State 5 isn't enough for it.
bool dawPlaysThroughDriver (const TolvenWindowFacts& facts)
{
    return facts.dawUsesDriver || facts.usedByUnknownProgram ||
           (facts.engineRunning && facts.linkState == 2 && facts.deviceInUseElsewhere && facts.processDawId.isEmpty() &&
            !facts.viaDriver);
}

// Follows the conditions of Walk::audioDevice() and adds that the DAW is connected, so it is true
// when sound is what remains to be set up. A change to one of the two needs the same change in the
// other.
bool audioDeviceStepOpen (const TolvenWindowFacts& facts)
{
    const auto d = facts.dawId.isEmpty() ? juce::String ("live") : facts.dawId;
    return facts.onWindows && facts.linkState == 2 && !facts.noDaw && audioDeviceStepsText (d).isNotEmpty() &&
           !dawPlaysThroughDriver (facts);
}

// An audio lane is worded from its two lane values. For MIDI, an empty name and "All Ins" mean the
// same thing, and a channel is added only when the text yields a number above 0: "All Ins" with
// channel 3 gives "All MIDI inputs, channel 3".
juce::String laneInputWords (const LaneFacts& lane)
{
    if (!lane.midiInput)
        return inputWords (lane.laneValue1, lane.laneValue2 != 0);

    auto name = lane.midiInputName.trim();

    if (name.isEmpty() || name == "All Ins")
        name = "All MIDI inputs";

    if (const int channel = midiChannelInText (lane.midiChannelText); channel > 0)
        name << ", channel " << channel;

    return name;
}

// Names the first thing in the way, in the order things have to happen: microphone permission,
// then the interface opening, then plug-ins or the project. Returns no final stop, since the
// caller builds it into a sentence.
juce::String waitingWords (const TolvenWindowFacts& facts, const LaneFacts& lane)
{
    if (facts.microphoneAccess == 1)
        return "Waiting for you to allow the microphone";

    if (facts.microphoneAccess == 3)
        return "Waiting for the microphone";

    if (facts.chosenDevicesFound || facts.interfaceName.isEmpty())
    {
        if (lane.state == 1 && lane.rowCount > 0)
        {
            // Keeps the count within the rows. With 4 rows, a loadedCount of -1 shows "0 of 4" and
            // 6 shows "4 of 4".
            const int loaded = lane.loadedCount < 0 ? 0 : juce::jmin (lane.loadedCount, lane.rowCount);
            return "Loading plug-ins, " + juce::String (loaded) + " of " + juce::String (lane.rowCount);
        }

        // Reading the project is claimed only for Live with a DAW followed, for a lane that has no
        // rows yet and isn't in state 2. In every other case the lane is simply starting.
        if (lane.hasRows || facts.noDaw || !facts.isLive || lane.state == 2)
            return "Starting " + lane.label;

        return "Reading the " + (facts.projectWord.isEmpty() ? juce::String ("project") : facts.projectWord);
    }

    return "Opening " + facts.interfaceName;
}

// Works in three stages. If the user has already been heard, it says so and gives the delay. For
// the first 20 seconds it only encourages. After that it looks for the most likely reason for the
// silence, and the first one that fits wins, so the order of the checks is the order of the
// advice.
SetUpStep tryItStep (const TolvenWindowFacts& facts)
{
    SetUpStep step;
    step.id = SetUpStep::Id::TryIt;
    step.title = "Try it";
    step.button = "Done";

    // Points at the first lane in state 3, the one the texts treat as ready to play. The second
    // pointer takes the first other lane that isn't in state 4, and is used only when no lane is
    // ready. Both point into facts.lanes.
    const LaneFacts* s = nullptr;
    const LaneFacts* r = nullptr;

    for (const auto& lane : facts.lanes)
        if (s == nullptr && lane.state == 3)
            s = &lane;

    for (const auto& lane : facts.lanes)
        if (r == nullptr && &lane != s && lane.state != 4)
            r = &lane;

    const auto daw = facts.noDaw || facts.dawName.isEmpty() ? juce::String ("your DAW") : facts.dawName;
    const bool macMicrophone = !facts.onWindows && (facts.microphoneAccess == 1 || facts.microphoneAccess == 3);
    // Kinds 5 and 6 are the two outputs for which HALVERIN holds back, speakers and wireless;
    // holdBackText tells them apart by 5.
    const bool holdsBack = facts.problemKind == 5 || facts.problemKind == 6;

    // Used both early and after the 20 seconds. It reads step.failed, so a later caller has to
    // clear that first, or the Pro Tools hint about missing inputs is left out.
    const auto shortText = [&]
    {
        if (s == nullptr && r == nullptr)
            step.text = "Arm a track in " + daw + " and sing or play.";
        else if (s == nullptr)
            step.text = r->label + " arrived. " + waitingWords (facts, *r) + ".";
        else if (!facts.muted)
            step.text = s->label + " arrived. Sing or play, and watch the level move.";
        else
        {
            step.text = s->label + " arrived, and HALVERIN is muted. Press Unmute to hear it.";
            step.button = "Unmute";
        }

        if (facts.onWindows && facts.dawId == "pro-tools" && s == nullptr && r == nullptr && !step.failed)
            step.text << " If Pro Tools says some inputs are missing, open the I/O window from the Setup menu (Setup"
                      << ui::pathSeparator
                      << "I/O), press Default on its Input and Output tabs, then click OK, and give each track you "
                         "record one of the new inputs.";
    };

    const auto holdBackText = [&]
    {
        step.text =
            facts.problemKind == 5
                ? "Your output is speakers, not headphones, so HALVERIN holds back. Plug in headphones, or press "
                  "Play anyway."
                : "Your output is wireless, so you'd hear yourself late, and HALVERIN holds back. Plug in wired "
                  "headphones, or press Play anyway.";
        step.button = "Play anyway";
    };

    // Being heard counts only while HALVERIN is what the user hears, so muting or comparing skips
    // this. The delay is the engine's plus the lane's: 6 ms and 2.5 ms are passed on as 8.5.
    if (s != nullptr && facts.tryItHeard && !facts.muted && !facts.comparing)
    {
        step.text =
            "You hear yourself through HALVERIN now, " + msNumberText (facts.engineLatencyMs + s->latencyMs) + " ms.";
        return step;
    }

    // At 19.9 seconds the step still encourages; at 20.0 it starts to diagnose.
    if (facts.tryItSeconds < 20.0)
    {
        shortText();
        return step;
    }

    // From here on the step reports a problem, unless a branch below finds none and clears this
    // again.
    step.failed = true;

    // With no lane at all the cause lies in what the DAW reported. A ready-made note comes first,
    // then instrument tracks, then no armed track. If the report does count tracks, none of these
    // fits and the checks below take over.
    if (facts.lanes.empty())
    {
        if (facts.reportNote.isNotEmpty())
        {
            step.text = facts.reportNote;
            return step;
        }

        if (!facts.instrumentTracks.isEmpty())
        {
            step.text = ui::joinWithAnd (facts.instrumentTracks) +
                        (facts.instrumentTracks.size() == 1 ? " is an instrument track" : " are instrument tracks") +
                        ", which " + daw + " plays itself. Arm the audio track you sing or play on" +
                        (facts.instrumentTracksFlag ? ", or turn on Play instrument tracks in Settings." : ".");
            return step;
        }

        if (facts.reportTrackCount == 0)
        {
            // A display text from Logic is more exact than the general advice to click the arm
            // button, so it replaces it.
            if (facts.logicDisplayText.isEmpty())
            {
                step.text =
                    "No track is armed in " + daw + " yet. Click the arm button of the track you sing or play on.";

                if (facts.dawId == "pro-tools")
                    step.text << " If Pro Tools won't arm the track, give it an input: Setup" << ui::pathSeparator
                              << "I/O" << ui::pathSeparator << "Default.";
            }
            else
            {
                step.text = "HALVERIN sees no armed track. " + facts.logicDisplayText;
            }

            return step;
        }
    }

    // Being heard can bring a ready lane here only through muting or comparing, since the other
    // case returned above. The rest come because no lane is ready or because macOS keeps the
    // microphone back.
    if (s == nullptr || macMicrophone || facts.tryItHeard)
    {
        // Holding back is named before the microphone and the mute, as it has a button of its own
        // that the user must press.
        if (holdsBack)
            holdBackText();
        else if (!macMicrophone && !facts.muted)
        {
            // Nothing is wrong that can be named, for example when a lane is still loading, so the
            // step goes back to the early text. The flag is cleared before the call because
            // shortText reads it.
            step.failed = false;
            shortText();
        }
        else if (!macMicrophone)
        {
            step.text = "HALVERIN is muted, so you hear nothing through it. Press Unmute.";
            step.button = "Unmute";
        }
        else if (facts.microphoneAccess == 1)
            step.text =
                "macOS asks whether HALVERIN may use the microphone, and nothing plays until you allow it. Click "
                "Allow in that window.";
        else
            step.text = "macOS doesn't let HALVERIN use the microphone, so nothing plays. Allow HALVERIN in System "
                        "Settings" +
                        ui::pathSeparator + "Privacy & Security" + ui::pathSeparator + "Microphone.";

        return step;
    }

    if (holdsBack)
    {
        holdBackText();
        return step;
    }

    // Prefers the input's own device name, falls back to the interface, and leaves the phrase out
    // when neither is known, so the sentence still reads whole.
    const auto of = facts.inputDeviceName.isNotEmpty() ? " of " + facts.inputDeviceName
                    : facts.interfaceName.isNotEmpty() ? " of " + facts.interfaceName
                                                       : juce::String();
    // Reached only when a lane is ready, macOS allows the microphone, nothing holds back and no
    // sound was heard in 20 seconds, which leaves the cable and the gain as the things to check.
    step.text = "HALVERIN hears nothing on " + laneInputWords (*s) + of +
                ". Check the cable, and turn the gain up on your interface.";
    return step;
}

} // namespace quorlin::tolven
