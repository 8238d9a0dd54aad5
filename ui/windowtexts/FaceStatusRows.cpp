/*
 * Builds the state the window's face shows, from the facts about the tracks and DAW and from texts
 * worked out beforehand. faceStatusRows runs the steps on one FaceState, which starts from the
 * defaults on each call and is the only thing the steps share. Later steps read what earlier ones
 * wrote: the playing flag picks figures or a headline, the rows feed the counts and the bottom
 * sentence, and the notices come last because they replace that sentence and take over buttons of
 * rows. Changing the order therefore changes the words.
 */
#include "ui/windowtexts/FaceStatusRows.h"

#include "app/base/Possessive.h"
#include "model/ChainSources.h"
#include "readers/ProjectWords.h"
#include "ui/sharedwords/ChainRowWords.h"
#include "ui/sharedwords/EffectPageFacts.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/sharedwords/SettingsPageRows.h"
#include "ui/windowtexts/LanePills.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SourceNotes.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    const juce::String& nbsp()
    {
        return ui::noBreakSpace;
    }

    // The DAW's name kept on one line inside a sentence.
    juce::String together (const juce::String& name)
    {
        return name.replace (" ", nbsp());
    }

    // In the ring's own form, so the tip line and the ring read one figure alike ("0 ms", "3.0 ms").
    juce::String ms (double value)
    {
        return msNumberText (value) + " ms";
    }

    // State 3 is the one that counts as playing. The delay, the DAW's own path and the check for
    // unheard instruments skip lanes in other states.
    bool playing (const LaneFacts& lane)
    {
        return lane.state == 3;
    }

    // Brings a share into 0 to 1. The finite test is needed because a NaN would pass through
    // jlimit unchanged, as its comparisons are false; infinity becomes 0 here too, not 1.
    double clamped (double value)
    {
        return std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    }

    // A negative total means that nothing is known. exact tells a full figure from a lower bound,
    // which the sentences word as "over".
    struct DawPath
    {
        double total = -1.0;
        bool exact = false;
    };

    // What the DAW's own monitoring path would take, from the playing tracks and the DAW's report.
    DawPath dawPathOf (const TolvenWindowFacts& facts)
    {
        // Tracks run side by side, so the slowest one counts and not the sum. The negated test
        // further down also catches a NaN, which a plain "less than 0" would let through as known.
        double q = -1.0;
        bool known = facts.ability17;
        for (const auto& lane : facts.lanes)
        {
            if (!playing (lane))
                continue;
            q = std::max (q, lane.dawChainLatencyMs);
            if (!(lane.dawChainLatencyMs >= 0.0))
                known = false;
        }
        // A delay set in the DAW replaces the figure from the tracks. Without it, one playing
        // track with no figure makes the whole track part unknown.
        if (facts.dawSetDelayMs >= 0.0)
            q = facts.dawSetDelayMs;
        else if (!known)
            q = -1.0;

        const double b = facts.roundTripMs;
        DawPath path;
        // A part that isn't known counts as 0, so the total is then a lower bound. A set delay of
        // 10 ms and a round trip of 6 give 16, exact; 10 ms with no round trip give 10, shown as
        // "over 10".
        if (q >= 0.0 || b >= 0.0)
            path.total = std::max (q, 0.0) + std::max (b, 0.0);
        path.exact = facts.dawSetDelayMs >= 0.0 && b >= 0.0;
        return path;
    }

    // The bare row for headings, section titles and the placeholder. The caller sets the flag that
    // tells which one it is.
    FaceRow sectionRow (const juce::String& name)
    {
        FaceRow row;
        row.name = name;
        row.clickable = false;
        return row;
    }
} // namespace

// Never empty, so the sentences can be built without a test. Code that must know whether a DAW is
// there has to ask noDaw or dawName, not this name.
juce::String faceDawName (const TolvenWindowFacts& facts)
{
    return facts.dawName.isNotEmpty() && !facts.noDaw ? facts.dawName : juce::String ("your DAW");
}

// True in two cases: the instrument should play here but doesn't, or it stays in the DAW and its
// name is known. A track that is no instrument track is never counted.
bool instrumentUnheard (const LaneFacts& track)
{
    return track.instrumentTrack && ((track.instrumentExpected && !track.instrumentPlays) ||
                                     (track.instrumentStaysInDaw && track.instrumentName.isNotEmpty()));
}

void faceArmHint (FaceState& state, const TolvenWindowFacts& facts)
{
    const auto d = faceDawName (facts);
    state.dawName = d;
    state.armHint = "Arm a track in " + d + " to see its plug-ins.";

    // The plain hint set above stands unless there are armed names but no lanes, with a DAW
    // followed and no track armed without audio. Only then is there something to explain.
    if (!facts.lanes.empty() || facts.armedNames.isEmpty() || facts.noDaw || !facts.armedWithoutAudio.isEmpty())
        return;

    const auto names = ui::joinWithAnd (facts.armedNames);
    if (facts.waitSaveWord.isNotEmpty())
        state.armHint =
            possessive (names) + " plug-ins play once the " + facts.waitSaveWord + " is saved in " + together (d) + ".";
    else
        state.armHint = names + (facts.armedNames.size() > 1 ? " are" : " is") + " armed in " + together (d) +
                        ", but nothing plays yet. The note says why.";
}

// The level runs on a scale from -24 to +12 dB, 36 dB in all. 0 dB sits at 24/36, about 0.67, and
// -6 dB at 18/36, which is 0.5. A level beyond the ends stays at the end.
void faceLevelWords (FaceState& state, const TolvenWindowFacts& facts)
{
    const int level = facts.moreMeDb;
    state.levelTitle = "Level";
    state.levelText = ui::wholeDbText (level);
    state.levelPosition = clamped ((level + 24.0) / 36.0);
    state.zeroDbPosition = 24.0 / 36.0;
    state.muted = facts.muted;
}

void faceDelayWords (FaceState& state, const TolvenWindowFacts& facts)
{
    // The slowest playing track sets the figure: tracks of 3 and 5 ms give 5, not 8. A latency
    // that isn't finite is passed over, as it would spoil the sum below.
    double plugins = 0.0;
    for (const auto& lane : facts.lanes)
        if (playing (lane) && std::isfinite (lane.latencyMs))
            plugins = std::max (plugins, lane.latencyMs);

    const double interface = std::isfinite (facts.engineLatencyMs) ? facts.engineLatencyMs : 0.0;
    // Exactly 10 ms is not yet high: 6 ms of interface and 4 of plug-ins pass, 4.1 do not.
    state.delayHigh = plugins + interface > 10.0;
    state.delayLine = "Interface " + ms (interface) + " + plug-ins " + ms (plugins);

    // The comparison with the DAW is added only where its path has a figure and a DAW is followed.
    // Otherwise the sentence ends after HALVERIN's own delay.
    const auto d = faceDawName (facts);
    const auto path = dawPathOf (facts);
    juce::String tail;
    if (path.total >= 0.0 && !facts.noDaw)
        tail = " " + d + (path.exact ? " would take " : " would take over ") + keepMsTogether (ms (path.total)) + ".";

    // Reuses delayLine, so that must be written first.
    state.delaySentence = keepMsTogether (state.delayLine) + ". You hear yourself " +
                          keepMsTogether (ms (plugins + interface)) + " after you play." + tail;
}

