/*
 * Builds the bytes of a Windows shortcut from the fields a test sets. bytes() writes the header,
 * ID list, LinkInfo, counted strings and tail in that order, and the header's flags tell a reader
 * which of the optional parts follow. Offsets inside LinkInfo are worked out from the texts
 * gathered so far, so they are collected before its header is written.
 */
#pragma once

#include "tests/support/FlProjectBuilder.h"

#include <optional>

namespace quorlin::tolven::test::lnk
{

using fl::appendLittleEndian;
using fl::Bytes;

/** A Windows shortcut file, laid out as the Shell Link binary format describes it: the 76-byte
    header, an optional ID list, a LinkInfo with local base paths and the counted strings. */
struct ShellLink
{
    // Left unset, the list and its flag are both left out; an empty list is still written, with
    // size 0.
    std::optional<Bytes> idList;
    // Either base path brings in a LinkInfo; without this one its offset is written as 0.
    std::optional<std::string> ansiBase;
    // Written whenever there is a LinkInfo; when empty it is a single zero byte.
    std::string ansiSuffix;
    std::optional<juce::String> unicodeBase;
    // Used only together with unicodeBase.
    juce::String unicodeSuffix;
    std::optional<juce::String> name, relativePath, workingDir;
    // Chooses the form of the counted strings only; LinkInfo's texts don't depend on it.
    bool unicodeStrings = true;
    // With -4 the declared size is 4 less than the bytes really written; nothing else moves.
    std::int64_t linkInfoSizeChange = 0; // added to the LinkInfoSize written
    Bytes tail;                          // bytes after the counted strings

    Bytes bytes() const
    {
        Bytes out;
        appendLittleEndian (out, 76, 4);
        const std::uint8_t classId[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
        out.insert (out.end(), classId, classId + 16);
        const bool hasInfo = ansiBase || unicodeBase;
        // An ID list, a relative path and Unicode strings give 1 + 8 + 128 = 137.
        std::uint32_t flags = (idList ? 1u : 0u) | (hasInfo ? 2u : 0u) | (name ? 4u : 0u) | (relativePath ? 8u : 0u) |
                              (workingDir ? 16u : 0u) | (unicodeStrings ? 128u : 0u);
        appendLittleEndian (out, flags, 4);
        // 24 bytes are written so far; the other 52 header fields' bytes stay zero.
        out.resize (76, 0);

        if (idList)
        {
            // The size counts the list's bytes without these two. The list goes out as given, so a
            // terminating item must be part of it.
            appendLittleEndian (out, idList->size(), 2);
            out.insert (out.end(), idList->begin(), idList->end());
        }

        if (hasInfo)
            appendLinkInfo (out);

        // The order is fixed by the format: the strings carry no tag, so a reader tells them apart
        // by flags and order.
        for (const auto& text : {name, relativePath, workingDir})
        {
            if (!text)
                continue;
            if (unicodeStrings)
            {
                auto units = fl::utf16Of (*text);
                // These strings have a count in place of a terminator, so the last two bytes go.
                // The count is in UTF-16 units: "abc" has 6 bytes and count 3.
                units.resize (units.size() - 2);
                appendLittleEndian (out, units.size() / 2, 2);
                out.insert (out.end(), units.begin(), units.end());
            }
            else
            {
                const auto ansi = text->toStdString();
                appendLittleEndian (out, ansi.size(), 2);
                out.insert (out.end(), ansi.begin(), ansi.end());
            }
        }

        out.insert (out.end(), tail.begin(), tail.end());
        return out;
    }

private:
    void appendLinkInfo (Bytes& out) const
    {
        // The two Unicode offsets take 8 more bytes, and a reader knows of them by this size.
        const std::uint32_t headerSize = unicodeBase ? 36 : 28;
        Bytes volumeId;
        // Four 4-byte fields and the one zero byte of an empty label; the label starts at 16.
        appendLittleEndian (volumeId, 17, 4); // VolumeIDSize
        appendLittleEndian (volumeId, 3, 4);  // a fixed drive
        appendLittleEndian (volumeId, 0x1234, 4);
        appendLittleEndian (volumeId, 16, 4);
        volumeId.push_back (0);

        Bytes texts;
        // Offsets count from the start of LinkInfo. With a 28-byte header and the 17-byte volume
        // ID, the base "C:\a" starts at 45 and, being 5 bytes with its zero, puts the suffix at
        // 50.
        const auto at = [&] { return (std::uint32_t)(headerSize + volumeId.size() + texts.size()); };
        const auto ansi = [&] (const std::string& t)
        {
            const auto offset = at();
            texts.insert (texts.end(), t.begin(), t.end());
            texts.push_back (0);
            return offset;
        };
        const auto wide = [&] (const juce::String& t)
        {
            const auto offset = at();
            const auto units = fl::utf16Of (t);
            texts.insert (texts.end(), units.begin(), units.end());
            return offset;
        };

        // Each call appends its text, so the order of these four lines is the order in the file.
        const auto baseOffset = ansiBase ? ansi (*ansiBase) : 0u;
        const auto suffixOffset = ansi (ansiSuffix);
        const auto unicodeBaseOffset = unicodeBase ? wide (*unicodeBase) : 0u;
        const auto unicodeSuffixOffset = unicodeBase ? wide (unicodeSuffix) : 0u;

        const auto size = (std::uint32_t)(headerSize + volumeId.size() + texts.size());
        appendLittleEndian (out, (std::uint32_t)((std::int64_t)size + linkInfoSizeChange), 4);
        appendLittleEndian (out, headerSize, 4);
        appendLittleEndian (out, 1, 4); // VolumeIDAndLocalBasePath
        appendLittleEndian (out, headerSize, 4); // VolumeIDOffset
        appendLittleEndian (out, baseOffset, 4);
        appendLittleEndian (out, 0, 4); // CommonNetworkRelativeLinkOffset
        appendLittleEndian (out, suffixOffset, 4);
        if (unicodeBase)
        {
            appendLittleEndian (out, unicodeBaseOffset, 4);
            appendLittleEndian (out, unicodeSuffixOffset, 4);
        }
        out.insert (out.end(), volumeId.begin(), volumeId.end());
        out.insert (out.end(), texts.begin(), texts.end());
    }
};

} // namespace quorlin::tolven::test::lnk
