// Levels and dropouts, the DAW that closed or plays through the driver, other DAWs open, and
// what the link to the followed DAW means for the sound.

#include "app/base/Possessive.h"
#include "ui/windowtexts/DawIds.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

// Pass rest as a clause that starts in lower case, since it may land after a comma. "press Play."
// becomes "Press Play." while the DAW runs, and otherwise "Open Cubase. If it is open, press
// Play." The second form still gives the step because the DAW may be open without having been
// detected.
juce::String openDawFirst (const TolvenWindowFacts& facts, const juce::String& rest)
{
    if (facts.dawRunning)
        return capitalFirst (rest);

    const auto daw = facts.dawName.isEmpty() ? juce::String ("your DAW") : facts.dawName;
    return "Open " + daw + ". If it is open, " + rest;
}

// The button for the steps is offered only for a DAW other than Live that has a controller link.
// In the other cases the same text and id come with a plain "Got it".
void addDawHelpNotice (const TolvenWindowFacts& facts, NoticeList& list, const juce::String& text)
{
    if (facts.dawId != "live" && facts.hasControllerLink)
        addNotice (list, 56, text, 7, "Show the steps");
    else
        addNotice (list, 56, text, 6, "Got it");
}

namespace notices
{

    // Block 7: clipping, the limiter, dropouts.
    void addLevelNotices (NoticeBuild& b)
    {
        const auto& f = b.facts;

        if (!f.clippingTracks.isEmpty())
        {
            juce::String heading, advice;

            // The number of armed tracks decides whether a name is needed, and the number of
            // clipping ones decides singular or plural. With three armed and one clipping, the
            // heading names that track; with a single armed track it says "Your input".
            if (b.armedCount > 1 && f.clippingTracks.size() == 1)
            {
                heading = "The input of " + f.clippingTracks[0] + " is clipping";
                advice = "Turn its gain down on your interface.";
            }
            else if (b.armedCount > 1)
            {
                heading = "The inputs of " + names (f.clippingTracks) + " are clipping";
                advice = "Turn their gain down on your interface.";
            }
            else
            {
                heading = "Your input is clipping";
                advice = "Turn the gain down on your interface.";
            }

            // The full text is heading plus advice, while title and shortText hold the two halves,
            // so a display that uses title and shortText together doesn't say the heading twice.
            auto& notice = b.append (48, heading + ". " + advice);
            notice.title = heading;
            notice.shortText = advice;
        }

        if (f.limiterActive)
            b.append (49,
                      "The level here is very high, so the limiter is turning you down. Lower Level, or the gain on "
                      "your interface.")
                .minor = true;

        // suggestedBuffer has three meanings here: 0 says the buffer is already the largest, a
        // positive value is offered on the button, and a negative one gives the advice without a
        // button. With 3 dropouts and 512, the text says "3 times" and the button "Use 512
        // samples".
        if (f.dropoutCount > 0)
        {
            const auto times = juce::String (f.dropoutCount) + (f.dropoutCount == 1 ? " time" : " times");

            if (f.suggestedBuffer == 0)
                addNotice (
                    b.list, 75,
                    "HALVERIN's sound dropped out " + times +
                        " in the last 10 seconds, at its largest buffer. Leaving out a plug-in gives your computer "
                        "more time.");
            else
            {
                const auto text = "HALVERIN's sound dropped out " + times +
                                  " in the last 10 seconds. A bigger buffer gives your computer more time.";

                if (f.suggestedBuffer > 0)
                    addNotice (b.list, 75, text, 20, "Use " + juce::String (f.suggestedBuffer) + " samples");
                else
                    addNotice (b.list, 75, text);
            }
        }
    }

    // Block 8: the followed DAW closed and another is next, else another DAW plays through the driver.
    void addClosingOrOtherDriver (NoticeBuild& b)
    {
        const auto& f = b.facts;

        // The next DAW will be followed by itself in a moment, so this notice comes first and
        // returns before the driver notice, whose button would ask the user to switch by hand.
        if (f.processNote.isNotEmpty() && f.dawNotRunning && !f.noDaw && f.dawName.isNotEmpty())
        {
            addNotice (b.list, 74,
                       capitalFirst (f.dawName) + " closed. HALVERIN follows " + f.processNote + " in a moment.");
            b.list.back().minor = true;
            b.closingFollowShown = true;
            return;
        }

        // The flag is written on both paths, so a value from an earlier pass can't survive in the
        // builder.
        b.closingFollowShown = false;

        if (f.processDawId.isNotEmpty())
        {
            const auto other = f.processDawName.isNotEmpty() ? f.processDawName : dawNameOfId (f.processDawId);
            // Having no DAW to follow and having one without a name both read "no DAW", so the
            // sentence never has a gap there.
            const auto followed = f.noDaw || f.dawName.isEmpty() ? juce::String ("no DAW") : f.dawName;
            addNotice (b.list, 32,
                       other + " opened HALVERIN's driver, but HALVERIN follows " + followed +
                           ", so nothing you arm in " + other + " plays here. Press Follow " + other + ".",
                       16, "Follow " + other);
        }
    }

