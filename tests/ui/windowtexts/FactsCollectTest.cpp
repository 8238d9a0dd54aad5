#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const juce::Time now (2026, 5, 3, 12, 0);

DeviceInfo heldDevice (const char* name, const char* heldBy)
{
    DeviceInfo device;
    device.name = name;
    device.heldBy = heldBy;
    return device;
}

WindowFactSources followed (const char* dawId, const char* dawName)
{
    WindowFactSources sources;
    sources.dawId = dawId;
    sources.dawName = dawName;
    return sources;
}
} // namespace

TEST (FactsCollect, LiveScriptTags)
{
    struct Case
    {
        bool present;
        const char* tag;
        bool current, newer;
    };

    const Case cases[] = {
        {true, "tolven-0.15.2", true, false},   {true, "tolven-0.16.0", false, true},
        {true, "tolven-0.15.10", false, true},  {true, "tolven-0.15.1", false, false},
        {true, "tolven-x", false, false},       {true, "other-9.9", false, false},
        {false, "tolven-0.16.0", false, false},
    };

    for (const auto& c : cases)
    {
        WindowExtras extras;
        extras.liveScriptPresent = c.present;
        extras.liveScriptTag = c.tag;
        const auto facts = factsFrom (followed ("live", "Live"), extras, now);
        EXPECT_EQ (facts.liveScriptInstalled, c.present) << c.tag;
        EXPECT_EQ (facts.liveScriptCurrent, c.current) << c.tag;
        EXPECT_EQ (facts.liveScriptNewer, c.newer) << c.tag;
    }

    WindowExtras failed;
    failed.liveScriptInstallFailed = true;
    failed.liveScriptFolder = juce::File ("/home/u/Music/Ableton/User Library/Remote Scripts");
    EXPECT_EQ (factsFrom ({}, failed, now).liveScriptFolder, "/home/u/Music/Ableton/User Library/Remote Scripts");
    failed.liveScriptInstallFailed = false;
    EXPECT_EQ (factsFrom ({}, failed, now).liveScriptFolder, "");
}

TEST (FactsCollect, ScriptNewerOnlyWhileTheLinkSaysAnotherVersion)
{
    struct Case
    {
        bool bitwig;
        const char* tag;
        int linkState;
        bool newer;
    };

    const Case cases[] = {
        {true, "tolven-bitwig-1.15.0", 3, true},  {true, "tolven-bitwig-1.15.0", 2, false},
        {true, "tolven-bitwig-1.14.0", 3, false}, {true, "tolven-reaper-9.0.0", 3, false},
        {false, "tolven-reaper-1.9.2", 3, true},  {false, "tolven-reaper-1.9.1", 3, false},
        {false, "tolven-bitwig-9.0.0", 3, false},
    };

    for (const auto& c : cases)
    {
        auto sources = followed (c.bitwig ? "bitwig" : "reaper", c.bitwig ? "Bitwig Studio" : "REAPER");
        sources.hasScriptLink = true;
        sources.scriptIsBitwig = c.bitwig;
        sources.scriptTag = c.tag;
        sources.linkState = c.linkState;
        EXPECT_EQ (factsFrom (sources, {}, now).scriptNewer, c.newer) << c.tag << " " << c.linkState;
    }
}

TEST (FactsCollect, TheDriversRefusal)
{
    struct Case
    {
        const char* what;
        bool openerRuns, processesLooked;
        std::vector<const char*> running;
        int problem;
    };

    // Refused by FL Studio (2) while REAPER (3) holds the interface.
    const Case cases[] = {
        {"opener runs", true, true, {}, 5},
        {"processes not looked at yet", false, false, {}, 5},
        {"its DAW still runs", false, true, {"fl-studio"}, 5},
        {"ended and its DAW closed", false, true, {"reaper"}, 0},
    };

    for (const auto& c : cases)
    {
        auto sources = followed ("live", "Live");
        sources.refusal = {5, 2, 3, c.openerRuns};
        sources.devices = {heldDevice ("Scarlett", "REAPER.exe")};
        WindowExtras extras;
        extras.processesLooked = c.processesLooked;
        for (const auto* id : c.running)
            extras.runningDaws.add (id);

        const auto facts = factsFrom (sources, extras, now);
        EXPECT_EQ (facts.driverProblem, c.problem) << c.what;
        EXPECT_EQ (facts.driverDawId, "fl-studio") << c.what;
        EXPECT_EQ (facts.driverDawName, "FL Studio") << c.what;
        EXPECT_EQ (facts.driverTakerId, "reaper") << c.what;
        EXPECT_EQ (facts.driverTakerName, "REAPER") << c.what;
        EXPECT_TRUE (facts.driverTakerHolds) << c.what;
    }

    for (int code = 1; code <= 7; ++code)
    {
        auto sources = followed ("live", "Live");
        sources.refusal = {code, 1, 0, true};
        const auto facts = factsFrom (sources, {}, now);
        EXPECT_EQ (facts.driverProblem, code);
        EXPECT_EQ (facts.driverDawName, "Live");
        EXPECT_EQ (facts.driverTakerId, "");
        EXPECT_EQ (facts.driverTakerName, "");
    }

    auto unknown = followed ("live", "Live");
    unknown.refusal = {8, 1, 0, true};
    EXPECT_EQ (factsFrom (unknown, {}, now).driverProblem, 0);
}

