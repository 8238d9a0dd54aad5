#pragma once

#include "app/base/TextHash.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** A JSON object of a store of the program's own whose member names are outside text (a track,
    a project file): such a store grows for years, so its members are found, set and removed
    without JUCE's walk of every member (NamedValueSet) and without its one sorted pool of names
    (Identifier), each of which costs the square of the members. The members keep their order.
    Held in a juce::var (its getDynamicObject is null); the store reader makes it and JsonWriter
    writes it as an object. One thread at a time. */
class KeyedObject : public juce::ReferenceCountedObject
{
public:
    struct Member
    {
        juce::String name;
        juce::var value;

        // The member's written bytes at depth 0 and its line ends, once asked: a value of a store
        // is replaced, never changed in place.
        mutable juce::int64 bytes = -1, lineEnds = 0, nameBytes = -1;
    };

    KeyedObject() = default;

    /** The object a var holds, or nullptr. */
    static KeyedObject* of (const juce::var& value) noexcept;

    /** A var holding a new empty object. */
    static juce::var make();

    /** The value as a KeyedObject: the same one, one with a DynamicObject's members, or void. */
    static juce::var keyedOf (const juce::var& value);

    int size() const noexcept { return (int)ordered.size(); }
    bool isEmpty() const noexcept { return ordered.empty(); }
    const std::vector<Member>& members() const noexcept { return ordered; }

    /** The member's value, or nullptr. */
    const juce::var* find (const juce::String& name) const;
    juce::var* find (const juce::String& name);

    /** Replaces the member's value in its place, or adds the member at the end. */
    void set (const juce::String& name, juce::var value);

    /** Removes the member; false when there was none. */
    bool remove (const juce::String& name);

    /** Removes in one pass every member for which drop (member) is true; returns how many went. */
    template <typename Drop>
    int removeIf (Drop&& drop)
    {
        const auto before = ordered.size();
        std::erase_if (ordered, drop);

        if (ordered.size() != before)
            reindexFrom (0);

        return (int)(before - ordered.size());
    }

    /** A var holding a new object with the same members (the values shared, not copied). */
    juce::var copy() const;

    /** What a writer takes away from the thread that changes the store: this object's members
        in order, each KeyedObject among them taken the same way, the other values shared (a
        store replaces its values, never changes one in place). For writing only: it finds no
        member. */
    juce::var takenForWriting() const;

    /** The bytes the settings-file store writes for this object at the depth, as
        JsonWriter::indented puts it ("\n" counted as "\r\n"), without writing it: each member
        other than a KeyedObject is measured once. */
    juce::int64 savedSize (int depth = 0) const;

private:
    void reindexFrom (size_t first);

    std::vector<Member> ordered;
    TextMap<size_t> positions;
};

/** The bytes the settings-file store writes for the value at the depth (JsonWriter::indented,
    "\n" counted as "\r\n"): a KeyedObject measured by savedSize, an object by its members. */
juce::int64 savedSizeOfJson (const juce::var& value, int depth = 0);

/** The value as a writer takes it away from the thread that changes it: a KeyedObject by
    takenForWriting, an object as a new one of its members taken so, anything else shared. */
juce::var takenForWriting (const juce::var& value);

} // namespace quorlin::tolven
