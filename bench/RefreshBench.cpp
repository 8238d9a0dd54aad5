// One refresh of the controller (the window's facts, words, face state and settings rows, handed
// to the face and the tray) for 1, 8 and 32 armed tracks with 10 and 200 presets, as a share of
// a 16.7 ms frame.

#include "bench/FrameShare.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace quorlin::tolven;

namespace
{
void controllerRefresh (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Everything the session and the controller write stays in a folder of the run's own.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("halverin-refresh-bench", {}, false);
    folder.createDirectory();
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = folder;
        TolvenSession session (std::move (sessionSetup));
        for (int i = 0; i < (int)state.range (1); ++i)
            session.presets().add ("Preset " + juce::String (i + 1), {}, {});

        session.setDawLink ("live");
        std::vector<ArmedTrack> tracks ((size_t)state.range (0));
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            tracks[i].track.name = "Track " + juce::String ((int)i + 1);
            tracks[i].track.index = (int)i + 1;
        }
        session.setArmedTracks (tracks);

        TolvenFollow follow (session, TolvenFollow::Options());
        ui::TolvenController::Setup setup;
        setup.realProgram = false;
        setup.windowSettingsFile = folder.getChildFile ("tolven-window.json");
        ui::TolvenController controller (session, follow, setup);

        bench::measureFrameShare (state, [&] { controller.refresh(); });
        state.counters["lanes"] = (double)controller.windowFacts().lanes.size();
    }
    setenv ("HOME", home.toRawUTF8(), 1);
    folder.deleteRecursively();
}
BENCHMARK (controllerRefresh)->ArgsProduct ({{1, 8, 32}, {10, 200}})->Unit (benchmark::kMicrosecond);
} // namespace
