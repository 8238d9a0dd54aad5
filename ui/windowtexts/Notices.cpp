/*
 * Turns facts into notice records, gives each notice its title, and answers what a notice card
 * needs to know about the list: whether the first one is an alarm, which comes next, and whether
 * the one shown should stay. Notices are recognised by their exact text, and many titles are read
 * back out of the finished sentence or its button, so rewording a sentence elsewhere can change
 * behaviour here. Nothing is remembered between calls; findNotice reorders the caller's list, and
 * the tip functions change only the state passed to them.
 */
#include "ui/windowtexts/Notices.h"

#include "model/records/TrackNameTokens.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    // Without the marker the whole text comes back, so a reworded sentence gives a long title and
    // not an empty one.
    juce::String upTo (const juce::String& text, const juce::String& marker)
    {
        const auto at = text.indexOf (marker);
        return at < 0 ? text : text.substring (0, at);
    }

    // For the start of a title, hence the capital. dawOrYourDaw is the form for use inside a
    // sentence.
    juce::String dawWord (const juce::String& dawName)
    {
        return dawName.isEmpty() ? juce::String ("Your DAW") : capitalFirst (dawName);
    }

    juce::String dawOrYourDaw (const juce::String& dawName)
    {
        return dawName.isEmpty() ? juce::String ("your DAW") : dawName;
    }

    // These count as needing nothing even when their builder didn't mark them minor.
    bool isQuietId (int id)
    {
        return id == 51 || id == 59 || id == 60 || id == 65 || id == 66;
    }

    // Titles that depend on the number alone. noticeTitles comes here for the numbers it has no
    // case for, and a number without a title here shows the program's name.
    juce::String fixedTitle (int id)
    {
        switch (id)
        {
        case 0:
            return "Microphone not allowed";
        case 1:
            return "Choose your interface";
        case 2:
            return "Your interface stopped";
        case 5:
            return "Two sample rates";
        case 6:
            return "Speakers can feed back";
        case 7:
            return "Wireless headphones lag";
        case 8:
            return "Nothing plays yet";
        case 11:
            return "Not playing here yet";
        case 12:
            return "A track doesn't play";
        case 13:
            return "Check the input";
        case 14:
            return "Too many armed tracks";
        case 16:
            return "Plug-in not installed";
        case 17:
            return "Save to hear it";
        case 18:
            return "Save to take it out";
        case 19:
            return "Save to hear the new order";
        case 20:
            return "You may hear yourself twice";
        case 21:
            return "Another track was copied";
        case 22:
            return "Save to take it out";
        case 23:
            return "Your plug-in didn't open";
        case 24:
            return "You may hear yourself twice";
        case 26:
            return "Tracks muted while you play";
        case 28:
            return "A track is still muted";
        case 29:
            return "Tracks unmuted";
        case 30:
            return "Choose HALVERIN's driver";
        case 32:
            return "Another DAW is playing";
        case 33:
            return "Compare ended";
        case 35:
            return "Your plug-in stopped";
        case 36:
            return "MIDI keyboard not found";
        case 37:
            return "Instrument not heard";
        case 38:
            return "Instrument tracks";
        case 39:
            return "Plug-ins not read";
        case 41:
            return "A newer project";
        case 42:
            return "Saved a while ago";
        case 43:
            return "Files not read";
        case 44:
            return "Not saved";
        case 45:
            return "No connection to Live";
        case 46:
            return "Monitor left Off";
        case 48:
            return "Your input is clipping";
        case 49:
            return "The limiter is on";
        case 50:
            return "Your input is low";
        case 52:
            return "Update didn't install";
        case 56:
            return "HALVERIN has a new name";
        case 57:
            return "New name in other DAWs";
        case 60:
            return "Scripts installed";
        case 61:
            return "Script folder not ready";
        case 62:
            return "HALVERIN stays open";
        case 64:
            return "Quit HALVERIN?";
        case 65:
            return "Tip";
        case 66:
            return "Headphones found";
        case 67:
            return "Track names on";
        case 68:
            return "Is the track armed?";
        case 69:
            return "Outputs moved";
        case 71:
            return "Effect not heard";
        case 75:
            return "Sound dropped out";
        default:
            return "HALVERIN";
        }
    }
} // namespace

// Appends at the end, so the order of calls is the order of the list. It has no parameter for
// minor; a builder that needs it sets it on the notice itself.
void addNotice (NoticeList& list, int id, const juce::String& text, int action, const juce::String& button, int track,
                int row)
{
    // Lets builders pass on a text that may be empty without testing it first.
    if (text.isEmpty())
        return;

    Notice notice;
    notice.id = id;
    notice.text = text;
    notice.action = action;
    notice.button = button;
    notice.track = track;
    notice.row = row;
    list.push_back (std::move (notice));
}

