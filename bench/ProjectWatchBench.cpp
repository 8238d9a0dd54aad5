// The project side of the follower, measured against the window controller's 100 ms refresh:
// "refresh_percent" is the share of one refresh that one run takes. The choice runs on the
// message thread; the recent-list reads and the scans run on the look's worker, where the share
// says how long the look keeps a core.

#include "follow/ProjectChoice.h"
#include "follow/ProjectWatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

using namespace quorlin::tolven;

namespace
{
constexpr double refreshSeconds = 0.1;

template <typename Body>
void measureRefreshShare (benchmark::State& state, Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["refresh_percent"] = 100.0 * elapsed.count() / double (state.iterations()) / refreshSeconds;
}

struct TempFolder
{
    juce::File folder;

    explicit TempFolder (const juce::File& parent = juce::File::getSpecialLocation (juce::File::tempDirectory))
        : folder (parent.getNonexistentChildFile ("halverin-bench-projects", ""))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }
};

// A Defaults.xml of about the given size: the recent list first, then other members as Cubase
// writes them.
juce::File writeDefaults (const juce::File& folder, size_t bytes)
{
    const auto song = folder.getChildFile ("Songs/Song/Song.cpr");
    song.getParentDirectory().createDirectory();
    song.replaceWithText ("x");

    juce::String head = "<?xml version=\"1.0\"?><obj><member name=\"GRecentDocumentPaths\"><list name=\"Paths\">";
    for (int i = 0; i < 20; ++i)
        head << "<item><string name=\"Path\" value=\"" << song.getParentDirectory().getFullPathName()
             << "\"/><string name=\"Name\" value=\"Song.cpr\"/></item>";
    head << "</list></member>";

    const auto file = folder.getChildFile ("Defaults.xml");
    std::ofstream out (file.getFullPathName().toStdString());
    out << head.toStdString();
    const std::string filler = "<member name=\"Other\"><int name=\"Value\" value=\"12345\"/></member>\n";
    for (size_t written = head.length(); written < bytes; written += filler.size())
        out << filler;
    out << "</obj>";
    return file;
}
} // namespace

static void chooseProjectFileOnce (benchmark::State& state)
{
    ProjectChoiceInput in;
    in.inUse = {juce::File ("/p/Song.cpr"), 2, juce::Time (1700000000000LL)};
    in.inUseFit = 3;
    in.matching = {juce::File ("/p/A.cpr"), juce::File ("/p/B.cpr")};
    measureRefreshShare (state, [&] { benchmark::DoNotOptimize (chooseProjectFile (in)); });
}
BENCHMARK (chooseProjectFileOnce);

static void readDefaultsXml (benchmark::State& state)
{
    TempFolder temp;
    const auto list = writeDefaults (temp.folder, (size_t)state.range (0));
    measureRefreshShare (state, [&] { benchmark::DoNotOptimize (readRecentList ({list}, ProjectKind::Cubase, {})); });
    state.SetLabel (juce::String (list.getSize() / 1048576.0, 2).toStdString() + " MiB");
}
BENCHMARK (readDefaultsXml)->Arg (1 << 20)->Arg ((16 << 20) - 4096)->Unit (benchmark::kMillisecond);

// A folder at the 4000-entry cap on tmpfs (/dev/shm), each entry a project file.
static void scanFolderAtTheCap (benchmark::State& state)
{
    const juce::File shm ("/dev/shm");
    TempFolder temp (shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory));

    for (int i = 0; i < 4000; ++i)
        std::ofstream (temp.folder.getChildFile ("p" + juce::String (i) + ".cpr").getFullPathName().toStdString())
            << "x";

    measureRefreshShare (state,
                         [&] { benchmark::DoNotOptimize (newestProjectFile ({temp.folder}, ProjectKind::Cubase)); });
}
BENCHMARK (scanFolderAtTheCap)->Unit (benchmark::kMillisecond);