    // Block 9: other DAWs are open.
    void addOtherDawsOpen (NoticeBuild& b)
    {
        const auto& f = b.facts;
        const auto n = f.otherDawIds.size();

        if (n == 0)
            return;

        juce::StringArray shown;

        // Ids and names belong together by index, so the two lists must be kept in the same order.
        // An empty name is replaced by the one looked up from the id at the same place.
        for (int i = 0; i < n; ++i)
            shown.add (f.otherDawNames[i].isNotEmpty() ? f.otherDawNames[i] : dawNameOfId (f.otherDawIds[i]));

        if (n == 1)
        {
            const auto name = capitalFirst (shown[0]);
            addNotice (b.list, 58,
                       name + " is open, and HALVERIN follows " + b.followedName + ". If you record in " + name +
                           ", press Follow " + name + ".",
                       17, "Follow " + name);
            // The button follows one particular DAW, so its id travels with the notice. With
            // several open, the "Choose" notice leaves this field alone because the user still has
            // to pick.
            b.list.back().daw = f.otherDawIds[0];
            return;
        }

        addNotice (b.list, 58,
                   capitalFirst (names (shown)) + " are open, and HALVERIN follows " + b.followedName +
                       ". Choose the one you record in.",
                   18, "Choose");
    }

    // Block 10: the link to the followed DAW; the first case that applies.
    void addDawLinkNotice (NoticeBuild& b)
    {
        // The cases are tried in order and the first match returns, so moving one changes which
        // message wins. Later cases rely on what earlier ones have ruled out, and two of the exits
        // add no notice at all.
        const auto& f = b.facts;
        auto& list = b.list;
        const auto daw = b.daw();
        const auto theDaw = b.theDaw();
        const bool connected = f.linkState == 2;
        const bool answersOrOtherCopy = connected || f.linkState == 5;

        // dawClosing is enough by itself, even while connected. The two weaker signs count only
        // when linkState is neither 2 nor 5, and dawMayBeClosing also needs recent use of the
        // driver. All three need the DAW to be running still.
        if (f.dawRunning && (f.dawClosing || (f.dawMayBeClosing && !answersOrOtherCopy && f.dawUsedDriverLately) ||
                             (f.linkWasAnswering && !answersOrOtherCopy)))
        {
            addNotice (list, 73, theDaw + " is closing, so nothing plays here.");
            list.back().minor = true;
            return;
        }

        if (f.liveLinkFailed && !connected)
        {
            addNotice (
                list, 45,
                "HALVERIN couldn't open its connection to Live, so nothing plays here. Quit HALVERIN and open it "
                "again. If that doesn't help, restart your PC.");
            return;
        }

        // A DAW that is being started is also not running yet, so dawStarting keeps this from
        // reporting it as closed.
        if (f.dawNotRunning && !connected && !f.dawStarting)
        {
            addNotice (list, 10, b.notOpenSentence);
            list.back().title = theDaw + " isn't open";
            return;
        }

        if (b.dawHelpText.isNotEmpty() && !answersOrOtherCopy)
        {
            addDawHelpNotice (f, list, b.dawHelpText);
            b.dawHelpShown = true;
            return;
        }

        // This has to stand before the linkState 4 case, which uses the same id 9 and would hide
        // what the user must know about the compared track's monitoring.
        if (!connected && f.compareEnd == 1)
        {
            const auto& track = f.compareTrack;
            juce::String text = theDaw + " stopped answering while you compared, so nothing plays here. ";

            // With ability17 the monitoring goes back by itself; without it the user has to undo
            // it. The second text is left without an end mark because its tail starts with either
            // a full stop or a comma, depending on dawRunning.
            if (f.ability17)
                text += "The Monitor of " + track + " in " + daw + " goes back to how you had it. " +
                        (f.dawRunning ? "If " + daw + " doesn't answer again in a minute, restart it."
                                      : "Check that " + daw + " is still open.");
            else
                text += "If you turned on input monitoring for " + track + " in " + daw + ", turn it off again" +
                        (f.dawRunning ? ". If " + daw + " doesn't answer again in a minute, restart it."
                                      : ", then check that " + daw + " is still open.");

            addNotice (list, 9, text);
            return;
        }

        // Starting normally explains the silence, but waiting doesn't cure a ports problem on a
        // controller link. In that case this is skipped so that the ports case further down can
        // report it.
        if (f.dawJustStarted && (!f.hasControllerLink || f.midiPortsProblem.isEmpty()))
        {
            addNotice (list, 72,
                       theDaw + " is starting, so nothing plays yet. HALVERIN follows the track you arm once " + daw +
                           " is open.");
            list.back().minor = true;
            return;
        }

        if (f.linkState == 5 && !f.dawStarting)
        {
            addNotice (list, 10, ui::otherCopyFollowsText (b.dawWords, f.otherCopyName));
            return;
        }

        if (f.linkState == 4)
        {
            juce::String advice;

            // Cubase answers only with a project open, so its advice asks for that first. The
            // other running DAWs go straight to waiting and restarting.
            if (f.dawRunning && f.dawNameShown == "Cubase")
                advice =
                    "Cubase only answers while a project is open. Open one, and HALVERIN carries on by itself. If a "
                    "project is open and this stays for a minute, restart Cubase.";
            else if (f.dawRunning)
                advice =
                    "HALVERIN carries on by itself when it answers. If it doesn't in a minute, restart " + daw + ".";
            else
                advice = "Check that " + daw + " is still open. HALVERIN carries on by itself when it answers.";

            addNotice (list, 9, theDaw + b.openButWords + " has stopped answering, so nothing plays here. " + advice);
            return;
        }

        // Past this point linkState is neither 2 nor 4. A 5 gets this far only while dawStarting
        // is set, and leaves at that return at the latest, so the cases below don't test for them
        // again.
        if (connected)
            return;

        if (f.hasControllerLink && f.midiPortsProblem.isNotEmpty())
        {
            if (f.dawName.isNotEmpty())
            {
                addNotice (list, 10, midiPortsText (f));
            }
            else
            {
                // midiPortsText reads the DAW's name from the facts, so a copy is filled with the
                // fallback name and the builder's own facts stay unchanged.
                auto named = f; // the ports sentence names the DAW
                named.dawName = daw;
                addNotice (list, 10, midiPortsText (named));
            }
            return;
        }

        // Starting ends here without a notice. It comes after the ports case so that a ports
        // problem is still told while the DAW starts.
        if (f.dawStarting)
            return;

        // For a DAW linked by script alone, linkState 3 means a script answers but is an earlier
        // one. scriptOldMarker then decides between the steps button and the sentence from
        // newerScriptStep. In another state the script isn't answering, and the advice is to start
        // it.
        if (f.hasScriptLink && !f.hasControllerLink)
        {
            if (f.linkState == 3 && f.scriptOldMarker)
                addNotice (list, 10,
                           theDaw + " runs an earlier HALVERIN script, so nothing plays here. Press Show the steps and "
                                    "install it again.",
                           7, "Show the steps");
            else if (f.linkState == 3)
                addNotice (list, 10,
                           theDaw + " still runs an earlier HALVERIN script, so nothing plays here. " +
                               newerScriptStep (f.dawId, daw));
            else
                addNotice (list, 10,
                           theDaw + b.openButWords + " isn't answering, so nothing plays here. " +
                               openDawFirst (f, "press Show the steps to start HALVERIN's script there."),
                           7, "Show the steps");
            return;
        }

        if (!f.isLive && f.hasControllerLink && f.cubaseScriptOld)
        {
            addNotice (list, 10,
                       theDaw + " still runs an earlier HALVERIN script, so nothing plays here. Restart " + daw +
                           " once.");
            return;
        }

        if (!f.isLive && f.hasControllerLink && f.dawUnansweredTooLong)
        {
            addNotice (list, 10,
                       theDaw + " lost HALVERIN when HALVERIN opened again, so nothing plays here. Quit " + daw +
                           " and open it again." +
                           (f.dawId == "logic"
                                ? " Then open your project with File" + ui::pathSeparator + "Open Recent."
                                : juce::String()));
            return;
        }

        // Cases below this one are for DAWs other than Live, so they no longer test isLive.
        if (f.isLive)
        {
            addNotice (list, 10,
                       "Live" + b.openButWords + " isn't answering, so nothing plays here. " +
                           openDawFirst (f, "check that HALVERIN is chosen as a Control Surface under Settings" +
                                                ui::pathSeparator + "Tempo & MIDI."));
            return;
        }

        if (f.hasControllerLink && f.cubaseScriptFlag)
        {
            addNotice (list, 10,
                       theDaw + " is open, but its script isn't connected to HALVERIN yet, so nothing plays here. Quit "
                                "HALVERIN and open it again.");
            list.back().title = notConnectedText (daw);
            return;
        }

        juce::String step;

        // DAWs with a script link but no controller link have returned above, so this first branch
        // means both links are present. The three texts that mention "Show the steps" therefore
        // all go with the button added below; the last one, without a controller link, has
        // neither.
        if (f.hasScriptLink)
            step = "press Show the steps to choose HALVERIN's script there.";
        else if (f.hasControllerLink && f.dawNameShown == "Cubase")
            step = "press Show the steps to set HALVERIN up there.";
        else if (f.hasControllerLink)
            step = "press Show the steps to add HALVERIN there as " + f.controllerKind + ".";
        else
            step = "add HALVERIN there as " + f.controllerKind + ".";

        const auto text = theDaw + b.openButWords + " isn't sending HALVERIN anything yet, so nothing plays here. " +
                          openDawFirst (f, step);

        if (f.hasControllerLink)
            addNotice (list, 10, text, 7, "Show the steps");
        else
            addNotice (list, 10, text);
    }

