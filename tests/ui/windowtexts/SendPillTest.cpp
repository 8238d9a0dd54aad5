/*
 * Checks how one send is turned into the pill that shows it: state, status word, title,
 * explanation and the commands on offer. Nearly all of it is covered by one table, where a case
 * sets a few fields on a fresh send and lists the whole expected result. A second test changes one
 * send step by step to check the sentences added at the end of an explanation. The DAW's words
 * come from cubase(), so its name and its term for a return appear in the expected texts.
 */
#include "ui/windowtexts/SendPill.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// The return's name in the DAW is filled in so that the command to show it there is offered;
// Endings clears it to see that command go. retryRow is what the table later expects as the pill's
// row.
SendFacts sendOf (const juce::String& name = "Verb")
{
    SendFacts send;
    send.name = name;
    send.dawReturnName = name;
    send.retryRow = 1;
    return send;
}

// Drops the labels and keeps the numbers in their order. The table compares whole lists, so a
// moved command fails just like a missing one, and renumbering PillCommand means updating the
// table.
std::vector<int> commandsOf (const Pill& pill)
{
    std::vector<int> ids;
    for (const auto& [command, label] : pill.commands)
        ids.push_back ((int)command);
    return ids;
}

DawWords cubase()
{
    DawWords words;
    words.dawName = "Cubase";
    words.projectWord = "project";
    words.returnWord = "FX channel";
    return words;
}
} // namespace