TEST (FactsCollect, TheOtherDawOnADevice)
{
    struct Case
    {
        const char* followed;
        std::vector<DeviceInfo> devices;
        const char* id;
        const char* name;
    };

    const Case cases[] = {
        {"reaper", {heldDevice ("A", "Live.exe")}, "live", "Live"},
        {"live", {heldDevice ("A", "Live.exe"), heldDevice ("B", "Studio One.exe")}, "studio-one", "Studio Pro"},
        {"live", {heldDevice ("A", "Skype"), heldDevice ("B", "")}, "", ""},
    };

    for (const auto& c : cases)
    {
        auto sources = followed (c.followed, "x");
        sources.devices = c.devices;
        const auto facts = factsFrom (sources, {}, now);
        EXPECT_EQ (facts.processDawId, c.id) << c.followed;
        EXPECT_EQ (facts.processDawName, c.name) << c.followed;
    }
}

TEST (FactsCollect, NoDawLinksAndLatency)
{
    const auto none = factsFrom (followed ("none", ""), {}, now);
    EXPECT_TRUE (none.noDaw);
    EXPECT_EQ (none.projectWord, "project");
    EXPECT_FALSE (none.hasControllerLink);
    EXPECT_FALSE (none.isLive);

    EXPECT_EQ (factsFrom (followed ("live", "Live"), {}, now).projectWord, "Set");

    auto copy = followed ("live", "Live");
    copy.otherCopyName = "HALVERIN on Studio-PC";
    copy.linkState = 5;
    EXPECT_EQ (factsFrom (copy, {}, now).otherCopyName, "HALVERIN on Studio-PC");
    copy.linkState = 2;
    EXPECT_EQ (factsFrom (copy, {}, now).otherCopyName, "");

    auto stopped = followed ("live", "Live");
    stopped.stats.dropoutTotal = 4;
    stopped.dropoutsRaised = true;
    stopped.recentDropouts = 4;
    stopped.suggestedBuffer = 128;
    EXPECT_EQ (factsFrom (stopped, {}, now).dropoutCount, 0);
    EXPECT_EQ (factsFrom (stopped, {}, now).suggestedBuffer, 0);

    // 64 samples at 48 kHz, twice, and 32 safety samples: 3.33 ms.
    struct Case
    {
        double total;
        double extra;
    };
    for (const auto& c : {Case{2.0, 0.0}, Case{3.0, 0.0}, Case{10.0, 10.0 - 160.0 * 1000.0 / 48000.0}})
    {
        auto running = followed ("live", "Live");
        running.engineRunning = true;
        running.stats.playing = true;
        running.stats.sampleRate = 48000.0;
        running.stats.buffer = 64;
        // No plug-ins play: the engine's round trip is all of its latency.
        running.stats.totalLatencyMs = running.stats.roundTripMs = c.total;
        running.safetySamples = 32;
        // Dropouts since Monitor went on, long ago: no warning, no count.
        running.stats.dropoutTotal = 7;
        running.suggestedBuffer = 128;
        auto facts = factsFrom (running, {}, now);
        EXPECT_EQ (facts.dropoutCount, 0);
        EXPECT_EQ (facts.suggestedBuffer, 0);
        // The engine's warning: two in the last 10 seconds.
        running.dropoutsRaised = true;
        running.recentDropouts = 2;
        facts = factsFrom (running, {}, now);
        EXPECT_NEAR (facts.extraLatencyMs, c.extra, 1e-9) << c.total;
        EXPECT_GE (facts.extraLatencyMs, 0.0);
        EXPECT_EQ (facts.dropoutCount, 2);
        EXPECT_EQ (facts.suggestedBuffer, 128);
    }

    setOnWindowsFlag (false);
    EXPECT_FALSE (factsFrom ({}, {}, now).onWindows);
    setOnWindowsFlag (true);
    EXPECT_TRUE (factsFrom ({}, {}, now).onWindows);
}

