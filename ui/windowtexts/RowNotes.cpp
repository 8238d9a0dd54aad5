/*
 * Sorts the rows of a lane's chain by the reason they aren't heard and writes at most one note for
 * each reason, so that several plug-ins with the same trouble share one sentence. chainRowNotes
 * fills the lists in one pass, then builds the notes in a fixed order through NoteMaker, which
 * appends to the vector that is returned. sendsNote adds at most one note for the lane's sends,
 * and inputEffectNotes works apart from both. Each note carries a short summary, a text for the
 * row and a text for the page, which names the section to look under where there is something to
 * press.
 */
#include "ui/windowtexts/RowNotes.h"

#include "app/base/Possessive.h"
#include "ui/windowtexts/ChainRowPill.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    // The words that follow a count of names: the first form for one, the second for more.
    struct Forms
    {
        bool many = false;
        juce::String pick (const char* one, const char* more) const { return many ? more : one; }
        juce::String subject() const { return pick ("it is", "they are"); }
        juce::String object() const { return pick ("it", "them"); }
        juce::String pronoun() const { return pick ("it", "they"); }
        juce::String their() const { return pick ("its", "their"); }
        juce::String starts() const { return pick ("it starts", "they start"); }
        juce::String sits() const { return pick ("sits", "sit"); }
        juce::String is() const { return pick ("is", "are"); }
    };

    // An empty list gets the singular forms, as only two names or more count as many.
    Forms formsOf (const juce::StringArray& names)
    {
        return {names.size() > 1};
    }

    // One name is spelled out and more are counted: "Vox is left out", but "3 plug-ins are left
    // out". An empty list would read "0 plug-ins", so callers check for names first.
    juce::String summaryOf (const juce::StringArray& names, const juce::String& one, const juce::String& noun,
                            const juce::String& more)
    {
        if (names.size() == 1)
            return names[0] + " " + one;
        return juce::String (names.size()) + " " + noun + " " + more;
    }

    juce::String turnOnLabelOf (const juce::StringArray& names)
    {
        return names.size() < 2 ? "Turn on " + names[0] : "Turn on " + juce::String (names.size()) + " plug-ins";
    }

    // The names and row numbers of the chain rows that share a reason. Both arrays grow together
    // in add, so names[i] belongs to rows[i]; the names go into the sentences and the rows into
    // RowNote::rows.
    struct RowList
    {
        juce::StringArray names;
        std::vector<int> rows;

        void add (const RowFacts& row)
        {
            names.add (row.name);
            rows.push_back (row.row);
        }
    };

    // Holds what the notes of one chainRowNotes call have in common. All members but laneIndex and
    // allReplaceable are references, so a maker must not outlive that call's arguments and its
    // notes vector.
    struct NoteMaker
    {
        const DawWords& words;
        int laneIndex;
        const juce::String& keyPrefix;
        std::vector<RowNote>& notes;
        bool allReplaceable = true;

        // Appends a note that offers to turn the listed rows on. The tail ends the sentence after
        // "to hear ", so it must bring its own full stop. startsOff changes just the summary. The
        // list must not be empty, and no put-away key is set here.
        void leftOutNote (const juce::String& sentence, const RowList& list, const juce::String& tail, bool startsOff)
        {
            const auto forms = formsOf (list.names);
            RowNote note;
            note.summary = startsOff ? summaryOf (list.names, "starts switched off", "plug-ins", "start switched off")
                                     : summaryOf (list.names, "is left out", "plug-ins", "are left out");
            note.turnOnAll = forms.many ? "Turn them on" : "Turn it on";
            note.turnOnLabel = turnOnLabelOf (list.names);
            note.rowText = sentence + " Turn " + forms.object() + " on to hear " + tail;
            note.pageText = sentence + " Turn " + forms.object() + " on under Plug-ins to hear " + tail;
            note.laneIndex = laneIndex;
            note.rows = list.rows;
            notes.push_back (note);
        }

        // Appends a note for devices that don't play, or nothing when there are no names. It sets
        // no rows and no turn-on words, since there is no copy to turn on. The tag in the key
        // keeps the DAW's devices and the other devices apart even if their names match.
        void notHeardNote (const juce::StringArray& names, const juce::String& sentence, bool dawDevices)
        {
            if (names.isEmpty())
                return;

            RowNote note;
            note.summary = summaryOf (names, "isn't heard here", dawDevices ? dawDevicesWord (words) : "devices",
                                      "aren't heard here");
            note.putAwayKey = rowNoteKey (keyPrefix, dawDevices ? "own" : "notcopied", names);

            // The advice to press Replace is given only if it holds for every unheard device of
            // the lane. One row that can't be replaced removes it from both notes.
            if (allReplaceable)
            {
                const auto place = names.size() == 1 ? juce::String ("its row") : juce::String ("a row");
                note.rowText = sentence + " Press Replace on " + place + " to play one of your plug-ins in its place.";
                note.pageText = sentence + " Press Replace on " + place +
                                " under Plug-ins to play one of your plug-ins in its place.";
            }
            else
            {
                note.rowText = note.pageText = sentence;
            }

            notes.push_back (note);
        }
    };
} // namespace

