/*
 * Chooses which kind of DAW link serves an id and builds it, stopped, with its options filled in.
 * The public make walks a small table of predicates and member functions, and the first predicate
 * that accepts the id decides. The maker functions copy values from the follower's options and the
 * session, and install callbacks that the link calls later. Those callbacks hold copies or shared
 * ownership, except that the input lookups refer to the session itself, which must therefore
 * outlive their use.
 */
#include "follow/DawLinkMaker.h"

#include "app/platform/KnownFolders.h"
#include "app/platform/ProcessQueries.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "links/controller/MidiPortSwitch.h"
#include "links/controller/MuteLedger.h"
#include "links/scripts/LiveLinkMaker.h"
#include "session/TolvenSession.h"

namespace quorlin::tolven
{

namespace
{
    bool servesScript (const juce::String& id)
    {
        return id == "reaper" || id == "bitwig";
    }
    // True for REAPER and Bitwig too, since they have rows in the DAW table. That is why the
    // script entry must stand before this one in the family.
    bool servesController (const juce::String& id)
    {
        return findControllerDaw (id) != nullptr;
    }
    bool servesManual (const juce::String& id)
    {
        return id == noDawId;
    }
    bool servesAny (const juce::String&)
    {
        return true;
    }

    // An unset variable reads as an empty string, so a comparison with a fixed word simply fails.
    juce::String environment (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {});
    }
} // namespace

DawLinkMaker::DawLinkMaker (TolvenSession& s, const TolvenFollow::Options& options,
                            std::shared_ptr<ControllerPortKeeper> keeper)
    : session (s), theOptions (options), portKeeper (std::move (keeper))
{
}

// Stricter than make: an unknown id gives false here, yet make would still build a Live link for
// it.
bool DawLinkMaker::knows (const juce::String& dawId)
{
    return dawId == liveDawId || dawId == noDawId || findControllerDaw (dawId) != nullptr;
}

std::shared_ptr<DawLink> DawLinkMaker::make (const juce::String& dawId) const
{
    // Pairs a test on the id with the member function that builds the link. All makers share one
    // signature so that they fit the table, even those that ignore the id.
    struct Member
    {
        bool (*serves) (const juce::String&);
        std::shared_ptr<DawLink> (DawLinkMaker::*make) (const juce::String&) const;
    };

    // The first member that serves the id makes its link: REAPER and Bitwig Studio are rows of
    // the table too, but follow through their scripts; Live takes whatever is left.
    static const Member family[] = {
        {servesScript, &DawLinkMaker::makeScriptLink},
        {servesController, &DawLinkMaker::makeControllerLink},
        {servesManual, &DawLinkMaker::makeManualLink},
        {servesAny, &DawLinkMaker::makeLiveLink},
    };

    // Order decides: "reaper" stops at the first entry, "logic" fails that and stops at the
    // second, "none" reaches the third, and "live" falls through to the last.
    for (const auto& member : family)
        if (member.serves (dawId))
            return (this->*member.make) (dawId);

    return nullptr;
}

std::shared_ptr<DawLink> DawLinkMaker::makeScriptLink (const juce::String& dawId) const
{
    ScriptDawLink::Options o;

    // The callback owns copies of the maker function and the id, because it may run after this
    // call has returned.
    if (theOptions.scriptChannelMaker)
        o.makeChannel = [maker = theOptions.scriptChannelMaker, dawId] { return maker (dawId); };

    // The three guard values are taken together or not at all; without guardSet the link keeps its
    // own defaults.
    if (theOptions.guardSet)
    {
        o.guardHoldMs = theOptions.guardHoldMs;
        o.guardWindowMs = theOptions.guardWindowMs;
        o.guardMostChanges = theOptions.guardMostChanges;
    }

    // Captures the session by reference and not this maker, so the link can outlast the maker but
    // must not ask for an input once the session is gone.
    o.inputOf = [&s = session] (const juce::String& name)
    {
        const auto input = s.trackInputFor (name);
        return ControllerInput{input.channel, input.stereo};
    };

    return std::make_shared<ScriptDawLink> (dawId == "reaper" ? ScriptDawLink::reaperKind : ScriptDawLink::bitwigKind,
                                            std::move (o));
}