    // Block 11: while the link is connected.
    void addConnectedNotices (NoticeBuild& b)
    {
        const auto& f = b.facts;
        auto& list = b.list;
        const auto daw = b.daw();

        // Nothing in this method tests linkState, so keeping it to a connected link is up to the
        // caller. This notice and the next share id 12 but have separate conditions.
        if (f.controllerShowsValues)
            addNotice (list, 12,
                       b.theDaw() + " shows HALVERIN values instead of track names. In " + daw +
                           "'s Control Surfaces setup (" + daw + ui::pathSeparator + "Control Surfaces" +
                           ui::pathSeparator + "Setup), select HALVERIN and set Display Mode to Name.");

        if (f.logicDisplayText.isNotEmpty())
        {
            addNotice (list, 12, f.logicDisplayText);
            list.back().title = "HALVERIN sees no armed track";
        }

        if (f.logicSetUpText.isNotEmpty() && !f.dawNotRunning)
        {
            const auto& other = f.logicSetUpText;
            const juce::String uses = f.logicSetUpFlag ? "uses" : "may use";
            // Following is offered only if the other program has an id and isn't the DAW already
            // followed. This one flag decides the wording, the button and the stored id, which
            // keeps the three in step.
            const bool follow = f.logicSetUpDawId.isNotEmpty() && f.logicSetUpDawId != f.dawId;
            // The remainder starts with a space and has no subject, because it is used twice:
            // after "is open too and may use" in the full text, and after "It may use" in the
            // short one beneath the title.
            auto rest = " the same ports as HALVERIN, so HALVERIN doesn't follow " + possessive (daw) +
                        " tracks now. Quit " + other + (follow ? ", or follow it instead." : ".");

            // addMuteNotices leaves these names out of its out-of-sight notices while connected,
            // so this sentence is where the user is asked to unmute them.
            if (!f.logicSetUpNames.isEmpty())
                rest += " Unmute " + names (f.logicSetUpNames) + " in " + daw + " yourself.";

            const auto text = other + " is open too and " + uses + rest;
            auto& notice = follow ? b.append (70, text, 17, "Follow " + other) : b.append (70, text);
            notice.title = other + " is open too";
            notice.shortText = "It " + uses + rest;

            if (follow)
                notice.daw = f.logicSetUpDawId;
        }
    }

    // Block 12: nothing plays here yet.
    void addNotPlayingYet (NoticeBuild& b)
    {
        // reportNote wins whenever it has text, and flNoArmedTrackText is used otherwise. There is
        // no condition of its own here, so the caller decides when the notice is due.
        addNotice (b.list, 11, b.facts.reportNote.isNotEmpty() ? b.facts.reportNote : b.facts.flNoArmedTrackText);
    }

} // namespace notices

} // namespace quorlin::tolven