TEST (LaneFacts, RowsShownAndCounted)
{
    auto row = [] (const char* name, int kind, int role, bool opened = true, double latency = 1.0)
    {
        RowFacts facts;
        facts.name = name;
        facts.dawDeviceName = name;
        facts.kind = kind;
        facts.role = role;
        facts.opened = opened;
        facts.latencyMs = latency;
        return facts;
    };

    struct Case
    {
        int kind, role;
        bool shown;
    };

    // Racks show only as the instrument; devices nested in the instrument's rack not at all.
    const Case table[] = {{0, 0, true},  {0, 1, true},  {0, 2, true}, {0, 3, false},
                          {5, 0, false}, {5, 1, false}, {5, 2, true}, {5, 3, false}};

    for (const auto& c : table)
    {
        auto sources = followed ("live", "Live");
        LaneSource lane;
        lane.rows = {row ("Dev", c.kind, c.role)};
        sources.lanes = {lane};
        EXPECT_EQ (factsFrom (sources, {}, now).lanes[0].rows.size(), c.shown ? 1u : 0u) << c.kind << " " << c.role;
    }

    auto sources = followed ("live", "Live");
    LaneSource lane;
    lane.lane.label = "Vox";
    lane.lane.entryLoaded = true;
    auto leftOut = row ("EQ Eight", 3, 0, true, 5.0);
    leftOut.leftOut = true;
    auto instrument = row ("Keys Rack", 5, 2, false);
    lane.rows = {row ("EQ Eight", 3, 0, true, 1.5), leftOut, row ("Quorlin Send", 0, 0), instrument,
                 row ("Inner", 0, 3, true, 7.0)};
    lane.addedSinceSave = {"EQ Eight", "Glue Compressor"};
    sources.lanes = {lane};

    const auto facts = factsFrom (sources, {}, now).lanes[0];
    ASSERT_EQ (facts.rows.size(), 5u);
    EXPECT_EQ (facts.rows[0].dawOccurrence, 0);
    EXPECT_EQ (facts.rows[1].dawOccurrence, 1);
    EXPECT_EQ (facts.rows[2].name, "Keys Rack");
    EXPECT_EQ (facts.rows[3].row, -1);
    EXPECT_EQ (facts.rows[3].dawOccurrence, 2);
    EXPECT_EQ (facts.rows[4].name, "Glue Compressor");
    EXPECT_EQ (facts.rows[4].row, -1);
    EXPECT_EQ (facts.makersOwnRows, 1);
    EXPECT_DOUBLE_EQ (facts.latencyMs, 1.5);
    EXPECT_EQ (facts.instrumentName, "Keys Rack");
    EXPECT_TRUE (facts.instrumentNotCopied);
}

TEST (LaneFacts, PlayableReportedDevices)
{
    struct Case
    {
        const char* name;
        const char* tag;
        int rackDepth;
        bool playable, plugin;
    };

    const Case cases[] = {
        {"ReaComp", "ReaperFx", 0, true, false},           {"reacomp", "ReaperFx", 0, false, false},
        {"  ReaEQ", "ReaperFx", 0, true, false},           {"saturation", "ReaperFx", 0, true, false},
        {"DE-ESSER", "ReaperFx", 0, true, false},          {"ReaComp", "ReaperFx", 1, false, false},
        {"Pro-Q 3", "PluginDevice", 0, true, true},        {"Pro-Q 3", "AuPluginDevice", 0, true, true},
        {"Channel EQ", "CubaseInsert", 0, true, false},    {"Mystery", "NoSuchKind", 0, false, false},
        {"Quorlin Send", "PluginDevice", 0, false, false}, {"Chorus", "ReaperFx", 0, true, false},
        {"Chorus", "ReaperFx", 1, false, false},
    };

    for (const auto& c : cases)
    {
        auto sources = followed ("reaper", "REAPER");
        LaneSource lane;
        lane.hasReportedDevices = true;
        ReportedDevice device;
        device.name = c.name;
        device.className = c.tag;
        device.rackDepth = c.rackDepth;
        lane.reported = {device};
        sources.lanes = {lane};
        const auto facts = factsFrom (sources, {}, now).lanes[0];
        EXPECT_TRUE (facts.dawReportsDevices);
        EXPECT_EQ (facts.playableDevices, c.playable ? 1 : 0) << c.name;
        EXPECT_EQ (facts.pluginDevices, c.plugin ? 1 : 0) << c.name;
        EXPECT_EQ (facts.foreignDevices, juce::String (c.name).startsWith ("Quorlin") ? 0 : 1) << c.name;
    }
}

