/*
 * Turns the window facts into the texts of one page. pageTexts derives the shared values with
 * valuesOf, returns early with the set-up walk when that is due, and otherwise fills the notices
 * and chooses the playing, idle or getting-ready page. The notices have to be in place before the
 * page functions run, because idlePage reads them for its tone, status line and state word. Each
 * page function writes into the same WindowTexts, and later lines may replace a text set earlier.
 */
#include "ui/windowtexts/WindowTextsBuild.h"

#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/LanePills.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/PresetRows.h"
#include "ui/windowtexts/RowNotes.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SetUpWords.h"

namespace quorlin::tolven
{

namespace
{
    // The values the page choice and the pages share.
    struct PageValues
    {
        juce::String samplesText;
        juce::String interfaceLine;
        bool driverRefuses = false;
        bool needsUser = false;
        std::vector<int> playingList;
        std::vector<int> waitingList;
        bool liveScriptNeeded = false;
        bool linkNotYetSeen = false;
        bool audioStepWaiting = false;
    };

    PageValues valuesOf (const TolvenWindowFacts& f)
    {
        PageValues v;
        v.samplesText = juce::String (f.bufferSize) + " samples";

        if (f.interfaceName.isEmpty() || f.chosenDeviceLacksChannels)
            v.interfaceLine = "No interface yet";
        else if (f.inputDeviceName.isNotEmpty())
            v.interfaceLine = f.inputDeviceName + " and " + f.interfaceName;
        else
            v.interfaceLine = f.interfaceName + ui::dotSeparator + v.samplesText;

        // A DAW that isn't playing through the driver hears nothing of ours: its tracks don't play,
        // so the window never says they do beside the notice that says nothing plays.
        v.driverRefuses = f.viaDriver && (f.driverProblem != 0 || dawSkipsDriver (f));
        // With nothing playing, this leads to the idle page even while lanes wait, so no loading
        // progress is shown for a track that needs the user first.
        v.needsUser = f.problemKind != 0 || v.driverRefuses;

        for (int i = 0; i < (int)f.lanes.size(); ++i)
        {
            const int state = f.lanes[(size_t)i].state;

            // Lanes with state 3 play, those with state 4 land in neither list, and the others
            // wait. States 3, 1, 4 give playing {0} and waiting {1}; when the driver refuses,
            // playing is empty and waiting is {0, 1}.
            if (state == 3 && !v.driverRefuses)
                v.playingList.push_back (i);
            else if (state != 4)
                v.waitingList.push_back (i);
        }

        const int liveState =
            liveScriptState (f.liveScriptInstalled, f.liveScriptCurrent, f.linkState, f.liveScriptNewer);
        v.liveScriptNeeded = f.isLive && !f.noDaw && (liveState <= 2 || liveState == 4);
        // Once linkSeen is set, a link that drops later no longer counts here and so can't bring
        // the walk back through this value.
        v.linkNotYetSeen = (f.hasControllerLink || f.hasScriptLink) && !f.linkSeen && f.linkState != 2;
        // audioStepPending stands last because it builds the whole list of set-up steps; the plain
        // checks before it spare that work in most states of the window.
        v.audioStepWaiting = f.onWindows && f.linkState == 2 && !f.noDaw && f.lanes.empty() &&
                             f.reportTrackCount == 0 && !f.dawNameToTell && f.interfaceName.isNotEmpty() &&
                             !f.chosenDeviceLacksChannels && !f.noInterfaceFound && f.driverProblem == 0 &&
                             audioStepPending (f);
        return v;
    }

    juce::String outputsLine (const TolvenWindowFacts& f)
    {
        return outputWords (f.outputChannel, f.oneOutputChannel);
    }

