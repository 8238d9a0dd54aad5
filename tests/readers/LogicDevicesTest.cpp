/*
 * Builds small projects in memory, reads them back and checks what the slots of a channel strip
 * become as devices of a track. The helpers each fill in one kind of slot, and devicesOf puts such
 * a slot on a track's strip, runs it through test::readLogic and hands back the first track's
 * devices. From there the tests compare order, names, bypass, Audio Unit codes and states, and the
 * parameters of stock effects. Two tests leave that path: one calls the code parser and the
 * four-letter check directly, the other asks readsTrackInFull which tracks get the full reading.
 */
#include "readers/LogicStripDevices.h"
#include "tests/readers/LogicTestProjects.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::Builder;

namespace
{
// The name records where the slot was put, so a wrong order shows up by name: area 2 gives "A", a
// front slot of area 1 "F" and another slot of area 1 "S", each followed by the number. slotOf (1,
// 0, true) is thus "F0". For area 2 the front flag doesn't change the name.
Builder::Slot slotOf (int area, int number, bool front = false)
{
    Builder::Slot slot;
    // The helpers all use strip 1, the same number the tests pass first to namedTrack, which is
    // how the slot ends up on the track under test.
    slot.strip = 1;
    slot.area = area;
    slot.slotNumber = number;
    slot.front = front;
    slot.name = (area == 2 ? "A" : front ? "F" : "S") + std::to_string (number);
    return slot;
}

Builder::Slot audioUnit (const char* type, const char* subtype, const char* manufacturer, juce::MemoryBlock state)
{
    Builder::Slot slot;
    slot.strip = 1;
    slot.name = "ChromaGlow";
    slot.type = Builder::code (type);
    slot.subtype = Builder::code (subtype);
    slot.manufacturer = Builder::code (manufacturer);
    slot.state = std::move (state);
    return slot;
}

// The slot's name ends in a number on purpose. "Compressor 1" in a result means the name came from
// the slot, while plain "Compressor" means it came from a recognised parameter block. The after
// bytes can carry a second copy of the block.
Builder::Slot stockEffect (juce::MemoryBlock state, juce::MemoryBlock after = {})
{
    Builder::Slot slot;
    slot.strip = 1;
    slot.name = "Compressor 1";
    slot.manufacturer = Builder::code ("EMAG");
    slot.type = Builder::code ("aufx");
    slot.subtype = 0;
    slot.state = std::move (state);
    slot.after = std::move (after);
    return slot;
}

// Returns an empty list when the read fails or finds no track. The EXPECT records the failure but
// doesn't stop the test, so callers that check the size with ASSERT_EQ end there before they
// index.
std::vector<ChainDevice> devicesOf (const Builder::Slot& slot, int mode = ReadOptions::readEveryTrack)
{
    Builder builder;
    builder.namedTrack ({1, 64}, "Vox", 0).slot (slot);
    const auto result = test::readLogic (builder, mode);
    EXPECT_TRUE (result.ok) << result.error;
    return result.ok && !result.project.tracks.empty() ? result.project.tracks[0].devices : std::vector<ChainDevice>();
}
} // namespace

TEST (LogicDevices, SlotOrder)
{
    Builder builder;
    builder.namedTrack ({1, 64}, "Vox", 0);
    // The slots are added in mixed order, so the order checked below has to come from the reader
    // and not from the builder.
    for (const auto& slot : {slotOf (2, 1), slotOf (1, 3), slotOf (1, 0, true), slotOf (2, 0), slotOf (1, 2)})
        builder.slot (slot);

    const auto result = test::readLogic (builder);
    ASSERT_TRUE (result.ok) << result.error;
    const auto& devices = result.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 5u);

    // Area 2 comes before area 1, and within an area the numbers ascend. The slot number is
    // counted per area, so 0 appears twice, for A0 and for F0, and gaps stay: area 1 goes from 0
    // to 2 here.
    const std::pair<const char*, int> order[] = {{"A0", 0}, {"A1", 1}, {"F0", 0}, {"S2", 2}, {"S3", 3}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (devices[i].name, order[i].first);
        EXPECT_EQ (devices[i].slot, order[i].second);
    }

    // Area 1 and area 2 may share a number; two of area 1 may not.
    EXPECT_TRUE (test::readLogic (Builder().namedTrack ({1}, "V", 0).slot (slotOf (1, 0)).slot (slotOf (2, 0))).ok);
    // A front slot shares the numbers of area 1, so S0 and F0 collide and the read fails as a
    // whole with this error.
    EXPECT_EQ (
        test::readLogic (Builder().namedTrack ({1}, "V", 0).slot (slotOf (1, 0)).slot (slotOf (1, 0, true))).error,
        "two plug-ins of one channel strip are in the same slot");
}

