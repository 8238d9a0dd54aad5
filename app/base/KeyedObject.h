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

private:
    void reindexFrom (size_t first);

    std::vector<Member> ordered;
    TextMap<size_t> positions;
};

} // namespace quorlin::tolven