// Words the switch between HALVERIN and the DAW's own chain. ability17 divides the hints: with it
// the track's Monitor changes along with the click, without it the user is asked to change input
// monitoring by hand.
void faceCompareWords (FaceState& state, const TolvenWindowFacts& facts)
{
    const auto d = faceDawName (facts);
    const auto its = possessive (d);
    const bool monitorFlag = facts.ability17;

    state.comparing = facts.comparing;
    // While comparing, the switch stays usable even if the facts no longer offer a comparison, or
    // the user could not get back.
    state.canCompare = facts.comparing || facts.canCompare;
    state.compareDawName = d;
    state.compareProgram = d;
    state.tunerOn = facts.tunerOn;
    state.takeCount = facts.sessionCount;
    state.takeStart = facts.takeTime;

    // Must be tested first: the link without a DAW makes the switch usable itself, and the next
    // branch would otherwise tell the user to wait for a track.
    if (facts.manualLink && !facts.comparing)
    {
        // With no DAW there is no own chain to compare with: the status switch is Monitor's.
        state.canCompare = true;
        state.compareHint = facts.manualFlag ? juce::String ("Click to turn Monitor off. HALVERIN stops playing your input.")
                                             : juce::String ("Click to turn Monitor on and hear your input through HALVERIN.");
    }
    else if (!state.canCompare)
        state.compareHint = "Once a track plays, click here to turn HALVERIN off and hear " + its +
                            " own chain instead, so you can compare them.";
    else if (state.comparing && monitorFlag)
        state.compareHint = "Click to turn HALVERIN on again. The track's Monitor in " + d + " goes back to Off.";
    else if (state.comparing)
        state.compareHint = "Click to turn HALVERIN on again. Turn input monitoring off in " + d +
                            " first, so you don't hear yourself twice.";
    else if (monitorFlag)
        state.compareHint = "Click to turn HALVERIN off and hear " + its + " own chain instead, at " + its +
                            " delay. The track's Monitor in " + d + " goes to In.";
    else
        state.compareHint = "Click to turn HALVERIN off and hear " + its + " own chain. Turn on input monitoring in " +
                            d + " to hear it.";
}

// Merges the sends that have rows with those turned off in the DAW, into one list in the DAW's own
// order. It expects state.sendRows to hold this one track's sends already, and rebuilds that list.
void faceSendOrder (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track,
                    const juce::String& returnWord)
{
    const auto d = faceDawName (facts);
    // Sends without a number get keys from 10000 up, so they follow the numbered ones in the order
    // found. Numbers 2 and none, then an off send with 0, give the keys 2, 10000 and 0: the off
    // send comes first, the unnumbered one last. Both loops share the counter.
    int running = 10000;
    std::vector<std::pair<int, FaceRow>> keyed;

    for (auto& row : state.sendRows)
    {
        const auto index = row.pill.sendIndex;
        int key = -1;
        // A row may carry no send index, or one past the track's list. It then counts as
        // unnumbered.
        if (index >= 0 && (size_t)index < track.sends.size())
            key = track.sends[(size_t)index].dawSendNumber;
        keyed.emplace_back (key >= 0 ? key : running++, std::move (row));
    }

    for (int i = 0; i < track.sendsOffInDaw.size(); ++i)
    {
        const auto& name = track.sendsOffInDaw[i];
        FaceRow row;
        row.name = name;
        row.showsOff = true;
        row.detail = "send is off in " + d;
        row.note = row.openHint = "Turn up this track's send to " + name + " in " + d + " to hear it here.";
        // The list of numbers can be shorter than the list of names, so the index is checked
        // against it separately.
        const int number = i < track.sendsOffInDawNumbers.size() ? track.sendsOffInDawNumbers[i] : -1;
        keyed.emplace_back (number >= 0 ? number : running++, std::move (row));
    }

    // Stable, so sends with the same number keep the order they came in.
    std::stable_sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    // The old rows were moved from above and hold nothing of use. They go before the heading and
    // the sorted rows are put in.
    state.sendRows.clear();
    // The heading names the DAW, so it needs a real name, and it is left out over an empty list.
    if (!keyed.empty() && !facts.isLive && facts.dawName.isNotEmpty() && !facts.noDaw)
    {
        auto heading = sectionRow (returnWord);
        heading.isHeading = heading.isSendsHeading = true;
        heading.detail = "in " + d;
        heading.note = heading.openHint =
            "What this track sends to in " + d + ". You hear them only in your headphones. They are not recorded.";
        state.sendRows.push_back (std::move (heading));
    }
    for (auto& [key, row] : keyed)
        state.sendRows.push_back (std::move (row));
}

// The percentage gives both switch and level: 35 is on at 0.35 with "35 %", and 0 is off with the
// word "off".
FaceRow builtInReverbRow (int percent)
{
    FaceRow reverb;
    reverb.name = "Built-in reverb";
    reverb.isReverb = reverb.hasSwitch = true;
    reverb.on = percent > 0;
    reverb.showsOff = !reverb.on;
    reverb.level = clamped (percent / 100.0);
    reverb.detail = reverb.on ? juce::String (percent) + " %" : juce::String ("off");
    reverb.note = reverb.openHint = "HALVERIN's own reverb, only in your headphones. It is not recorded.";
    return reverb;
}