juce::String rowNoteKey (const juce::String& prefix, const juce::String& tag, const juce::StringArray& names)
{
    // Sorts a copy, so the caller's names keep their order for the sentence. The same devices in
    // another chain order give the same key: prefix "a:", tag "slow" and the names Vox, Echo make
    // "a:slow|Echo|Vox". One more or one fewer name gives a different key.
    auto sorted = names;
    sorted.sort (true);
    return prefix + tag + "|" + sorted.joinIntoString ("|");
}

std::vector<RowNote> chainRowNotes (const LaneFacts& lane, const DawWords& words, int laneIndex,
                                    const juce::String& keyPrefix)
{
    std::vector<RowNote> notes;
    NoteMaker maker{words, laneIndex, keyPrefix, notes};
    // The list delays runs beside delay.names, one latency text for each name in the same order,
    // because the sentence joins them as two matching lists.
    RowList delay, leftOut, rack, settings;
    juce::StringArray delays, dawDevices, notPlugins;

    for (const auto& row : lane.rows)
    {
        // Rows with a negative number or outside the copy get no note.
        if (row.row < 0 || !row.inCopy)
            continue;

        if (!row.opened)
        {
            // A plug-in the program can play explains itself on its pill.
            if (isPlayableKind (row.kind))
                continue;

            (row.kind == 3 ? dawDevices : notPlugins).add (row.name);
            // Taken over the rows of both lists, and after the playable kinds were skipped, so a
            // plug-in that explains itself on its pill doesn't affect the advice.
            maker.allReplaceable = maker.allReplaceable && row.canReplace && row.userStandIn.isEmpty();
        }
        else if (row.leftOut)
        {
            // The first reason that fits wins, so each row lands in one list at most. Delay comes
            // before the user's choice, and the choice before the off switches: a row left out by
            // choice is noted even if it is also off in the DAW. A row that is just off in the DAW
            // or the preset gets no note. A row with no known reason joins the plain left-out
            // list.
            if (row.leftOutForDelay)
            {
                delay.add (row);
                delays.add (ui::latencyMsText (row.delayMs));
            }
            else if (row.leftOutByChoice)
                leftOut.add (row);
            else if (row.offInDaw || row.bypassedInDaw || row.offInPreset)
                continue;
            else if (row.inMultiChainRack)
                rack.add (row);
            else if (row.settingsNotTaken)
                settings.add (row);
            else
                leftOut.add (row);
        }
    }

    if (!delay.names.isEmpty())
    {
        const auto forms = formsOf (delay.names);
        maker.leftOutNote (ui::joinWithAnd (delay.names) + " would add " + ui::joinWithAnd (delays) + ", so " +
                               forms.subject() + " left out while you record.",
                           delay, forms.object() + " anyway.", false);
        // leftOutNote has just appended this note to the same vector, so back() is the delay note.
        // Another note added in between would get the key instead.
        notes.back().putAwayKey = rowNoteKey (keyPrefix, "slow", delay.names);
    }

    if (!leftOut.names.isEmpty())
    {
        const auto forms = formsOf (leftOut.names);
        // Built here and not through leftOutNote because the text stops after the reason, with no
        // "Turn it on to hear" sentence. The turn-on label and the rows are still filled.
        RowNote note;
        note.rowText = note.pageText =
            ui::joinWithAnd (leftOut.names) + " " + forms.is() + " left out while you record.";
        note.summary = summaryOf (leftOut.names, "is left out", "plug-ins", "are left out");
        note.turnOnAll = forms.many ? "Turn them on" : "Turn it on";
        note.turnOnLabel = turnOnLabelOf (leftOut.names);
        note.laneIndex = laneIndex;
        note.rows = leftOut.rows;
        notes.push_back (note);
    }

    if (!rack.names.isEmpty())
    {
        const auto forms = formsOf (rack.names);
        maker.leftOutNote (ui::joinWithAnd (rack.names) + " " + forms.sits() + " in a rack with several chains, so " +
                               forms.subject() + " left out here.",
                           rack, forms.object() + " anyway.", false);
    }

    if (!settings.names.isEmpty())
    {
        const auto forms = formsOf (settings.names);
        maker.leftOutNote (ui::joinWithAnd (settings.names) + " didn't take " + forms.their() + " settings from the " +
                               words.projectWord + ", so " + forms.starts() + " switched off.",
                           settings, forms.object() + " with the settings " + forms.pronoun() + " opened with.", true);
    }

    // sendsNote returns a note in every case; an empty rowText marks the one that must not be
    // shown.
    if (auto sends = sendsNote (lane, words); sends.rowText.isNotEmpty())
        notes.push_back (sends);

    const auto own = possessive (words.dawName) + " own " + dawDevicesWord (words);
    maker.notHeardNote (
        dawDevices,
        dawDevices.size() == 1
            ? dawDevices[0] + " is one of " + own +
                  ", and HALVERIN doesn't have its own version of it yet, so you hear the track without it."
            : ui::joinWithAnd (dawDevices) + " are " + own +
                  ", and HALVERIN doesn't have its own version of them yet, so you hear the track "
                  "without them.",
        true);
    maker.notHeardNote (
        notPlugins, "You don't hear " + ui::joinWithAnd (notPlugins) + " here, because HALVERIN only plays plug-ins.",
        false);
    return notes;
}

