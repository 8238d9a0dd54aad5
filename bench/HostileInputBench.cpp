// Doors a hostile file could once keep busy for the square of its size: each is timed at a size
// and at ten times it, and the table at the end gives the ratio, which stays near ten. Expat's
// own parse of the same XML is timed beside, for the part of the ratio that is the field parser's.
// A small document is timed with a thousand and with a hundred thousand names alive in the
// program: the ratio stays near one.

#include "app/base/JsonParser.h"
#include "app/base/LinearBuild.h"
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
// n attributes, in elements of a thousand: an element may hold only so many.
std::string manyAttributes (int n)
{
    std::string text = "<r>";
    for (int i = 0; i < n; ++i)
        text += (i % 1000 == 0 ? "<e a" : " a") + std::to_string (i % 1000) + "=\"" + std::to_string (i & 7) + "\"" +
                (i % 1000 == 999 || i == n - 1 ? "/>" : "");
    return text + "</r>";
}

// A root of n empty children, of up to 8,000 names: a document may hold only so many.
std::string manyElementNames (int n)
{
    std::string text = "<r>";
    for (int i = 0; i < n; ++i)
        text += "<t" + std::to_string (i % 8000) + "/>";
    return text + "</r>";
}

// n members, in objects of a thousand.
std::string manyKeys (int n)
{
    std::string text = "[";
    for (int i = 0; i < n; ++i)
        text += std::string (i % 1000 == 0 ? (i == 0 ? "{\"k" : "},{\"k") : ",\"k") + std::to_string (i % 1000) +
                "\":" + std::to_string (i & 7);
    return text + "}]";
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

namespace
{
// A small document as the program reads many of: a message of a script, a device's state.
const char* const smallXml =
    "<Device name=\"Compressor\" id=\"7\"><Attributes x:id=\"ParameterData\" threshold=\"-14.9\" "
    "ratio=\"7.1\" attack=\"3\" release=\"120\" knee=\"6\" makeup=\"0\"/><Preset "
    "name=\"Default\"><Slot index=\"0\" kind=\"Insert\"/></Preset></Device>";
const char* const smallJson = R"({"type": "armed", "track": {"index": 3, "name": "Vox", "kind": "audio"},
                                 "devices": [{"name": "EQ Eight", "on": true}, {"name": "Glue", "on": false}]})";

// n names alive elsewhere in the program, as trees it holds keep them.
std::vector<juce::Identifier> namesAlive (int n)
{
    std::vector<juce::Identifier> names;
    names.reserve ((size_t)n);
    for (int i = 0; i < n; ++i)
        names.emplace_back ("alive" + juce::String (i));
    return names;
}

// The same small document read again and again: its names are in the pool after the first.
void smallDocumentWithNamesAlive (benchmark::State& state, bool json)
{
    const auto alive = namesAlive ((int)state.range (0));
    const juce::String text (json ? smallJson : smallXml);
    for (auto _ : state)
    {
        if (json)
            benchmark::DoNotOptimize (parseJson (text));
        else
            benchmark::DoNotOptimize (parseXml (text));
    }
}

// Each round reads a document of names the pool has never held, made untimed from the next
// unused number on, among the names alive.
template <typename MakeDocument>
void newNamesEachRound (benchmark::State& state, MakeDocument&& makeDocument)
{
    const auto alive = namesAlive ((int)state.range (0));
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const juce::String document = makeDocument (next);
        // The names of the last round go, as the pool's own collection drops them in time.
        juce::StringPool::getGlobalPool().garbageCollect();
        state.ResumeTiming();
        benchmark::DoNotOptimize (parseXml (document));
    }
}
} // namespace

static void smallXmlNamesAlive (benchmark::State& state)
{
    smallDocumentWithNamesAlive (state, false);
}
BENCHMARK (smallXmlNamesAlive)->Arg (1000)->Arg (100000)->Unit (benchmark::kMicrosecond);

static void smallJsonNamesAlive (benchmark::State& state)
{
    smallDocumentWithNamesAlive (state, true);
}
BENCHMARK (smallJsonNamesAlive)->Arg (1000)->Arg (100000)->Unit (benchmark::kMicrosecond);

// A small document of eight names the pool has never held, each time, sorted among the names
// alive: JUCE's pool takes each new name by moving the names sorted after it, so this one grows
// with the names alive.
static void smallXmlNewNamesAlive (benchmark::State& state)
{
    newNamesEachRound (state,
                       [] (int& next)
                       {
                           juce::String text = "<d";
                           for (int i = 0; i < 8; ++i)
                               text << " alive5n" << next++ << "=\"1\"";
                           return text + "/>";
                       });
}
BENCHMARK (smallXmlNewNamesAlive)->Arg (1000)->Arg (100000)->Unit (benchmark::kMicrosecond);

// The worst a document can do to the pool: as many names as a document may hold, none of them
// pooled before, sorted among the names alive.
static void xmlNewNamesAtTheLimit (benchmark::State& state)
{
    newNamesEachRound (state,
                       [] (int& next)
                       {
                           juce::MemoryOutputStream text;
                           text << "<r>";
                           for (int i = 1; i < TreeLimits::mostNames; ++i)
                               text << "<alive5m" << next++ << "/>";
                           text << "</r>";
                           return text.toString();
                       });
}
BENCHMARK (xmlNewNamesAtTheLimit)->Arg (1000)->Arg (100000)->Unit (benchmark::kMillisecond);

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
    addComparison (pairOf ("smallXmlNamesAlive", "/100000 /1000"));
    addComparison (pairOf ("smallJsonNamesAlive", "/100000 /1000"));
    addComparison (pairOf ("smallXmlNewNamesAlive", "/100000 /1000"));
    addComparison (pairOf ("xmlNewNamesAtTheLimit", "/100000 /1000"));
    return 0;
}();
} // namespace