TEST (ProjectTrackNames, RenamingByTheProjectsNames)
{
    const std::map<juce::String, juce::String> names{{"Gtr", "Guitar"}, {"Gtr 2", "Guitar Two"}, {"Bass", "Bass Amp"}};
    auto nameOf = [names] (const juce::String& name)
    {
        const auto found = names.find (name);
        return found == names.end() ? juce::String() : found->second;
    };

    for (const auto* dawId : {"logic", "studio-one", "reaper", "live", "fl-studio"})
    {
        auto sources = followed (dawId, "x");
        LaneSource gtr, bass;
        gtr.lane.label = "Gtr";
        gtr.lane.trackRef.name = "Gtr 2";
        bass.lane.label = "Bass";
        bass.lane.trackRef.name = "Bass";
        sources.lanes = {gtr, bass};
        sources.inputChecks = {"Gtr 2 is armed", "Bassline and Bass", "Gtr_2 stays"};
        sources.armedNames = {"Gtr 2", "Keys"};
        sources.projectNameOf = nameOf;

        const auto facts = factsFrom (sources, {}, now);
        const bool renames = juce::String (dawId) == "logic" || juce::String (dawId) == "studio-one";
        EXPECT_EQ (facts.lanes[0].label, renames ? "Guitar" : "Gtr") << dawId;
        EXPECT_EQ (facts.lanes[0].trackRef.name, "Gtr 2") << dawId;
        EXPECT_EQ (facts.armedNames.joinIntoString ("|"), renames ? "Guitar Two|Keys" : "Gtr 2|Keys") << dawId;
        EXPECT_EQ (facts.inputChecks.joinIntoString ("|"), renames
                                                               ? "Guitar Two is armed|Bassline and Bass Amp|Gtr_2 stays"
                                                               : "Gtr 2 is armed|Bassline and Bass|Gtr_2 stays")
            << dawId;
    }

    juce::String text ("Gtr 2 is armed");
    replaceWholeWords ({{"Gtr", "Guitar"}, {"Gtr 2", "Guitar Two"}}, text);
    EXPECT_EQ (text, "Guitar Two is armed");
    text = "Gtr, Gtr 22 and Gtr";
    replaceWholeWords ({{"Gtr", "Guitar"}, {"Gtr 2", "Guitar Two"}}, text);
    EXPECT_EQ (text, "Guitar, Guitar 22 and Guitar");
    text = "unchanged";
    replaceWholeWords ({}, text);
    EXPECT_EQ (text, "unchanged");
}

TEST (FactsCollect, TheControlSurfacesFacts)
{
    for (const bool withSurface : {false, true})
    {
        auto sources = followed ("cubase", "Cubase");
        sources.hasControllerLink = withSurface;
        sources.controllerDawName = "Cubase Pro";
        sources.dawRunsUnansweredRecently = true;
        sources.dawRunsUnansweredTooLong = true;
        sources.stripSlots = 16;
        sources.allStripsNamed = true;
        sources.firstStripName = "Vox";
        sources.lastStripName = "Bass";

        const auto facts = factsFrom (sources, {}, now);
        EXPECT_EQ (facts.hasControllerLink, withSurface);
        EXPECT_EQ (facts.dawStarting, withSurface);
        EXPECT_EQ (facts.dawUnansweredTooLong, withSurface);
        EXPECT_EQ (facts.dawNameShown, withSurface ? "Cubase Pro" : "Cubase");
        EXPECT_EQ (facts.controllerStripCount, withSurface ? 16 : 0);
        EXPECT_EQ (facts.stripsText2, withSurface ? "Bass" : "");
    }
}

