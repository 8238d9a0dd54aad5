#include "driver/platform/RegistryValue.h"

namespace quorlin::platform::registry
{

const char* typeName (ValueType type) noexcept
{
    switch (type)
    {
    case ValueType::string:
        return "REG_SZ";
    case ValueType::expandString:
        return "REG_EXPAND_SZ";
    case ValueType::multiString:
        return "REG_MULTI_SZ";
    case ValueType::dword:
        return "REG_DWORD";
    case ValueType::qword:
        return "REG_QWORD";
    case ValueType::binary:
        return "REG_BINARY";
    }

    // Reached just for a number outside the enumeration, for example from a cast. The switch has
    // no default, so a compiler can warn when a new type lacks a case.
    return "REG_NONE";
}

// The type must be string or expandString, because sameData looks at text for those two alone.
Value Value::makeString (std::string name, std::string text, ValueType type)
{
    Value value;
    value.name = std::move (name);
    value.type = type;
    value.text = std::move (text);
    return value;
}

// The 32-bit parameter keeps number within the range of a dword, although the member has 64 bits.
Value Value::makeDword (std::string name, std::uint32_t number)
{
    Value value;
    value.name = std::move (name);
    value.type = ValueType::dword;
    value.number = number;
    return value;
}

Value Value::makeQword (std::string name, std::uint64_t number)
{
    Value value;
    value.name = std::move (name);
    value.type = ValueType::qword;
    value.number = number;
    return value;
}

Value Value::makeBinary (std::string name, std::vector<std::uint8_t> bytes)
{
    Value value;
    value.name = std::move (name);
    value.type = ValueType::binary;
    value.bytes = std::move (bytes);
    return value;
}

Value Value::makeMultiString (std::string name, std::vector<std::string> texts)
{
    Value value;
    value.name = std::move (name);
    value.type = ValueType::multiString;
    value.texts = std::move (texts);
    return value;
}

// The name plays no part. Types must match first, so a dword 5 and a qword 5 differ, as do a
// string and an expandString with the same text.
bool Value::sameData (const Value& other) const
{
    if (type != other.type)
        return false;

    switch (type)
    {
    case ValueType::string:
    case ValueType::expandString:
        return text == other.text;
    case ValueType::multiString:
        return texts == other.texts;
    case ValueType::dword:
    case ValueType::qword:
        return number == other.number;
    case ValueType::binary:
        return bytes == other.bytes;
    }

    return false;
}

bool Value::operator== (const Value& other) const
{
    return sameNameIgnoringCase (name, other.name) && sameData (other);
}

namespace
{
    char foldedLetter (char c) noexcept { return (c >= 'A' && c <= 'Z') ? char (c - 'A' + 'a') : c; }
} // namespace

bool sameNameIgnoringCase (const std::string& a, const std::string& b) noexcept
{
    // Folding replaces one byte with one byte, so names of different length can't be equal.
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (foldedLetter (a[i]) != foldedLetter (b[i]))
            return false;

    return true;
}

// Two names give the same result here exactly when sameNameIgnoringCase holds for them, so the
// result can serve as a map key.
std::string foldedName (std::string name)
{
    for (auto& c : name)
        c = foldedLetter (c);

    return name;
}

} // namespace quorlin::platform::registry
