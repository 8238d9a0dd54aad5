/*
 * Times the session file reader beside a memchr pass over the same bytes, and the session text
 * reader beside a plain split into lines. The inputs are built in memory on first use and kept in
 * function statics, so a benchmark and its baseline share one copy and the building stays outside
 * the timed loops. The file reader's runs also report memory figures taken from Linux's /proc. The
 * pairs are registered for comparison at the end, under the names the benchmarks run by.
 */
#include "readers/protools/ProToolsSessionFile.h"
#include "readers/protools/ProToolsSessionText.h"
#include "tests/support/ProToolsSessionBuilder.h"

#include "BenchComparisons.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>

using namespace quorlin::tolven;

namespace
{
constexpr size_t mebibyte = 1024 * 1024;

// The process's resident and peak resident sizes in MB, as /proc tells them.
double statusMegabytes (const char* key)
{
    // A line such as "VmRSS: 204800 kB" is cut to what follows the key, the number is read up to
    // the unit, and 204800 kB becomes 200. Without the file or the key the result is 0.
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getDoubleValue() / 1024.0;
}

// Sets the peak back to the present size, so the peak after a read is the read's own.
void resetPeak()
{
    juce::File ("/proc/self/clear_refs").replaceWithText ("5");
}

// Built twice: the second time padded at the end so the file is exactly the size asked.
template <typename Body>
juce::MemoryBlock sessionOfSize (size_t bytes, Body&& body)
{
    // Zero marks the first build. If 1000 bytes are asked and the first build gives 900, the
    // second adds 100 and is returned whatever its size, so the loop ends after two rounds at
    // most. The body runs once per build and must write the same content each time.
    size_t padding = 0;

    for (;;)
    {
        test::ProToolsSessionBuilder b (false);
        body (b);
        b.raw (juce::String::repeatedString ("-", (int)padding));
        auto built = b.build();

        if (built.getSize() >= bytes || padding > 0)
            return built;

        padding = bytes - built.getSize();
    }
}

// Tracks as Pro Tools saves them: names, four inserts each with a 64 KiB saved chunk, a fader
// and two sends.
juce::MemoryBlock realShapedSession (size_t bytes)
{
    const auto chunk = juce::String::repeatedString ("0123456789abcdef", 4096);
    // Four chunks of 65 536 characters and an allowance of 400 bytes for the names, ids and block
    // headers: 262 544 in all.
    const size_t perTrack = 4 * (size_t)chunk.length() + 400;

    return sessionOfSize (
        bytes,
        [&] (test::ProToolsSessionBuilder& b)
        {
            b.block (0x1018,
                     [&] { b.block (0x1017, [&] { b.u8 (0).counted ("Pro-Q 3").code ("FabF").code ("FQ3a"); }); });

            // The spare mebibyte covers what the estimate misses, and the padding fills the rest.
            // At 256 MiB this makes 1018 tracks. The subtraction is unsigned, so the size asked
            // must be above one mebibyte.
            for (size_t t = 0; (t + 1) * perTrack < bytes - mebibyte; ++t)
                b.block (
                    0x261B,
                    [&]
                    {
                        b.counted ("Bus " + juce::String (t)).u32 (0).id (0x5000 + t);
                        b.block (0x102D,
                                 [&] { b.block (0x2619, [&] { b.counted ("Audio " + juce::String (t)).id (t); }); });
                        b.block (0x2627,
                                 [&]
                                 {
                                     for (int slot = 0; slot < 4; ++slot)
                                         b.block (0x2616,
                                                  [&]
                                                  {
                                                      b.block (0x2615,
                                                               [&]
                                                               {
                                                                   b.block (0x2626).u16 (0);
                                                                   b.block (0x2613,
                                                                            [&] {
                                                                                b.block (
                                                                                    0x1038, [&]
                                                                                    { b.u32 (0).u32 (4).raw (chunk); });
                                                                            });
                                                               });
                                                      b.u8 (0);
                                                  });
                                 });
                        // The fader and the sends use the same outer block; only a send has a
                        // 0x260E block inside, with its destination.
                        b.block (0x260D, [&] { b.block (0x1029, [&] { b.u8 (1).u32 (0).u32 (0); }); });
                        for (int send = 0; send < 2; ++send)
                            b.block (0x260D,
                                     [&]
                                     {
                                         // The cast keeps the bits of the negative number: -60 is
                                         // written as 0xFFFFFFC4.
                                         b.block (0x1029, [&] { b.u8 (1).u32 ((std::uint32_t)-60).u32 (0); });
                                         // A send points at the id the next track writes for its
                                         // bus: track 0 sends to 0x5001, which belongs to track 1.
                                         b.block (0x260E, [&] { b.id (0x5000 + t + 1).u32 (0).counted ("Bus"); });
                                     });
                    });
        });
}

// The worst shape for the block walk: nothing but empty 9-byte blocks, back to back.
juce::MemoryBlock packedBlockSession (size_t bytes)
{
    return sessionOfSize (bytes,
                          [&] (test::ProToolsSessionBuilder& b)
                          {
                              // Counts file positions from 20, one block per 9 bytes: 38 bytes
                              // would take two, at 20 and 29. At 256 MiB it comes to 29 826 159
                              // blocks.
                              for (size_t at = 20; at + 9 <= bytes; at += 9)
                                  b.block (0x0001);
                          });
}

const juce::MemoryBlock& sessionOf (int shape, size_t megabytes)
{
    // Looking up a new key inserts an empty block, and that emptiness is the sign to build it.
    // References into a std::map stay valid as entries are added, so callers may hold the result
    // while another shape is made. Each session stays in memory until the program ends.
    static std::map<std::pair<int, size_t>, juce::MemoryBlock> made;
    auto& bytes = made[{shape, megabytes}];
    if (bytes.isEmpty())
        bytes = shape == 0 ? realShapedSession (megabytes * mebibyte) : packedBlockSession (megabytes * mebibyte);
    return bytes;
}

void readSession (benchmark::State& state, int shape)
{
    // Fetched before the loop, so the building of the session isn't timed.
    const auto& bytes = sessionOf (shape, (size_t)state.range (0));
    double peakGrowth = 0.0;

    for (auto _ : state)
    {
        resetPeak();
        // The session's bytes are already resident here, so the subtraction leaves them out of the
        // figure.
        const auto before = statusMegabytes ("VmRSS:");
        auto session = readProToolsSession (bytes);
        benchmark::DoNotOptimize (session.tracks.size());
        // Read while the session is still alive; the largest difference of the iterations is kept.
        peakGrowth = std::max (peakGrowth, statusMegabytes ("VmHWM:") - before);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)bytes.getSize());
    state.counters["peak_growth_MB"] = peakGrowth;
}

