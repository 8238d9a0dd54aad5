/*
 * Keeps named members in the order they were added and knows, without writing them, how many bytes
 * they take as indented JSON with "\r\n" line ends. Members lie in reference-counted blocks, and
 * positions maps each name to its block and slot. A writer's copy shares the blocks, so each edit
 * goes through a step that first copies a block held elsewhere. The size is summed at the first
 * ask; from then on edits call forget before a member changes and add after it, and this order
 * keeps the totals right.
 */
#include "app/base/KeyedObject.h"

#include "app/base/JsonWriter.h"

namespace quorlin::tolven
{
namespace
{
    // Members a block holds when filled in order: a change copies at most one block.
    constexpr size_t blockSize = 64;

    constexpr juce::int64 indentBytes = 2, lineEndBytes = 2;

    // A value other than a KeyedObject as a member: its bytes written at depth 0 with its line
    // ends, each of which "\r\n" and the member's indent (one level deeper than its object) grow.
    KeyedObject::Written shareOfValue (const juce::var& value)
    {
        // Text inside strings has its line feeds escaped, so each raw '\n' is a line end. [1,2]
        // takes 12 bytes with 3 line ends: one level deeper that is 12 + 3 * 3 = 21, and 6 more
        // for each further level.
        const auto text = JsonWriter::indented (value);
        juce::int64 lineEnds = 0;

        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            if (*p == '\n')
                ++lineEnds;

        const auto oneDeeper = lineEnds * (lineEndBytes - 1 + indentBytes);
        return {(juce::int64)text.getNumBytesAsUTF8() + oneDeeper, lineEnds * indentBytes};
    }

    // "{", the members with a comma between them, a line end and the indent before "}"; each
    // member's line end, indent, quoted name and ": ".
    KeyedObject::Written objectFrame (juce::int64 members, juce::int64 nameBytes)
    {
        if (members == 0)
            return {2, 0};

        // For {"a": 1} this gives 1 + 0 + 2 + 1 + 6 + 3 = 13 bytes, and the value's one byte makes
        // 14. Each level deeper adds 4: the indents of the member and of the closing brace.
        return {1 + (members - 1) + lineEndBytes + 1 + members * (lineEndBytes + indentBytes + 2) + nameBytes,
                indentBytes + members * indentBytes};
    }

    juce::int64 atDepth (KeyedObject::Written written, int depth)
    {
        return written.bytes + written.perDepth * depth;
    }