// Adds the reverb and the user's own sends to whatever the track steps have put in sendRows. It
// has to run after them, as the empty text and the count below look at the finished list.
void faceOwnSendRows (FaceState& state, const TolvenWindowFacts& facts)
{
    // Goes in at the front, so it stands above the DAW's heading and isn't read as one of the
    // DAW's sends.
    if (facts.reverbPercent > 0)
        state.sendRows.insert (state.sendRows.begin(), builtInReverbRow (facts.reverbPercent));

    for (size_t i = 0; i < facts.ownSends.size(); ++i)
    {
        const auto& send = facts.ownSends[i];
        FaceRow row;
        row.ownSendIndex = (int32_t)i;
        row.name = send.name;
        row.hasSwitch = true;
        row.on = send.on;
        row.showsOff = !send.on;
        row.level = clamped (send.level / 100.0);
        row.detail = ui::percentDbText (send.level);
        row.note = "A send of your own. Set the plug-in fully wet. It is not recorded.";
        row.openHint = "Open " + send.name + ", as HALVERIN plays it.";
        row.nameAction = (int32_t)PillCommand::openCopy;
        row.look = 6;
        row.secondLabel = "Remove this send";
        row.secondName = "Remove the send " + send.name;
        row.pill.commands = {{PillCommand::useAnother, "Use another plug-in"},
                             {PillCommand::removeReplacement, "Remove this send"}};
        // A send that didn't open keeps its row, so that it can be replaced or removed from the
        // menu. The words and switch set above are overwritten, and with on false it stays out of
        // the count.
        if (send.didNotOpen)
        {
            row.detail = "didn't open";
            row.openHint = row.note = send.name + " didn't open in HALVERIN, so this send is silent. Choose Use "
                                                  "another plug-in or Remove this send from its menu.";
            row.warn = true;
            row.on = false;
            row.showsOff = true;
        }
        state.sendRows.push_back (std::move (row));
    }

    // The limit of four concerns adding; a longer list would still be shown in full.
    state.canAddSend = facts.ownSends.size() < 4;
    if (state.sendRows.empty())
        state.noSendsText = "No sends.";

    // Headings are left out because their on flag can mean that the track plays. An own send at
    // level 0 is on but gives no sound, so it isn't counted either; rows that are not own sends
    // count by their switch alone.
    state.onSendCount = 0;
    for (const auto& row : state.sendRows)
        if (row.on && !row.isHeading && (row.ownSendIndex < 0 || row.level > 0.0))
            ++state.onSendCount;
}

// Fills the input tab: the words, then the effects, then the latest takes. The effects and takes
// are listed only while the input effects are active.
void faceInputRows (FaceState& state, const TolvenWindowFacts& facts)
{
    const auto& input = facts.inputEffects;
    state.printing = input.active;
    // With the effects inactive the tab can still show, if its switch is shown and on. It then
    // carries the note from the facts, without title or rows.
    state.inputShown = input.active || (input.switchShown && input.switchOn);
    state.inputTitle = input.active ? input.title : juce::String();
    state.inputNote = input.active
                          ? juce::String ("Recorded into your take. HALVERIN prints them when you stop recording.")
                          : input.note;
    state.printAfterStop = input.active && input.printAfterStop;
    if (input.active && input.effects.empty())
        state.noInputText = "No input effects yet.";
    state.canAddInputEffect = input.active && input.canAdd;

    if (!input.active)
        return;

    for (size_t i = 0; i < input.effects.size(); ++i)
    {
        const auto& effect = input.effects[i];
        FaceRow row;
        row.inputEffectIndex = (int32_t)i;
        row.name = effect.name;
        // An effect that is loading or failed has no switch and counts as off, whatever its own on
        // flag says.
        row.hasSwitch = !effect.loading && !effect.didNotLoad;
        row.on = effect.on && row.hasSwitch;
        row.showsOff = !row.on;
        row.nameAction = (int32_t)PillCommand::openCopy;
        row.note = "Off: kept here, not heard and not printed.";
        row.openHint = "Open " + effect.name + ", as HALVERIN plays and prints it.";
        row.pill.commands = {
            {PillCommand::none, "Move up"}, {PillCommand::none, "Move down"}, {PillCommand::none, "Remove"}};

        if (effect.loading)
        {
            row.detail = "loading";
            row.clickable = false;
            row.openHint = effect.name + " is getting ready.";
        }
        else if (effect.didNotLoad)
        {
            // The failed case. The effect's own message wins; without one the advice follows
            // canRetry, so the text doesn't speak of Try again where the row has no such button.
            row.detail = "didn't load";
            row.clickable = false;
            row.look = input.canRetry ? 3 : 0;
            row.openHint = effect.message.isNotEmpty()
                               ? effect.message
                               : effect.name + " didn't open in HALVERIN, so it doesn't play or print." +
                                     (input.canRetry ? " Press Try again to load it once more."
                                                     : " Remove it, then add it again.");
            row.note = row.openHint;
            row.secondLabel = "Try to load " + effect.name + " again.";
        }
        else
        {
            // The row's own delay words, as a chain row's: the face takes "0.0 ms" for no delay.
            const double t = std::isfinite (effect.latencyMs) ? effect.latencyMs : 0.0;
            // Below 0.05 ms the figure would round to 0.0, so the detail stays empty, while
            // latencyText is filled either way. The warning starts at 3.0 ms itself.
            row.detail = t >= 0.05 ? ui::millisecondsText (t) : juce::String();
            row.warn = row.latencyWarn = t >= 3.0;
            row.latencyText = ui::millisecondsText (t);
            row.look = 1;
            if (effect.note.isNotEmpty())
                row.openHint << " " << effect.note;
            // Copied after the effect's note has been added, so the label carries the note too.
            row.secondLabel = row.openHint;
        }
        state.inputRows.push_back (std::move (row));
    }

    // Counted before the placeholder and the takes join the same list, so the figure covers the
    // effects alone.
    state.onInputCount = 0;
    for (const auto& row : state.inputRows)
        if (row.on)
            ++state.onInputCount;

    if (facts.takes.empty())
        return;

    // With takes to show the list is no longer empty, so the "no effects" words need a row of
    // their own above them.
    if (input.effects.empty())
    {
        auto placeholder = sectionRow (state.noInputText);
        placeholder.isPlaceholder = true;
        state.inputRows.push_back (std::move (placeholder));
    }
    auto title = sectionRow ("Recent takes");
    title.isSectionTitle = true;
    state.inputRows.push_back (std::move (title));

    // Shows at most the first three takes, in the order the facts give them.
    for (size_t i = 0; i < facts.takes.size() && i < 3; ++i)
    {
        const auto& take = facts.takes[i];
        FaceRow row;
        row.takeKey = take.name;
        row.name = take.label;
        row.openHint = row.secondLabel = take.message.isNotEmpty() ? take.message : take.label;
        // State 2 is the one shown with a percentage: a progress of 0.456 reads "printing 46 %".
        // States 0 and 5, and a number not listed, read "dry".
        switch (take.state)
        {
        case 1:
            row.detail = "waiting";
            break;
        case 2:
            row.detail = "printing " + juce::String (juce::roundToInt (clamped (take.progress) * 100.0)) + " %";
            break;
        case 3:
            row.detail = "printing";
            break;
        case 4:
            row.detail = "printed";
            break;
        case 6:
            row.detail = "not printed";
            row.warn = true;
            break;
        default:
            row.detail = "dry";
            break;
        }

        // A take gets one button at most: the state picks it, and the matching permission must be
        // given. After a failed print a retry is preferred, and printing again is used where no
        // retry is possible. Without a button the row's look stays 0.
        const auto button = [&row] (const char* label, int command)
        {
            row.takeButton = label;
            row.takeCommand = command;
        };
        if (take.state >= 1 && take.state <= 3 && take.canCancel)
            button ("Cancel", 11);
        else if ((take.state == 0 || take.state == 5) && take.canPrintAgain)
            button ("Print again", 13);
        else if (take.state == 4 && take.canUseDry)
            button ("Use dry take", 12);
        else if (take.state == 6 && (take.canRetry || take.canPrintAgain))
            button ("Try again", take.canRetry ? 14 : 13);
        row.look = row.takeButton.isNotEmpty() ? 5 : 0;
        state.inputRows.push_back (std::move (row));
    }
}