// Each case starts from an untouched send, so what a case sets is all that separates it from the
// one with nothing on it.
TEST (SendPill, CaseTable)
{
    // status and title may hold UTF-8 bytes for the middle dot, so the loop decodes them before
    // comparing. The explanations are plain ASCII and are compared directly.
    struct Case
    {
        const char* what;
        std::function<void (SendFacts&)> set;
        int state;
        const char* status;
        const char* title;
        const char* explanation;
        std::vector<int> commands;
        bool marked;
    };

    const Case cases[] = {
        {"1 not saved yet",
         [] (SendFacts& s) { s.unsavedNote = "new"; },
         1,
         "Not ready yet",
         "Verb",
         "Verb isn't in the saved project yet, so you don't hear it here. Save the project in Cubase to hear it.",
         {0},
         false},
        {"2 getting ready", [] (SendFacts& s) { s.gettingReady = true; }, 1, "Getting ready", "Verb", "", {0}, false},
        {"3 plays",
         [] (SendFacts& s)
         {
             // The title joins the send's name and what plays on it: Verb, a dot, then "Room +
             // EQ".
             s.playMode = 1;
             s.playNames = {"Room", "EQ"};
         },
         0,
         "Plays",
         "Verb \xc2\xb7 Room + EQ",
         "",
         {0, 1, 3},
         false},
        {"3 plays with a stand-in",
         [] (SendFacts& s)
         {
             s.playMode = 2;
             s.playNames = {"MyVerb"};
         },
         0,
         "Plays your plug-in",
         "Verb \xc2\xb7 MyVerb (stand-in)",
         "Your own plug-in, in place of what is on Verb in Cubase.",
         {0, 1, 3, 5, 6},
         false},
        {"3 muted",
         [] (SendFacts& s)
         {
             s.playMode = 1;
             s.playNames = {"Room"};
             // It still plays as far as playMode goes, so title and commands stay as they were;
             // only the state, the status word and the explanation change.
             s.mutedInDaw = true;
         },
         3,
         "Muted in Cubase",
         "Verb \xc2\xb7 Room",
         "Muted in Cubase, so it is silent here too.",
         {0, 1, 3},
         false},
        {"3 plays without what can't be copied",
         [] (SendFacts& s)
         {
             s.playMode = 1;
             s.playNames = {"Room"};
             s.uncopiedNames = {"Shimmer", "Tape"};
         },
         0,
         "Plays",
         "Verb \xc2\xb7 Room",
         "HALVERIN can't copy Shimmer and Tape, so Verb plays Room without it. Pick one of your plug-ins to stand in "
         "for "
         "Verb.",
         {0, 1, 3, 5},
         false},
        {"4 left out",
         [] (SendFacts& s)
         {
             s.leftOut = true;
             s.hasReplacement = true;
         },
         2,
         "Left out",
         "Verb",
         "Left out while you record.",
         {0, 2, 6},
         true},
        {"5 left out for the delay",
         [] (SendFacts& s)
         {
             // leftOut isn't set here: the names of the slow plug-ins are enough. The delay
             // appears in the status, the title and the explanation, with one decimal each time.
             s.delayNames = {"Big Hall"};
             s.delayMs = 21.3;
         },
         2,
         "Left out \xc2\xb7 21.3 ms",
         "Verb \xc2\xb7 21.3 ms",
         "Big Hall would add 21.3 ms, so Verb is left out while you record. Turn it on to hear it anyway.",
         {0, 2, 3, 5},
         true},
        {"6 didn't load",
         [] (SendFacts& s) { s.notLoadedNames = {"Hall"}; },
         2,
         "Didn't load",
         "Verb",
         "Hall didn't load, so Verb isn't heard here. Press Try again to load it once more.",
         {0, 4, 5},
         true},
        {"7 not found",
         [] (SendFacts& s) {
             // Three names check the list form, with a comma between the first two and "and"
             // before the last.
             s.notFoundNames = {"Hall", "Plate", "Spring"};
         },
         2,
         "Not found",
         "Verb",
         "HALVERIN can't find Hall, Plate and Spring on this PC, so Verb isn't heard here. Install it, or pick one of "
         "your "
         "plug-ins to stand in for Verb.",
         {0, 5},
         true},
        {"8 not copied",
         [] (SendFacts& s) { s.notCopiedNames = {"Shimmer"}; },
         3,
         "Not heard",
         "Verb",
         "HALVERIN can't copy Shimmer, so Verb isn't heard here. Pick one of your plug-ins to stand in for Verb.",
         {0, 5},
         true},
        {"9 nothing on it",
         [] (SendFacts&) {},
         3,
         "Not heard",
         "Verb",
         "Nothing is on it in Cubase, so there is nothing to hear.",
         {0, 5},
         true},
        {"9 the stand-in didn't open",
         [] (SendFacts& s) { s.hasReplacement = true; },
         3,
         "Not heard",
         "Verb",
         "The plug-in you picked for Verb didn't open, so Verb isn't heard here. Pick another of your plug-ins to "
         "stand in "
         "for it.",
         {0, 5, 6},
         true},
        {"10 in a rack",
         [] (SendFacts& s) { s.inMultiChainRack = true; },
         2,
         "Not heard",
         "Verb",
         "Verb's plug-ins sit in a rack with several chains, so Verb isn't heard here. Pick one of your plug-ins to "
         "stand "
         "in for Verb.",
         {0, 5},
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto send = sendOf();
        c.set (send);
        // Lane 1 and send 3 are different on purpose: if the two indexes were swapped on the way
        // into the pill, the checks below would fail.
        const auto pill = sendPill (send, 1, 3, cubase());
        EXPECT_EQ (pill.state, c.state);
        EXPECT_EQ (pill.statusWord, juce::String (juce::CharPointer_UTF8 (c.status)));
        EXPECT_EQ (pill.title, juce::String (juce::CharPointer_UTF8 (c.title)));
        EXPECT_EQ (pill.explanation, c.explanation);
        EXPECT_EQ (commandsOf (pill), c.commands);
        EXPECT_EQ (pill.marked, c.marked);
        EXPECT_TRUE (pill.isSend);
        EXPECT_EQ (pill.sendIndex, 3);
        EXPECT_EQ (pill.laneIndex, 1);
        EXPECT_EQ (pill.sendName, "Verb");
        EXPECT_EQ (pill.row, 1);
        EXPECT_EQ (pill.clickCommand, 0) << "a click on a send shows it";
    }
}

// Extra sentences follow the main explanation in a fixed order, and they depend on whether the
// send plays. The same send is used throughout, so its fields carry over from one step to the
// next.
TEST (SendPill, Endings)
{
    auto send = sendOf();
    send.dawReturnName.clear();
    send.playMode = 1;
    send.playNames = {"Room"};
    // The send plays normally and would have no explanation, so the sentence about its place
    // before the track's FX stands alone.
    send.preFx = true;
    auto pill = sendPill (send, 0, 0, cubase());
    EXPECT_TRUE (pill.commands.front().first != PillCommand::showInDaw) << "the DAW can't show it";
    EXPECT_EQ (pill.explanation,
               "Cubase takes this send before the track's FX. HALVERIN takes it after them, so you hear "
               "the FX on it too.");

    // With both flags on, the sentence about sending on comes first and the one about the FX
    // follows.
    send.sendsOn = true;
    pill = sendPill (send, 0, 0, cubase());
    EXPECT_EQ (pill.explanation,
               "It also sends on to another FX channel in Cubase. HALVERIN doesn't play that. Cubase takes this send "
               "before the track's FX. HALVERIN takes it after them, so you hear the FX on it too.");

    // Nothing plays now, so the reason for the silence leads. Sending on is still mentioned, but
    // the FX sentence is dropped although preFx is set.
    send.playMode = 0;
    send.preFx = true;
    pill = sendPill (send, 0, 0, cubase());
    EXPECT_EQ (pill.explanation,
               "Nothing is on it in Cubase, so there is nothing to hear. It also sends on to another FX "
               "channel in Cubase. HALVERIN doesn't play that.")
        << "the FX sentence only for a return that plays";
}