// One number can stand for several situations, so some cases look at the text, the button or the
// action to pick the title. The phrases searched for must match the builders' sentences letter for
// letter.
juce::String noticeTitles (const Notice& notice, const juce::String& dawName)
{
    const auto& text = notice.text;

    switch (notice.id)
    {
    case 3:
    case 4:
        return upTo (text, ",");
    case 9:
        return dawWord (dawName) + " stopped answering";
    case 10:
        return dawWord (dawName) + " isn't answering";
    case 15:
        return text.contains (" closed HALVERIN ") ? juce::String ("A plug-in closed HALVERIN")
                                                   : juce::String ("A plug-in didn't load");
    case 25:
        return notice.button == "Try them again" ? juce::String ("Plug-ins left out")
                                                 : juce::String ("A plug-in closed HALVERIN");
    case 16:
        return text.contains (", so you don't hear them") ? juce::String ("Plug-ins not installed")
                                                          : juce::String ("Plug-in not installed");
    case 27:
        // A DAW whose script switches monitoring gets the notice in monitoring's words: its
        // title names that control, not a Mute nothing pressed.
        return (text.contains (" stops switching monitoring there") ? "Check the monitoring in "
                                                                     : "Check the Mute in ") +
               dawOrYourDaw (dawName);
    case 31:
        return text.contains (" stopped or was unplugged, so nothing plays.")
                   ? juce::String ("Your interface stopped")
                   : juce::String ("The driver didn't start");
    case 34:
        return "Comparing with " + dawOrYourDaw (dawName);
    // The order matters: the notices about look-alike projects carry an action too, so they would
    // be titled "Choose your project" if the action were tested first.
    case 40:
        if (text.contains (" look the same to HALVERIN") || text.contains ("'s title doesn't name the "))
            return "Which project is open?";
        if (notice.action != 0 || text.startsWith ("HALVERIN finds no"))
            return "Choose your project";
        return "Looking for your project";
    case 47:
        return "Check the track in " + dawOrYourDaw (dawName);
    case 51:
        return notice.button == "Install anyway" ? juce::String ("Install the update now")
                                                 : juce::String ("Update ready");
    // The same number follows a take from start to end. Action 11 or a text starting with
    // "Printing " means it is under way, 12 means it is done, and 13 counts as the dry take only
    // when the notice is minor. What remains is a failure.
    case 53:
        if (notice.action == 11 || text.startsWith ("Printing "))
            return "Printing your take";
        if (notice.action == 12)
            return "Take printed";
        if (notice.action == 13 && notice.minor)
            return "Dry take back";
        return "Take didn't print";
    case 58:
        // Otherwise the name comes from the button: "Follow Reel" gives "Reel is open".
        if (notice.action == 18)
            return "Choose the DAW you record in";
        return (notice.button.contains ("Follow ") ? notice.button.fromFirstOccurrenceOf ("Follow ", false, false)
                                                   : juce::String()) +
               " is open";
    case 59:
        return "Following " + dawOrYourDaw (dawName);
    // Skips the four characters of "The " and stops before the fixed words, which leaves the
    // device's name.
    case 63:
        if (text.startsWith ("The "))
            return "Input switched to the " + upTo (text.substring (4), " is your output now");
        return "Input switched";
    case 70:
        return upTo (text, " is open too") + " is open too";
    case 72:
        return dawWord (dawName) + " is starting";
    case 73:
        return dawWord (dawName) + " is closing";
    case 74:
        return upTo (text, ".");
    // A title set by the builder wins; otherwise the text up to its first full stop serves.
    case 76:
        return notice.title.isNotEmpty() ? notice.title : upTo (text, ".");
    default:
        return fixedTitle (notice.id);
    }
}

juce::String capitalFirst (const juce::String& text)
{
    if (text.isEmpty())
        return text;

    return juce::String::charToString (upperLetter (text[0])) + text.substring (1);
}

juce::String notConnectedText (const juce::String& dawName)
{
    return capitalFirst (dawName) + " isn't connected to HALVERIN yet";
}

bool needsNoAction (const Notice& notice)
{
    return notice.minor || isQuietId (notice.id);
}

// Only the front of the list counts, so builders decide by their order whether an alarm shows.
bool firstNoticeIsAlarm (const NoticeList& list)
{
    if (list.empty())
        return false;

    const auto& first = list.front();

    // Tested before needsNoAction, so these two are alarms even when marked minor or without a
    // button.
    if (first.id == 2 || first.id == 31)
        return true;
    if (needsNoAction (first))
        return false;
    // Action 6 goes with the "Got it" buttons, which only acknowledge, so it weighs no more than
    // having no action.
    return first.action != 0 && first.action != 6;
}

