#include "ui/windowtexts/FactsJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

using namespace quorlin::tolven;

namespace
{
/** Stands for any member in a brace initialiser, to count an aggregate's members. */
struct AnyMember
{
    template <typename T>
    operator T() const;
};

template <typename Record, std::size_t... I>
constexpr bool initialisesWith (std::index_sequence<I...>)
{
    return requires
    {
        Record{(void (I), AnyMember{})...};
    };
}

/** The number of members of an aggregate: the longest brace initialiser it takes. */
template <typename Record, std::size_t N = 0>
constexpr std::size_t memberCount()
{
    if constexpr (!initialisesWith<Record> (std::make_index_sequence<N + 1>{}))
        return N;
    else
        return memberCount<Record, N + 1>();
}

struct ListedField
{
    juce::String key;
    std::size_t offset = 0;
    std::size_t size = 0;
    bool inJson = false;
};

template <typename Record>
std::vector<ListedField> listedFields()
{
    Record record;
    const auto* base = reinterpret_cast<const char*> (&record);
    std::vector<ListedField> fields;
    Record::forEachField (record,
                          [&] (const char* key, const auto& value, auto use)
                          {
                              fields.push_back ({key, (std::size_t) (reinterpret_cast<const char*> (&value) - base),
                                                 sizeof (value), std::is_same_v<decltype (use), InJson>});
                          });
    return fields;
}

/** Every member listed once: as many distinct members as the aggregate has, each inside it. */
template <typename Record>
void expectEveryFieldListed (const char* name)
{
    SCOPED_TRACE (name);
    const auto fields = listedFields<Record>();
    EXPECT_EQ (fields.size(), memberCount<Record>()) << "a field of " << name << " is missing from its list";

    std::set<std::size_t> offsets;
    std::set<juce::String> keys;
    std::size_t lastEnd = 0;
    for (const auto& field : fields)
    {
        EXPECT_TRUE (offsets.insert (field.offset).second) << field.key << " is listed twice";
        EXPECT_TRUE (keys.insert (field.key).second) << field.key << " names two fields";
        EXPECT_GE (field.offset, lastEnd) << field.key << " is listed out of its order";
        EXPECT_LE (field.offset + field.size, sizeof (Record)) << field.key;
        lastEnd = field.offset + field.size;
    }
}

/** Sets every listed field that travels to a value no default has. */
struct SetAway
{
    int counter = 7;

    void operator() (bool& value) { value = !value; }
    void operator() (int& value) { value = value + counter++; }
    void operator() (double& value) { value = value + 0.25 + counter++; }
    void operator() (juce::String& value) { value = value + "x" + juce::String (counter++); }
    void operator() (juce::StringArray& value) { value.add ("item " + juce::String (counter++)); }

    template <typename Record>
    void operator() (std::vector<Record>& list)
    {
        list.emplace_back();
        Record::forEachField (list.back(), *this);
    }

    template <typename T, typename Use>
    void operator() (const char*, T& value, Use)
    {
        if constexpr (std::is_same_v<Use, InJson>)
            (*this) (value);
    }
};

/** The keys of the JSON object, in the writer's order. */
juce::StringArray jsonKeys (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());
    return keys;
}

template <typename Record>
juce::StringArray listedJsonKeys()
{
    juce::StringArray keys;
    for (const auto& field : listedFields<Record>())
        if (field.inJson)
            keys.add (field.key);
    return keys;
}
} // namespace

TEST (WindowFactsFields, EveryFieldOfTheRecordsIsListed)
{
    expectEveryFieldListed<RowFacts> ("RowFacts");
    expectEveryFieldListed<SendFacts> ("SendFacts");
    expectEveryFieldListed<LaneFacts> ("LaneFacts");
    expectEveryFieldListed<TolvenWindowFacts> ("TolvenWindowFacts");
}

// Each field that travels leaves its default, goes to JSON and comes back: a field the list
// names under the wrong key, or that the reader skips, comes back as its default.
TEST (WindowFactsFields, EveryTravellingFieldComesBackFromJson)
{
    TolvenWindowFacts facts;
    SetAway away;
    TolvenWindowFacts::forEachField (facts, away);
    ASSERT_EQ (facts.lanes.size(), 1u);
    ASSERT_EQ (facts.lanes[0].rows.size(), 1u);
    ASSERT_EQ (facts.lanes[0].sends.size(), 1u);
    ASSERT_EQ (facts.lanes[0].laneDevices.size(), 1u);

    const auto json = factsJson (facts);
    TolvenWindowFacts back;
    juce::String error;
    ASSERT_TRUE (factsFromJson (json, back, error)) << error;
    EXPECT_EQ (factsJson (back), json);

    const TolvenWindowFacts defaults;
    EXPECT_NE (factsJson (defaults), json);
    EXPECT_EQ (back.bufferSize, facts.bufferSize);
    EXPECT_EQ (back.lanes[0].rows[0].delayMs, facts.lanes[0].rows[0].delayMs);
    EXPECT_EQ (back.lanes[0].sends[0].delayNames, facts.lanes[0].sends[0].delayNames);

    // Every key of the JSON object is a listed field's, in the list's order, for each record.
    const auto object = toVar (facts);
    EXPECT_EQ (jsonKeys (object), listedJsonKeys<TolvenWindowFacts>());
    const auto lane = object["lanes"][0];
    EXPECT_EQ (jsonKeys (lane), listedJsonKeys<LaneFacts>());
    EXPECT_EQ (jsonKeys (lane["rows"][0]), listedJsonKeys<RowFacts>());
    EXPECT_EQ (jsonKeys (lane["sends"][0]), listedJsonKeys<SendFacts>());
}

// The JSON form keeps the keys and their order that stored facts hold.
TEST (WindowFactsFields, TheJsonFormKeepsItsKeys)
{
    const auto keys = listedJsonKeys<TolvenWindowFacts>();
    EXPECT_EQ (keys.size(), 220);
    EXPECT_EQ (keys[0], "liveScriptInstalled");
    EXPECT_EQ (keys[keys.size() - 1], "proToolsRunsUnlinked");
    EXPECT_FALSE (keys.contains ("chainMessages")) << "the pairs and nested records stay in memory";
    EXPECT_FALSE (keys.contains ("update"));
    EXPECT_EQ (listedJsonKeys<RowFacts>().size(), 48);
    EXPECT_EQ (listedJsonKeys<SendFacts>().size(), 22);
    EXPECT_EQ (listedJsonKeys<LaneFacts>().size(), 42);
    EXPECT_FALSE (listedJsonKeys<LaneFacts>().contains ("trackRef"));
}