TEST (LogicDevices, NamesAndBypass)
{
    auto slot = slotOf (1, 0);
    // Exactly twelve characters, the longest name that comes back whole.
    slot.name = "TwelveLetter";
    slot.after = juce::MemoryBlock ("X", 1);

    // 0 and 1 are the two known answers. Another value such as 2 must give no answer at all, so an
    // unknown state isn't shown as active or bypassed.
    const std::pair<int, std::optional<bool>> bypasses[] = {{0, false}, {1, true}, {2, std::nullopt}};

    for (const auto& [byte, bypassed] : bypasses)
    {
        slot.bypass = byte;
        const auto devices = devicesOf (slot);
        ASSERT_EQ (devices.size(), 1u);
        EXPECT_EQ (devices[0].bypassedInDaw, bypassed) << byte;
        EXPECT_EQ (devices[0].name, "TwelveLetter");
    }

    // The 13th byte (the manufacturer's first) is never part of the name.
    slot.name = "TwelveLetterX";
    EXPECT_EQ (devicesOf (slot)[0].name, "TwelveLetter");
}

TEST (LogicDevices, AudioUnitsAndTheirStates)
{
    // This list names aufx/Chrm/Appl. Most cases below keep it and change one code of the slot, so
    // the outcome depends on that one difference.
    const auto list = test::auStateList ("aufx", "Chrm", "Appl");

    juce::MemoryBlock noisy (40, true);
    // The values run 1, 8, 15 and so on, and wrap past 255 (i = 37 gives 260, stored as 4). None
    // of the 40 bytes is 60, the code of "<", so the first "<" in the buffer is the one that opens
    // the list.
    for (int i = 0; i < 40; ++i)
        noisy[i] = (char)(i * 7 + 1);
    noisy.append (list.getData(), list.getSize());
    // The length is given explicitly because the bytes are zeros, which would end an ordinary C
    // string at once.
    noisy.append ("\0\0\0\0", 4);

    const struct
    {
        const char* why;
        Builder::Slot slot;
        const char* note;
        // The type expected on the device. It is the slot's own code, except that "arax" gives way
        // to the list's "aufx"; a mismatch such as "aumf" keeps the slot's code and loses the
        // state. It is empty when the slot's type code is 0.
        const char* type;
        // 0 stands for a state that was dropped, and hasStates must then be false as well.
        // Otherwise it is the length of the bare list, without the noise or zeros around it.
        size_t stateBytes;
    } cases[] = {
        {"a matching list", audioUnit ("aufx", "Chrm", "Appl", list), "", "aufx", list.getSize()},
        {"\"arax\" takes the list's type", audioUnit ("arax", "Chrm", "Appl", list), "", "aufx", list.getSize()},
        {"another subtype", audioUnit ("aufx", "Chrx", "Appl", list),
         "The project's settings for this plug-in belong to another one.", "aufx", 0},
        {"another maker", audioUnit ("aufx", "Chrm", "Appx", list),
         "The project's settings for this plug-in belong to another one.", "aufx", 0},
        {"another type", audioUnit ("aumf", "Chrm", "Appl", list),
         "The project's settings for this plug-in belong to another one.", "aumf", 0},
        {"a type code of 0",
         [&]
         {
             auto s = audioUnit ("aufx", "Chrm", "Appl", list);
             // The list in the state is good and names all three codes, yet they aren't taken from
             // it: a slot without a type code gets neither codes nor state.
             s.type = 0;
             return s;
         }(),
         "The project gives no codes for this Audio Unit.", "", 0},
        {"no list in the state", audioUnit ("aufx", "Chrm", "Appl", juce::MemoryBlock ("binary state", 12)),
         "The project holds no settings HALVERIN can read for this plug-in.", "aufx", 0},
        {"a list that is no list", audioUnit ("aufx", "Chrm", "Appl", juce::MemoryBlock ("<?xml?><plist></plist>", 22)),
         "The project's settings for this plug-in can't be read.", "aufx", 0},
        {"a list after 40 bytes of noise, zeros after it", audioUnit ("aufx", "Chrm", "Appl", noisy), "", "aufx",
         list.getSize()},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto devices = devicesOf (c.slot);
        ASSERT_EQ (devices.size(), 1u);
        const auto& device = devices[0];
        EXPECT_EQ (device.kind, kindAudioUnit);
        EXPECT_EQ (device.kindTag, "AudioUnit");
        EXPECT_EQ (device.note, c.note);
        EXPECT_EQ (device.auType, c.type);
        EXPECT_EQ (device.processorState.getSize(), c.stateBytes);
        EXPECT_EQ (device.hasStates, c.stateBytes > 0);

        // The codes are compared just for the cases that keep their state, since the mismatching
        // slots carry other ones, such as "Chrx" or "Appx".
        if (c.stateBytes > 0)
        {
            EXPECT_EQ (device.auSubType, "Chrm");
            EXPECT_EQ (device.auManufacturer, "Appl");
            EXPECT_EQ (device.processorState.toString(), list.toString());
        }
    }

    // Trailing zeros of a list at the state's start are not part of it either.
    auto padded = list;
    padded.append ("\0\0\0", 3);
    EXPECT_EQ (devicesOf (audioUnit ("aufx", "Chrm", "Appl", padded))[0].processorState.getSize(), list.getSize());

    // Not read in full: the codes are compared and the type adopted, but no state is kept.
    const auto listed = devicesOf (audioUnit ("arax", "Chrm", "Appl", list), ReadOptions::listTracks);
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].auType, "aufx");
    EXPECT_TRUE (listed[0].note.isEmpty());
    EXPECT_FALSE (listed[0].hasStates);
    EXPECT_EQ (listed[0].processorState.getSize(), 0u);
}

