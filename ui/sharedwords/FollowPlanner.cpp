/*
 * Decides which armed tracks of a DAW are monitored and words the reason for those that aren't.
 * armedTracksStatusText runs the checks in a fixed order: the link to the DAW, what is armed,
 * whether the project was saved, each track's input and last the limit on tracks. An early failure
 * ends the plan with one message; later ones cost a single track and become notes. Input checks
 * return either a usable input or a sentence. Nothing is kept between calls, so the plan depends
 * on the arguments alone.
 */
#include "ui/sharedwords/FollowPlanner.h"

#include <algorithm>

namespace quorlin::tolven::ui
{

namespace
{
    // The form for the middle of a sentence; nameFirst differs only in the capital letter of its
    // fallback.
    juce::String nameInside (const LiveTrack& track)
    {
        return track.name.isNotEmpty() ? track.name : juce::String ("the armed track");
    }

    juce::String nameFirst (const LiveTrack& track)
    {
        return track.name.isNotEmpty() ? track.name : juce::String ("The armed track");
    }

    // One to four digits: longer texts are no input number an interface has.
    bool isNumberText (const juce::String& text)
    {
        return text.length() >= 1 && text.length() <= 4 && text.containsOnly ("0123456789");
    }

    // An empty device list proves nothing by itself. It counts as a track without plug-ins only if
    // the DAW told its devices and the list wasn't cut short.
    bool completeAndEmpty (const LiveTrack& track)
    {
        return track.devicesTold && !track.devicesCut && track.devices.empty();
    }

