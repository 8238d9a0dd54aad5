#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::platform::registry
{

/** The types a value of the registry stand-in can have, with the Windows names they are
    stored under. */
enum class ValueType
{
    string,       // "REG_SZ"
    expandString, // "REG_EXPAND_SZ"
    multiString,  // "REG_MULTI_SZ"
    dword,        // "REG_DWORD"
    qword,        // "REG_QWORD"
    binary        // "REG_BINARY"
};

const char* typeName (ValueType type) noexcept;

/** One named, typed value of a key. Only the member that belongs to the type is used. Names
    compare without regard to ASCII case, as the Windows registry compares them. */
struct Value
{
    std::string name;
    ValueType type = ValueType::string;
    std::string text;               // string, expandString (UTF-8)
    std::vector<std::string> texts; // multiString (UTF-8)
    std::uint64_t number = 0;       // dword (at most 0xffffffff), qword
    std::vector<std::uint8_t> bytes;

    static Value makeString (std::string name, std::string text, ValueType type = ValueType::string);
    static Value makeDword (std::string name, std::uint32_t number);
    static Value makeQword (std::string name, std::uint64_t number);
    static Value makeBinary (std::string name, std::vector<std::uint8_t> bytes);
    static Value makeMultiString (std::string name, std::vector<std::string> texts);

    bool sameData (const Value& other) const;
    bool operator== (const Value& other) const;
};

/** ASCII-only case-blind equality: the stand-in never depends on the locale. */
bool sameNameIgnoringCase (const std::string& a, const std::string& b) noexcept;
/** The name as `sameNameIgnoringCase` compares it: ASCII letters in lower case. */
std::string foldedName (std::string name);

} // namespace quorlin::platform::registry
