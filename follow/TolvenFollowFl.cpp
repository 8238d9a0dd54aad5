// FL Studio's project look: FL never names its project file, so the follower asks the FL project
// finder which saved project fits what FL's script tells of the open one, and takes its pick.

#include "follow/TolvenFollow.h"

#include "app/platform/RegistryQueries.h"
#include "readers/ShellLink.h"
#include "session/TolvenSession.h"

#include <utility>

namespace quorlin::tolven
{
namespace
{
    constexpr int finderStopWaitMs = 5000;
    constexpr juce::uint32 untitledHoldMs = 3000;
    constexpr int relookGapMs = 2000;
    constexpr int mostRelooks = 4;
    constexpr juce::uint32 relookWindowMs = 16000;

    juce::uint32 sinceMs (juce::uint32 now, juce::uint32 then)
    {
        return now - then;
    }

    /** The mixer as the script reports it, one insert a line with its effect slots: what a choice
        by hand rests on, so another plug-in in the mixer is a change as much as another name. */
    juce::String routingTextOf (const FlScriptState& script)
    {
        juce::String text;
        for (const auto& track : script.tracks)
        {
            text << track.index << ":" << track.name;
            for (const auto& slot : track.slots)
                text << "|" << slot.slot << "=" << slot.name << "/" << slot.plugin;
            text << "\n";
        }
        return text;
    }

    bool namesProject (const FlProjectFacts& facts)
    {
        return !flTitleNames (facts).isEmpty();
    }

