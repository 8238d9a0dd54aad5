/*
 * Assembles project bytes in memory, with numbers stored lowest byte first. Each record method
 * fills a zeroed payload at fixed offsets and hands it to chunk(), which appends a 36-byte header
 * and the payload to the body, so chunks stand in the order of the calls. build() puts the file
 * header in front. Records refer to each other by strip number and object id, which only
 * namedTrack() matches up by itself.
 */
#include "tests/support/LogicProjectDataBuilder.h"

namespace quorlin::tolven::test
{
namespace
{
    struct Payload
    {
        explicit Payload (size_t size) { bytes.setSize (size, true); }

        void u8 (size_t at, int value) { put (at, (std::uint32_t)value, 1); }
        void u16 (size_t at, int value) { put (at, (std::uint32_t)value, 2); }
        void u32 (size_t at, std::uint32_t value) { put (at, value, 4); }

        // Lowest byte first: 0x1234 in two bytes is stored as 34 12. A field that would cross the
        // end is dropped whole, not cut.
        void put (size_t at, std::uint32_t value, int width)
        {
            if (at + (size_t)width > bytes.getSize())
                return; // a test that shortens a payload drops the fields past its end

            for (int i = 0; i < width; ++i)
                static_cast<std::uint8_t*> (bytes.getData())[at + (size_t)i] = (std::uint8_t) (value >> (8 * i));
        }

        void copy (size_t at, const void* data, size_t size)
        {
            // Unlike put(), this cuts data at the payload's end. The test also keeps the
            // subtraction from wrapping below zero.
            if (at < bytes.getSize())
                bytes.copyFrom (data, (int)at, juce::jmin (size, bytes.getSize() - at));
        }

        juce::MemoryBlock bytes;
    };
} // namespace

std::uint32_t LogicProjectDataBuilder::code (const char* letters)
{
    std::uint32_t value = 0;

    // "Appl" gives 0x4170706C. Four characters are read whatever the string's length, so it must
    // hold at least that many.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | (std::uint8_t)letters[i];

    return value;
}

LogicProjectDataBuilder::LogicProjectDataBuilder (int formatNumber) : format (formatNumber) {}

LogicProjectDataBuilder& LogicProjectDataBuilder::chunk (const char* tag, const juce::MemoryBlock& payload,
                                                         int objectNumber, int orderNumber, std::int32_t classWord)
{
    Payload header (36);

    // The tag is stored backwards, "AuCO" as "OCuA", the same bytes that u32 would write for code
    // (tag).
    for (int i = 0; i < 4; ++i)
        header.u8 ((size_t)i, tag[3 - i]);

    header.u32 (8, (std::uint32_t)classWord);
    header.u16 (14, objectNumber);
    header.u16 (18, orderNumber);
    // Counts the payload alone, without these 36 bytes.
    header.u32 (28, (std::uint32_t)payload.getSize());
    body.append (header.bytes.getData(), header.bytes.getSize());
    body.append (payload.getData(), payload.getSize());
    return *this;
}

LogicProjectDataBuilder& LogicProjectDataBuilder::strip (const Strip& strip)
{
    Payload p (strip.payloadBytes);
    p.u8 (4, strip.kind);
    p.u8 (85, strip.coarseFader);
    p.u8 (86, strip.inputFamily);
    p.u8 (89, strip.pan);
    p.u8 (90, strip.mute ? 1 : 0);
    p.u16 (94, strip.inputIndex);
    // Without a fine value the coarse one fills the top byte: 90 becomes 0x5A000000.
    p.u32 (116, strip.fineFader.value_or ((std::uint32_t)strip.coarseFader << 24));
    return chunk ("AuCO", p.bytes, strip.number);
}

LogicProjectDataBuilder& LogicProjectDataBuilder::send (const Send& send)
{
    Payload p (send.payloadBytes);
    // Sends and slots share the "AuCU" tag and this offset: a send writes 0, a slot its area, 1 by
    // default.
    p.u16 (4, 0);
    p.u16 (6, send.sendSlot);
    p.u8 (18, send.preFader ? 1 : 0);
    p.u8 (19, send.switchedOff ? 1 : 0);
    p.u16 (20, send.destination);
    p.u32 (24, send.level);
    return chunk ("AuCU", p.bytes, send.strip);
}

LogicProjectDataBuilder& LogicProjectDataBuilder::slot (const Slot& slot)
{
    Payload p (slot.payloadBytes.value_or (172 + slot.state.getSize() + slot.after.getSize()));
    p.u16 (4, slot.area);
    p.u16 (6, slot.slotNumber);
    p.u8 (112, slot.bypass);
    // Twelve bytes at most, as the manufacturer starts at 132. A longer name is cut.
    p.copy (120, slot.name.data(), juce::jmin ((size_t)12, slot.name.size()));
    p.u32 (132, slot.manufacturer);
    p.u32 (136, slot.type);
    p.u32 (140, slot.subtype);
    p.u8 (151, slot.front ? 0x08 : 0);
    // stateLength changes only the declared number; the bytes written below follow the state's
    // real size.
    p.u32 (152, slot.stateLength.value_or ((std::uint32_t)slot.state.getSize()));
    p.copy (172, slot.state.getData(), slot.state.getSize());
    p.copy (172 + slot.state.getSize(), slot.after.getData(), slot.after.getSize());
    return chunk ("AuCU", p.bytes, slot.strip);
}

LogicProjectDataBuilder& LogicProjectDataBuilder::envObject (const EnvObject& object)
{
    const auto length = object.name.size();
    // The strip number sits at an even distance from the name's start: a 5-letter name ends at
    // 165, so the number goes to 166 and the payload takes 168 bytes. Without a strip there is
    // neither padding nor number.
    const auto numberAt = 160 + length + (length % 2);
    const auto needed = object.strip >= 0 ? numberAt + 2 : 160 + length;
    Payload p (object.payloadBytes != 0 ? object.payloadBytes : needed);
    p.u16 (0, object.layer);
    p.u32 (16, object.objectId);
    p.u16 (158, object.nameLength.value_or ((int)length));
    p.copy (160, object.name.data(), length);

    if (object.strip >= 0)
        p.u16 (numberAt, object.strip + 1);

    return chunk ("Envi", p.bytes);
}

LogicProjectDataBuilder& LogicProjectDataBuilder::track (const Track& track)
{
    Payload p (track.payloadBytes);
    p.u32 (8, track.objectId);
    return chunk ("Trak", p.bytes, 0, track.order, track.classWord);
}

LogicProjectDataBuilder& LogicProjectDataBuilder::namedTrack (const Strip& stripToAdd, const std::string& name,
                                                              int order)
{
    // The track finds its object by this id, and the object its strip by number. Ids count up from
    // 0x1000, so ids that a test picks itself should stay clear of that range.
    const auto id = nextObjectId++;
    strip (stripToAdd);
    envObject ({1, id, name, stripToAdd.number});
    return track ({order, id});
}

juce::MemoryBlock LogicProjectDataBuilder::build() const
{
    Payload header (24);
    header.u32 (0, 0xABC04723u);
    header.u16 (4, format);
    // The body's size without these 24 bytes: one default strip gives 36 + 124 = 160, in 184 bytes
    // altogether. The body is copied, so more chunks can be added and build() called again.
    header.u32 (16, (std::uint32_t)body.getSize());

    auto bytes = header.bytes;
    bytes.append (body.getData(), body.getSize());
    return bytes;
}

} // namespace quorlin::tolven::test