// Finds the source note for a tab. A shown notice takes the place of the notes, so the answer is
// then empty, as it is when there are none. A tab without a note of its own falls back to the
// first note.
std::optional<TabNote> findFaceSource (const FaceState& state, int tab, bool byTab)
{
    if (state.tabNotes.empty() || state.noticeShown)
        return std::nullopt;

    if (byTab)
    {
        // Tabs 1 and 2 have notes of their own; another number, 5 for instance, is looked up as 0.
        const int asked = tab == 1 || tab == 2 ? tab : 0;
        for (const auto& note : state.tabNotes)
            if (note.tab == asked)
                return note;
    }
    return state.tabNotes.front();
}

// Chooses as findFaceSource does but gives the text. A note found by its tab gives faceText, the
// fallback gives the first note's windowText. With a notice shown, bottomText already holds the
// notice's words, so that is returned.
juce::String faceSourceTitle (const FaceState& state, int tab, bool byTab)
{
    if (state.tabNotes.empty() || state.noticeShown)
        return state.bottomText;

    if (byTab)
    {
        const int asked = tab == 1 || tab == 2 ? tab : 0;
        for (const auto& note : state.tabNotes)
            if (note.tab == asked)
                return note.faceText;
    }
    return state.tabNotes.front().windowText;
}

// The notice is asked first, because findFaceSource gives nothing while one is shown and its title
// would be lost.
juce::String faceSourceNote (const FaceState& state, int tab, bool byTab)
{
    if (state.noticeShown)
        return state.notice.title; // the text after the notice's put-away flag
    if (state.tabNotes.empty())
        return {};
    if (const auto note = findFaceSource (state, tab, byTab))
        return note->title;
    return {};
}

namespace
{
    // The input device is named only where it differs from the interface: an interface that is its
    // own input names none.
    bool interfaceMissing (const TolvenWindowFacts& facts)
    {
        // Either name is enough to count as having an interface, but the two flags overrule the
        // names.
        return (facts.inputDeviceName.isEmpty() && facts.interfaceName.isEmpty()) || facts.chosenDeviceLacksChannels ||
               facts.noInterfaceFound;
    }

    bool linkWaiting (const TolvenWindowFacts& facts)
    {
        // State 4 waits even during start-up. Other states except 2 count as waiting once start-up
        // is over, so the face doesn't speak of waiting in the first moments. waitingForDaw is
        // enough by itself.
        return !facts.noDaw &&
               (facts.linkState == 4 || (facts.linkState != 2 && !facts.startingUp) || facts.waitingForDaw);
    }
} // namespace

void faceStatusWords (FaceState& state, const TolvenWindowFacts& facts, int textsState, const juce::String& statusText)
{
    const auto d = faceDawName (facts);
    state.playing = textsState == 3;

    // Of the status texts only "Ready" is taken over; for another text the word is "Not playing".
    const juce::String readyWord = statusText == "Ready" ? "Ready" : "Not playing";
    switch (textsState)
    {
    case 3:
        state.statusWord = "On";
        break;
    case 2:
        state.statusWord = "Getting ready";
        break;
    case 1:
        state.statusWord = facts.waitingForDaw ? juce::String ("Getting ready") : readyWord;
        break;
    case 0:
        state.statusWord = "Set-up";
        break;
    default:
        state.statusWord = readyWord;
        break;
    }

    const int armed = facts.armedNames.size();
    const juce::String armedWord = armed == 1 ? juce::String ("1 track armed") : juce::String (armed) + " tracks armed";
    const auto entries = facts.lanes.size();

    state.trackWord.clear();
    // During set-up the track word stays empty. Otherwise the first match wins: lanes are named or
    // counted first, then comes what holds them back, from the link to the interface to the
    // project. With two tracks armed and no interface it reads "2 tracks armed", not "No interface
    // yet".
    if (textsState != 0)
    {
        if (entries == 1)
            state.trackWord = facts.lanes.front().label;
        else if (entries > 1)
            state.trackWord = juce::String ((int)entries) + " tracks";
        else if (linkWaiting (facts))
            state.trackWord = facts.waitingText.isNotEmpty() ? facts.waitingText : "Waiting for " + d;
        else if (interfaceMissing (facts) && !facts.noDaw)
            state.trackWord = armed == 0 ? juce::String ("No interface yet") : armedWord;
        else if (!facts.armedWithoutAudio.isEmpty())
            state.trackWord = "No audio track armed";
        // The DAW's project, never saved: not a file of HALVERIN's own that failed to save.
        else if (facts.neverSavedWord.isNotEmpty())
            state.trackWord = "Not saved yet";
        else if (armed == 0 || facts.noDaw)
            state.trackWord = "No track armed";
        else
            state.trackWord = armedWord;
    }

    // Comes after the switch, since "Muted" replaces the "On" it has set. While nothing plays the
    // word keeps telling why.
    state.muted = facts.muted;
    if (state.playing && facts.muted)
        state.statusWord = "Muted";
}

