#include "ui/sharedwords/WindowFacts.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
LaneFacts lane (const char* label, int state, bool entryLoaded = false, int presetKind = 0)
{
    LaneFacts facts;
    facts.label = label;
    facts.state = state;
    facts.entryLoaded = entryLoaded;
    facts.presetKind = presetKind;
    return facts;
}
} // namespace

TEST (FactChecks, MonitoredTracks)
{
    TolvenWindowFacts facts;
    facts.lanes = {lane ("Lead Vox", 3), lane ("Bass", 4), lane ("Keys", 2)};
    facts.lanes[1].statusText = "Scarlett stopped, so Monitor is off.";

    EXPECT_TRUE (facts.isMonitoredTrack ("lead vox"));
    EXPECT_FALSE (facts.isMonitoredTrack ("Bass"));
    EXPECT_FALSE (facts.isMonitoredTrack ("Keys"));
    EXPECT_FALSE (facts.isMonitoredTrack ("Drums"));

    facts.resumesWhenBack = true;
    EXPECT_TRUE (facts.isMonitoredTrack ("Keys"));
    EXPECT_FALSE (facts.isMonitoredTrack ("Bass"));
    facts.sessionNotice = "Scarlett stopped, so Monitor is off.";
    EXPECT_TRUE (facts.isMonitoredTrack ("BASS"));

    facts.muteAnswered = {"DRUMS"};
    EXPECT_TRUE (facts.isMonitoredTrack ("drums"));
}

TEST (FactChecks, LaneChainsAndTheFoundFile)
{
    TolvenWindowFacts facts;
    EXPECT_FALSE (facts.laneChainsUnknown());
    facts.candidateFiles = {"Song.als"};
    EXPECT_TRUE (facts.laneChainsUnknown());

    facts.candidateFiles.clear();
    facts.lanes = {lane ("Gtr", 3, true, 2)};
    EXPECT_FALSE (facts.laneChainsUnknown());
    facts.lanes.push_back (lane ("Gtr", 1));
    facts.candidateFiles = {"Song.als"};
    EXPECT_FALSE (facts.laneChainsUnknown()) << "the label has a known chain";
    facts.lanes.push_back (lane ("Vox", 1));
    EXPECT_TRUE (facts.laneChainsUnknown());
    facts.candidateFiles.clear();
    EXPECT_FALSE (facts.laneChainsUnknown());
    facts.tracksWithoutPlugins = {"Vox"};
    EXPECT_TRUE (facts.laneChainsUnknown());

    TolvenWindowFacts found;
    found.projectKnown = true;
    found.projectFileName = "Song.als";
    found.foundFileName = "Song 2.als";
    found.lanes = {lane ("Vox", 3)};
    EXPECT_TRUE (found.offersFoundFile());
    found.projectNotSaved = true;
    EXPECT_FALSE (found.offersFoundFile());
    found.projectNotSaved = false;
    found.lanes[0].reportKind = 2;
    EXPECT_FALSE (found.offersFoundFile());
    found.lanes[0].reportKind = 1;
    found.lanes[0].entryLoaded = true;
    found.lanes[0].presetKind = 1;
    EXPECT_TRUE (found.offersFoundFile());
    found.showTrackPlugins = true;
    EXPECT_FALSE (found.offersFoundFile());
    found.lanes[0].presetKind = 0;
    EXPECT_TRUE (found.offersFoundFile());
    found.chainMode = 2;
    EXPECT_FALSE (found.offersFoundFile());
}

TEST (FactChecks, OldNameDue)
{
    struct Case
    {
        const char* what;
        const char* dawId;
        bool onWindows, unknownProgram, controller;
        int linkState;
        bool scriptNamed, due;
    };

    const Case cases[] = {
        {"live, connected and named", "live", true, true, false, 2, true, true},
        {"live on windows, driver not used", "live", true, false, false, 2, true, false},
        {"live off windows", "live", false, false, false, 2, true, true},
        {"live not connected", "live", false, false, false, 1, true, false},
        {"live script silent", "live", false, false, false, 2, false, false},
        {"reaper on windows with an unknown program", "reaper", true, true, false, 2, false, true},
        {"reaper on windows", "reaper", true, false, false, 2, false, false},
        {"bitwig off windows", "bitwig", false, true, false, 2, false, false},
        {"cubase through the surface", "cubase", false, false, true, 2, false, true},
        {"cubase not connected", "cubase", false, false, true, 1, false, false},
        {"cubase without the surface", "cubase", false, false, false, 2, false, false},
        {"an unknown daw", "other", false, false, true, 2, false, false},
    };

    for (const auto& c : cases)
    {
        TolvenWindowFacts facts;
        facts.dawNameToTell = true;
        facts.dawId = c.dawId;
        facts.onWindows = c.onWindows;
        facts.usedByUnknownProgram = c.unknownProgram;
        facts.hasControllerLink = c.controller;
        facts.linkState = c.linkState;
        facts.liveScriptNamed = c.scriptNamed;
        EXPECT_EQ (facts.oldNameDue(), c.due) << c.what;

        facts.dawNameToTell = false;
        EXPECT_FALSE (facts.oldNameDue()) << c.what;
        facts.dawNameToTell = true;
        facts.noDaw = true;
        EXPECT_FALSE (facts.oldNameDue()) << c.what;
    }
}