    void setUpPage (WindowTexts& t, const TolvenWindowFacts& f, const PageValues& v)
    {
        t.page = 0;
        t.statusTone = 1;
        t.headline = "Set up HALVERIN.";
        t.headlineShown = true;
        t.sentence = f.noDaw ? juce::String ("You do this once.")
                             : "You do this once. After that you only arm a track in " + f.dawName + ".";

        if (f.followsNowName.isNotEmpty() && !f.noDaw)
            t.sentence = "HALVERIN follows " + f.followsNowName + ", the DAW that's open. You do this once.";

        // Trimming comes before numbering, so the numbers below run without gaps over the steps
        // that remain.
        t.steps = trimSetUpSteps (setUpSteps (f), &t.doneStepsLeftOut);
        int n = 0;
        bool primaryGiven = false;

        for (auto& step : t.steps)
        {
            if (step.done)
                continue;

            // Done steps keep their place but take no number: done, open, open is numbered as
            // nothing, 1, 2.
            step.number = ++n;

            // Only the first open step that has a button becomes primary; an open step without one
            // passes the mark on to the next.
            if (!primaryGiven && step.button.isNotEmpty())
                step.primary = primaryGiven = true;
        }

        // Added after the loop, so it can't take the primary mark, and its number follows the last
        // open step: with two open steps it is 3.
        if (f.tryItInWalk)
        {
            SetUpStep tryIt;
            tryIt.id = SetUpStep::Id::TryIt;
            tryIt.title = "Try it";
            tryIt.text = "Once the steps before this one are done, arm a track in " +
                         (!f.noDaw && f.dawName.isNotEmpty() ? f.dawName : juce::String ("your DAW")) +
                         " and sing or play.";
            tryIt.number = n + 1;
            t.steps.push_back (tryIt);
        }

        // While the DAW is still to be chosen, no sentence may name one, so this replaces both
        // wordings set above and has to come after them.
        for (const auto& step : t.steps)
            if (step.id == SetUpStep::Id::ChooseDaw && !step.done)
                t.sentence = "You do this once.";

        // A quit asked from the tray while tracks are held muted, or refused while a DAW plays
        // through the driver, must not go unseen behind the walk, or Quit seems to do nothing:
        // its question or its reason stays, first. The walk draws no notice card, so it gives
        // way until the question is answered.
        if (!f.quitHeldTracks.isEmpty() || f.quitDriverUser.isNotEmpty())
            for (const auto& notice : windowNotice (f))
                if (notice.id == 64 || notice.id == 62)
                    t.notices.push_back (notice);
        if (!t.notices.empty())
            t.steps.clear();

        t.routeLine = v.interfaceLine;
        t.stateWord = "Set-up";
    }

    void mixAndTheRest (WindowTexts& t, const TolvenWindowFacts& f, const PageValues& v)
    {
        t.stateWord = v.samplesText;
        t.mixShown = true;
        t.moreMeTitle = "More me";
        t.moreMeValue = signedDbText (f.moreMeDb);
        t.moreMePosition = fractionFromDb (f.moreMeDb);
        // The place of 0 dB, from the same conversion as moreMePosition, so the two can be
        // compared directly.
        t.moreMeZero = fractionFromDb (0);
        t.reverbTitle = "Reverb";
        t.reverbValue = percentOrOffText (f.reverbPercent);
        t.reverbPosition = fractionFromPercent (f.reverbPercent);

        if (f.noDaw)
            t.actionButton = "Turn Monitor off";
    }