void faceOneTrackRows (FaceState& state, const TolvenWindowFacts& facts, const std::vector<ListRow>& chainList,
                       const juce::String& returnWord)
{
    // Handles exactly one lane, which front() below relies on. Several lanes go through
    // severalTrackRows.
    if (facts.lanes.size() != 1)
        return;

    const auto& track = facts.lanes.front();
    const auto d = faceDawName (facts);
    // Empty where the plug-in can't be shown in the DAW, or no DAW is followed. The row builders
    // get it in place of a flag.
    const auto showInDaw = facts.ability7 && !facts.noDaw ? facts.dawName : juce::String();

    // The one track counts, or the face lists none of its rows.
    state.trackCount = 1;
    state.playingTrackCount = state.playing ? 1 : 0;
    state.showsSource = false;
    state.sourceStep = 0;
    // The source notes come before the rows are judged: the stored order, the words for an empty
    // list and the chain summary below read the source fields of the state.
    trackSourceNotes (state, facts, track);
    cubaseProjectNote (state, facts);

    for (const auto& row : chainList)
    {
        if (row.kind != 0 || row.pill.laneIndex != 0)
            continue;
        if (row.isSend)
            state.sendRows.push_back (sendFaceRow (row, track, showInDaw, d));
        else
            state.rows.push_back (chainDeviceFaceRow (row, track, showInDaw, d));
    }

    // Needs the track's sends complete, so it follows the loop. The user's own sends are added
    // later and keep out of this sorting.
    faceSendOrder (state, facts, track, returnWord);

    if (track.entryLoaded && track.presetKind >= 1 && track.presetKind <= 3 && track.presetName.isNotEmpty())
    {
        state.presetPlays = true;
        state.presetName = track.presetName;
    }
    {
        // Every row gets the same answer: the list is in stored order only if a preset plays, it
        // has at least two rows and each row's number equals its place. Rows numbered 0 and 2 fail
        // at the second place, so none is marked.
        bool stored = state.presetPlays && state.sourceKind != 0 && state.rows.size() > 1;
        for (size_t i = 0; stored && i < state.rows.size(); ++i)
            stored = state.rows[i].pill.row == (int32_t)i && !state.rows[i].isHeading;
        for (auto& row : state.rows)
            row.inStoredOrder = stored;
    }

    state.canAddPlugin = !state.presetPlays && track.canAddPlugin;

    if (state.rows.empty())
    {
        // An empty list can mean that the plug-ins are yet to be read: the project is known, the
        // link doesn't hand over chains and no report speaks against it. Saying "No plug-ins"
        // would then be a claim too early.
        const bool stillRead =
            !facts.noDaw && !facts.linkHandsChains && facts.projectKnown && facts.reportNote.isEmpty();
        if (stillRead && !state.presetPlays)
        {
            state.emptyChainText = "Plug-ins not read yet";
            state.levelShown = false;
        }
        else if (state.sourceNeedsChoice)
        {
            state.emptyChainText = heardDryWords (facts);
        }
        // While the track's plug-ins are still being read the list says nothing of them yet.
        else if (!state.sourceText.contains ("has no plug-ins") &&
                 !state.sourceText.startsWith ("Reading this track's plug-ins") &&
                 !state.sourceText.contains ("you hear your input dry") &&
                 !state.sourceText.contains ("couldn't read this track's plug-ins"))
        {
            // Reached only if the source sentence doesn't already explain the empty list. The
            // tests above look for exact phrases in sourceText, so whoever rewords those sentences
            // has to change the phrases here as well, or the face says the same thing twice.
            state.emptyChainText = state.presetPlays ? "This preset has no plug-ins." : "No plug-ins.";
        }
    }

    // The track's own chain: loaded, and not from one of the preset kinds 1 to 3. It decides
    // between saving this chain and making a preset from the DAW's plug-ins.
    const bool ownChain = track.entryLoaded && track.presetKind == 0;
    if (facts.showTrackPlugins)
    {
        state.hintTrackMode = facts.chainMode == 0 && ownChain && track.hasRows;
        state.hintOtherMode = facts.chainMode != 0 && facts.linkHandsChains && !ownChain && track.pluginDevices >= 1;
    }
    // The face lists the track's chain whatever the older window shows: its add row saves the
    // track's own chain, or makes a preset of the DAW's plug-ins where another chain plays.
    state.saveToPreset = facts.chainMode == 0 && ownChain && track.hasRows;
    // Excludes saveToPreset, so the add row never offers both.
    state.makePreset =
        !state.saveToPreset && facts.chainMode != 0 && facts.linkHandsChains && !ownChain && track.pluginDevices >= 1;

    // The chain summary: how many of the rows are the user's and how many play.
    if (state.sourceKind == 0 && state.sourceText.contains (" on this track in ") &&
        !state.sourceText.startsWith ("This track"))
    {
        // Completes a sentence that ends after the DAW's own plug-ins. With three of them, one
        // added by the user and three heard, "3 plug-ins on this track in Cubase." becomes "3
        // plug-ins on this track in Cubase, and 1 of yours. You hear 3."
        int added = 0, others = 0, heard = 0;
        for (const auto& row : state.rows)
        {
            (row.look == 6 ? added : others) += 1;
            heard += row.on ? 1 : 0;
        }
        if (added > 0 && state.sourceText.endsWith ("."))
            state.sourceText = state.sourceText.dropLastCharacters (1) + ", and " + juce::String (added) + " of yours.";
        // Added only when some row is silent. With none heard, a single row needs "it" and several
        // need "none of them".
        if (heard < added + others)
            state.sourceText << (heard > 0             ? " You hear " + juce::String (heard) + "."
                                 : added + others == 1 ? juce::String (" You don't hear it.")
                                                       : juce::String (" You hear none of them."));
        // Without a button or a question beside it the summary is dropped again, so it shows only
        // where the source offers something to do.
        if (state.sourceButton.isEmpty() && state.sourceQuestion.isEmpty())
            state.sourceText.clear();
    }

    state.onRowCount = 0;
    for (const auto& row : state.rows)
        if (row.on)
            ++state.onRowCount;
}

// Puts the first notice in the place of the bottom sentence. It must follow the steps that fill
// rows and sendRows, as it compares the notices with them. Without notices it leaves the state as
// it is.
void faceNotices (FaceState& state, const std::vector<Notice>& notices, const juce::String& countText, int chosenIndex)
{
    if (notices.empty())
        return;

    const auto& first = notices.front();
    state.bottomText = first.text;
    state.noticeOpen = !first.minor; // the notice's put-away flag
    state.notice = first;
    state.noticeShown = true;

    // This action works on the rows the notice lists. Its button stays only if each of them is on
    // the face with a switch; if one is missing, or there are no rows at all, the user would press
    // it without seeing what changes.
    if (first.action == 21 && !first.rows.empty())
    {
        bool allShown = !state.rows.empty();
        for (auto position : first.rows)
        {
            bool found = false;
            for (const auto& row : state.rows)
                found = found || (row.hasSwitch && row.pill.laneIndex == first.track && row.pill.row == position);
            allShown = allShown && found;
        }
        if (!allShown)
        {
            // Changes the state's copy alone. The notice in the list keeps its action, and its
            // text is still shown.
            state.notice.action = 0;
            state.notice.button.clear();
        }
    }

    state.noticeCountText = countText;
    state.noticeCount = (int32_t)notices.size();
    // The empty list has returned above, so the upper limit is at least 0. With three notices a
    // chosen index of 7 becomes 2.
    state.noticeIndex = juce::jlimit (0, state.noticeCount - 1, chosenIndex);

    // A notice that offers to load a row again takes that row's own button.
    for (auto* rows : {&state.rows, &state.sendRows})
        for (auto& row : *rows)
        {
            if (row.look != 3 || row.isHeading || row.pill.isSend)
                continue;
            for (const auto& notice : notices)
                if (notice.action == 2 && notice.row >= 0 && notice.track == row.pill.laneIndex &&
                    notice.row == row.pill.row)
                {
                    // The row loses its button but keeps the warning, so the fault is still seen
                    // in the list and the retry is offered once. Sends from the DAW are passed
                    // over above and keep theirs.
                    row.look = 0;
                    row.secondLabel.clear();
                    row.warn = true;
                }
        }
}

