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

// A store measures what it would write without writing it: the measure follows every change,
// at any depth, and counts what the settings-file store writes (each line end as two bytes).
TEST (KeyedObject, TheSavedSizeIsWhatTheStoreWrites)
{
    const auto written = [] (const juce::var& value)
    {
        const auto text = JsonWriter::indented (value);
        return (juce::int64)text.getNumBytesAsUTF8() + text.retainCharacters ("\n").length();
    };
    auto root = KeyedObject::make();
    auto* projects = KeyedObject::of (root);
    EXPECT_EQ (projects->savedSize(), written (root));

    auto* entry = new juce::DynamicObject();
    entry->setProperty ("plugin", juce::String (juce::CharPointer_UTF8 ("Pro \"Comp\"\n\xc3\xa9")));
    entry->setProperty ("state", juce::Array<juce::var>{1, 2.5, juce::var(), true});
    entry->setProperty ("empty", juce::var (new juce::DynamicObject()));
    auto nested = new juce::DynamicObject();
    nested->setProperty ("deep", juce::Array<juce::var>{juce::Array<juce::var>{"x"}});
    entry->setProperty ("nested", juce::var (nested));
    const juce::var value (entry);

    for (int i = 0; i < 3; ++i)
    {
        auto project = KeyedObject::make();
        KeyedObject::of (project)->set ("id:" + juce::String (i), value);
        KeyedObject::of (project)->set (juce::CharPointer_UTF8 ("name:\xf0\x9f\x8e\xb8"), "text");
        KeyedObject::of (project)->set ("empty", KeyedObject::make());
        projects->set ("/music/song " + juce::String (i) + ".als", project);
        EXPECT_EQ (projects->savedSize(), written (root)) << i;
    }

    // Changed inside a member, replaced, removed: measured again as it is now.
    projects->change ("/music/song 1.als", [] (KeyedObject& project) { project.set ("id:1", "short"); });
    EXPECT_EQ (projects->savedSize(), written (root));
    projects->set ("/music/song 0.als", 42);
    EXPECT_EQ (projects->savedSize(), written (root));
    projects->remove ("/music/song 2.als");
    EXPECT_EQ (projects->savedSize(), written (root));
    EXPECT_EQ (projects->savedSize (3), savedSizeOfJson (root, 3));

    // An object holding it, as the settings hold their kept inputs.
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("levelDb", -3.5);
    settings->setProperty ("trackInputs", root);
    const juce::var settingsRoot (settings);
    EXPECT_EQ (savedSizeOfJson (settingsRoot), written (settingsRoot));

    // Taken for a writer: the same text, while the store goes on changing.
    const auto taken = takenForWriting (settingsRoot);
    const auto before = JsonWriter::indented (settingsRoot);
    projects->set ("/music/later.als", "later");
    projects->change ("/music/song 1.als", [] (KeyedObject& project) { project.remove ("empty"); });
    EXPECT_EQ (JsonWriter::indented (taken), before);
}

// A store kept for years: many projects over many blocks, a long run of changes, removals and
// drops, some while a writer still holds what it took. The kept bytes stay what is written, and
// what each writer took stays as it was when taken.
TEST (KeyedObject, TheKeptSizeAndWhatAWriterTookFollowALongRun)
{
    const auto written = [] (const juce::var& value)
    {
        const auto text = JsonWriter::indented (value);
        return (juce::int64)text.getNumBytesAsUTF8() + text.retainCharacters ("\n").length();
    };
    const auto entry = [] (int i)
    {
        auto* made = new juce::DynamicObject();
        made->setProperty ("state", juce::String::repeatedString ("ab\n", i % 7));
        return juce::var (made);
    };
    const auto projectPath = [] (int i) { return "/music/song " + juce::String (i) + ".als"; };

    auto root = KeyedObject::make();
    auto* projects = KeyedObject::of (root);

    for (int i = 0; i < 300; ++i)
    {
        auto project = KeyedObject::make();
        KeyedObject::of (project)->set ("id:0", entry (i));
        projects->set (projectPath (i), project);
    }

    ASSERT_EQ (projects->savedSize(), written (root));
    std::vector<std::pair<juce::var, juce::String>> taken;
    juce::Random random (7);

    for (int step = 0; step < 3000; ++step)
    {
        const auto path = projectPath (random.nextInt (400));

        switch (random.nextInt (6))
        {
        case 0:
            projects->remove (path);
            break;
        case 1:
            projects->set (path, entry (step));
            break;
        case 2:
        {
            auto project = KeyedObject::make();
            KeyedObject::of (project)->set ("id:" + juce::String (step % 3), entry (step));
            projects->set (path, project);
            break;
        }
        case 3:
            projects->change (path, [&] (KeyedObject& project) { project.remove ("id:" + juce::String (step % 3)); });
            break;
        default:
            projects->change (path, [&] (KeyedObject& project)
                              { project.set ("id:" + juce::String (step % 3), entry (step)); });
            break;
        }

        if (step % 500 == 499)
            projects->removeIf ([&] (const KeyedObject::Member& m) { return m.name.hashCode() % 5 == 0; });

        if (step % 97 == 0)
        {
            ASSERT_EQ (projects->savedSize(), written (root)) << step;
            ASSERT_EQ (projects->savedSize (2), savedSizeOfJson (root, 2)) << step;
            taken.emplace_back (takenForWriting (root), JsonWriter::indented (root));
        }

        // A writer lets go of what it took, and the store changes in place again.
        if (step % 300 == 0 && !taken.empty())
            taken.erase (taken.begin());
    }

    EXPECT_EQ (projects->savedSize(), written (root));
    EXPECT_GT (projects->size(), 64 * 2);

    for (const auto& [held, text] : taken)
        EXPECT_EQ (JsonWriter::indented (held), text);

    expectFound (*projects);
}