// What any reader of the file must at least do: look at every byte once for the blocks' mark.
void scanSession (benchmark::State& state, int shape)
{
    const auto& bytes = sessionOf (shape, (size_t)state.range (0));
    const auto* data = static_cast<const char*> (bytes.getData());

    for (auto _ : state)
    {
        size_t marks = 0;
        // Each search starts one byte after the last hit and covers only what is left. After a hit
        // on the final byte that length is 0, so memchr returns null and the loop ends.
        for (const char* at = data;
             (at = static_cast<const char*> (std::memchr (at, 0x5A, bytes.getSize() - (size_t)(at - data)))) != nullptr;
             ++at)
            ++marks;
        benchmark::DoNotOptimize (marks);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)bytes.getSize());
}

// A session text as Pro Tools exports it: the plug-in listing, then tracks with comments,
// inserts and clip lines in tab columns.
const juce::String& sessionText()
{
    static const juce::String text = []
    {
        juce::String t;
        // Room for the whole text at once: the loop below stops soon after 10 MiB, so the string
        // needn't be moved as it grows.
        t.preallocateBytes (11 * mebibyte);
        t << "SESSION NAME:\tBig\r\nSAMPLE RATE:\t48000.000000\r\n\r\nP L U G - I N S   L I S T I N G\r\n"
             "MANUFACTURER            \tPLUG-IN NAME             \tVERSION         \tFORMAT          \tSTEMS\r\n"
             "FabFilter               \tPro-Q 3                  \t3.21            \tAAX Native      \tStereo\r\n"
             "\r\nT R A C K   L I S T I N G\r\n";

        // The size is tested between tracks, so the text ends on a whole track, a little over 10
        // MiB. A track makes 27 lines: six of headings, twenty clips and an empty one.
        for (int track = 0; t.getNumBytesAsUTF8() < 10 * mebibyte; ++track)
        {
            t << "TRACK NAME:\tAudio " << track << "\r\nCOMMENTS:\ttake " << track
              << "\r\nUSER DELAY:\t0 Samples\r\nSTATE: \r\nPLUG-INS: \tEQ3 7-Band (mono)\tPro-Q 3 (stereo)\t\t\t\r\n"
                 "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME\r\n";
            for (int clip = 0; clip < 20; ++clip)
                t << "1       \t" << clip << "       \tAudio " << track << "_" << clip
                  << "                   \t00:00:01:00   \t00:00:09:00\r\n";
            t << "\r\n";
        }
        return t;
    }();
    return text;
}
} // namespace