    void playingPage (WindowTexts& t, const TolvenWindowFacts& f, const PageValues& v)
    {
        t.page = 3;
        t.statusTone = 2;
        t.delayBoxShown = true;
        t.delayUnit = "ms";

        double delay = 0.0;

        // The box shows the slowest playing lane, not a sum or an average: with 4 ms for the
        // engine and lanes of 1.5 and 6 ms it shows 10 ms. Waiting lanes don't count.
        for (int i : v.playingList)
            delay = juce::jmax (delay, f.engineLatencyMs + f.lanes[(size_t)i].latencyMs);

        t.delayNumber = msNumberText (delay);

        // This counts all lanes, not only the playing ones: one playing track beside one still
        // loading gets the list form below.
        if (f.lanes.size() == 1)
        {
            const auto& lane = f.lanes.front();
            t.statusLine = lane.label + ui::dotSeparator + "you hear yourself after";
            // The page is chosen only when some lane plays, so a single lane is that lane and its
            // index is 0.
            t.playingLanes = {0};
            t.allPlayingMidi = lane.midiInput;

            const auto words = dawWordsOf (f);
            t.chainPillList = chainRowPills (lane, 0, f.ability7, words);
            t.sendPillList = sendPills (lane, 0, words);
            t.sourceNote = chainSourceNote (f, lane);
            t.sourceLane = 0;

            // The key names the project, or the DAW where the project has no name, and then the
            // track, as in "Song|Vocals|". Two tracks with the same label in one project share it.
            const auto keyPrefix =
                (f.projectFileName.isNotEmpty() ? f.projectFileName : f.dawName) + "|" + lane.label + "|";

            if (lane.state == 3)
                t.laneKeys.add (keyPrefix);

            // Every key made counts, so the controller keeps the put-away ones still in use.
            for (auto& note : chainRowNotes (lane, words, 0, keyPrefix))
            {
                if (note.putAwayKey.isNotEmpty())
                {
                    t.rowNoteKeys.add (note.putAwayKey);

                    if (f.rowNotesPutAway.contains (note.putAwayKey))
                        continue;
                }

                t.rowNotes.push_back (std::move (note));
            }

            // These notes aren't held against the put-away list. They follow the chain's notes, so
            // the detail below takes its words from a chain note when there is one.
            for (auto& note : inputEffectNotes (f.inputEffects))
                t.rowNotes.push_back (std::move (note));

            if (!t.rowNotes.empty())
                t.detail = t.rowNotes.front().rowText;

            t.routeLine = laneInputWords (lane) + ui::dotSeparator + outputsLine (f);
        }
        else
        {
            t.statusLine =
                juce::String ((int)f.lanes.size()) + " tracks" + ui::dotSeparator + "you hear yourself after";

            for (int i = 0; i < (int)f.lanes.size(); ++i)
            {
                const auto& lane = f.lanes[(size_t)i];
                juce::String status;

                if (lane.state == 3)
                {
                    // Only opened rows count, and a left-out one stays in the total: three opened
                    // with one left out read "2 of 3 plug-ins", with none left out "3 plug-ins".
                    // Rows not opened don't show up in either number.
                    int total = 0, playing = 0;

                    for (const auto& row : lane.rows)
                        if (row.opened)
                        {
                            ++total;
                            playing += row.leftOut ? 0 : 1;
                        }

                    status = playing == total ? pluginCountText (total)
                                              : juce::String (playing) + " of " + pluginCountText (total);
                }
                else if (lane.state == 4)
                    status = "Not playing";
                else if (lane.rowCount < 1 || lane.state == 2)
                    status = "Getting ready";
                else // a count not known yet reads as none loaded, as on the getting-ready page
                    status = "Getting ready, " + juce::String (juce::jlimit (0, lane.rowCount, lane.loadedCount)) +
                             " of " + juce::String (lane.rowCount);

                // Testing the state alone is enough here: the page needs a playing lane in v,
                // which rules out a refusing driver, so this gives the same lanes as
                // v.playingList.
                if (lane.state == 3)
                    t.playingLanes.push_back (i);

                // Every lane gets a line, also one that isn't playing; the index at the end leads
                // back to f.lanes.
                t.laneLines.push_back ({lane.label, status, lane.state == 3, i});
            }

            bool allMidi = true;

            for (int i : t.playingLanes)
                allMidi = allMidi && f.lanes[(size_t)i].midiInput;

            // When only MIDI tracks play, the list stays whole and the flag is set. As soon as one
            // audio track plays, the MIDI lanes are taken out: audio, MIDI, audio leaves {0, 2}.
            if (allMidi)
                t.allPlayingMidi = !t.playingLanes.empty();
            else
                t.playingLanes.erase (std::remove_if (t.playingLanes.begin(), t.playingLanes.end(),
                                                      [&f] (int i) { return f.lanes[(size_t)i].midiInput; }),
                                      t.playingLanes.end());

            // Counted from v.playingList, because t.playingLanes may just have lost its MIDI
            // lanes.
            const auto k = (int)v.playingList.size();
            t.routeLine = juce::String (k) + (k == 1 ? " input" : " inputs") + ui::dotSeparator + outputsLine (f);
        }

        mixAndTheRest (t, f, v);
        // Has to follow both branches above, since they settle allPlayingMidi; with MIDI alone
        // there is no sound from an input to tune to.
        t.tunerShown = f.tunerOn && !t.allPlayingMidi;
    }