// Sorts the silent sends into two groups and returns a note for the first that applies: sends that
// can't be heard, then sends left out for their delay, then a playing send that sends on. A lane
// with one unheard and two delayed sends therefore speaks only of the unheard one.
RowNote sendsNote (const LaneFacts& lane, const DawWords& words)
{
    juce::StringArray notHeard, delayed, delays;

    for (const auto& send : lane.sends)
    {
        // Sends that play, are still on their way or were left out by the user aren't reported as
        // silent. These checks use the same facts that sendPill tests before its delay case, so
        // both agree on which sends are silent.
        if (send.gettingReady || send.unsavedNote.isNotEmpty() || send.playMode != 0 || send.leftOut)
            continue;

        if (!send.delayNames.isEmpty())
        {
            delayed.add (send.name);
            delays.add (ui::latencyMsText (send.delayMs));
        }
        else
        {
            notHeard.add (send.name);
        }
    }

    RowNote note;

    if (!notHeard.isEmpty())
    {
        const auto forms = formsOf (notHeard);
        const auto place = forms.many ? juce::String ("a row") : juce::String ("its row");
        const auto sentence = "HALVERIN can't play " + ui::joinWithAnd (notHeard) + " as " + forms.subject() + " in " +
                              words.dawName + ", so you don't hear " + forms.object() + " here.";
        note.kind = 1;
        note.rowText = sentence + " Press Replace on " + place + " to play one of your plug-ins in its place.";
        note.pageText =
            sentence + " Press Replace on " + place + " under Sends to play one of your plug-ins in its place.";
        note.summary = summaryOf (notHeard, "isn't heard", "returns", "aren't heard");
        return note;
    }

    if (!delayed.isEmpty())
    {
        const auto forms = formsOf (delayed);
        const auto sentence = ui::joinWithAnd (delayed) + " would add " + ui::joinWithAnd (delays) + ", so " +
                              forms.subject() + " left out while you record.";
        note.kind = 1;
        note.rowText = sentence + " Turn " + forms.object() + " on to hear " + forms.object() + " anyway.";
        note.pageText = sentence + " Turn " + forms.object() + " on under Sends to hear " + forms.object() + " anyway.";
        note.summary = summaryOf (delayed, "is left out", "returns", "are left out");
        return note;
    }

    // Reached when no send is unheard or delayed. The first playing send that sends on is named,
    // and later ones are not mentioned.
    for (const auto& send : lane.sends)
        if (send.sendsOn && send.playMode != 0)
        {
            note.kind = 1;
            note.rowText = note.pageText = send.name + " sends on to another " + words.returnWord + " in " +
                                           words.dawName + ". HALVERIN doesn't play that.";
            note.summary = send.name + " sends on";
            break;
        }

    return note;
}

std::vector<RowNote> inputEffectNotes (const InputEffectsFacts& inputEffects)
{
    if (!inputEffects.active)
        return {};

    // Returns at the first effect that failed, so a second failure shows up only once the first no
    // longer counts as not loaded.
    for (const auto& effect : inputEffects.effects)
    {
        if (!effect.didNotLoad)
            continue;

        RowNote note;
        note.kind = 2;
        note.rowText = effect.message.isNotEmpty()
                           ? effect.message
                           : effect.name + " didn't load, so it doesn't play or print." +
                                 (inputEffects.canRetry ? " Press Try again to load it once more."
                                                        : " Remove it, then add it again.");
        note.summary = effect.name + " didn't load";
        // The page text is made from the row text by swapping phrases: "Press Try again to load it
        // once more." becomes "Under Input, press Try again next to it to load it once more." The
        // phrases must match the wording above exactly, or the page repeats the row text. An
        // effect's own message goes through the same swap.
        note.pageText = note.rowText.replace ("Press Try again", "Under Input, press Try again next to it")
                            .replace ("Remove it, then", "Remove it under Input, then");
        return {note};
    }

    return {};
}

} // namespace quorlin::tolven
