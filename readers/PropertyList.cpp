/*
 * Looks up one key in the top dictionary of a property list, in its XML or its binary form, and
 * returns the value as a juce::var. A file is loaded under a size limit and handed to plistValue,
 * which picks the form by the first eight bytes. The XML path parses a tree and walks the
 * dictionary's children in pairs. The binary path lays BinaryPlist over the bytes: its constructor
 * reads the trailer, and each later access to an object goes through offsetOf, which refuses when
 * that trailer made no sense. Malformed data and a missing key both give a void var.
 */
#include "readers/PropertyList.h"

#include "app/base/XmlParser.h"
#include "readers/ByteText.h"

#include <charconv>
#include <cstring>
#include <unordered_set>

namespace quorlin::tolven
{
namespace
{
    // The fixed-size block that ends a binary property list and says where its tables lie.
    constexpr size_t trailerBytes = 32;

    std::string_view trimmed (const juce::String& text, std::string& holder)
    {
        // The returned view points into `holder`, so the caller must keep that string alive and
        // unchanged while it uses the view.
        holder = text.trim().toStdString();
        return holder;
    }

    juce::var integerVar (const juce::String& text)
    {
        const auto value = plistIntegerOf (text);
        return value.has_value() ? juce::var (*value) : juce::var();
    }

    juce::var realVar (const juce::String& text)
    {
        std::string holder;
        const auto digits = trimmed (text, holder);
        double value = 0.0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);
        // The number must fill the whole text: "1.5x" stops early and gives a void var. from_chars
        // ignores the locale, so the decimal sign is always a point.
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() ? juce::var (value)
                                                                                               : juce::var();
    }

    juce::var xmlValue (const std::uint8_t* data, size_t size, const juce::String& key)
    {
        const auto root = parsePlistXml (data, size);

        if (root == nullptr)
            return {};

        const auto children = plistTopDictChildren (*root);

        // Overlapping pairs, one child at a time: a value element is never taken for a key.
        for (size_t i = 0; i + 1 < children.size(); ++i)
        {
            const auto* child = children[i];
            const auto* value = children[i + 1];

            if (!hasExactTag (*child, "key") || child->getAllSubText() != key)
                continue;

            if (hasExactTag (*value, "integer"))
                return integerVar (value->getAllSubText());
            if (hasExactTag (*value, "string"))
                return value->getAllSubText();
            if (hasExactTag (*value, "real"))
                return realVar (value->getAllSubText());
            // The first key that matches ends the search. A value of another type, such as an
            // array, gives a void var, and a later duplicate of the key is not tried.
            return {};
        }

        return {};
    }
} // namespace

std::unique_ptr<juce::XmlElement> parsePlistXml (const void* data, size_t size)
{
    if (data == nullptr || size > (size_t)std::numeric_limits<int>::max())
        return nullptr;

    const auto text = utf8Text (static_cast<const std::uint8_t*> (data), size);

    if (!text.has_value())
        return nullptr;

    auto root = parseXml (*text);

    // Callers can rely on a non-null root having a top dictionary.
    if (root == nullptr || !hasExactTag (*root, "plist") || firstChildWithTag (*root, "dict") == nullptr)
        return nullptr;

    return root;
}

std::vector<const juce::XmlElement*> plistTopDictChildren (const juce::XmlElement& root)
{
    // Text nodes between the elements are left out, so a key and its value are neighbours. The
    // pointers belong to `root` and last only as long as it does.
    std::vector<const juce::XmlElement*> children;

    if (const auto* dict = firstChildWithTag (root, "dict"))
        for (const auto* child : dict->getChildIterator())
            if (!child->isTextElement())
                children.push_back (child);

    return children;
}

std::optional<juce::int64> plistIntegerOf (const juce::String& text)
{
    std::string holder;
    auto digits = trimmed (text, holder);

    // from_chars accepts a minus sign but not a plus sign, so a plus is taken off first. A lone
    // "+" becomes empty and is refused below.
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix (1);

    juce::int64 value = 0;
    const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), value);

    // Refuses trailing characters, as in "12 3", and numbers too large for 64 bits, which
    // from_chars reports as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;

    return value;
}