    void idlePage (WindowTexts& t, const TolvenWindowFacts& f, const PageValues& v)
    {
        t.page = 1;
        t.statusTone = t.notices.empty() ? 0 : 1;
        t.delayBoxShown = true;

        // No lanes means nothing is armed, or Monitor is off without a DAW. With lanes, the page
        // instead names the first one and says that it isn't playing.
        if (f.lanes.empty())
        {
            if (!f.noDaw)
            {
                t.headline = "Arm a track\nin " + f.dawName + ".";
                t.headlineShown = true;
                t.sentence = f.ability5
                                 ? "You'll hear yourself through its plug-ins, without the delay."
                                 : "You'll hear yourself through the preset that fits its name, without the delay.";

                // Both hints need a link in state 2, and the one about no tracks at all comes
                // first, as naming a range of visible tracks would contradict it.
                if (f.hasControllerLink && f.studioOneShowsNoStrips && f.linkState == 2)
                {
                    const auto project = f.projectWord.isEmpty() ? juce::String ("project") : f.projectWord;
                    t.detail = f.dawName +
                               " hasn't shown HALVERIN any track since HALVERIN started, so it can't see the "
                               "one you arm. Close the " +
                               project + " in " + f.dawName + " and open it again.";
                }
                else if (f.hasControllerLink && f.allStripsNamed && f.linkState == 2)
                {
                    t.detail = "HALVERIN sees " + juce::String (f.controllerStripCount) + " tracks here, " +
                               f.stripsText1 + " to " + f.stripsText2 + ". It can't follow a track outside them.";

                    // With 16 tracks the advice to add units follows; from 32 on it is left out.
                    if (f.controllerStripCount < 32)
                        t.detail << " Add units under Settings" << ui::pathSeparator << "DAW to see more.";
                }
            }
            else
            {
                t.headline = "Monitor\nis off.";
                t.headlineShown = true;
                t.sentence = "Turn it on to hear yourself through a preset, without the delay.";
                t.actionButton = "Turn Monitor on";
                t.actionFirst = true;
            }
        }
        else
        {
            // An alarm as the first notice drops the "yet", because waiting alone won't start the
            // track.
            t.statusLine = firstNoticeIsAlarm (t.notices) ? "Not playing" : "Not playing yet";
            t.headline = f.lanes.front().label;
            t.headlineShown = true;

            if (f.noDaw)
                t.actionButton = "Turn Monitor off";
        }

        t.routeLine = v.interfaceLine;
        // "Ready" needs an empty notice list and either a link in state 2 or no DAW at all;
        // otherwise the word stays blank instead of promising something.
        t.stateWord = t.notices.empty() && (f.linkState == 2 || f.noDaw) ? juce::String ("Ready") : juce::String();
    }

