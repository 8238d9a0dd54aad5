#include "ui/windowtexts/NoticeBuilder.h"

#include "app/base/Possessive.h"
#include "model/records/TrackNameTokens.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/windowtexts/OldSetUpNames.h"
#include "ui/sharedwords/AudioSetUpText.h"
#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

#include <cmath>

namespace quorlin::tolven
{

namespace notices
{

    juce::String NoticeBuild::daw() const
    {
        return facts.dawName.isEmpty() ? juce::String ("your DAW") : facts.dawName;
    }

    juce::String NoticeBuild::theDaw() const
    {
        return capitalFirst (daw());
    }

    Notice& NoticeBuild::append (int id, const juce::String& text, int action, const juce::String& button)
    {
        Notice notice;
        notice.id = id;
        notice.text = text;
        notice.action = action;
        notice.button = button;
        list.push_back (std::move (notice));
        return list.back();
    }

    juce::String them (int count)
    {
        return count > 1 ? "them" : "it";
    }

    long long wholeHalfEven (double value)
    {
        if (!std::isfinite (value))
            return 0;

        constexpr double largest = 9.0e18;
        value = juce::jlimit (-largest, largest, value);
        const auto below = std::floor (value);
        const auto part = value - below;
        auto result = (long long)below;

        if (part > 0.5 || (part == 0.5 && (result % 2) != 0))
            ++result;

        return result;
    }

    juce::String names (const juce::StringArray& list)
    {
        return ui::joinWithAnd (list);
    }

    // Block 1: the quit question while tracks stay muted in the DAW.
    void addQuitQuestion (NoticeBuild& b)
    {
        const auto text = mutedTracksText (b.facts.quitHeldTracks, b.facts.quitHeldDaw);

        if (text.isEmpty())
            return;

        auto& notice = b.append (64, text, 1, "Quit");
        notice.canPutAway = true;
        notice.putAwayLabel = "Cancel";
    }

    // Block 2: the session's own audio problem.
    void addAudioProblem (NoticeBuild& b)
    {
        const auto& f = b.facts;
        auto& list = b.list;

        if (b.activeProblem == 1)
        {
            addNotice (
                list, 0,
                "macOS doesn't let HALVERIN use the microphone, so nothing plays here. Press Open System Settings, "
                "allow HALVERIN under Privacy & Security" +
                    ui::pathSeparator + "Microphone, then arm the track again.",
                3, "Open System Settings");
            return;
        }

        if (f.noInterfaceFound)
        {
            addNotice (list, 1, noDriverText());
            return;
        }

        if (b.activeProblem == 2 || (f.interfaceUnknown() && f.linkState == 2))
        {
            juce::String text;

            if (f.noDawOrNotLive())
                text = f.anyDeviceBothWays
                           ? "HALVERIN doesn't know which interface to use, so nothing plays yet. Press "
                             "Open Settings and choose yours."
                           : "HALVERIN doesn't know which input and output to use, so nothing plays yet. "
                             "Press Open Settings and choose them.";
            else
                text = f.anyDeviceBothWays ? "HALVERIN can't tell which interface " + b.daw() +
                                                 " uses, so nothing plays yet. Press Open Settings and choose yours."
                                           : "HALVERIN can't tell which input and output " + b.daw() +
                                                 " uses, so nothing plays yet. Press Open Settings and choose them.";

            addNotice (list, 1, text, 4, "Open Settings");
            return;
        }

        switch (b.activeProblem)
        {
        case 3:
        {
            juce::String who;

            if (f.inputDeviceName.isNotEmpty() && f.sessionNotice.isNotEmpty())
            {
                who = f.sessionNotice;

                for (const auto* cut : {" isn't connected", " aren't connected", " stopped"})
                    if (const auto at = who.indexOf (cut); at >= 0)
                        who = who.substring (0, at);
            }
            else
            {
                who = f.interfaceName.isNotEmpty() ? f.interfaceName : juce::String ("Your interface");
            }

            addNotice (list, 2,
                       who + (f.resumesWhenBack
                                  ? " stopped or was unplugged, so nothing plays here. HALVERIN plays again "
                                    "when it's back."
                                  : " stopped or was unplugged, so nothing plays here. Check its "
                                    "connection, then arm the track again."));
            break;
        }
        case 4:
            if (f.sampleRateButton.isEmpty())
                addNotice (list, 5, f.sessionNotice);
            else
                addNotice (list, 5, f.sampleRateText, 19, f.sampleRateButton);
            break;
        case 5:
            addNotice (list, 6, f.sessionNotice, 5, "Play anyway");
            break;
        case 6:
            addNotice (list, 7, f.sessionNotice, 5, "Play anyway");
            break;
        case 7:
            addNotice (list, 8, f.sessionNotice);
            break;
        default:
            break;
        }
    }