namespace
{
    bool hasNoticeWithId (const std::vector<Notice>& notices, int id)
    {
        return std::any_of (notices.begin(), notices.end(), [id] (const Notice& n) { return n.id == id; });
    }

    // Chooses the large words for a face that isn't playing. Getting ready and set-up return
    // early; the rest get a general reason first, which the state of the link can then replace.
    void headline (FaceState& state, const TolvenWindowFacts& facts, const WindowTexts& texts)
    {
        const auto d = faceDawName (facts);
        const auto dTogether = together (d);
        const auto& n = nbsp();
        const auto& lanes = facts.lanes;

        if (texts.page == 2)
        {
            state.headline = "Getting ready";
            if (!lanes.empty())
            {
                // The lane the texts name is brought into range first: with two lanes an index of
                // 5 becomes 1. The list isn't empty here, so the upper limit is valid.
                const auto index = (size_t)juce::jlimit (0, (int)lanes.size() - 1, texts.loadingLane);
                const auto& lane = lanes[index];
                state.waitText = waitingWords (facts, lane);
                // The loading figure says the same as the headline and the waiting words, so it
                // takes the place of both. The count stays between 0 and the number of rows: 7
                // loaded of 5 reads "5 of 5". The test hangs on how waitingWords begins its text.
                if (lane.state == 1 && lane.rowCount >= 1 && state.waitText.startsWith ("Loading plug-ins, "))
                {
                    state.headline.clear();
                    state.waitText.clear();
                    state.figure = juce::String (std::min (std::max (lane.loadedCount, 0), lane.rowCount)) + " of " +
                                   juce::String (lane.rowCount);
                    state.figureUnit = "plug-ins";
                }
            }
            return;
        }

        if (texts.page == 0)
        {
            state.headline = "Set up HALVERIN";
            return;
        }

        // From here the first reason that fits is taken. Lanes come first, since a track that is
        // there but silent matters more than a missing one.
        if (!lanes.empty())
            state.headline = firstNoticeIsAlarm (texts.notices) ? "Not playing" : "Not playing yet";
        else if (!facts.noDaw && interfaceMissing (facts))
            state.headline = "Nothing plays" + n + "yet";
        else if (hasNoticeWithId (texts.notices, 31))
            state.headline = "Not playing";
        else if (facts.armedNames.isEmpty() || facts.noDaw || !facts.armedWithoutAudio.isEmpty())
        {
            // No track is armed that could play. A notice about the session is told only while the
            // link is in state 2; otherwise the user is told about Monitor or asked to arm a
            // track.
            if (facts.sessionNotice.isNotEmpty() && facts.linkState == 2)
                state.headline = "Not playing";
            else if (facts.noDaw)
                state.headline = "Monitor is off";
            else
                state.headline = "Arm a track in" + n + dTogether;
        }
        else
            state.headline = facts.waitSaveWord.isNotEmpty() ? "Save the " + facts.waitSaveWord + " in" + n + dTogether
                                                             : juce::String ("Not playing");

        // What follows speaks of the DAW's connection and replaces the headline on page 1 alone.
        if (texts.page != 1)
            return;

        if (hasNoticeWithId (texts.notices, 9) || hasNoticeWithId (texts.notices, 10))
        {
            const auto notConnected = notConnectedText (facts.dawName);
            // Notice 10 serves more than one message, so its text is compared with the "not
            // connected" wording to tell waiting from a DAW that isn't open. Both texts must come
            // from notConnectedText for this to hold.
            const bool waiting =
                std::any_of (texts.notices.begin(), texts.notices.end(),
                             [&] (const Notice& notice) { return notice.id == 10 && notice.text == notConnected; });
            state.headline = waiting ? "Waiting for" + n + dTogether : dawNotOpenText (d, facts.dawNotRunning);
        }
        if (facts.waitingForDaw)
            state.headline = "Waiting for" + n + dTogether;
        // Runs last, so a closing or closed DAW overrides both waiting and not open.
        for (const auto& notice : texts.notices)
        {
            if (notice.id == 73)
                state.headline = dTogether + " is closing";
            else if (notice.id == 74)
                state.headline = dTogether + " closed";
        }
    }

    // Takes away both delay figures and the high mark, for a face where no sound is heard that
    // they could describe.
    void clearFigures (FaceState& state)
    {
        state.figure.clear();
        state.figureUnit.clear();
        state.figure2.clear();
        state.figure2Unit.clear();
        state.delayHigh = false;
    }

    // Corrects the delay words for the cases where the user doesn't hear the chain through
    // HALVERIN. It has to run after the figures and faceDelayWords. Comparing goes before muted,
    // and both go before an unheard instrument.
    void whilePlaying (FaceState& state, const TolvenWindowFacts& facts)
    {
        const auto d = faceDawName (facts);
        const auto& n = nbsp();

        if (facts.comparing)
        {
            const auto path = dawPathOf (facts);
            // The figure is read into the words before it is cleared below; clearing first would
            // lose HALVERIN's own delay from the line and the sentence.
            const auto figureWords = state.figure.isNotEmpty() ? state.figure + " " + state.figureUnit : juce::String();
            state.delayLine = delayWords (figureWords, d, path.total, path.exact);
            state.delaySentence = "You hear " + possessive (d) + " own chain now.";
            if (state.figure.isNotEmpty())
                state.delaySentence << " Through HALVERIN you hear yourself " << state.figure << n << state.figureUnit
                                    << " after you play.";
            if (path.total >= 0.0)
                state.delaySentence << " " << d << (path.exact ? " takes " : " takes over ")
                                    << keepMsTogether (ms (path.total)) << ".";
            state.figure.clear();
            state.figureUnit.clear();
            state.delayHigh = false;
            state.headline = "You hear " + together (d);
            state.statusWord = "Comparing";
            return;
        }

        if (facts.muted)
        {
            clearFigures (state);
            state.headline = "Muted";
            state.delayLine = "Press" + n + "M to unmute.";
            state.delaySentence = "HALVERIN is muted, so you hear nothing through it. Press M to unmute.";
            return;
        }

        // One playing lane that is heard is enough to keep the figures. Lanes that don't play are
        // left out, and lastName is used only when a single lane plays, so it is then that lane's
        // name.
        int playingCount = 0;
        bool allUnheard = true;
        juce::String lastName;
        for (const auto& lane : facts.lanes)
        {
            if (!playing (lane))
                continue;
            ++playingCount;
            lastName = lane.label;
            allUnheard = allUnheard && instrumentUnheard (lane);
        }
        if (playingCount >= 1 && allUnheard)
        {
            clearFigures (state);
            state.delayLine.clear();
            state.delaySentence.clear();
            state.headline =
                playingCount == 1 ? "You don't hear" + n + lastName : "You don't hear the armed" + n + "tracks";
        }
    }