    void gettingReadyPage (WindowTexts& t, const TolvenWindowFacts& f, const PageValues& v)
    {
        // Taking the front relies on pageTexts, which comes here only when waitingList isn't
        // empty.
        const int i = v.waitingList.front();
        const auto& lane = f.lanes[(size_t)i];

        t.page = 2;
        t.statusTone = 1;
        t.statusLine = "Getting ready";
        t.headline = lane.label;
        t.loadingLane = i;
        t.chainPillList = chainRowPillsOf (f, lane, i);
        t.sendPillList = sendPills (lane, i, dawWordsOf (f));

        if (f.lanes.size() == 1)
        {
            t.sourceNote = chainSourceNote (f, lane);
            t.sourceLane = i;
        }

        if (f.noDaw)
            t.actionButton = "Turn Monitor off";

        const int m = juce::jmax (0, lane.rowCount);
        // A negative count means not known yet and reads as 0, and a count above the row count is
        // capped, so the fraction stays within 0 and 1. With 4 rows, -1 gives "0 of 4", 1 gives a
        // progress of 0.25 and 6 gives "4 of 4".
        const int k = lane.loadedCount < 0 ? 0 : juce::jmin (lane.loadedCount, m);

        // In this state the loading is over, so the text says m of m and the bar is full whatever
        // loadedCount holds.
        if (lane.state == 2)
        {
            t.progress = 1.0;
            t.detail =
                m < 1 ? juce::String ("Starting.") : juce::String (m) + " of " + pluginCountText (m) + ". Starting.";
        }
        else if (m < 1)
        {
            // Without rows there is nothing to divide by, so the progress is set by hand and the
            // branch below can rely on m being at least 1.
            t.progress = 0.0;
            t.detail = !lane.hasRows && !f.noDaw && f.isLive ? "Reading the Set." : "Starting.";
        }
        else
        {
            t.progress = (double)k / m;
            t.detail =
                juce::String (k) + " of " + pluginCountText (m) +
                (m == 1 ? ". It starts when the plug-in has loaded." : ". It starts when every plug-in has loaded.");
        }

        // These reasons replace the loading text written above and so must come after it; the
        // progress stays. The microphone goes before the interface, since opening the interface
        // alone wouldn't start the track while access is missing.
        if (f.microphoneAccess == 1)
            t.detail = "macOS asks whether HALVERIN may use the microphone. Allow it in that window, and " +
                       lane.label + " starts.";
        else if (f.microphoneAccess == 3)
            t.detail = "macOS doesn't let HALVERIN use the microphone. Allow HALVERIN in System Settings" +
                       ui::pathSeparator + "Privacy & Security" + ui::pathSeparator + "Microphone.";
        else if (!f.chosenDevicesFound && f.interfaceName.isNotEmpty())
            t.detail = "Opening " + f.interfaceName + ". " + lane.label + " starts once it's open.";

        t.routeLine = laneInputWords (lane) + ui::dotSeparator + outputsLine (f);
        t.stateWord = v.samplesText;
    }
} // namespace

// The audio step comes in two shapes: a step of its own, or a DAW guide whose key starts with
// "audio-device". Both count, and only while not done. valuesOf calls this for the page choice, so
// it must work from the facts alone.
bool audioStepPending (const TolvenWindowFacts& facts)
{
    for (const auto& step : setUpSteps (facts))
        if (!step.done && (step.id == SetUpStep::Id::AudioDevice ||
                           (step.id == SetUpStep::Id::DawGuide && step.key.startsWith ("audio-device"))))
            return true;

    return false;
}

WindowTexts pageTexts (const TolvenWindowFacts& facts)
{
    WindowTexts t;
    const auto v = valuesOf (facts);

    // A link that couldn't open makes every step wait for ever: the notice that says so comes first.
    const bool linkCantOpen = facts.liveLinkFailed && facts.linkState != 2;

    // The walk needs all of this: no track plays, the setUpDone function says there is more to do,
    // the link can open, and at least one reason is present. The function and the field of the
    // same name are separate tests: with the field true, a needed Live script can still bring the
    // walk back.
    if (v.playingList.empty() && !setUpDone (facts) && !linkCantOpen &&
        (v.liveScriptNeeded || v.linkNotYetSeen || v.audioStepWaiting || !facts.setUpDone))
    {
        setUpPage (t, facts, v);
        // Returns before the general notices are filled in; setUpPage adds the few it lets through
        // by itself.
        return t;
    }

    t.notices = windowNotice (facts);

    // The first notice is shown itself, so it isn't counted: three notices read "and 2 more".
    if (t.notices.size() >= 2)
        t.moreNotices = "and " + juce::String ((int)t.notices.size() - 1) + " more";

    // A playing track wins over any problem. The idle page then takes the cases with no waiting
    // lane or with something for the user to do, which leaves the last page with a waiting lane
    // for certain.
    if (!v.playingList.empty())
        playingPage (t, facts, v);
    else if (v.waitingList.empty() || v.needsUser)
        idlePage (t, facts, v);
    else
        gettingReadyPage (t, facts, v);

    return t;
}

} // namespace quorlin::tolven