    // What a look rests on: FL's title and its mixer.
    juce::String factsKeyOf (const FlProjectFacts& facts, const juce::String& routing)
    {
        return flTitleKey (facts) + "\n" + routing;
    }
} // namespace

void TolvenFollow::makeFlFinder()
{
    // The older finder is told to stop and goes first.
    flFinder.reset();
    flPick = {};
    flLooking = false;
    flFacts = {};
    flRoutingText = {};
    flLastNamedFacts = {};
    flUntitledHoldStart = flSavedAt = 0;
    flRelookCount = 0;
    flSavedFromTitle = false;
    flLookFacts = flWaitingFacts = {};

    flFinder = std::make_unique<FlProjectFinder> (
        [this, token = alive.watch()] (const FlPick& pick)
        {
            if (token.isAlive())
                takeFlPick (pick);
        },
        finderStopWaitMs);
}

bool TolvenFollow::flChoiceHolds() const
{
    const auto* script = controllerLink != nullptr ? controllerLink->scriptState() : nullptr;

    return script != nullptr && flChosenFile != juce::File() && flChosenFile == controllerLink->projectFile() &&
           flChosenTitleKey == flTitleKey (flFacts) && flChosenRouting == flRoutingText;
}

bool TolvenFollow::takeFlTitleFacts()
{
    const auto* script = controllerLink != nullptr ? controllerLink->scriptState() : nullptr;

    if (script == nullptr)
        return false;

    const auto routing = routingTextOf (*script);
    const bool changed = flTitleKey (script->project) != flTitleKey (flFacts) || routing != flRoutingText;

    if (script->project.known)
    {
        if (!(flFacts.known && flFacts.loads == script->project.loads && flFactsChangedAt != juce::Time()))
        {
            if (flFacts.known)
            {
                for (const auto& name : namesArmedNow)
                    namesArmedBefore.addIfNotAlreadyThere (name);
                namesArmedNow.clear();
            }

            flFactsChangedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (1);
            flSavedFromTitle = false;
        }
    }

    flFacts = script->project;
    flRoutingText = routing;
    return changed;
}

void TolvenFollow::lookForFlProject (bool again)
{
    const auto* script = controllerLink != nullptr ? controllerLink->scriptState() : nullptr;

    if (flFinder == nullptr || script == nullptr)
        return;

    if ((script->busy || !controllerLink->scriptAnswering()) && script->project.known)
        return;

    if (!script->project.known)
    {
        if (flPick.verdict != 0 || flPick.file != juce::File() || flLooking)
        {
            flPick = {};
            flLooking = false;

            if (changeHook)
                changeHook();
        }
        return;
    }

    const auto old = flFacts;

    if (!takeFlTitleFacts() && !again)
        return;

    const auto now = nowMs();

    // FL saved an untitled project, or saved its changes: the file saved since then counts.
    if (old.known && flFacts.changed <= 0 && old.loads == flFacts.loads &&
        (old.changed > 0 || (namesProject (flFacts) && isUntitledFlTitle (old.windowTitle))))
    {
        flSavedAt = now;
        flRelookCount = 0;
        flSavedFromTitle = true;
    }

    // While FL saves, its title may say untitled for a moment with the mixer unchanged.
    if (controllerLink->projectFile() != juce::File() && flLastNamedFacts.known &&
        flLastNamedFacts.sameMixerWhileUntitled (flFacts))
    {
        if (flUntitledHoldStart == 0)
        {
            flUntitledHoldStart = now;
            juce::Logger::writeToLog ("HALVERIN: FL Studio's title says untitled; " +
                                      controllerLink->projectFile().getFileName() +
                                      " plays on while FL saves (at most 3 s)");
            lookAgainWhenFlUntitledHoldEnds ((int)untitledHoldMs);
            return;
        }

        if (const auto held = sinceMs (now, flUntitledHoldStart); held < untitledHoldMs)
        {
            if (again)
                lookAgainWhenFlUntitledHoldEnds ((int)(untitledHoldMs - held));
            return;
        }
    }

    flUntitledHoldStart = 0;

    if (namesProject (flFacts))
        flLastNamedFacts = flFacts;

    if (flChoiceHolds())
        return;

    flChosenFile = juce::File();
    flChosenTitleKey = {};
    flChosenRouting = {};
    flLooking = flPick.verdict == 0 && flPick.file == juce::File();
    // A look that runs lets this ask wait behind it.
    const auto asked = factsKeyOf (flFacts, flRoutingText);

    if (flFinder->isLooking())
        flWaitingFacts = asked;
    else
        flLookFacts = asked;

    flFinder->lookInBackground (flProjectAsk());
}

void TolvenFollow::lookAgainWhenFlUntitledHoldEnds (int ms)
{
    after ((ms > 0 ? ms : 0) + 20,
           [this, stamp = flUntitledHoldStart]
           {
               if (flUntitledHoldStart == stamp)
                   lookForFlProject (true);
           });
}

FlProjectFinder::Ask TolvenFollow::flProjectAsk() const
{
    FlProjectFinder::Ask ask;
    const auto* script = controllerLink != nullptr ? controllerLink->scriptState() : nullptr;

    if (controllerLink == nullptr)
        return ask;

    const bool foldersHooked = (bool)theOptions.projectFoldersHook;
    ask.linkFile = controllerLink->projectFile();
    ask.projectFolders = projectFolders (controllerLink->dawId());
    ask.titleNames = flTitleNames (flFacts);

    if (flSavedFromTitle)
        ask.openedAt = flFactsChangedAt.toMilliseconds();

    if (theOptions.flStoredTextsHook)
    {
        ask.storedTexts = theOptions.flStoredTextsHook;
    }
    else if (!foldersHooked)
    {
        ask.storedTexts = []
        {
            std::vector<FlStoredText> texts;
            for (const auto& value : quorlin::platform::imageLineRegistry())
                texts.push_back ({value.keyPath, value.name, value.value});
            return texts;
        };
    }

    // This platform has no search of its own for FL projects: only the hooks search.
    if (theOptions.flSearchByNamesHook)
        ask.findByName = [hook = theOptions.flSearchByNamesHook] (const juce::StringArray& names, const FlStopTest&)
        { return hook (names); };

    if (theOptions.flSearchByTimeHook)
        ask.findChangedSince = [hook = theOptions.flSearchByTimeHook] (juce::int64 since, const FlStopTest&)
        { return hook (juce::Time (since)); };

    if (!theOptions.flStoredTextsHook && !foldersHooked)
        ask.recentFolder = windowsRecentFolder();

    ask.facts = flFacts;

    if (script != nullptr)
        ask.tracks = script->tracks;

    ask.strictPick = session.strictProjectPickFor (controllerLink->dawId());
    return ask;
}

void TolvenFollow::takeFlPick (const FlPick& pick)
{
    // FL told other facts while this look ran: its pick is of a project FL may have left, and
    // the look for the new facts follows at once. Taken, the old project's plug-ins played on
    // the new project's tracks until then. A look asked again for the same facts still counts.
    if (flFinder != nullptr && flFinder->hasAskWaiting())
    {
        const auto madeFor = std::exchange (flLookFacts, flWaitingFacts);

        if (madeFor != factsKeyOf (flFacts, flRoutingText))
            return;
    }

    flLooking = false;
    flPick = pick;

    if (pick.verdict != 1 && flSavedAt != 0 && flRelookCount < mostRelooks &&
        sinceMs (nowMs(), flSavedAt) < relookWindowMs)
    {
        ++flRelookCount;
        after (relookGapMs,
               [this, stamp = flSavedAt]
               {
                   if (flSavedAt == stamp)
                       lookForFlProject (true);
               });
    }

    if (controllerLink == nullptr)
        return;

    const auto inUse = controllerLink->projectFile();
    const auto file = flChoiceHolds() ? inUse : flFileForPick (pick, inUse, flFacts);

    if (file == inUse)
    {
        if (changeHook)
            changeHook();
        return;
    }

    juce::String words;

    if (file != juce::File())
    {
        words = file.getFullPathName();

        if (pick.savedSinceOpen != juce::File() && file == pick.savedSinceOpen)
            words << " (the file FL saved since it opened the project; FL's title names none)";
        else if (pick.byTitleWithUnsavedChanges)
            words << " (by its title; FL has changes not saved)";
    }
    else if (pick.verdict == 2)
    {
        words << pick.tied.size() << " files that fit as well as each other";
    }
    else if (pick.untitled)
    {
        words = "not saved yet (FL Studio's title says it is untitled)";
    }
    else
    {
        words << "not found among " << pick.filesRead << " files read";

        if (!pick.sameMixerOtherName.isEmpty())
            words << "; the same mixer, not the name in FL's title: " << joinNamesWithAnd (pick.sameMixerOtherName);
    }

    juce::Logger::writeToLog ("HALVERIN: FL Studio's project is " + words);
    useProject (file, false, ProjectPick::open);
}

} // namespace quorlin::tolven