int countNoticesNeedingAction (const NoticeList& list)
{
    int count = 0;

    for (const auto& notice : list)
        if (!needsNoAction (notice))
            ++count;

    return count;
}

// Steps round the list and wraps at its end. With texts A, A, B and A showing, the second A is
// skipped and B comes back; from B it goes on to A. Fewer than two notices give an empty text, as
// there is nowhere to go.
juce::String nextNoticeText (const NoticeList& list, const juce::String& current)
{
    if (list.size() < 2)
        return {};

    // Nothing kept: the first notice shows.
    size_t shown = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].text == current)
        {
            shown = i;
            break;
        }

    // Notices are kept by their text, so one that says the same as the notice shown is no step:
    // two tracks failing for one reason would hold the card where it is.
    for (size_t step = 1; step < list.size(); ++step)
        if (const auto& next = list[(shown + step) % list.size()].text; next != list[shown].text)
            return next;

    // Reached when all the notices have the same text, so the one shown stays.
    return list[shown].text;
}

// Brings the notice to the front. The index reports where it stood before the move, and is 0 both
// for the front place and for no match, so only the return value tells whether it was found.
bool findNotice (NoticeList& list, const juce::String& text, int* index)
{
    if (index != nullptr)
        *index = 0;

    if (text.isEmpty())
        return false;

    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].text != text)
            continue;

        if (index != nullptr)
            *index = (int)i;

        // Turns the list without breaking its order: with C wanted, A, B, C becomes C, A, B.
        // Stepping on with nextNoticeText therefore follows the same round as before.
        std::rotate (list.begin(), list.begin() + (std::ptrdiff_t)i, list.end());
        return true;
    }

    return false;
}

// True only for a notice that needs no action, and only once more notices need action than the
// count passed in. With a count of 1, two such notices now give true and one gives false. The
// first notice with this text decides.
bool noticeStillShown (const NoticeList& list, const juce::String& text, int count)
{
    if (text.isEmpty())
        return false;

    for (const auto& notice : list)
        if (notice.text == text)
            return needsNoAction (notice) && countNoticesNeedingAction (list) > count;

    return false;
}

// Splits at the first ". " followed by a character of letterClass 1, so a full stop inside a
// sentence can be passed over. The first part keeps its full stop, and the spaces between the
// parts are dropped. If no place fits, the whole text is the first part and the rest is empty.
FirstSentence firstSentenceOf (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto length = trimmed.length();

    for (int at = trimmed.indexOf (". "); at >= 0; at = trimmed.indexOf (at + 1, ". "))
    {
        auto next = at + 1;

        while (next < length && trimmed[next] == ' ')
            ++next;

        if (next < length && letterClass (trimmed[next]) == 1)
            return {trimmed.substring (0, at + 1), trimmed.substring (next)};
    }

    return {trimmed, {}};
}

namespace
{
    // Both ends are valid. The functions below index an array with this number, so the test has to
    // come before the access.
    bool tipIndexValid (int index)
    {
        return index >= (int)Explainer::first && index <= (int)Explainer::last;
    }
} // namespace

// Each tip may show three times: counts 0, 1 and 2 pass, 3 doesn't.
bool mayShowTip (const ExplainerState& state, int index)
{
    return state.explanationsOn && tipIndexValid (index) && state.seen[(size_t)index] < 3;
}

// Counts only a tip that may still show, so the number stops at 3. The result tells the caller
// whether this showing was counted.
bool countTipShown (ExplainerState& state, int index)
{
    if (!mayShowTip (state, index))
        return false;

    ++state.seen[(size_t)index];
    return true;
}

void setTipsOn (ExplainerState& state, bool on)
{
    // Only going from off to on starts the counts again. Switching on twice, or switching off,
    // leaves them as they are.
    if (on && !state.explanationsOn)
        state.seen.fill (0);

    state.explanationsOn = on;
}

// A take keeps its key while its text changes from printing to printed. Other notices are keyed by
// number and text, so new wording makes a new key.
juce::String noticeKey (const Notice& notice)
{
    if (notice.id == 53)
        return "take:" + notice.take;

    return juce::String (notice.id) + ":" + notice.text;
}

juce::String nbspName (const juce::String& name)
{
    return name.replace (" ", ui::noBreakSpace);
}

// Up to four names are written out. Five give three names "and 2 more", so the ending never has to
// say "1 more".
juce::String listWithMore (const juce::StringArray& names)
{
    if (names.size() <= 4)
        return ui::joinWithAnd (names);

    juce::StringArray firstThree;

    for (int i = 0; i < 3; ++i)
        firstThree.add (names[i]);

    return firstThree.joinIntoString (", ") + " and " + juce::String (names.size() - 3) + " more";
}

} // namespace quorlin::tolven
