#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** One value of a property list's top dictionary, by key, in either form (XML text, or binary
    beginning "bplist00"): an integer as a 64-bit var, a real as a double, a string as a String.
    Void when the bytes are null, empty, unreadable, not a dictionary at the top, have no such key
    or hold another kind of value under it. Keys compare exactly. Reads only the given bytes;
    any thread. */
juce::var plistValue (const void* data, size_t size, const juce::String& key);

/** The largest property list a caller loads. */
constexpr juce::int64 maxPlistFileBytes = 0x100000;

/** plistValue of a file that exists and is at most maxPlistFileBytes long, loaded whole; void on
    any failure. */
juce::var plistFileValue (const juce::File& file, const juce::String& key);

/** plistValue of a Logic Pro package's "Resources/ProjectInformation.plist". */
juce::var logicProjectInfoValue (const juce::File& package, const juce::String& key);

/** The root of an XML property list that has a top "dict", or null: the bytes must be valid UTF-8
    and pass the safe XML parse. */
std::unique_ptr<juce::XmlElement> parsePlistXml (const void* data, size_t size);

/** The element children of the top "dict" of a root from parsePlistXml, in order (text between
    them is no child). */
std::vector<const juce::XmlElement*> plistTopDictChildren (const juce::XmlElement& root);

/** The text of an "integer" element, trimmed, as a 64-bit integer; none unless it is one whole
    decimal number. */
std::optional<juce::int64> plistIntegerOf (const juce::String& text);

/** A binary property list in place: a view over the caller's bytes, which must outlive it. Every
    offset, length and count is compared with the size by subtraction before it is used. */
class BinaryPlist
{
public:
    BinaryPlist (const std::uint8_t* data, size_t size);

    /** The trailer is readable and consistent. */
    bool isValid() const { return valid; }

    /** The value under the key in the top dictionary, or void. */
    juce::var topValue (const juce::String& key) const;

    /** The offset of an object, or false when its reference or offset is out of bounds. */
    bool offsetOf (std::uint64_t reference, std::uint64_t& offset) const;

    /** The text of an ASCII or UTF-16 string object; empty for anything else. */
    juce::String stringAt (std::uint64_t reference) const;

    /** An integer, real or string object as a var; void for anything else. */
    juce::var valueAt (std::uint64_t reference) const;

private:
    std::uint64_t bigEndian (std::uint64_t at, int bytes) const;
    // The length of a string or dictionary: the low nibble, or the integer object after the
    // marker when it is 15. The contents start at `start`.
    bool lengthOf (std::uint64_t offset, std::uint64_t& length, std::uint64_t& start) const;

    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    int offsetIntSize = 0;
    int referenceSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topReference = 0;
    std::uint64_t offsetTableOffset = 0;
    bool valid = false;
};

} // namespace quorlin::tolven
