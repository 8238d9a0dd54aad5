// One look of the mute bookkeeping over 32 strips (four units) with the held file's text made
// from its rows, as the link runs it every 100 ms while it waits for a MUTE lamp.

#include "links/controller/MuteHeldFile.h"
#include "links/controller/MuteLedger.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
void muteLedgerLook32Strips (benchmark::State& state)
{
    StripsLook look;
    std::vector<LinkTrack> wanted;

    for (int i = 0; i < 32; ++i)
    {
        look.keys.add ("mc:track " + juce::String (i + 1));
        look.muteLit.push_back (i % 2 == 0);
        look.armed.push_back (i % 4 == 0);
        look.armEventAt.push_back (0);

        if (i % 4 == 0)
            wanted.push_back ({i, "Track " + juce::String (i + 1), look.keys[i], false});
    }

    MuteLedger ledger (MuteLedgerSettings{});
    ledger.setProject ("/music/Song.song", 1'700'000'000'000);
    ledger.takeStrips (wanted);
    juce::uint32 now = 1;
    ledger.review (look, now);

    for (auto _ : state)
    {
        now += 100;
        ledger.review (look, now);
        HeldFileRows rows;
        rows.ledgerRows = ledger.keptToSave();
        benchmark::DoNotOptimize (MuteHeldFile::textOf ("studio-one", rows));
    }

    state.counters["period_ms"] = 100.0;
}
} // namespace

BENCHMARK (muteLedgerLook32Strips);