    // Lists several tracks one after another, each as a heading followed by its plug-ins, with the
    // sends collected in their own list. The track and plug-in counts are added up on the way.
    void severalTrackRows (FaceState& state, const TolvenWindowFacts& facts, const WindowTexts& texts)
    {
        const auto d = faceDawName (facts);
        const auto showInDaw = facts.ability7 && !facts.noDaw ? facts.dawName : juce::String();

        state.showsSource = false;
        state.sourceStep = 0;
        // The source words start from the first track, then allTracksSourceNote gets the state to
        // word them for all.
        trackSourceNotes (state, facts, facts.lanes.front());
        allTracksSourceNote (state, facts);

        // Has to be known before the first send is added, as it decides whether the sends get
        // headings at all.
        int tracksWithSends = 0;
        for (const auto& line : texts.laneLines)
            if (std::any_of (texts.listRows.begin(), texts.listRows.end(),
                             [&] (const ListRow& row)
                             { return row.kind == 0 && row.isSend && row.pill.laneIndex == line.laneIndex; }))
                ++tracksWithSends;

        for (const auto& line : texts.laneLines)
        {
            if (line.laneIndex < 0 || (size_t)line.laneIndex >= facts.lanes.size())
                continue;
            const auto& track = facts.lanes[(size_t)line.laneIndex];

            auto heading = sectionRow (line.name);
            heading.detail = line.status;
            heading.on = line.playing;
            heading.isHeading = true;
            heading.pill.laneIndex = line.laneIndex;
            heading.note = heading.openHint = line.name + (line.playing ? " plays." : " doesn't play yet.");
            // Kept as an index, not a reference: the rows added below can make the vector move its
            // contents.
            const auto headingAt = state.rows.size();
            state.rows.push_back (heading);
            ++state.trackCount;
            if (line.playing)
                ++state.playingTrackCount;

            std::vector<FaceRow> sends;
            for (const auto& row : texts.listRows)
            {
                if (row.kind != 0 || row.pill.laneIndex != line.laneIndex)
                    continue;
                if (row.isSend)
                {
                    sends.push_back (sendFaceRow (row, track, showInDaw, d));
                    continue;
                }
                state.rows.push_back (chainDeviceFaceRow (row, track, showInDaw, d));
                // Counts a plug-in as on only within a track that plays, unlike the count for a
                // single track.
                if (line.playing && state.rows.back().on)
                    ++state.onRowCount;
            }

            // If the last row is still the heading, no plug-in followed it, and the detail says
            // so. While the track is getting ready the list may still fill, so its status stays.
            if (state.rows.back().isHeading && !state.rows.back().detail.startsWith ("Getting ready"))
                state.rows.back().detail = "No plug-ins";
            // A track given a source of its own says so beside its name: the switch is the others'.
            if (const auto chosen = sourceChosenForTrackWords (facts, track); chosen.isNotEmpty())
            {
                // Goes in front of the detail already there, so it runs after "No plug-ins" has
                // been set and keeps those words.
                auto& shown = state.rows[headingAt];
                shown.detail = chosen + ui::dotSeparator + shown.detail;
                shown.note = shown.openHint =
                    line.name + " plays " +
                    (track.reportKind == ChainSource::presetChoice ? "the preset " + chosen
                                                                   : juce::String ("its own plug-ins")) +
                    ", chosen for it" + (line.playing ? "." : ", but doesn't play yet.");
            }

            // Headings tell the tracks' sends apart where more than one track sends; a lone
            // track's sends are listed all the same, as its returns play.
            if (tracksWithSends > 1 && !sends.empty())
            {
                // Copied from the heading as first built, so it carries the track's name and lane
                // but not the chosen source. Its detail becomes the number of sends.
                auto sendsHeading = heading;
                sendsHeading.detail = juce::String ((int)sends.size()) + (sends.size() == 1 ? " send" : " sends");
                state.sendRows.push_back (std::move (sendsHeading));
            }
            for (auto& send : sends)
                state.sendRows.push_back (std::move (send));
        }
    }

    // The note goes on a line of its own, and only while the sentence has no second line yet.
    void addSavedStateNote (FaceState& state, const TolvenWindowFacts& facts)
    {
        const auto note = savedStateNote (facts);
        if (note.isEmpty() || state.bottomText.containsChar ('\n'))
            return;
        state.bottomText << (state.bottomText.isNotEmpty() ? "\n" : "") << note;
    }

