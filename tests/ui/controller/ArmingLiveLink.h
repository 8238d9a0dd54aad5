#pragma once

// Live as the follower sees it through a link the test drives: it connects and arms the tracks the
// test names, and hands each track a chain the test loads itself.

#include "follow/DawLink.h"
#include "model/records/LiveArmReport.h"
#include "tests/session/SessionRig.h"

#include <map>
#include <mutex>
#include <vector>

namespace quorlin::tolven::test
{

struct ArmingLiveLink : DawLink
{
    bool running = false;
    LinkAbilities given = []
    {
        LinkAbilities a;
        a.readsChains = true;
        a.tellsArmedTracks = true;
        a.tellsReturnTracks = true;
        return a;
    }();
    double setDelayMs = -1.0; // the project's delay as the report tells it; -1: not told
    std::mutex handLock;
    std::map<juce::String, ChainHandOver> handed;

    juce::String dawId() const override { return "live"; }
    juce::String dawName() const override { return "Live"; }
    LinkAbilities abilities() const override { return given; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        return [this] (const TrackRef& ref)
        {
            const std::lock_guard<std::mutex> locked (handLock);
            if (const auto found = handed.find (ref.name); found != handed.end())
                return found->second;
            ChainHandOver handOver;
            handOver.message = "The test loads this chain itself.";
            return handOver;
        };
    }

    void showDevice (const LinkTrack&, const juce::String& device, int) override { shown.add (device); }
    juce::StringArray shown; // the devices the test's Live was asked to show

    /** The chain the saved project holds for that track, as the link's reader hands it on the
        chain model's worker; a track the test hands nothing is loaded by the test itself. */
    void hand (const juce::String& track, ChainHandOver handOver)
    {
        const std::lock_guard<std::mutex> locked (handLock);
        handed[track] = std::move (handOver);
    }

    /** The track as Live reports it armed on the interface's first input. */
    static LiveTrack armedOnInputOne (const juce::String& name)
    {
        const auto armed = test::armedTrack (name).track;
        LiveTrack track;
        track.name = armed.name;
        track.id = armed.id;
        track.index = 0;
        track.armed = true;
        track.inputCategory = "external";
        track.inputType = "Ext. In";
        track.inputChannel = "1";
        return track;
    }

    void reportArmed (const juce::String& name)
    {
        reportTracks ({armedOnInputOne (name)}, test::armedTrack (name).track.projectFile.getFullPathName());
    }

    /** Live's report of these tracks in the project; an empty path: a Set never saved. */
    void reportTracks (const std::vector<LiveTrack>& tracks, const juce::String& project)
    {
        LiveArmReport report;
        report.valid = 1;
        report.project = project;
        report.tracks = tracks;
        report.armedCount = (int)tracks.size();
        report.delayMs = setDelayMs;
        state (LiveLinkState::connected);
        armReport (report);
    }

    /** The DAW stops answering: `waiting` while it closes, `silent` when it falls quiet. */
    void stopAnswering (LiveLinkState how) { state (how); }
};

} // namespace quorlin::tolven::test
