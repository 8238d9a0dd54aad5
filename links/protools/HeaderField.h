#pragma once

#include <string>
#include <vector>

namespace quorlin::tolven::h2
{

/** One header field of an HTTP/2 header block, name and value as raw bytes. A header list is
    a std::vector<HeaderField> in the order of its block. */
struct HeaderField
{
    std::string name;
    std::string value;

    bool operator== (const HeaderField& other) const { return name == other.name && value == other.value; }
};

/** The size an entry counts for in a dynamic table: its bytes and 32 of bookkeeping. */
inline size_t entrySize (const HeaderField& field)
{
    return field.name.size() + field.value.size() + 32;
}

} // namespace quorlin::tolven::h2