    juce::String notFromInterfaceText (const LiveTrack& track, const juce::String& daw)
    {
        // The words go from the most exact to the least: no input at all, a named source that
        // isn't the interface, then a source without a name.
        if (track.inputCategory == "none")
            return nameFirst (track) + " has no input in " + daw +
                   ", so there is nothing to monitor. Choose an input of your interface for it in " + daw + ".";

        if (track.inputType.isNotEmpty())
            return nameFirst (track) + " takes its input from " + track.inputType + " in " + daw +
                   ", not from an input of your interface, so HALVERIN doesn't monitor it. Set its input to "
                   "your interface in " +
                   daw + " to hear it here.";

        return nameFirst (track) + " doesn't take its input from your interface in " + daw +
               ", so HALVERIN doesn't monitor it. Set its input to your interface in " + daw + " to hear it here.";
    }
} // namespace

juce::String joinWithAnd (const juce::StringArray& names)
{
    if (names.size() <= 1)
        return names.isEmpty() ? juce::String() : names[0];

    // Works on a copy, since the last name is taken off before joining: A, B, C becomes "A, B and
    // C".
    juce::StringArray first (names);
    first.removeRange (names.size() - 1, 1);
    return first.joinIntoString (", ") + " and " + names[names.size() - 1];
}

bool isInstrumentTrack (const LiveTrack& track)
{
    return track.midiTrack || track.instrument;
}

InputCheck armedInputCheck (const LiveTrack& track, const DeviceInfo* interface, const DawWords& words)
{
    InputCheck check;
    const auto& daw = words.dawName;

    // A category of "unknown" still passes when the input type reads "Ext. In"; any other type
    // with that category is refused.
    const bool fromInterface =
        track.inputCategory == "external" || (track.inputCategory == "unknown" && track.inputType == "Ext. In");

    if (!fromInterface)
    {
        check.sentence = notFromInterfaceText (track, daw);
        return check;
    }

    const auto channel = track.inputChannel.trim();

    // No channel told means not ok and no sentence, so armedTracksStatusText leaves the track out
    // without a note.
    if (channel.isEmpty())
        return check;

    const bool pair = channel.containsChar ('/');
    const auto first = channel.upToFirstOccurrenceOf ("/", false, false);
    const auto second = channel.fromFirstOccurrenceOf ("/", false, false);
    const int n = first.getIntValue();

    // Accepts "3", or a pair of neighbours such as "3/4". "3/5" fails because the second number
    // must be one higher, and "0" fails because inputs count from 1. The digit test is needed
    // beside getIntValue, which also reads a number from text like "3 left".
    const bool readable =
        isNumberText (first) && n > 0 && (!pair || (isNumberText (second) && second.getIntValue() == n + 1));

    if (!readable)
    {
        const auto named = daw.isNotEmpty() ? daw : juce::String ("your DAW");
        check.sentence = "HALVERIN can't tell which input of your interface " + named + " calls \"" + channel +
                         "\", so it doesn't monitor " + nameInside (track) +
                         ". Choose the input in Settings and turn Monitor on by hand.";
        return check;
    }

    // The pointer is read from here on, so this must stay above the count of inputs. An unreadable
    // channel is reported first, even when the interface is unknown too.
    if (interface == nullptr)
    {
        check.sentence = "HALVERIN doesn't know your interface yet, so it doesn't monitor " + nameInside (track) +
                         ". Choose your interface in Settings.";
        return check;
    }

    // The highest input number used: 4 for "3/4", 3 for "3". Comparing only the first number would
    // let a pair pass on an interface that ends in the middle of it.
    const int needed = n + (pair ? 1 : 0);

    // An interface marked anyInputNumber is taken at its word, however few names it lists.
    if (interface->inputNames.size() >= needed || interface->anyInputNumber)
    {
        check.ok = true;
        // Channel texts count from 1, the plan from 0: "3/4" gives first input 2 with stereo set.
        check.firstInput = n - 1;
        check.stereo = pair;
        return check;
    }

    const int count = interface->inputNames.size();
    const juce::String inputWord = pair ? "inputs " : "input ";
    const juce::String countWord = count == 1 ? " input" : " inputs";

    // Following no DAW, the input is HALVERIN's own setting, which no DAW records from: the words
    // are the device check's, naming the first input that is missing.
    if (words.byHand)
        check.sentence = interface->name + " has no input " + juce::String (std::max (n, count + 1)) +
                         ", so nothing plays here. Choose another input in Settings.";
    else if (words.namesByStrip)
        check.sentence = "HALVERIN plays " + nameInside (track) + " from " + inputWord + channel.replace ("/", " + ") +
                         ", and " + interface->name + " has " + juce::String (count) + countWord +
                         ", so you don't hear " + nameInside (track) +
                         " here. Choose another input for the track, or another interface in Settings.";
    else
        check.sentence = nameFirst (track) + " records from " + inputWord + channel + " in " + daw + ", and " +
                         interface->name + " has " + juce::String (count) + countWord + ", so you don't hear " +
                         nameInside (track) + " here. Choose the interface " + daw + " records from in Settings.";

    return check;
}

InputCheck midiInputCheck (const LiveTrack& track, const DawWords& words)
{
    InputCheck check;
    const auto& daw = words.dawName;
    const auto type = track.inputType.trim();
    const auto& category = track.inputCategory;

    // An empty type is handled here first, because the sentences further down name the type and
    // would otherwise have a gap in them.
    if (category == "none" || type.equalsIgnoreCase ("No Input") || type.isEmpty())
    {
        check.sentence = nameFirst (track) + " has no MIDI input in " + daw +
                         ", so HALVERIN gets no notes for it. Choose your keyboard as its input in " + daw + ".";
        return check;
    }

    if (type.equalsIgnoreCase ("Computer Keyboard") || category == "computer_keyboard")
    {
        // The category alone can bring us here; the sentence then uses the type's own text in
        // place of the fixed words.
        const auto from = type.equalsIgnoreCase ("Computer Keyboard") ? juce::String ("the computer keyboard") : type;
        check.sentence = nameFirst (track) + " plays from " + from + " in " + daw +
                         ", and HALVERIN can't hear that. Choose your MIDI keyboard as its input in " + daw + ".";
        return check;
    }

    // These categories are notes from inside the DAW, which no keyboard plays. Any type and
    // category not refused by now is accepted.
    if (category == "track" || category == "parent_group_track" || category == "resampling")
    {
        check.sentence = nameFirst (track) + " takes its notes from " + type + " in " + daw +
                         ", not from a keyboard, so HALVERIN doesn't play it. Choose your keyboard as its input in " +
                         daw + ".";
        return check;
    }

    check.ok = true;
    return check;
}

juce::String otherCopyFollowsText (const DawWords& words, const juce::String& otherCopyName)
{
    const auto other = otherCopyName.trim();
    // A copy named just "HALVERIN" would add nothing in brackets, so its name is left out.
    const juce::String head = other.isNotEmpty() && other != "HALVERIN" ? "Another copy of HALVERIN (" + other + ")"
                                                                        : juce::String ("Another copy of HALVERIN");
    const auto daw = words.dawName.isNotEmpty() ? words.dawName : juce::String ("your DAW");
    return head + " already follows " + daw +
           ", so nothing plays here. Quit it, and this one follows the track you arm.";
}

// Returns true when the link alone decides the status: the message is then complete and the caller
// must stop. False means the report can be used; plan.kind has been set to 2 by then, so the
// caller sets its own value afterwards.
bool linkStateStatus (LiveLinkState state, bool reportValid, bool liveNative, FollowPlan& plan, const DawWords& words)
{
    plan.kind = 2;
    const auto& daw = words.dawName;

    switch (state)
    {
    case LiveLinkState::otherScriptVersion:
        plan.message = liveNative ? "Restart Live once. It still runs an earlier HALVERIN script."
                                  : "Restart Live once. It still runs an earlier Quorlin and can't tell HALVERIN "
                                    "which track is armed.";
        return true;

    case LiveLinkState::silent:
        plan.message = daw + " has stopped answering, so Monitor is off. HALVERIN follows the armed track again when " +
                       daw + " answers.";
        return true;

    case LiveLinkState::followsOtherCopy:
        plan.message = otherCopyFollowsText (words, {});
        return true;

    case LiveLinkState::off:
    case LiveLinkState::waiting:
    case LiveLinkState::connected:
        break;
    }

    // A connected link isn't enough. Until a valid report has arrived, the plan says it is
    // waiting, just as in the waiting state.
    if (state != LiveLinkState::waiting && reportValid)
        return false;

    plan.kind = 0;

    if (words.isLive)
        plan.message = liveNative ? "Waiting for Live to answer. Script in Live, below, says what is missing."
                                  : "Waiting for Live. Start Live, or restart it once if you just installed this "
                                    "version of Quorlin.";
    else
        plan.message = "Waiting for " + daw + ". Settings says how to add HALVERIN there.";

    return true;
}

juce::String neverSavedText (const DawWords& words, const LiveTrack& track)
{
    return "This " + words.projectWord + " was never saved, so HALVERIN can't copy the plug-ins of " +
           nameInside (track) + " and nothing plays yet. Save the " + words.projectWord + " in " + words.dawName + ".";
}

juce::String instrumentTracksText (const juce::StringArray& names, const juce::String& dawName,
                                   bool dawPlaysInstruments)
{
    // No names give no text, so the singular and plural forms below can count on at least one.
    if (names.isEmpty())
        return {};

    const auto daw = dawName.isNotEmpty() ? dawName : juce::String ("Your DAW");
    const bool one = names.size() == 1;
    auto text = one ? daw + " plays " + names[0] + ", an instrument track."
                    : daw + " plays the instrument tracks " + joinWithAnd (names) + ".";

    if (dawPlaysInstruments)
        text << (one ? " To play it here" : " To play them here") << ", turn on Play instrument tracks in Settings.";
    else
        text << " HALVERIN plays the audio tracks you arm.";

    return text;
}

FollowPlan armedTracksStatusText (bool following, LiveLinkState state, const LiveArmReport& report,
                                  const DeviceInfo* interface, int maxTracks, bool liveNative,
                                  const std::function<bool (const LiveTrack&)>& playsChainAnyway, const DawWords& words,
                                  bool playInstrumentTracks, bool dawPlaysInstruments)
{
    FollowPlan plan;
    // Fewer than one at a time would monitor nothing and say so in a sentence that reads as nonsense.
    maxTracks = std::max (1, maxTracks);

    // Not following is no problem to report: the plan goes back with its defaults and without a
    // message.
    if (!following || state == LiveLinkState::off)
        return plan;

    if (linkStateStatus (state, report.valid, liveNative, plan, words))
        return plan;

    plan.kind = 2;
    const auto& daw = words.dawName;

    std::vector<const LiveTrack*> armed;
    for (const auto& track : report.tracks)
        if (track.armed)
            armed.push_back (&track);

    // The DAW's count can be higher than the number of armed tracks listed, so the larger one is
    // used. The surplus tracks are counted but can't be named.
    int armedCount = std::max (report.armedCount, (int)armed.size());
    plan.scriptDaw = dawPlaysInstruments;

    // Instrument tracks stay in only when the user wants them and the DAW allows it. Otherwise
    // they are taken out but their names are kept, so the plan can say why they are silent.
    if (!(playInstrumentTracks && dawPlaysInstruments))
    {
        const auto before = (int)armed.size();
        std::vector<const LiveTrack*> audio;

        for (const auto* track : armed)
        {
            if (isInstrumentTrack (*track))
                plan.instrumentNames.add (nameInside (*track));
            else
                audio.push_back (track);
        }

        armed = std::move (audio);
        // Only the instrument tracks taken out are subtracted, which keeps the surplus of unlisted
        // tracks. With 5 armed, 3 listed and 1 of those an instrument, 2 remain listed and the
        // count becomes 4.
        armedCount = std::max ((int)armed.size(), armedCount - (before - (int)armed.size()));
    }

    if (armedCount == 0 || armed.empty())
    {
        plan.kind = 0;

        // Used only when taking out the instrument tracks brought the count to zero; with others
        // still counted as armed, the instruments aren't the whole reason.
        if (!plan.instrumentNames.isEmpty() && armedCount == 0)
            plan.message = instrumentTracksText (plan.instrumentNames, daw, dawPlaysInstruments);
        else if (words.isLive)
            plan.message = "No track is armed. Arm one in Live, and HALVERIN monitors it.";
        else
            plan.message = "No track is armed. Arm one in " + daw + ", and HALVERIN monitors it.";

        return plan;
    }

    plan.armedCount = armedCount;
    for (const auto* track : armed)
        plan.armedNames.add (nameInside (*track));

    // With room for one track and several armed, nothing is chosen on the user's behalf: the plan
    // ends without tracks. A higher limit takes the first usable ones in report order instead.
    if (maxTracks <= 1 && armedCount >= 2)
    {
        plan.message = juce::String (armedCount) + " tracks are armed in " + daw +
                       ". HALVERIN monitors one track at a time, so Monitor is off. Arm only the track you record.";
        return plan;
    }

    const bool neverSaved = report.project.isEmpty();
    // A track can do without a saved project if it surely has no plug-ins, or if the caller's
    // function says its chain plays anyway. The function may be empty, which counts as no.
    const auto playsAnyway = [&] (const LiveTrack& track)
    { return completeAndEmpty (track) || (playsChainAnyway && playsChainAnyway (track)); };

    if (neverSaved)
    {
        plan.projectWord = words.projectWord;

        // If no armed track can play, one sentence about the first stands for all. If some can,
        // the plan goes on and the loop below leaves out the others with a note each.
        if (std::none_of (armed.begin(), armed.end(), [&] (const LiveTrack* t) { return playsAnyway (*t); }))
        {
            plan.message = neverSavedText (words, *armed.front());
            plan.projectWordWhenUnsaved = words.projectWord;
            return plan;
        }
    }

    juce::StringArray unheard;

    for (const auto* track : armed)
    {
        if (neverSaved && !playsAnyway (*track))
        {
            plan.notes.add (neverSavedText (words, *track));
            continue;
        }

        const bool midi = isInstrumentTrack (*track);
        const auto check = midi ? midiInputCheck (*track, words) : armedInputCheck (*track, interface, words);

        if (!check.ok)
        {
            if (check.sentence.isNotEmpty())
            {
                plan.notes.add (check.sentence);
                // Input faults go into both lists. Notes may be merged into the message and
                // cleared at the end; problems keep the sentences by themselves.
                plan.problems.add (check.sentence);
            }
            continue;
        }

        // Checked after the input, so a track with an unusable input neither takes a place nor is
        // named as unheard for lack of room. With a limit of 2 and four usable tracks, the first
        // two are planned and the other two are named.
        if ((int)plan.tracks.size() >= maxTracks)
        {
            unheard.add (nameInside (*track));
            continue;
        }

        PlanTrack entry;
        entry.projectFile = report.project;
        entry.name = track->name;
        entry.index = track->index;
        entry.id = track->id;

        if (midi)
        {
            // An instrument entry carries the input's texts, an audio entry carries the channel
            // worked out by armedInputCheck.
            entry.instrument = true;
            entry.inputType = track->inputType;
            entry.inputChannel = track->inputChannel;
        }
        else
        {
            entry.firstInput = check.firstInput;
            entry.stereoInput = check.stereo;
        }

        plan.tracks.push_back (entry);
        // Added together with plan.tracks, so the same index in both lists means the same track.
        plan.reportedTracks.push_back (*track);
    }

    const bool full = (int)plan.tracks.size() >= maxTracks;

    // Tracks the DAW counted but didn't list also exceed the limit, though only once the plan is
    // full. The note then gives the numbers without names.
    if (!unheard.isEmpty() || (armedCount > (int)armed.size() && full))
    {
        plan.moreThanMonitored = true;
        auto note = juce::String (armedCount) + " tracks are armed in " + daw + ". HALVERIN monitors " +
                    juce::String (maxTracks) + " at a time";

        if (!unheard.isEmpty())
            note << ", so you don't hear " << joinWithAnd (unheard) << " here";

        plan.notes.add (note + ".");
    }

    // With no track left, the notes move into the message so that they aren't shown twice. The
    // message stays empty if each armed track was left out without a sentence.
    if (plan.tracks.empty())
    {
        plan.message = plan.notes.joinIntoString (" ");
        plan.notes.clear();
        plan.kind = 2;
    }
    else
    {
        // Kind 1 means tracks play and there is nothing to add; a single note makes it 2, even
        // though the other tracks play.
        plan.kind = plan.notes.isEmpty() ? 1 : 2;
    }

    return plan;
}

} // namespace quorlin::tolven::ui