static void BM_PtSessionRealShaped (benchmark::State& state)
{
    readSession (state, 0);
}
// The argument is the size in mebibytes, and it becomes part of the benchmark's name, as /256.
BENCHMARK (BM_PtSessionRealShaped)->Arg (256)->Unit (benchmark::kMillisecond);

static void BM_PtSessionRealShapedMemchr (benchmark::State& state)
{
    scanSession (state, 0);
}
BENCHMARK (BM_PtSessionRealShapedMemchr)->Arg (256)->Unit (benchmark::kMillisecond);

static void BM_PtSessionPackedBlocks (benchmark::State& state)
{
    readSession (state, 1);
}
BENCHMARK (BM_PtSessionPackedBlocks)->Arg (256)->Unit (benchmark::kMillisecond);

static void BM_PtSessionPackedBlocksMemchr (benchmark::State& state)
{
    scanSession (state, 1);
}
BENCHMARK (BM_PtSessionPackedBlocksMemchr)->Arg (256)->Unit (benchmark::kMillisecond);

static void BM_PtSessionText (benchmark::State& state)
{
    const auto& text = sessionText();

    for (auto _ : state)
    {
        auto parsed = parseProToolsSessionText (text);
        // Using one field of the result is enough to keep the parse from being optimised away.
        benchmark::DoNotOptimize (parsed.hasTrackListing);
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.getNumBytesAsUTF8());
}
BENCHMARK (BM_PtSessionText)->Unit (benchmark::kMillisecond);

static void BM_PtSessionTextLineSplit (benchmark::State& state)
{
    const auto& text = sessionText();

    for (auto _ : state)
    {
        // A new array for each run, so that the lines of one run don't pile up on the last.
        juce::StringArray lines;
        lines.addLines (text);
        benchmark::DoNotOptimize (lines.size());
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.getNumBytesAsUTF8());
}
BENCHMARK (BM_PtSessionTextLineSplit)->Unit (benchmark::kMillisecond);

namespace
{
// The lambda runs during static initialisation, and the constant only gives it a place to run.
[[maybe_unused]] const int comparisonsAdded = []
{
    using quorlin::tolven::bench::addComparison;
    // The names carry the /256 of their Arg; a change of size there must be made here too. The
    // text pair has no argument and so no suffix.
    addComparison ({"BM_PtSessionRealShaped/256", "BM_PtSessionRealShapedMemchr/256",
                    "copies and restores the body, then walks and reads every block"});
    addComparison ({"BM_PtSessionPackedBlocks/256", "BM_PtSessionPackedBlocksMemchr/256",
                    "keeps a record of each of the 30 million blocks"});
    addComparison ({"BM_PtSessionText", "BM_PtSessionTextLineSplit", "reads each line's keys and columns"});
    return 0;
}();
} // namespace
