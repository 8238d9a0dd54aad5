#pragma once

#include "app/base/TextHash.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** A JSON object of a store of the program's own whose member names are outside text (a track,
    a project file): such a store grows for years, so its members are found, set and removed
    without JUCE's walk of every member (NamedValueSet) and without its one sorted pool of names
    (Identifier), each of which costs the square of the members. The members keep their order.
    Held in a juce::var (its getDynamicObject is null); the store reader makes it and JsonWriter
    writes it as an object. One thread at a time.

    The members lie in blocks shared with what a writer takes away (takenForWriting), each block
    copied only when the store changes it while the writer still holds it; and the bytes it
    writes are kept as it changes. So a KeyedObject among the members is changed through
    change(), never in place, and a value of a store is replaced, never changed in place. */
class KeyedObject : public juce::ReferenceCountedObject
{
public:
    /** The bytes something writes at depth 0, and those it adds at each level deeper. */
    struct Written
    {
        juce::int64 bytes = -1, perDepth = 0;
    };

    struct Member
    {
        juce::String name;
        juce::var value;

        // What the member adds to its object's bytes, and its quoted name's bytes, once measured.
        mutable Written share;
        mutable juce::int64 nameBytes = -1;
    };

private:
    struct Block : juce::ReferenceCountedObject
    {
        std::vector<Member> members;
    };

    using BlockPtr = juce::ReferenceCountedObjectPtr<Block>;

public:
    /** The members in order. */
    class Members
    {
    public:
        class Iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Member;
            using difference_type = std::ptrdiff_t;
            using pointer = const Member*;
            using reference = const Member&;

            Iterator (const std::vector<BlockPtr>* blocksToWalk, size_t blockAt, size_t slotAt)
                : blocks (blocksToWalk), block (blockAt), slot (slotAt)
            {
                skipEmpty();
            }

            const Member& operator*() const { return (*blocks)[block]->members[slot]; }
            const Member* operator->() const { return &**this; }

            Iterator& operator++()
            {
                ++slot;
                skipEmpty();
                return *this;
            }

            bool operator== (const Iterator& other) const { return block == other.block && slot == other.slot; }
            bool operator!= (const Iterator& other) const { return !(*this == other); }

        private:
            void skipEmpty()
            {
                while (block < blocks->size() && slot >= (*blocks)[block]->members.size())
                {
                    ++block;
                    slot = 0;
                }
            }

            const std::vector<BlockPtr>* blocks;
            size_t block, slot;
        };

        explicit Members (const std::vector<BlockPtr>& blocksToWalk) : blocks (blocksToWalk) {}

        Iterator begin() const { return {&blocks, 0, 0}; }
        Iterator end() const { return {&blocks, blocks.size(), 0}; }

        /** The first and the last member: of a KeyedObject that has members. */
        const Member& front() const { return *begin(); }

        const Member& back() const
        {
            auto block = blocks.rbegin();

            while ((*block)->members.empty())
                ++block;

            return (*block)->members.back();
        }

    private:
        const std::vector<BlockPtr>& blocks;
    };

    KeyedObject() = default;

    /** The object a var holds, or nullptr. */
    static KeyedObject* of (const juce::var& value) noexcept;

    /** A var holding a new empty object. */
    static juce::var make();

    /** The value as a KeyedObject: the same one, one with a DynamicObject's members, or void. */
    static juce::var keyedOf (const juce::var& value);

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    Members members() const noexcept { return Members (blocks); }

    /** The member's value, or nullptr. */
    const juce::var* find (const juce::String& name) const;

    /** Replaces the member's value in its place, or adds the member at the end. */
    void set (const juce::String& name, juce::var value);

    /** Removes the member; false when there was none. */
    bool remove (const juce::String& name);

    /** Changes the KeyedObject under the name (made its own first when a writer still holds it),
        keeping the bytes measured; false, and nothing done, when the member is no KeyedObject. */
    bool change (const juce::String& name, const std::function<void (KeyedObject&)>& changeMember);

    /** Removes in one pass every member for which drop (member) is true; returns how many went. */
    template <typename Drop>
    int removeIf (Drop&& drop)
    {
        return removeWhere (std::function<bool (const Member&)> (std::forward<Drop> (drop)));
    }

    /** A var holding a new object with the same members (the values shared, not copied). */
    juce::var copy() const;

    /** What a writer takes away from the thread that changes the store: this object's members
        as they are now, however the store changes later, taken without a walk of them. For
        writing only: it finds no member. */
    juce::var takenForWriting() const;

    /** The bytes the settings-file store writes for this object at the depth, as
        JsonWriter::indented puts it ("\n" counted as "\r\n"), without writing it: each member
        other than a KeyedObject is measured once, at the first ask, and the sum kept since. */
    juce::int64 savedSize (int depth = 0) const;

private:
    struct Place
    {
        uint32_t block, slot;
    };

    int removeWhere (const std::function<bool (const Member&)>& drop);
    Member& memberToChange (Place place);
    void regroup (std::vector<Member> kept);
    Written written() const;
    void measure() const;
    void forget (const Member& member);
    void add (const Member& member);

    std::vector<BlockPtr> blocks;
    TextMap<Place> positions;
    int count = 0;

    // The sums of the members' shares and name bytes, while measured.
    mutable bool measured = false;
    mutable juce::int64 shareBytes = 0, sharePerDepth = 0, names = 0;

    // A member of another KeyedObject is changed only through its change().
    bool nested = false, changing = false;
};

/** The bytes the settings-file store writes for the value at the depth (JsonWriter::indented,
    "\n" counted as "\r\n"): a KeyedObject measured by savedSize, an object by its members. */
juce::int64 savedSizeOfJson (const juce::var& value, int depth = 0);

/** The value as a writer takes it away from the thread that changes it: a KeyedObject by
    takenForWriting, an object as a new one of its members taken so, anything else shared. */
juce::var takenForWriting (const juce::var& value);

} // namespace quorlin::tolven