    // Block 3: the interface came back.
    bool addInterfaceBack (NoticeBuild& b)
    {
        const auto& f = b.facts;
        const LaneFacts* disarmed = nullptr;

        if (f.logicDisarmedTrack.isNotEmpty())
        {
            const auto controllerId = "mc:" + lowerText (f.logicDisarmedTrack);

            for (const auto& lane : f.lanes)
                if (lane.state == 3 && (lane.trackRef.name == f.logicDisarmedTrack ||
                                        lane.trackRef.id == controllerId || lane.label == f.logicDisarmedTrack))
                    disarmed = &lane;
        }

        const auto before = b.list.size();

        if (disarmed != nullptr && f.interfaceName.isNotEmpty())
        {
            const auto& track = disarmed->label;
            addNotice (b.list, 4,
                       f.interfaceName + " is back, and " + track +
                           " still plays here. Logic sometimes disarms a track when its interface goes. If " +
                           possessive (track) + " R is off in Logic, close the project and open it again with File" +
                           ui::pathSeparator + "Open Recent.");
        }
        else if (f.deviceBackName.isNotEmpty() && !f.lanes.empty())
        {
            juce::StringArray tracks;

            for (const auto& lane : f.lanes)
                tracks.add (lane.label);

            addNotice (b.list, 3, f.deviceBackName + " is back, so HALVERIN plays " + names (tracks) + " again.");

            if (b.list.size() > before)
                b.list.back().minor = true;
        }

        return b.list.size() > before;
    }

} // namespace notices

juce::String mutedTracksText (const juce::StringArray& names, const juce::String& dawName)
{
    if (names.isEmpty())
        return {};

    const auto daw = dawName.isEmpty() ? juce::String ("your DAW") : dawName;
    const auto joined = ui::joinWithAnd (names);

    if (names.size() > 1)
        return joined + " are muted in " + daw +
               ". HALVERIN muted them earlier while it played them, and it can't unmute them safely now. Unmute "
               "them in " +
               daw + " after HALVERIN quits.";

    return joined + " is muted in " + daw +
           ". HALVERIN muted it earlier while it played it, and it can't unmute it safely now. Unmute it in " + daw +
           " after HALVERIN quits.";
}

juce::String installDriverAdvice()
{
    return "Plug in your audio interface and install its driver from the maker's website. HALVERIN lists the "
           "interface here once it's installed.";
}

juce::String noDriverText()
{
    return "HALVERIN found no interface driver it can use on " + ui::thisComputerWord() + ", so nothing plays. " +
           installDriverAdvice();
}

int wholePercentOf (double fraction)
{
    if (!std::isfinite (fraction))
        fraction = 0.0;

    return (int)notices::wholeHalfEven (juce::jlimit (0.0, 1.0, fraction) * 100.0);
}

NoticeList windowNotice (const TolvenWindowFacts& facts)
{
    using namespace notices;
    NoticeBuild b (facts);

    b.armedCount = (int)facts.lanes.size();
    b.severalArmed = b.armedCount > 1;
    b.activeProblem = b.armedCount > 0 ? facts.problemKind : 0;
    b.dawNotOpenWait = b.armedCount > 0 && facts.viaDriver && !facts.deviceInUseElsewhere &&
                       facts.processDawId.isEmpty() && !facts.noDaw && facts.dawName.isNotEmpty() &&
                       facts.linkState != 2 && !facts.dawStarting && !facts.dawJustStarted;
    b.notOpenSentence = b.theDaw() + " isn't open, so nothing plays here. Open " + b.daw() +
                        ", and HALVERIN follows the track you arm.";
    b.openButWords = facts.dawRunning ? " is open but" : "";

    addQuitQuestion (b);
    addAudioProblem (b);

    const bool interfaceBack = b.activeProblem == 0 && addInterfaceBack (b);

    if (!interfaceBack && !addDriverNotice (b))
        addDawNotPlaying (b);

    addOutputsMoved (b);
    addLevelNotices (b);
    addClosingOrOtherDriver (b);

    b.followedName = facts.noDaw || facts.dawName.isEmpty() ? juce::String ("no DAW") : facts.dawName;
    addOtherDawsOpen (b);

    b.dawHelpText = facts.dawNameToTell && !facts.noDaw
                        ? oldSetUpText (facts.dawId, facts.dawName, facts.onWindows,
                                        facts.linkState == 2 || facts.linkState == 5, facts.oldSetUpWord)
                        : juce::String();
    b.dawHelpShown = false;

    // The DAW's words serve the other-copy sentence of the link block and the saved-project checks.
    b.dawWords = dawWordsOf (facts);

    if (!b.notOpenShown && !b.closingFollowShown && !facts.noDaw)
        addDawLinkNotice (b);

    if (facts.linkState == 2)
        addConnectedNotices (b);

    addNotPlayingYet (b);

    b.retryAll = anyRetryAllEntry (facts.leftOutPlugins);
    b.liveName = facts.dawName.isEmpty() ? juce::String ("Live") : facts.dawName;
    b.thisComputer = ui::thisComputerWord();

    addLaneNotices (b);
    addPluginAndCompareNotices (b);
    addMuteNotices (b);
    addNewsNotices (b);
    addProjectNotices (b);
    addFileAndUpdateNotices (b);
    addTakeNotices (b);
    finishNoticeList (b);

    return std::move (b.list);
}

} // namespace quorlin::tolven