juce::var plistValue (const void* data, size_t size, const juce::String& key)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);

    // The size is tested first so that memcmp doesn't read past short data. BinaryPlist doesn't
    // check this header itself.
    if (size >= 8 && std::memcmp (bytes, "bplist00", 8) == 0)
        return BinaryPlist (bytes, size).topValue (key);

    return xmlValue (bytes, size, key);
}

juce::var plistFileValue (const juce::File& file, const juce::String& key)
{
    if (!file.existsAsFile() || file.getSize() > maxPlistFileBytes)
        return {};

    juce::MemoryBlock bytes;
    juce::FileInputStream stream (file);

    // Read through the open stream, with the limit checked again: the file may have grown.
    if (stream.failedToOpen() || stream.getTotalLength() > maxPlistFileBytes)
        return {};

    const auto length = stream.getTotalLength();

    // A partly read file is refused, not parsed as far as it goes.
    if (length <= 0 || stream.readIntoMemoryBlock (bytes, length) != (size_t)length)
        return {};

    return plistValue (bytes.getData(), bytes.getSize(), key);
}

juce::var logicProjectInfoValue (const juce::File& package, const juce::String& key)
{
    return plistFileValue (package.getChildFile ("Resources").getChildFile ("ProjectInformation.plist"), key);
}

// Keeps a view of the bytes, not a copy: they must outlive this object.
BinaryPlist::BinaryPlist (const std::uint8_t* dataToView, size_t sizeOfData) : data (dataToView), size (sizeOfData)
{
    // Header and trailer need 40 bytes; with less, the trailer's position could fall before the
    // header's end or wrap below zero.
    if (data == nullptr || size < 8 + trailerBytes)
        return;

    const auto trailer = size - trailerBytes;
    // The trailer holds two one-byte widths at 6 and 7, then three 8-byte numbers at 8, 16 and 24.
    offsetIntSize = data[trailer + 6];
    referenceSize = data[trailer + 7];
    objectCount = bigEndian (trailer + 8, 8);
    topReference = bigEndian (trailer + 16, 8);
    offsetTableOffset = bigEndian (trailer + 24, 8);

    // The order matters: the width is known to be above 0 before it divides, and the table's
    // offset to be inside the data before it is subtracted. Dividing the room by the width, not
    // multiplying the count, keeps a huge count from wrapping.
    valid = offsetIntSize >= 1 && offsetIntSize <= 8 && referenceSize >= 1 && referenceSize <= 8 && objectCount != 0 &&
            topReference < objectCount && offsetTableOffset < size &&
            (size - offsetTableOffset) / (std::uint64_t)offsetIntSize >= objectCount;
}

std::uint64_t BinaryPlist::bigEndian (std::uint64_t at, int bytes) const
{
    // Checks no bounds, so each caller must have done so. The bytes 01 02 give 258.
    std::uint64_t value = 0;

    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | data[at + (std::uint64_t)i];

    return value;
}

bool BinaryPlist::offsetOf (std::uint64_t reference, std::uint64_t& offset) const
{
    if (!valid || reference >= objectCount)
        return false;

    // The trailer check keeps the whole table inside the data.
    offset = bigEndian (offsetTableOffset + reference * (std::uint64_t)offsetIntSize, offsetIntSize);
    // Objects lie before the offset table, so a true result also means data[offset] may be read.
    return offset < offsetTableOffset;
}

bool BinaryPlist::lengthOf (std::uint64_t offset, std::uint64_t& length, std::uint64_t& start) const
{
    // The marker's low four bits hold the length, up to 14. The value 15 says that an integer
    // object with the real length follows: 5F 10 14 is a string of length 20 that starts three
    // bytes after its marker.
    length = data[offset] & 0x0Fu;
    start = offset + 1;

    if (length != 15)
        return true;

    if (size - offset < 2)
        return false;

    const auto marker = data[offset + 1];

    // The high half must say integer; the low half is a power of two, so 0 to 3 mean 1, 2, 4 or 8
    // bytes.
    if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
        return false;

    const auto bytes = 1 << (marker & 0x0F);

    // Can't wrap, since the check above made sure that two bytes are there.
    if (size - (offset + 2) < (std::uint64_t)bytes)
        return false;

    length = bigEndian (offset + 2, bytes);
    start = offset + 2 + (std::uint64_t)bytes;
    return true;
}