    // Writes the sentence at the foot of the face, and is called only when there are no notices.
    // Comparing and muted come first, because they change what is heard whatever the tracks do.
    void bottomSentence (FaceState& state, const TolvenWindowFacts& facts, const WindowTexts& texts, bool several)
    {
        const auto d = faceDawName (facts);
        const auto& n = nbsp();
        const bool dawFollowed = !facts.noDaw;

        if (state.playing && facts.comparing)
        {
            state.bottomText =
                facts.ability17
                    ? "You hear " + state.trackWord + " through " + possessive (d) + " own chain, at " +
                          possessive (d) + " delay. Click Comparing to hear HALVERIN again."
                    : "HALVERIN is off, so you hear only what " + d + " plays. Click Comparing to hear HALVERIN again.";
            return;
        }
        if (state.playing && facts.muted)
        {
            state.bottomText = texts.steps.empty()
                                   ? "HALVERIN is muted, so you hear nothing through it. Press" + n + "M to unmute."
                                   : "HALVERIN is muted, so you hear nothing through it. Press Unmute, or" + n + "M.";
            return;
        }
        if (texts.detail.isNotEmpty())
        {
            // A detail text is final: it brings its own tab notes and returns before the tips are
            // asked about.
            state.bottomText = texts.detail;
            state.tabNotes = texts.tabNotes;
            // The figure already shows the loading count, so the first sentence is cut. "Loading
            // plug-ins, 2 of 5. It starts when they are ready." leaves "It starts when they are
            // ready."
            if (texts.page == 2 && state.figureUnit == "plug-ins" && state.bottomText.contains (". It starts when "))
                state.bottomText = state.bottomText.fromFirstOccurrenceOf (". ", false, false);
            return;
        }

        // While input effects are printed the take isn't recorded dry, so the line about a dry
        // recording must not appear.
        const bool inputShows = state.inputShown && state.printing;
        if (!state.playing)
        {
            // Of the cases where nothing plays, this one alone goes on to the tips test at the
            // end, so its advice can be turned off. The others return before it.
            if (texts.page == 1 && facts.lanes.empty())
            {
                state.bottomText = facts.noDaw ? juce::String ("Turn Monitor on to hear yourself through a preset.")
                                               : "Once you arm a track, you hear it here while " + d + " records.";
            }
            else
            {
                if (texts.page == 0 && !texts.steps.empty())
                {
                    // The title names the DAW only once no step for choosing it is open; before
                    // that the name may still change.
                    const bool chooseOpen =
                        std::any_of (texts.steps.begin(), texts.steps.end(),
                                     [] (const SetUpStep& s) { return s.id == SetUpStep::Id::ChooseDaw && !s.done; });
                    state.setUpTitle = "Set up HALVERIN";
                    if (dawFollowed && facts.dawName.isNotEmpty() && !chooseOpen)
                        state.setUpTitle << " for " << d;
                    state.setUpText = texts.sentence;
                }
                else
                {
                    state.bottomText = texts.sentence;
                }
                return;
            }
        }
        else if (several)
        {
            // Says something only if a track is silent: two playing of three read "2 of 3 armed
            // tracks play." With all playing, the line about the recording may stand alone.
            if (state.playingTrackCount < state.trackCount)
                state.bottomText = juce::String (state.playingTrackCount) + " of " + juce::String (state.trackCount) +
                                   " armed tracks play.";
            if (!inputShows && dawFollowed)
                state.bottomText << (state.bottomText.isNotEmpty() ? "\n" : "") << recordsDryText (d, true);
            addSavedStateNote (state, facts);
        }
        else
        {
            int on = 0;
            for (const auto& row : state.rows)
                on += row.on ? 1 : 0;
            if (state.rows.empty())
                state.bottomText = heardDryWords (facts);
            else if (on < (int)state.rows.size())
                state.bottomText = juce::String (state.onRowCount) + " of " + juce::String ((int)state.rows.size()) +
                                   " plug-ins of this chain play.";

            // Puts a line break in only if there is text before it, so the second sentence can
            // also stand first. An instrument track records notes, not a dry signal, hence its own
            // words; with no rows the first sentence already speaks of the dry input.
            const auto newline = [&state] { return state.bottomText.isNotEmpty() ? "\n" : ""; };
            if (dawFollowed && facts.lanes.size() == 1 && facts.lanes.front().instrumentTrack)
                state.bottomText << newline() << capitalFirst (d) << " records the notes you play.";
            else if (dawFollowed && !inputShows && !state.rows.empty())
                state.bottomText << newline() << recordsDryText (d, false);
            addSavedStateNote (state, facts);
        }

        // Clears the tab notes along with the sentence, or the source functions would still find
        // them with the tips off.
        if (!facts.tipsOn)
        {
            state.bottomText.clear();
            state.tabNotes.clear();
        }
    }

    /** Nothing plays while the window says so: the source note tells what is heard once it does,
        rather than that the input is heard now. */
    void notPlayingSourceWords (FaceState& state)
    {
        // Also matches "Not playing yet", as only the start is compared. Other headlines leave the
        // source text as it is.
        if (state.playing || !state.headline.startsWith ("Not playing"))
            return;
        // Two replacements because the search minds capitals. They hang on the exact wording of
        // the source text.
        state.sourceText = state.sourceText.replace ("you hear your input dry", "you'll hear your input dry once HALVERIN plays")
                               .replace ("You hear your input dry", "You'll hear your input dry once HALVERIN plays");
    }
} // namespace

// Copies the source words into the project fields. Nothing is copied if the source is hidden, is
// of kind 2 or has no button. It runs after notPlayingSourceWords, so the copy gets the corrected
// tense.
void faceProjectLine (FaceState& state)
{
    if (state.sourceHidden || state.sourceKind == 2 || state.sourceButton.isEmpty())
        return;
    state.projectLine = state.sourceText;
    state.projectSentence = state.sourceQuestion;
    state.projectLink = state.sourceButton;
    state.presetsByTrackNames = state.sourceKind == 1 && state.sourceNeedsChoice;
    // Only the offer of the file saved last takes the other call.
    state.lastSavedProject = state.sourceFlag;
    state.projectChoice = state.sourceFlag;
}

// The order here matters: status words first, as they set playing, then figures or headline, rows,
// sends, inputs, bottom sentence and notices.
FaceState faceStatusRows (const TolvenWindowFacts& facts, const WindowTexts& texts)
{
    auto state = faceStateDefaults();
    faceArmHint (state, facts);
    // "Ready" stands only in the small word beside the route line, never in the status line.
    faceStatusWords (state, facts, texts.page, texts.stateWord);
    state.meterInputs = texts.meterInputs;
    faceLevelWords (state, facts);

    if (state.playing)
    {
        state.figure = texts.delayNumber;
        state.figureUnit = texts.delayUnit;
        faceDelayWords (state, facts);
    }
    else
    {
        headline (state, facts, texts);
    }

    state.steps = texts.steps;
    state.doneStepsLeftOut = texts.doneStepsLeftOut;
    state.tunerShown = texts.tunerShown;
    state.instrumentTrack = texts.allPlayingMidi;
    // An instrument's level is what it played, not an input's.
    state.peakLabel = texts.allPlayingMidi;
    state.monitorReady = !facts.noDaw && texts.page != 0;
    faceCompareWords (state, facts);

    if (state.playing)
        whilePlaying (state, facts);

    // With several lanes but no lines for them, neither branch runs and the face shows no track
    // rows. The same holds during set-up.
    const bool several = facts.lanes.size() > 1 && !texts.laneLines.empty() && texts.page != 0;
    if (several)
        severalTrackRows (state, facts, texts);
    else if (facts.lanes.size() == 1 && texts.page != 0)
    {
        faceOneTrackRows (state, facts, texts.listRows, dawSendWords (facts.dawName).plural);
        notPlayingSourceWords (state);
        faceProjectLine (state);
    }

    // Called whether or not a track is there, as the reverb and own sends belong to no lane.
    // bottomSentence reads the input flags, so the input rows come before it too.
    faceOwnSendRows (state, facts);
    faceInputRows (state, facts);

    // Skipped when there are notices, since faceNotices puts the first notice's text in the same
    // place.
    if (texts.notices.empty())
        bottomSentence (state, facts, texts, several);
    faceNotices (state, texts.notices, texts.moreNotices, texts.currentNotice);
    return state;
}

} // namespace quorlin::tolven
