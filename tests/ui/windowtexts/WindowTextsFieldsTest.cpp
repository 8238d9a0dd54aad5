// The window texts' records list every field once, and their JSON form is written from those
// lists: a field added to a record without being listed fails here.

#include "ui/windowtexts/WindowTextsJson.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <utility>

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
    return requires { Record{(void (I), AnyMember{})...}; };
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

/** The listed fields' offsets, and the keys of those that travel. */
template <typename Record>
void expectEveryFieldListed (const char* name, juce::StringArray& travelling)
{
    SCOPED_TRACE (name);
    Record record;
    const auto* base = reinterpret_cast<const char*> (&record);
    std::set<std::size_t> offsets;
    std::set<juce::String> keys;
    std::size_t listed = 0, lastEnd = 0;

    Record::forEachField (record,
                          [&] (const char* key, const auto& value, auto use)
                          {
                              const auto offset = (std::size_t) (reinterpret_cast<const char*> (&value) - base);
                              ++listed;
                              EXPECT_TRUE (offsets.insert (offset).second) << key << " is listed twice";
                              EXPECT_TRUE (keys.insert (key).second) << key << " names two fields";
                              EXPECT_GE (offset, lastEnd) << key << " is listed out of its order";
                              lastEnd = offset + sizeof (value);
                              if constexpr (std::is_same_v<decltype (use), InJson>)
                                  travelling.add (key);
                          });

    EXPECT_EQ (listed, memberCount<Record>()) << "a field of " << name << " is missing from its list";
}

template <typename Record>
juce::StringArray travellingKeys (const char* name)
{
    juce::StringArray keys;
    expectEveryFieldListed<Record> (name, keys);
    return keys;
}

juce::StringArray jsonKeys (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            keys.add (property.name.toString());
    return keys;
}
} // namespace

TEST (WindowTextsFields, EveryFieldIsListedAndTheJsonWritesTheTravellingOnes)
{
    WindowTexts texts;
    texts.laneLines.emplace_back();
    texts.chainPillList.emplace_back();
    texts.listRows.emplace_back();
    texts.rowNotes.emplace_back();
    texts.notices.emplace_back();
    texts.steps.emplace_back();
    texts.steps[0].details.push_back ({"A sentence", "a-picture"});
    const auto object = toVar (texts);

    EXPECT_EQ (jsonKeys (object), travellingKeys<WindowTexts> ("WindowTexts"));
    EXPECT_EQ (jsonKeys (object["laneLines"][0]), travellingKeys<LaneLine> ("LaneLine"));
    EXPECT_EQ (jsonKeys (object["header"]), travellingKeys<PageHeader> ("PageHeader"));
    EXPECT_EQ (jsonKeys (object["chainPillList"][0]), travellingKeys<Pill> ("Pill"));
    EXPECT_EQ (jsonKeys (object["listRows"][0]), travellingKeys<ListRow> ("ListRow"));
    EXPECT_EQ (jsonKeys (object["listRows"][0]["pill"]), travellingKeys<Pill> ("Pill"));
    EXPECT_EQ (jsonKeys (object["rowNotes"][0]), travellingKeys<RowNote> ("RowNote"));
    EXPECT_EQ (jsonKeys (object["notices"][0]), travellingKeys<Notice> ("Notice"));
    EXPECT_EQ (jsonKeys (object["steps"][0]), travellingKeys<SetUpStep> ("SetUpStep"));
    EXPECT_EQ (object["steps"][0]["details"][0][1].toString(), "a-picture");

    // What stays in memory: the face's meter inputs, the tab notes, a pill's menu.
    EXPECT_FALSE (object.hasProperty ("meterInputs"));
    EXPECT_FALSE (object.hasProperty ("tabNotes"));
    EXPECT_FALSE (object["chainPillList"][0].hasProperty ("commands"));
}
