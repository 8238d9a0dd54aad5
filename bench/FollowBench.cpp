/*
 * Times two small jobs of following a DAW: an arm report that enters by a link and goes through
 * TolvenFollow into a TolvenSession, and one MIDI message written to a trace file. Each works in a
 * temporary folder of its own that is deleted at the end. The budget is printed beside the time
 * for the reader to compare; going over it fails nothing.
 */
#include "follow/TolvenFollow.h"
#include "links/controller/MidiTrace.h"
#include "session/TolvenSession.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// Each of these runs on the message thread once per report or message: well under 1 ms.
constexpr double budgetMs = 1.0;

// A link with no DAW behind it: start and stop only flip a flag, and the benchmark itself sends
// the state and the reports.
struct BenchLink : DawLink
{
    bool running = false;
    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override
    {
        LinkAbilities a;
        a.tellsArmedTracks = true;
        a.followsSeveralTracks = true;
        return a;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
};
} // namespace

// One arm report of 64 tracks, 4 of them armed, through the follower's update to the session.
static void armReportThroughUpdate (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::createTempFile ("halverin-bench-follow");
    folder.createDirectory();

    TolvenSession::Setup setup;
    setup.dataFolder = folder;
    // One made-up interface with four inputs, which covers the channels 1 to 4 that the tracks
    // below ask for.
    setup.listInterfaces = []
    {
        auto info = clearDeviceInfo();
        info.name = "Quad";
        info.inputNames = {"In 1", "In 2", "In 3", "In 4"};
        info.outputNames = {"Out 1", "Out 2"};
        info.hasDriver = true;
        return std::vector<DeviceInfo>{info};
    };
    setup.chooseAutomatically = true;

    {
        // The follower holds on to the session, so it is declared after it and destroyed before
        // it. The enclosing block ends both before their data folder is deleted.
        TolvenSession session (std::move (setup));
        session.refreshInterfaces();
        auto link = std::make_shared<BenchLink>();
        TolvenFollow::Options options;
        options.givenLink = link;
        options.maxTracks = 4;
        TolvenFollow follow (session, options);
        follow.setFollowing (true);
        link->state (LiveLinkState::connected);

        LiveArmReport report;
        report.valid = 1;
        report.project = "/songs/bench.rpp";
        // Tracks 0, 16, 32 and 48 are armed, which is as many as maxTracks allows. Their indices
        // are all multiples of 4, so i % 4 + 1 puts each of them on channel 1.
        for (int i = 0; i < 64; ++i)
        {
            LiveTrack track;
            track.index = i;
            track.name = "Audio " + juce::String (i + 1);
            track.armed = i % 16 == 0;
            track.inputCategory = "external";
            track.inputChannel = juce::String (i % 4 + 1);
            track.volumeKnown = true;
            track.volumeText = "-3.5 dB";
            report.tracks.push_back (track);
            report.armedCount += track.armed ? 1 : 0;
        }

        // The same report goes in each time, so from the second pass on the time is that of a
        // report that repeats the last one.
        for (auto _ : state)
            link->armReport (report);

        state.counters["budget_ms"] = budgetMs;
    }

    folder.deleteRecursively();
}
// Times print in microseconds while the budget counter is in milliseconds, so a budget of 1 stands
// for 1000 in the time column.
BENCHMARK (armReportThroughUpdate)->Unit (benchmark::kMicrosecond);

// One traced MIDI message: its words, its hex, the stamp and the appended line.
static void oneTraceLine (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("halverin-bench-trace");
    folder.createDirectory();
    ControllerDawLink::MidiTrace trace (folder.getChildFile ("midi-trace.log"));
    // A whole note-on message of three bytes. It must stay an array for sizeof to give its length.
    const uint8_t noteOn[] = {0x90, 0x5e, 0x7f};

    for (auto _ : state)
        trace.note (true, 1, noteOn, sizeof (noteOn));

    state.counters["budget_ms"] = budgetMs;
    folder.deleteRecursively();
}
BENCHMARK (oneTraceLine)->Unit (benchmark::kMicrosecond);
