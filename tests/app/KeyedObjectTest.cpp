#include "app/base/KeyedObject.h"

#include "app/base/JsonWriter.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::String namesOf (const KeyedObject& object)
{
    juce::StringArray names;
    for (const auto& member : object.members())
        names.add (member.name);
    return names.joinIntoString (",");
}

// Every member found under its name, at the value it holds.
void expectFound (const KeyedObject& object)
{
    for (const auto& member : object.members())
    {
        const auto* found = object.find (member.name);
        ASSERT_NE (found, nullptr) << member.name;
        EXPECT_EQ (found, &member.value) << member.name;
    }
}
} // namespace

TEST (KeyedObject, MembersKeepTheirOrderThroughSetsAndRemovals)
{
    auto held = KeyedObject::make();
    auto& object = *KeyedObject::of (held);

    for (const char* name : {"c", "a", "", "b", "d"})
        object.set (name, juce::String (name) + "!");

    object.set ("a", 2);
    EXPECT_EQ (namesOf (object), "c,a,,b,d") << "a value set again keeps its place";
    EXPECT_EQ ((int)*object.find ("a"), 2);
    EXPECT_EQ (object.find ("")->toString(), "!");
    EXPECT_EQ (object.find ("e"), nullptr);

    EXPECT_TRUE (object.remove ("a"));
    EXPECT_FALSE (object.remove ("a"));
    EXPECT_EQ (namesOf (object), "c,,b,d");
    expectFound (object);

    EXPECT_EQ (object.removeIf ([] (const KeyedObject::Member& m) { return m.name == "c" || m.name == "b"; }), 2);
    EXPECT_EQ (namesOf (object), ",d");
    expectFound (object);
    EXPECT_EQ (object.find ("c"), nullptr);
    object.set ("c", 3);
    EXPECT_EQ (namesOf (object), ",d,c");
    expectFound (object);

    // A copy changes apart from the first.
    const auto copy = object.copy();
    KeyedObject::of (copy)->remove ("d");
    EXPECT_EQ (namesOf (object), ",d,c");
    EXPECT_EQ (namesOf (*KeyedObject::of (copy)), ",c");
    EXPECT_EQ (JsonWriter::compact (held), "{\"\":\"!\",\"d\":\"d!\",\"c\":3}");
    EXPECT_EQ (JsonWriter::indented (KeyedObject::make()), "{}");
}

TEST (KeyedObject, OtherValuesAreNoKeyedObject)
{
    auto* plain = new juce::DynamicObject();
    plain->setProperty ("b", 1);
    plain->setProperty ("a", 2);
    const juce::var object (plain);

    EXPECT_EQ (KeyedObject::of (object), nullptr);
    EXPECT_EQ (KeyedObject::of (juce::var ("text")), nullptr);
    EXPECT_EQ (KeyedObject::of (juce::var()), nullptr);

    // An object of the usual kind becomes one with its members in their order.
    const auto keyed = KeyedObject::keyedOf (object);
    ASSERT_NE (KeyedObject::of (keyed), nullptr);
    EXPECT_EQ (namesOf (*KeyedObject::of (keyed)), "b,a");
    EXPECT_EQ (KeyedObject::of (KeyedObject::keyedOf (keyed)), KeyedObject::of (keyed));
    EXPECT_TRUE (KeyedObject::keyedOf (juce::var (juce::Array<juce::var>())).isVoid());
}
