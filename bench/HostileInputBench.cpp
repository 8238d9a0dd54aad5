// Doors a hostile file could once keep busy for the square of its size: each is timed at a size
// and at ten times it, and the table at the end gives the ratio, which stays near ten. Expat's
// own parse of the same XML is timed beside, for the part of the ratio that is the field parser's.

#include "app/base/JsonParser.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/XmlParser.h"
#include "bench/BenchComparisons.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorlin::tolven;

namespace
{
// One element of n attributes, each of its own name.
std::string manyAttributes (int n)
{
    std::string text = "<e";
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i & 7) + "\"";
    return text + "/>";
}

// A root of n empty children, each of its own name.
std::string manyElementNames (int n)
{
    std::string text = "<r>";
    for (int i = 0; i < n; ++i)
        text += "<t" + std::to_string (i) + "/>";
    return text + "</r>";
}

// One object of n members, each of its own name.
std::string manyKeys (int n)
{
    std::string text = "{";
    for (int i = 0; i < n; ++i)
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\":" + std::to_string (i & 7);
    return text + "}";
}

juce::String textOf (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int)bytes.size());
}

void parseXmlOf (benchmark::State& state, std::string (*make) (int))
{
    const auto text = textOf (make ((int)state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (parseXml (text));
    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.getNumBytesAsUTF8());
}

void expatOnlyOf (benchmark::State& state, std::string (*make) (int))
{
    const auto text = make ((int)state.range (0));
    for (auto _ : state)
    {
        auto* parser = XML_ParserCreate ("UTF-8");
        XML_SetElementHandler (
            parser, [] (void*, const XML_Char*, const XML_Char**) {}, [] (void*, const XML_Char*) {});
        benchmark::DoNotOptimize (XML_Parse (parser, text.data(), (int)text.size(), XML_TRUE));
        XML_ParserFree (parser);
    }
}
} // namespace

static void hostileXmlAttributes (benchmark::State& state)
{
    parseXmlOf (state, manyAttributes);
}
BENCHMARK (hostileXmlAttributes)->Arg (8000)->Arg (80000)->Arg (800000)->Unit (benchmark::kMillisecond);

static void hostileXmlAttributesExpatOnly (benchmark::State& state)
{
    expatOnlyOf (state, manyAttributes);
}
BENCHMARK (hostileXmlAttributesExpatOnly)->Arg (8000)->Arg (80000)->Arg (800000)->Unit (benchmark::kMillisecond);

static void hostileXmlElementNames (benchmark::State& state)
{
    parseXmlOf (state, manyElementNames);
}
BENCHMARK (hostileXmlElementNames)->Arg (8000)->Arg (80000)->Arg (800000)->Unit (benchmark::kMillisecond);

static void hostileXmlElementNamesExpatOnly (benchmark::State& state)
{
    expatOnlyOf (state, manyElementNames);
}
BENCHMARK (hostileXmlElementNamesExpatOnly)->Arg (8000)->Arg (80000)->Arg (800000)->Unit (benchmark::kMillisecond);

static void hostileJsonKeys (benchmark::State& state)
{
    const auto text = textOf (manyKeys ((int)state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (parseJson (text));
    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.getNumBytesAsUTF8());
}
BENCHMARK (hostileJsonKeys)->Arg (16000)->Arg (160000)->Arg (1600000)->Unit (benchmark::kMillisecond);

// A save of n lines of about 28 bytes, each turned to CR LF on the way.
static void hostileCrLfSave (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("halverin-bench-crlf");
    folder.createDirectory();
    const auto file = folder.getChildFile ("lines.txt");
    juce::String text;
    {
        juce::MemoryOutputStream lines;
        for (int i = 0; i < (int)state.range (0); ++i)
            lines << "  \"line\": " << juce::String (i).paddedLeft ('0', 12) << ",\n";
        text = lines.toString();
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (writeTextFileSafely (file, text));

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)text.getNumBytesAsUTF8());
    folder.deleteRecursively();
}
BENCHMARK (hostileCrLfSave)->Arg (6000)->Arg (60000)->Unit (benchmark::kMillisecond);

namespace
{
// The names live as long as the table: "door/10N" beside "door/N".
bench::BenchComparison pairOf (const char* door, const char* sizes)
{
    static std::vector<std::unique_ptr<std::string>> names;
    const std::string both (sizes);
    const auto space = both.find (' ');
    names.push_back (std::make_unique<std::string> (door + both.substr (0, space)));
    const auto* larger = names.back()->c_str();
    names.push_back (std::make_unique<std::string> (door + both.substr (space + 1)));
    return {larger, names.back()->c_str(), nullptr};
}

[[maybe_unused]] const int hostileComparisons = []
{
    using bench::addComparison;
    // At each step of ten: past the first, neither size fits in the caches.
    for (const auto* door : {"hostileXmlAttributes", "hostileXmlAttributesExpatOnly", "hostileXmlElementNames",
                             "hostileXmlElementNamesExpatOnly"})
        for (const auto* sizes : {"/80000 /8000", "/800000 /80000"})
            addComparison (pairOf (door, sizes));
    addComparison (pairOf ("hostileJsonKeys", "/160000 /16000"));
    addComparison (pairOf ("hostileJsonKeys", "/1600000 /160000"));
    addComparison ({"hostileCrLfSave/60000", "hostileCrLfSave/6000", nullptr});
    return 0;
}();
} // namespace