TEST (LogicDevices, CodesOfStateLists)
{
    const auto list = test::auStateList ("aufx", "Chrm", "Appl");
    const auto codes = auCodesOfStatePlist (list.getData(), list.getSize());
    ASSERT_TRUE (codes.has_value());
    EXPECT_EQ (codes->type, "aufx");
    EXPECT_EQ (codes->subtype, "Chrm");
    EXPECT_EQ (codes->manufacturer, "Appl");

    // 1635083896 is 0x61756678, the letters "aufx" packed into one number with the first letter in
    // the highest byte. With the manufacturer missing there is no partial answer: either all three
    // codes are found or none is returned.
    const char* const twoCodes = "<plist><dict><key>type</key><integer>1635083896</integer><key>subtype</key>"
                                 "<integer>1</integer></dict></plist>";
    EXPECT_FALSE (auCodesOfStatePlist (twoCodes, std::strlen (twoCodes)).has_value());

    // Tags are read as written: "Key" is no "key".
    const auto otherLetters = list.toString().replace ("<key>type</key>", "<Key>type</Key>").toStdString();
    EXPECT_FALSE (auCodesOfStatePlist (otherLetters.data(), otherLetters.size()).has_value());

    // A space (0x20) and a tilde (0x7e) are the ends of the accepted range, and both count as
    // printable.
    for (const auto* code : {"aufx", "    ", "~~~~"})
        EXPECT_TRUE (isPrintableFourCc (code)) << code;
    // Three, five and no characters fail on length; the last has four but contains 0x7f, one past
    // the tilde.
    for (const auto* code : {"auf", "aufxx", "",
                             "au\x7f"
                             "x"})
        EXPECT_FALSE (isPrintableFourCc (code)) << code;
}