    // Measured through the writer so that the quotes and escapes in a name count as they are
    // written.
    juce::int64 quotedBytes (const juce::String& name)
    {
        return (juce::int64)JsonWriter::quoted (name).getNumBytesAsUTF8();
    }
} // namespace

KeyedObject* KeyedObject::of (const juce::var& value) noexcept
{
    // A value that holds no object gives null here as well, so callers may pass any var.
    return dynamic_cast<KeyedObject*> (value.getObject());
}

juce::var KeyedObject::make()
{
    return juce::var (new KeyedObject());
}

// A KeyedObject comes back as the same object, not a copy. A DynamicObject is converted one level
// deep, its member values kept as they are, and anything else gives void.
juce::var KeyedObject::keyedOf (const juce::var& value)
{
    if (of (value) != nullptr)
        return value;

    auto* object = value.getDynamicObject();

    if (object == nullptr)
        return {};

    auto made = make();

    for (const auto& member : object->getProperties())
        of (made)->set (member.name.toString(), member.value);

    return made;
}

const juce::var* KeyedObject::find (const juce::String& name) const
{
    const auto found = positions.find (name);
    // The pointer leads into a block, so it holds only until the next change to this object.
    return found != positions.end() ? &blocks[found->second.block]->members[found->second.slot].value : nullptr;
}

// Every edit of a stored member must come through here, or it would show in a writer's copy. The
// block's copy keeps its slots, so the place stays valid.
KeyedObject::Member& KeyedObject::memberToChange (Place place)
{
    auto& block = blocks[place.block];

    // Still held by what a writer took: the store goes on with a copy of its own.
    if (block->getReferenceCount() > 1)
        block = new Block (*block);

    return block->members[place.slot];
}

void KeyedObject::set (const juce::String& name, juce::var value)
{
    // A KeyedObject changed in place under another would pass unmeasured, and reach what a
    // writer took.
    jassert (!nested || changing);

    if (auto* keyed = of (value))
        keyed->nested = true;

    // A known name keeps its place in the order; only its value and its share of the size are
    // exchanged.
    if (const auto found = positions.find (name); found != positions.end())
    {
        auto& member = memberToChange (found->second);
        forget (member);
        member = {name, std::move (value)};
        add (member);
        return;
    }

    // Only the last block is filled up, so gaps that removals leave in earlier ones stay until
    // regroup. With full blocks, the 65th member gets block 1, slot 0.
    if (blocks.empty() || blocks.back()->members.size() >= blockSize)
        blocks.push_back (new Block());

    const Place place{(uint32_t)(blocks.size() - 1), (uint32_t)blocks.back()->members.size()};

    if (blocks.back()->getReferenceCount() > 1)
        blocks.back() = new Block (*blocks.back());

    blocks.back()->members.push_back ({name, std::move (value)});
    positions.emplace (name, place);
    ++count;
    // Comes last because add stores the measured share in the member itself, which must already
    // lie in its block.
    add (blocks.back()->members.back());
}

bool KeyedObject::remove (const juce::String& name)
{
    jassert (!nested || changing);
    const auto found = positions.find (name);

    if (found == positions.end())
        return false;

    const auto place = found->second;
    // This also gives the store its own copy of a shared block, so the erase below can't reach
    // what a writer holds.
    forget (memberToChange (place));
    positions.erase (found);
    auto& members = blocks[place.block]->members;
    members.erase (members.begin() + (std::ptrdiff_t)place.slot);
    --count;

    // The members after the gap moved down one slot, so their positions follow; other blocks are
    // untouched.
    for (auto slot = (size_t)place.slot; slot < members.size(); ++slot)
        positions[members[slot].name].slot = (uint32_t)slot;

    // Blocks emptied by removals are gathered once they are half the blocks.
    if (blocks.size() > 2 * ((size_t)count / blockSize + 1))
    {
        std::vector<Member> kept;
        kept.reserve ((size_t)count);

        for (const auto& member : this->members())
            kept.push_back (member);

        regroup (std::move (kept));
    }

    return true;
}

bool KeyedObject::change (const juce::String& name, const std::function<void (KeyedObject&)>& changeMember)
{
    const auto found = positions.find (name);

    if (found == positions.end() || of (blocks[found->second.block]->members[found->second.slot].value) == nullptr)
        return false;

    auto& member = memberToChange (found->second);

    // Held elsewhere too (by what a writer took): changed as a copy, which takes its place.
    if (member.value.getObject()->getReferenceCount() > 1)
    {
        member.value = of (member.value)->copy();
        of (member.value)->nested = true;
    }

    auto& keyed = *of (member.value);
    // Takes off the share as it was before the change; add then asks the member for its new size.
    // The changing flag lets set and remove pass their assertion meanwhile.
    forget (member);
    keyed.changing = true;
    changeMember (keyed);
    keyed.changing = false;
    add (member);
    return true;
}

// Calls drop once for each member, in order, while walking them, so drop must not change this
// object. When nothing is dropped, the blocks stay as they are.
int KeyedObject::removeWhere (const std::function<bool (const Member&)>& drop)
{
    std::vector<Member> kept;
    kept.reserve ((size_t)count);

    for (const auto& member : members())
        if (!drop (member))
            kept.push_back (member);

    const auto dropped = count - (int)kept.size();

    if (dropped > 0)
        regroup (std::move (kept));

    return dropped;
}

// Fills new blocks instead of moving members within the old ones, so a writer's copy keeps its
// own. The names must be unique, as they are when they come from this object.
void KeyedObject::regroup (std::vector<Member> kept)
{
    const auto wasMeasured = measured;
    blocks.clear();
    positions.clear();
    count = 0;
    measured = false;

    for (auto& member : kept)
    {
        if (blocks.empty() || blocks.back()->members.size() >= blockSize)
            blocks.push_back (new Block());

        positions.emplace (member.name, Place{(uint32_t)(blocks.size() - 1), (uint32_t)blocks.back()->members.size()});
        blocks.back()->members.push_back (std::move (member));
        ++count;
    }

    // The members keep their shares: summed again without a write.
    if (wasMeasured)
        measure();
}

// The copy belongs to no other object yet, so its flags are cleared; change marks it nested once
// it takes the member's place.
juce::var KeyedObject::copy() const
{
    auto* object = new KeyedObject (*this);
    object->nested = false;
    object->changing = false;
    return juce::var (object);
}

// Costs one reference for each block, and those references make later edits copy. The positions
// are left out, so the result is for walking and measuring: find has nothing to look in.
juce::var KeyedObject::takenForWriting() const
{
    auto* taken = new KeyedObject();
    taken->blocks = blocks;
    taken->count = count;
    return juce::var (taken);
}

void KeyedObject::measure() const
{
    if (measured)
        return;

    shareBytes = sharePerDepth = names = 0;

    for (const auto& block : blocks)
        for (const auto& member : block->members)
        {
            // A negative count means not yet measured, so a member whose share is known isn't
            // written again.
            if (member.nameBytes < 0)
                member.nameBytes = quotedBytes (member.name);

            if (const auto* keyed = of (member.value))
            {
                const auto inner = keyed->written();
                // A nested object is asked each time, since it keeps its own total. Adding
                // perDepth once moves it a level deeper: {"a": 1} counts 14 + 4 = 18.
                member.share = {inner.bytes + inner.perDepth, inner.perDepth};
            }
            else if (member.share.bytes < 0)
            {
                member.share = shareOfValue (member.value);
            }

            shareBytes += member.share.bytes;
            sharePerDepth += member.share.perDepth;
            names += member.nameBytes;
        }

    measured = true;
}

void KeyedObject::forget (const Member& member)
{
    if (!measured)
        return;

    // Relies on the share still being the one that was added, so it must run before the member is
    // replaced or changed.
    shareBytes -= member.share.bytes;
    sharePerDepth -= member.share.perDepth;
    names -= member.nameBytes;
}

void KeyedObject::add (const Member& member)
{
    if (!measured)
    {
        // Measured with the rest at the first ask; a KeyedObject's share follows its changes.
        member.share = {};
        member.nameBytes = -1;
        return;
    }

    member.nameBytes = quotedBytes (member.name);

    if (const auto* keyed = of (member.value))
    {
        const auto inner = keyed->written();
        member.share = {inner.bytes + inner.perDepth, inner.perDepth};
    }
    else
    {
        member.share = shareOfValue (member.value);
    }

    shareBytes += member.share.bytes;
    sharePerDepth += member.share.perDepth;
    names += member.nameBytes;
}

KeyedObject::Written KeyedObject::written() const
{
    measure();
    // Worked out at each call because the commas and indents depend on the count of members.
    const auto frame = objectFrame (count, names);
    return count == 0 ? frame : Written{frame.bytes + shareBytes, frame.perDepth + sharePerDepth};
}

juce::int64 KeyedObject::savedSize (int depth) const
{
    return atDepth (written(), depth);
}

juce::int64 savedSizeOfJson (const juce::var& value, int depth)
{
    if (const auto* keyed = KeyedObject::of (value))
        return keyed->savedSize (depth);

    // Goes through the members one by one so that a KeyedObject further down answers from its
    // totals. An empty object falls through and is measured as the two bytes "{}".
    if (auto* object = value.getDynamicObject(); object != nullptr && object->getProperties().size() > 0)
    {
        const auto& members = object->getProperties();
        juce::int64 size = 0, nameBytes = 0;

        for (const auto& member : members)
        {
            nameBytes += quotedBytes (member.name.toString());
            size += savedSizeOfJson (member.value, depth + 1);
        }

        return size + atDepth (objectFrame (members.size(), nameBytes), depth);
    }

    // For [1,2] the share of 21 less 6 is 15, its size at depth 0, to which atDepth adds 6 for
    // each level.
    const auto share = shareOfValue (value);
    // shareOfValue counts one level deeper than the value's own.
    return atDepth ({share.bytes - share.perDepth, share.perDepth}, depth);
}

// Rebuilds the DynamicObjects on the way down, so later changes to their members don't reach the
// writer, and lets each KeyedObject share its blocks. Any other value, an array included, is
// handed back as it is.
juce::var takenForWriting (const juce::var& value)
{
    if (const auto* keyed = KeyedObject::of (value))
        return keyed->takenForWriting();

    if (auto* object = value.getDynamicObject())
    {
        auto* taken = new juce::DynamicObject();

        for (const auto& member : object->getProperties())
            taken->setProperty (member.name, takenForWriting (member.value));

        return juce::var (taken);
    }

    return value;
}

} // namespace quorlin::tolven
