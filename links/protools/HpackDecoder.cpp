/*
 * Decodes header blocks field by field, telling the four kinds of entry apart by the leading bits
 * of their first byte. Names and values come through readLiteral and lookup, and only literals
 * marked for indexing reach add. The table outlives each call, so blocks must be decoded whole and
 * in the order they arrive, or later indexes point at the wrong entries.
 */
#include "links/protools/HpackDecoder.h"

#include "links/protools/HpackCoding.h"

namespace quorlin::tolven::h2
{

bool HpackDecoder::decode (const uint8_t* data, size_t blockSize, std::vector<HeaderField>& out)
{
    const uint8_t* cursor = data;
    const uint8_t* const end = data + blockSize;
    bool fieldSeen = false;

    while (cursor < end)
    {
        const uint8_t first = *cursor;

        if ((first & 0x80) != 0)
        {
            uint64_t index = 0;
            HeaderField field;

            if (!readInteger (cursor, end, 7, index) || !lookup (index, field))
                return false;

            out.push_back (std::move (field));
            fieldSeen = true;
        }
        else if ((first & 0xc0) == 0x40)
        {
            HeaderField field;

            if (!readLiteral (cursor, end, 6, field))
                return false;

            // out gets a copy because the table needs the field too.
            out.push_back (field);
            add (std::move (field));
            fieldSeen = true;
        }
        else if ((first & 0xe0) == 0x20)
        {
            uint64_t newMaximum = 0;

            // A size update belongs before the block's first field, and never above what we allow.
            if (fieldSeen || !readInteger (cursor, end, 5, newMaximum) || newMaximum > limit)
                return false;

            maximum = newMaximum;
            // Shrinking evicts at once: a maximum of 0 empties the table, and raising it later
            // brings nothing back.
            evictTo (maximum);
        }
        else
        {
            // 0000xxxx without indexing, 0001xxxx never indexed: neither goes into the table.
            HeaderField field;

            if (!readLiteral (cursor, end, 4, field))
                return false;

            out.push_back (std::move (field));
            fieldSeen = true;
        }
    }

    return true;
}

bool HpackDecoder::lookup (uint64_t index, HeaderField& field) const
{
    if (index <= staticTableSize)
        return lookupIndex (index, field);

    // Dynamic indexes follow the static ones: 62 gives position 0, the newest entry.
    const uint64_t position = index - staticTableSize - 1;

    if (position >= entries.size())
        return false;

    field = entries[(size_t)position];
    return true;
}

bool HpackDecoder::readLiteral (const uint8_t*& cursor, const uint8_t* end, int prefixBits, HeaderField& field) const
{
    uint64_t nameIndex = 0;

    if (!readInteger (cursor, end, prefixBits, nameIndex))
        return false;

    if (nameIndex == 0)
    {
        if (!readString (cursor, end, field.name))
            return false;
    }
    else
    {
        HeaderField named;

        if (!lookup (nameIndex, named))
            return false;

        field.name = std::move (named.name);
    }

    return readString (cursor, end, field.value);
}

void HpackDecoder::add (HeaderField field)
{
    const uint64_t fieldSize = entrySize (field);

    // A field larger than the whole table is no error: it empties the table and is not stored.
    if (fieldSize > maximum)
    {
        entries.clear();
        size = 0;
        return;
    }

    // The new field counts before eviction: at 4000 of 4096, adding 200 gives 4200, and old
    // entries go from the back until the size fits.
    size += fieldSize;
    entries.push_front (std::move (field));
    evictTo (maximum);
}

void HpackDecoder::evictTo (uint64_t target)
{
    while (size > target && !entries.empty())
    {
        size -= entrySize (entries.back());
        entries.pop_back();
    }
}

} // namespace quorlin::tolven::h2