juce::var BinaryPlist::topValue (const juce::String& key) const
{
    std::uint64_t top = 0, count = 0, entries = 0;

    // The top object must be a dictionary, marked by D in the high half. `entries` is then where
    // its references start.
    if (!offsetOf (topReference, top) || (data[top] & 0xF0) != 0xD0 || !lengthOf (top, count, entries))
        return {};

    const auto width = (std::uint64_t)referenceSize;

    // count ≤ objectCount ≤ size, so 2·count·width can't wrap.
    if (count == 0 || count > objectCount || entries > size || (size - entries) / 2 / width < count)
        return {};

    // A key object that many entries name is decoded once: it may be long.
    std::unordered_set<std::uint64_t> notTheKey;

    for (std::uint64_t i = 0; i < count; ++i)
    {
        // All key references come first, then all value references. With two entries of width 1,
        // the keys are at 0 and 1 and their values at 2 and 3.
        const auto keyReference = bigEndian (entries + i * width, referenceSize);

        if (notTheKey.count (keyReference) != 0)
            continue;

        // stringAt gives an empty string for whatever it can't read, so an empty key must not
        // count as a match.
        if (stringAt (keyReference) == key && key.isNotEmpty())
            return valueAt (bigEndian (entries + (count + i) * width, referenceSize));

        notTheKey.insert (keyReference);
    }

    return {};
}

juce::String BinaryPlist::stringAt (std::uint64_t reference) const
{
    std::uint64_t offset = 0, length = 0, start = 0;

    if (!offsetOf (reference, offset))
        return {};

    const auto kind = data[offset] & 0xF0;

    if ((kind != 0x50 && kind != 0x60) || !lengthOf (offset, length, start) || start > size)
        return {};

    if (kind == 0x50)
    {
        // In this form the length counts bytes.
        if (length > 2147483647u || size - start < length)
            return {};

        return utf8Text (data + start, (size_t)length).value_or (juce::String());
    }

    // In this form the length counts two-byte units. It is compared with half the size first, so
    // that 2 * length can't wrap.
    if (length >= size / 2 || size - start < 2 * length)
        return {};

    return utf16BigEndianText (data + start, (size_t)length);
}

juce::var BinaryPlist::valueAt (std::uint64_t reference) const
{
    std::uint64_t offset = 0;

    if (!offsetOf (reference, offset))
        return {};

    const auto marker = data[offset];
    // Bytes after the marker; offsetOf keeps the offset below the size, so this can't wrap.
    const auto left = size - offset - 1;

    if ((marker & 0xF0) == 0x10)
    {
        const auto power = marker & 0x0F;

        // Integers wider than 8 bytes are refused. Marker 0x11 has power 1, so the two bytes 01 00
        // after it give 256.
        if (power > 3 || left < (1u << power))
            return {};

        // The 8-byte form is signed as stored; the shorter ones are unsigned.
        return (juce::int64)bigEndian (offset + 1, 1 << power);
    }

    if (marker == 0x22 && left >= 4)
    {
        const auto bits = (std::uint32_t)bigEndian (offset + 1, 4);
        float value;
        // Copies the bit pattern where a cast would convert the number: 0x3F800000 becomes 1.0.
        std::memcpy (&value, &bits, sizeof (value));
        return (double)value;
    }

    if (marker == 0x23 && left >= 8)
    {
        const auto bits = bigEndian (offset + 1, 8);
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    // Covers both string forms, 0x50 to 0x5F and 0x60 to 0x6F.
    if (marker >= 0x50 && marker <= 0x6F)
        return stringAt (reference);

    // Other types, such as booleans, dates and containers, give a void var, which the caller can't
    // tell from a missing key.
    return {};
}

} // namespace quorlin::tolven