TEST (LogicDevices, StockEffectsAndTheirParameterBlocks)
{
    // The second value, -20, is the one expected in the first named parameter further down. The
    // first parameter therefore doesn't simply take the first value of the block.
    const std::vector<float> values{0.f, -20.f, 4.f, 10.f, 200.f, 3.f};
    const auto block = test::stockBlock (154, 0, values);
    // Differs from the good block in the signature alone, by its last letter, and so must not be
    // taken for a parameter block.
    const auto foreign = test::stockBlock (154, 0, values, 1, "GAMETSPX");

    const struct
    {
        const char* why;
        Builder::Slot slot;
        int mode;
        // "Compressor" goes with a block whose signature, variant and device number were accepted;
        // in the other cases the slot's "Compressor 1" stays. Variants 1 and 2 are accepted, 3 is
        // not.
        const char* name;
        bool hasParams;
    } cases[] = {
        {"the block as the state", stockEffect (block), ReadOptions::readEveryTrack, "Compressor", true},
        {"variant 2", stockEffect (test::stockBlock (154, 0, values, 2)), ReadOptions::readEveryTrack, "Compressor",
         true},
        {"variant 3 is none", stockEffect (test::stockBlock (154, 0, values, 3)), ReadOptions::readEveryTrack,
         "Compressor 1", false},
        {"the block in its copy",
         stockEffect (foreign,
                      [&]
                      {
                          // Four zero bytes stand in front of the copy, so the block has to be
                          // found inside the bytes after the state and not just at their start.
                          juce::MemoryBlock m ("\0\0\0\0", 4);
                          m.append (block.getData(), block.getSize());
                          return m;
                      }()),
         ReadOptions::readEveryTrack, "Compressor", true},
        {"no block", stockEffect (juce::MemoryBlock (16, true)), ReadOptions::readEveryTrack, "Compressor 1", false},
        {"not read in full", stockEffect (block), ReadOptions::listTracks, "Compressor 1", false},
        {"an unknown device number", stockEffect (test::stockBlock (999, 0, values)), ReadOptions::readEveryTrack,
         "Compressor 1", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto devices = devicesOf (c.slot, c.mode);
        ASSERT_EQ (devices.size(), 1u);
        const auto& device = devices[0];
        EXPECT_EQ (device.kind, kindDawDevice);
        EXPECT_EQ (device.kindTag, "LogicPlugin");
        EXPECT_EQ (device.name, c.name);
        EXPECT_TRUE (device.note.isEmpty());
        // Even with its parameters read, a stock effect has no state: its values go into
        // stockParams. A missing or unknown block isn't reported either, so the note stays empty.
        EXPECT_FALSE (device.hasStates);
        EXPECT_EQ (!device.stockParams.empty(), c.hasParams);

        if (c.hasParams)
        {
            EXPECT_EQ (device.stockParams[0].name, "Compressor Threshold");
            EXPECT_EQ (device.stockParams[0].value, -20.0);
        }
    }

    auto clem = stockEffect (block);
    // A second manufacturer code that marks a stock effect, beside the EMAG used by stockEffect.
    clem.manufacturer = Builder::code ("CLEM");
    EXPECT_EQ (devicesOf (clem)[0].kindTag, "LogicPlugin");
}

TEST (LogicDevices, WhichTracksAreReadInFull)
{
    TrackChain track;
    track.index = 3;
    track.name = "Lead Vox";

    // The mode decides first: listTracks refuses even a track whose name and index both match, and
    // readEveryTrack accepts without either. With readAskedTrack, a matching index or a matching
    // name is enough; the name is compared without regard to case or outer blanks. An empty name
    // with index -1 asks for no track, so it matches none.
    const struct
    {
        int mode;
        const char* name;
        int index;
        bool full;
    } cases[] = {
        {ReadOptions::listTracks, "Lead Vox", 3, false},  {ReadOptions::readEveryTrack, "", -1, true},
        {ReadOptions::readAskedTrack, "", 3, true},       {ReadOptions::readAskedTrack, " lead vox ", -1, true},
        {ReadOptions::readAskedTrack, "Other", 2, false}, {ReadOptions::readAskedTrack, "", -1, false},
    };

    for (const auto& c : cases)
    {
        ReadOptions options;
        options.mode = c.mode;
        options.trackName = c.name;
        options.trackIndex = c.index;
        options.isReturn = true; // not looked at
        EXPECT_EQ (readsTrackInFull (options, track), c.full) << c.mode << " " << c.name << " " << c.index;
    }
}
