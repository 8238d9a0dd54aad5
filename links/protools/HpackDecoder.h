#pragma once

#include "links/protools/HeaderField.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace quorlin::tolven::h2
{

/** The decoding context of one HTTP/2 connection: the dynamic table that the peer's header
    blocks build, newest entry first. Every header block of the connection, for any stream,
    goes through decode so that the table stays in step with the peer's. Owned by its
    connection and used on that connection's thread only. */
class HpackDecoder
{
public:
    static constexpr uint64_t defaultTableSize = 4096;

    /** Appends the fields of one complete header block to out. False when the block is not
        valid; fields appended before the fault stay in out, and the caller drops the list and
        the connection. */
    bool decode (const uint8_t* data, size_t size, std::vector<HeaderField>& out);

    uint64_t tableSize() const noexcept { return size; }
    uint64_t tableMaximum() const noexcept { return maximum; }
    size_t entryCount() const noexcept { return entries.size(); }

    /** Entry 62 and up: the dynamic table, 62 the newest. */
    bool lookup (uint64_t index, HeaderField& field) const;

private:
    bool readLiteral (const uint8_t*& cursor, const uint8_t* end, int prefixBits, HeaderField& field) const;
    void add (HeaderField field);
    void evictTo (uint64_t target);

    // The largest table size the peer may choose: our SETTINGS_HEADER_TABLE_SIZE, which we
    // never announce, so the protocol's default.
    uint64_t limit = defaultTableSize;
    uint64_t maximum = defaultTableSize;
    uint64_t size = 0;
    std::deque<HeaderField> entries;
};

} // namespace quorlin::tolven::h2