TEST (FactsCollect, LogicsSetUpFromThePortsSharing)
{
    struct Case
    {
        bool surface;
        int state;
        const char* host;
        bool listsUnits;
        const char* text;
        const char* dawId;
        const char* names;
        bool flag;
    };

    const Case cases[] = {
        {true, 3, "Cubase", false, "Cubase", "cubase", "Vocal,Bass", false},
        {true, 3, "Logic Pro", true, "Logic Pro", "logic", "Vocal,Bass", true},
        {true, 3, "Some App", true, "Some App", "", "Vocal,Bass", true},
        {true, 2, "Cubase", true, "", "", "", false},
        {true, 1, "", false, "", "", "", false},
        {true, 3, "", true, "", "", "", false},
        {false, 3, "Cubase", true, "", "", "", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.state) + " " + c.host + (c.surface ? "" : " without the surface"));
        auto sources = followed ("logic", "Logic Pro");
        sources.hasControllerLink = c.surface;
        sources.portSharingState = c.state;
        sources.portSharingHost = c.host;
        sources.portSharingListsUnits = c.listsUnits;
        sources.mute.heldNames = {"Vocal"};
        sources.mute.leftNamedNames = {"Bass", "Vocal"};

        const auto facts = factsFrom (sources, {}, now);
        EXPECT_EQ (facts.logicSetUpText, c.text);
        EXPECT_EQ (facts.logicSetUpDawId, c.dawId);
        EXPECT_EQ (facts.logicSetUpNames.joinIntoString (","), c.names);
        EXPECT_EQ (facts.logicSetUpFlag, c.flag);
    }
}

TEST (FactsCollect, LogicsDisplaysAndStrips)
{
    struct Case
    {
        bool surface;
        const char* unseen;
        bool muted;
        const char* stopText; // what the facts keep of the session's recent stop
    };

    const Case cases[] = {
        {true, "Vocal", true, "Focusrite USB"},
        {true, "Vocal", false, "Focusrite USB"},
        {true, "", false, ""}, // the session's recent stop only beside a lit strip
        {false, "", false, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.unseen) + (c.surface ? "" : " without the surface"));
        auto sources = followed ("logic", "Logic Pro");
        sources.hasControllerLink = c.surface;
        sources.controllerShowsValues = true;
        sources.logicDisplayText = "Logic Pro lists HALVERIN twice.";
        sources.armedTrackUnseen = c.surface ? c.unseen : "Vocal";
        sources.mutedArmUntold = c.muted;
        sources.recentStopText = "Focusrite USB";
        sources.mayPressMutes = true;
        sources.logicDisarmedTrack = "Keys";

        const auto facts = factsFrom (sources, {}, now);
        EXPECT_EQ (facts.controllerShowsValues, c.surface);
        EXPECT_EQ (facts.logicDisplayText, c.surface ? "Logic Pro lists HALVERIN twice." : "");
        EXPECT_EQ (facts.armedTrackUnseen, c.unseen);
        EXPECT_EQ (facts.mutedArmUntold, c.muted);
        EXPECT_EQ (facts.recentStopText, c.stopText);
        EXPECT_EQ (facts.mayPressMutes, c.surface);
        EXPECT_EQ (facts.logicDisarmedTrack, c.surface ? "Keys" : "");
    }
}

TEST (FactsCollect, TheEnginesDriverFlagsCountOnlyWhileItRuns)
{
    struct Case
    {
        bool running, viaDriver, hadStarted, outputMoved;
        const char* heldBy;
        bool unknownProgram;
    };
    for (const auto& c : {Case{false, true, true, true, "", false}, Case{true, true, true, false, "", false},
                          Case{true, true, false, true, "", false}, Case{true, false, false, false, "notepad.exe", true},
                          Case{true, false, false, false, "FL.exe", false},
                          Case{true, true, false, false, "notepad.exe", false}})
    {
        auto sources = followed ("reaper", "REAPER");
        sources.engineRunning = c.running;
        sources.stats.playing = c.running;
        sources.stats.viaDriver = c.viaDriver;
        sources.stats.driverHadStarted = c.hadStarted;
        sources.stats.outputNotOnInterface = c.outputMoved;
        if (*c.heldBy != 0)
            sources.devices.push_back (heldDevice ("Babyface", c.heldBy));
        const auto facts = factsFrom (sources, {}, now);
        const auto where = juce::String (c.running ? "running " : "stopped ") + c.heldBy;
        EXPECT_EQ (facts.viaDriver, c.running && c.viaDriver) << where;
        EXPECT_EQ (facts.driverHadStarted, c.running && c.hadStarted) << where;
        EXPECT_EQ (facts.driverLinkFlag, c.running && c.outputMoved) << where;
        EXPECT_EQ (facts.usedByUnknownProgram, c.unknownProgram) << where;
    }
}
