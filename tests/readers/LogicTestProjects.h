/*
 * Supplies the pieces the reader tests share: readLogic runs a built project through the reader in
 * memory, while stockBlock and auStateList make the bytes a slot can carry as its state.
 */
#pragma once

#include "readers/LogicProjectReader.h"
#include "tests/support/LogicProjectDataBuilder.h"

#include <cstring>
#include <vector>

namespace quorlin::tolven::test
{

using Builder = LogicProjectDataBuilder;

inline ReadResult readLogic (const Builder& builder, int mode = ReadOptions::readEveryTrack)
{
    const auto bytes = builder.build();
    ReadOptions options;
    options.mode = mode;
    return LogicProjectReader::read (bytes.getData(), bytes.getSize(), options);
}

/** A stock effect's parameter block: its own length first, the variant, the sub-kind, the values. */
inline juce::MemoryBlock stockBlock (std::uint32_t deviceNumber, int subKind, const std::vector<float>& values,
                                     int variant = 1, const char* signature = "GAMETSPP")
{
    juce::MemoryOutputStream out;
    // The length counts itself and the whole header: 4 + 4 single bytes + 4 + 8 + 4 = 24, then 4
    // for each float. Six values give 48. A change to the fields below has to change the 24 as
    // well.
    out.writeInt ((int)(24 + 4 * values.size()));
    out.writeByte ((char)variant);
    out.writeByte (0);
    out.writeByte (0);
    out.writeByte ((char)subKind);
    out.writeInt ((int)values.size());
    out.write (signature, 8);
    out.writeInt ((int)deviceNumber);
    for (const auto value : values)
        out.writeFloat (value);
    return out.getMemoryBlock();
}

/** An Audio Unit's saved property list naming its codes. */
inline juce::MemoryBlock auStateList (const char* type, const char* subtype, const char* manufacturer)
{
    // Codes are written as decimal integers, not letters: "aufx" becomes 1635083896.
    const auto entry = [] (const char* key, const char* code)
    {
        return juce::String ("<key>") + key + "</key><integer>" + juce::String ((juce::int64)Builder::code (code)) +
               "</integer>";
    };
    const auto text =
        juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                      "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>") +
        entry ("manufacturer", manufacturer) + "<key>name</key><string>Untitled</string>" + entry ("subtype", subtype) +
        entry ("type", type) + "<key>version</key><integer>0</integer></dict></plist>";
    // The size leaves out the terminating zero, so the state ends exactly with the closing tag.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace quorlin::tolven::test
