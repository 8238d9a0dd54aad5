// The Pro Tools worker's share of one pass over a 1200-track session: three GetTrackList
// answers decoded from their protobuf messages and read into tracks, printed as the per cent of
// the 250 ms between passes that one pass takes.

#include "links/protools/PtslBodies.h"
#include "links/protools/PtslMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace quorlin::tolven;

namespace
{
constexpr double passIntervalSeconds = 0.25;
constexpr int trackCount = 1200;
constexpr int pageLimit = 500;

std::string pageMessage (int offset)
{
    juce::String json = "{\"track_list\":[";

    for (int i = offset; i < std::min (offset + pageLimit, trackCount); ++i)
        json << (i > offset ? "," : "") << "{\"name\":\"Track " << i << "\",\"id\":\"" << 1000 + i
             << "\",\"index\":" << i << ",\"type\":\"TT_Audio\",\"format\":\"TF_Mono\",\"track_attributes\":{"
             << "\"is_record_enabled\":" << (i % 50 == 0 ? "true" : "false")
             << ",\"is_muted\":false,\"is_soloed\":false,\"is_input_monitoring_on\":\"TAState_None\","
             << "\"is_inactive\":\"TAState_None\",\"is_hidden\":\"TAState_None\",\"is_selected\":\"TAState_None\"}}";

    json << "],\"pagination_response\":{\"total\":" << trackCount << "}}";

    // The response as Pro Tools sends it: header (command, state 3) and the JSON body.
    std::string header = std::string ("\x10\x03\x18\x03", 4);
    std::string message = "\x0a" + std::string (1, (char)header.size()) + header;
    const auto body = json.toStdString();
    message.push_back ('\x12');
    for (auto length = body.size();; length >>= 7)
    {
        message.push_back ((char)((length & 0x7f) | (length >= 0x80 ? 0x80 : 0)));
        if (length < 0x80)
            break;
    }
    return message + body;
}

void proToolsPass1200Tracks (benchmark::State& state)
{
    const std::vector<std::string> pages{pageMessage (0), pageMessage (500), pageMessage (1000)};
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        std::vector<ProToolsTrack> tracks;
        for (const auto& page : pages)
        {
            const auto response = ptsl::decodeResponse (page);
            juce::String error;
            auto list = ptsl::readTrackList (response->body, &error);
            tracks.insert (tracks.end(), list->tracks.begin(), list->tracks.end());
        }
        benchmark::DoNotOptimize (tracks.data());
        if (tracks.size() != (size_t)trackCount)
            state.SkipWithError ("the pages didn't give 1200 tracks");
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["pass_interval_percent"] =
        100.0 * elapsed.count() / double (state.iterations()) / passIntervalSeconds;
}
} // namespace

BENCHMARK (proToolsPass1200Tracks)->Unit (benchmark::kMillisecond);