std::shared_ptr<DawLink> DawLinkMaker::makeControllerLink (const juce::String& dawId) const
{
    // Dereferenced without a check because servesController has already found the row. The table
    // is never changed after it is built, so the reference stays good.
    const auto& row = *findControllerDaw (dawId);
    const auto& id = row.id;
    const auto& settings = session.settings();
    const auto data = session.setup().dataFolder;
    // A default File means there is no data folder; then none of the files below get a default
    // place.
    const bool hasData = data != juce::File();
    const bool portsAllowed = midiPortsAllowed();

    ControllerDawLink::Options o;
    o.unitCount = settings.controllerUnits;

    // Set only when the session has a value for this DAW, otherwise the option's default stays.
    if (const auto rows = session.controllerNameRowsFor (id))
        o.nameRowLower = *rows;

    o.mutesTracks = session.controllerMutesTracksFor (id);
    // The shared pointer keeps the port keeper alive for as long as the link holds this callback.
    o.makePorts = [keeper = portKeeper] { return keeper->handle(); };
    o.inputOf = [&s = session] (const juce::String& name)
    {
        const auto input = s.trackInputFor (name);
        return ControllerInput{input.channel, input.stereo};
    };

    // A check handed in wins over the process list. A row without process names, such as "mackie",
    // gets no check at all unless one is handed in.
    if (theOptions.hostCheck)
        o.hostRuns = theOptions.hostCheck;
    else if (!row.processNames.isEmpty())
        o.hostRuns = [names = row.processNames] { return platform::anyProcessRunning (names); };

    o.reviewDelayMs = theOptions.stripReviewMs;
    o.clock = theOptions.linkClock;

    // A negative time keeps the link's own.
    int* const times[] = {&o.logicNameSettleMs, &o.blinkOffMs, &o.logicTimingMs};

    // Matched by position, so both arrays must keep the same order. With linkTimes of -1, 0 and
    // 500, the name settle time stays, blinkOffMs becomes 0 and logicTimingMs becomes 500.
    for (size_t i = 0; i < std::size (times); ++i)
        if (theOptions.linkTimes[i] >= 0)
            *times[i] = theOptions.linkTimes[i];

    if (theOptions.guardSet)
    {
        o.guardHoldMs = theOptions.guardHoldMs;
        o.guardWindowMs = theOptions.guardWindowMs;
        o.guardMostChanges = theOptions.guardMostChanges;
    }

    o.ptslHost = theOptions.ptslHost;
    o.ptslPort = theOptions.ptslPort;
    std::copy (std::begin (theOptions.ptslTimes), std::end (theOptions.ptslTimes), o.ptslTimes.begin());
    o.ptslOn = theOptions.ptslOn;
    // Exactly this word: anything else leaves the option as it was.
    o.ptslQuietMode = environment ("HALVERIN_PRO_TOOLS_QUIET") == "input-monitoring" ? 1 : theOptions.ptslQuietMode;
    o.heldFile = theOptions.ptslHeldFile;

    // A path given in the options wins; the data folder is only the fallback.
    if (o.heldFile == juce::File() && hasData)
        o.heldFile = data.getChildFile ("pro-tools-held.json");

    // The id is part of the file name so that each DAW keeps its own held mutes.
    if (hasData && dawUsesMuteLedger (id))
        o.heldMutesFile = data.getChildFile (id + "-held.json");

    // The preferences file is looked up only for Logic, and only when MIDI ports may be used.
    if (id == "logic" && portsAllowed)
    {
        o.logicPrefsFile = [] { return platform::logicSurfacePreferencesFile(); };

        if (hasData)
            o.setUpsFile = data.getChildFile ("logic-set-ups-armed.json");
    }

    if (portsAllowed && hasData && environment ("HALVERIN_MIDI_TRACE") == "1")
        o.traceFile = data.getChildFile ("midi-trace.log");

    // The real window title is read only when neither a title function nor a project folders hook
    // was handed in.
    if (theOptions.flWindowTitle)
        o.flWindowTitle = theOptions.flWindowTitle;
    else if (!theOptions.projectFoldersHook)
        o.flWindowTitle = [] { return platform::flStudioWindowTitle(); };

    // A watch handed in (a test's view of the machine) stands in for the look at the processes.
    if (portsAllowed)
    {
        // Without permission for MIDI ports, only a watch handed in is used, and the settle time
        // below keeps its default.
        o.otherHosts =
            theOptions.otherHostsWatch
                ? theOptions.otherHostsWatch
                : otherControllerHostsWatch (id, [] { return platform::logicSurfacePreferencesFile(); });
        o.sharingSettleMs = 2000;
    }
    else if (theOptions.otherHostsWatch)
        o.otherHosts = theOptions.otherHostsWatch;

    return std::make_shared<ControllerDawLink> (row, std::move (o));
}

std::shared_ptr<DawLink> DawLinkMaker::makeManualLink (const juce::String&) const
{
    auto manual = std::make_shared<ManualDawLink>();
    // The input is read once, at making; this function installs nothing that follows later
    // changes.
    manual->chooseInput (session.audioSetup().input, session.audioSetup().stereoInput);
    return manual;
}

std::shared_ptr<DawLink> DawLinkMaker::makeLiveLink (const juce::String&) const
{
    // A zero or negative port is passed on as 0.
    return tolven::makeLiveLink (theOptions.liveNative, theOptions.livePort > 0 ? theOptions.livePort : 0);
}

} // namespace quorlin::tolven
