/*
 * Builds small Logic project files in memory, some of them deliberately damaged, and checks what
 * the reader makes of them. A builder appends strips, mixer objects, track records, plug-in slots
 * and sends, which refer to one another by number: a track record points at an object, the object
 * at a strip, and slots and sends at the strip they belong to. The first tests cover the bytes
 * themselves (header, chunk lengths, short payloads, names), the later ones how the records join
 * into tracks with names, levels, kinds, order and send targets. Many cases sit right at a limit,
 * so a changed length or count in one of them changes what it tests.
 */
#include "readers/LogicTracks.h"
#include "tests/readers/LogicTestProjects.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::Builder;

namespace
{
juce::MemoryBlock bytesOf (std::vector<std::uint8_t> bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

// Hands raw bytes straight to the reader, for blocks the builder would not produce.
ReadResult readBytes (const juce::MemoryBlock& bytes)
{
    return LogicProjectReader::read (bytes.getData(), bytes.getSize(), {ReadOptions::readEveryTrack});
}

// Takes the block by value, so the caller's block stays as built and can serve as the base of
// several cases. The index is not checked and must lie inside the block.
juce::MemoryBlock withByte (juce::MemoryBlock bytes, size_t at, std::uint8_t value)
{
    static_cast<std::uint8_t*> (bytes.getData())[at] = value;
    return bytes;
}
} // namespace

TEST (LogicData, HeaderAndChunkWalk)
{
    // A header with no chunks is 24 bytes, the size that the length sums below subtract.
    const auto empty = Builder().build();
    ASSERT_EQ (empty.getSize(), 24u);

    auto oneChunk = Builder().chunk ("Song", juce::MemoryBlock (10, true)).build();
    auto runsPast = oneChunk;
    runsPast.setSize (runsPast.getSize() - 1);
    // The body length starts at byte 16, lowest byte first. Writing that one byte is enough as
    // long as the body stays below 256 bytes.
    runsPast = withByte (runsPast, 16, (std::uint8_t) (runsPast.getSize() - 24)); // header agrees, chunk doesn't

    const struct
    {
        const char* why;
        juce::MemoryBlock bytes;
        // An empty text means the read must succeed; the loop derives the expected ok from it.
        const char* error;
    } cases[] = {
        {"just the header, body length 0", empty, ""},
        {"one chunk to the end", oneChunk, ""},
        {"a body length one short", withByte (oneChunk, 16, (std::uint8_t) (oneChunk.getSize() - 25)),
         "the file is cut off or damaged"},
        {"a payload one byte past the end", runsPast, "the file is cut off or damaged"},
        {"a chunk header cut off",
         withByte (bytesOf ({0x23, 0x47, 0xC0, 0xAB, 0xC4, 9, 0, 0, 0, 0, 0, 0, 0, 0,
                             0,    0,    4,    0,    0,    0, 0, 0, 0, 0, 1, 2, 3, 4}),
                   16, 4),
         "the file is cut off or damaged"},
        {"another magic", withByte (empty, 0, 0x24), "it is not a project Logic Pro saved"},
        {"23 bytes", juce::MemoryBlock (empty.getData(), 23), "it is not a project Logic Pro saved"},
        {"nothing", juce::MemoryBlock(), "it is not a project Logic Pro saved"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = readBytes (c.bytes);
        EXPECT_EQ (result.ok, c.error[0] == 0);
        EXPECT_EQ (result.error, c.error);
        EXPECT_TRUE (result.project.tracks.empty());
    }

    // A null pointer with size 0 gets the same answer as a file too short for a header.
    EXPECT_EQ (LogicProjectReader::read (nullptr, 0, {}).error, "it is not a project Logic Pro saved");
    EXPECT_EQ (fourCcText (Builder::code ("aufx")), "aufx");
    // 0x61 is "a" and 0x75 is "u"; the two zero bytes are left out of the text.
    EXPECT_EQ (fourCcText (0x61750000u), "au");

    // The bytes spell "karT": tags are stored lowest byte first, so they read backwards in the
    // file.
    const std::uint8_t trak[] = {0x6B, 0x61, 0x72, 0x54};
    EXPECT_EQ (ProjectDataView (trak, 4).tagAt (0), "Trak");
}

TEST (LogicData, FormatNumbersAndTheNewerNote)
{
    // The two sides of the limit: 2513 is read without a note, 2514 is read just the same but adds
    // one.
    for (const auto format : {2513, 2514})
    {
        const auto result = test::readLogic (Builder (format).namedTrack ({1, 64}, "Vox", 0));
        ASSERT_TRUE (result.ok) << result.error;
        EXPECT_EQ (result.project.formatVersion, juce::String (format));
        EXPECT_EQ (result.project.savedBy, "Logic Pro (file format " + juce::String (format) + ")");
        EXPECT_EQ (result.project.notes.size(), format > 2513 ? 1 : 0);
        ASSERT_EQ (result.project.tracks.size(), 1u);
        EXPECT_EQ (result.project.tracks[0].name, "Vox");
    }

    EXPECT_EQ (test::readLogic (Builder (2514)).project.notes[0],
               "This project was saved by a newer Logic Pro than HALVERIN knows. Its plug-ins are read the same way.");
}

TEST (LogicData, ShortPayloadsAndNames)
{
    // The fields are the strip's number, its kind, the coarse and fine fader, the pan position,
    // mute, the input's index and family, and last the payload's length, the one thing varied
    // here.
    const auto strip = [] (size_t bytes) { return Builder().strip ({1, 64, 90, {}, 64, false, 0xFFFF, 0, bytes}); };

    // The lengths sit on the edges: 14 bytes are skipped as no strip while 15 are already a
    // damaged one. The slot of strip 9, which does not exist, still fails, so a slot's length
    // counts even when nothing would use it. In the state case 8 bytes are there and 9 are
    // announced.
    const struct
    {
        const char* why;
        Builder builder;
        const char* error;
    } cases[] = {
        {"a strip of 14 bytes is skipped", strip (14), ""},
        {"a strip of 15 bytes", strip (15), "a channel strip of the project is cut off"},
        {"a strip of 123 bytes", strip (123), "a channel strip of the project is cut off"},
        {"a name past its object", Builder().strip ({1}).envObject ({1, 7, "Vox", 1, 40}),
         "an object of the project's mixer is cut off"},
        {"an environment object below 160 bytes is no object", Builder().envObject ({1, 7, "", -1, {}, 100}), ""},
        {"a slot of 171 bytes", Builder().strip ({1}).slot ({1, 1, 0, false, 0, "P", 0, 0, 0, {}, {}, {}, 171}),
         "a plug-in slot of the project is cut off"},
        {"a slot of an unknown strip that is cut off",
         Builder().slot ({9, 2, 0, false, 0, "P", 0, 0, 0, {}, {}, {}, 171}),
         "a plug-in slot of the project is cut off"},
        {"a state longer than the slot",
         Builder().strip ({1}).slot ({1, 1, 0, false, 0, "P", 0, 0, 0, juce::MemoryBlock (8), {}, 9u}),
         "a plug-in slot of the project is cut off"},
        {"a unit of 5 bytes", Builder().chunk ("AuCU", juce::MemoryBlock (5, true), 1), ""},
        {"two slots of one area and number", Builder().strip ({1}).slot ({1, 1, 0}).slot ({1, 1, 0}),
         "two plug-ins of one channel strip are in the same slot"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto result = test::readLogic (c.builder);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.ok, c.error[0] == 0);
    }

    // Names: UTF-8 when valid, else one character per byte; the strip number after an odd name
    // is read at 164 only from 166 bytes on.
    auto named = test::readLogic (Builder()
                                      .strip ({1, 64})
                                      .strip ({2, 64})
                                      .strip ({3, 64})
                                      .slot ({1})
                                      .slot ({2})
                                      .slot ({3})
                                      .envObject ({1, 1, "Caf\xC3\xA9", 1})
                                      .envObject ({1, 2, "\xE9", 2})
                                      .envObject ({1, 3, "Abc", 3, {}, 165}));
    ASSERT_TRUE (named.ok) << named.error;
    // Three strips have a plug-in but two become tracks. The third object ends at 165, one byte
    // before the end of the strip number it should hold at 164, so its strip stays without a name
    // and is left out.
    ASSERT_EQ (named.project.tracks.size(), 2u);
    // The bytes above 127 must be marked as UTF-8, as a juce::String made from a plain char
    // pointer expects ASCII.
    EXPECT_EQ (named.project.tracks[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xC3\xA9")));
    // A lone 0xE9 is not valid UTF-8, so the byte is taken as the character of that number, the
    // same letter that ends the first name.
    EXPECT_EQ (named.project.tracks[1].name, juce::String::charToString (0xE9));

    // One byte longer than before, and the same object now reaches its strip.
    const auto odd = test::readLogic (Builder().strip ({3, 64}).slot ({3}).envObject ({1, 3, "Abc", 3, {}, 166}));
    ASSERT_EQ (odd.project.tracks.size(), 1u);
    EXPECT_EQ (odd.project.tracks[0].name, "Abc");
}

TEST (LogicTracks, FaderPanAndMute)
{
    const struct
    {
        int coarse;
        // The fader position in 24 fractional bits, so 90 << 24 is position 90 and 0 dB. In the
        // second case the fine value is 89.5, which would read as about -0.1 dB if it were used.
        std::optional<std::uint32_t> fine;
        // The curve is 40 * log10 (position / 90): 127 gives about 5.98 dB, 1 about -78.2 dB.
        // Position 0 has no logarithm and gives the floor of -200 dB.
        double decibels;
    } faders[] = {
        {90, 90u << 24, 0.0},
        {90, (89u << 24) | 0x800000u, 0.0}, // the fine value's top byte disagrees: the coarse one counts
        {127, {}, 40.0 * std::log10 (127.0 / 90.0)},
        {0, {}, -200.0},
        {1, 0x01000000u, 40.0 * std::log10 (1.0 / 90.0)},
    };

    for (const auto& fader : faders)
    {
        SCOPED_TRACE (fader.coarse);
        const auto result = test::readLogic (Builder().namedTrack ({1, 64, fader.coarse, fader.fine}, "A", 0));
        ASSERT_EQ (result.project.tracks.size(), 1u);
        EXPECT_NEAR (*result.project.tracks[0].volumeDb, fader.decibels, 1e-9);
    }

    EXPECT_NEAR (logicFaderDecibels (127u << 24), 5.98, 0.005);
    // Adding 1 << 23 is half a step, so the fraction counts and is not cut off.
    EXPECT_DOUBLE_EQ (logicFaderDecibels ((90u << 24) + (1u << 23)), 40.0 * std::log10 (90.5 / 90.0));
    // The smallest raw value that is not zero would come to about -367 dB and is held at the
    // floor.
    EXPECT_DOUBLE_EQ (logicFaderDecibels (1), -200.0); // far below -200 dB

    // Pan is (position - 64) / 64: 0 gives -1 and 127 gives 63 / 64 = 0.984375, just short of full
    // right. 255 would give almost 3 and is limited to 1.
    const std::pair<int, double> pans[] = {{0, -1.0}, {127, 0.984375}, {64, 0.0}, {255, 1.0}};

    for (const auto& [position, pan] : pans)
    {
        const auto result = test::readLogic (Builder().namedTrack ({1, 64, 90, {}, position, true}, "A", 0));
        EXPECT_DOUBLE_EQ (*result.project.tracks[0].pan, pan) << position;
        EXPECT_TRUE (*result.project.tracks[0].muted);
    }
}

TEST (LogicTracks, KindsOrderAndUnclaimedStrips)
{
    const std::pair<int, const char*> kinds[] = {
        {64, "AudioTrack"},      {65, "InputChannel"},  {73, "InputChannel"},  {66, "FxChannel"},
        {67, "InstrumentTrack"}, {68, "OutputChannel"}, {70, "OutputChannel"}, {76, "OutputChannel"},
        {69, "GroupChannel"},    {71, "OtherChannel"},  {0, "OtherChannel"},
    };

    // Several codes share a name, and a code without one of its own, such as 0, becomes
    // "OtherChannel" instead of failing.
    for (const auto& [code, kind] : kinds)
        EXPECT_EQ (logicStripKindName (code), kind) << code;

    // Order numbers 5 and 2: 2 comes first; equal numbers keep file order. A track of another
    // class, a short one and one whose object is unknown are no tracks.
    const auto result = test::readLogic (Builder()
                                             .namedTrack ({1, 64}, "Five", 5)
                                             .namedTrack ({2, 67}, "Two", 2)
                                             .namedTrack ({3, 64}, "Also five", 5)
                                             .namedTrack ({4, 68}, "Out", 9)
                                             .track ({1, 0x1000, 0x30000})
                                             .track ({1, 0x1000, 0x40000, 11})
                                             .track ({1, 0x9999}));
    ASSERT_TRUE (result.ok) << result.error;
    const auto& tracks = result.project.tracks;
    // Seven track records go in; the last three are dropped without making the read fail.
    ASSERT_EQ (tracks.size(), 4u);

    const char* const names[] = {"Two", "Five", "Also five", "Out"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tracks[i].name, names[i]);
        // The index is the place after sorting, not the order number, so the order 2, 5, 5, 9
        // becomes 0 to 3.
        EXPECT_EQ (tracks[i].index, (int)i);
    }

    EXPECT_EQ (tracks[0].kind, "InstrumentTrack");
    // The id comes from the strip's number, here strip 2, and does not change with the track's
    // place.
    EXPECT_EQ (tracks[0].dawId, "2");
    EXPECT_TRUE (tracks[3].isMain);
    EXPECT_FALSE (tracks[0].isMain);

    // Strips without a track: a named audio strip with plug-ins is "OtherChannel", a named aux
    // with a bus is a track, an unnamed one with plug-ins and a named one without are none.
    // Each layer holds one track's strip; the mixer's, with more objects on strips, is the one
    // read, and the other layer's objects neither name nor link.
    const auto unclaimed = test::readLogic (Builder()
                                                .strip ({1, 64})
                                                .slot ({1})
                                                .envObject ({2, 1, "Audio", 1})
                                                .strip ({2, 65})
                                                .strip ({3, 68})
                                                .strip ({4, 66, 90, {}, 64, false, 1})
                                                .envObject ({2, 2, "Bus", 4})
                                                .strip ({5, 64})
                                                .slot ({5})
                                                .strip ({6, 64})
                                                .envObject ({2, 3, "Empty", 6})
                                                .strip ({7, 64})
                                                .slot ({7})
                                                .envObject ({1, 4, "Low", 7})
                                                .track ({0, 4})
                                                .track ({1, 2}));
    ASSERT_TRUE (unclaimed.ok) << unclaimed.error;
    ASSERT_EQ (unclaimed.project.tracks.size(), 2u);
    // The record that points at object 2 gives strip 4 its place, so "Bus" comes ahead of "Audio",
    // which no record points at, although Audio's strip has the lower number. The other record
    // points at object 4 on the layer that is not read and adds nothing.
    EXPECT_EQ (unclaimed.project.tracks[0].name, "Bus");
    EXPECT_EQ (unclaimed.project.tracks[0].kind, "FxChannel");
    // One strip of kind 65 exists, so input index 1 is the first one past the inputs: the aux
    // receives a bus and can be a send target.
    EXPECT_EQ (unclaimed.project.tracks[0].sendTargetId, 0);
    EXPECT_EQ (unclaimed.project.tracks[1].name, "Audio");
    EXPECT_EQ (unclaimed.project.tracks[1].kind, "OtherChannel");
}

// Checks which layer gives the strips their names when several hold objects. In the table's cases
// the track records decide, in the last project the count of objects on strips does.
TEST (LogicTracks, TheMixerLayerIsWhereTheTracksFindTheirStrips)
{
    // Environment layouts of real projects: the mixer's objects on one layer, other objects on
    // another, and a lone object (an "Off" object, a GM device) on a larger layer than both.
    const struct
    {
        const char* why;
        int mixerLayer, mixerObjects, tracks;
        int otherLayer, otherObjects;
        // Whether the other layer's objects sit on strips as well, which makes them rivals for the
        // same strips' names.
        bool otherOnStrips;
        int loneLayer;
    } cases[] = {
        {"13 at 1696, 16 at 820, 1 at 2856", 1696, 13, 9, 820, 16, false, 2856},
        {"47 at 1664, 64 at 780, 1 at 2816", 1664, 47, 37, 780, 64, false, 2816},
        {"other objects on strips of a lower layer", 1696, 13, 9, 820, 16, true, 2856},
        {"no lone object", 1, 4, 4, 0, 0, false, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        Builder builder;
        std::uint32_t id = 0x100;

        for (int i = 0; i < c.mixerObjects; ++i)
        {
            // The first strips are audio strips with a track record. The rest are outputs without
            // one, which must not add to the track count checked below.
            builder.strip ({i + 1, i < c.tracks ? 64 : 68});
            builder.envObject ({c.mixerLayer, id, "Mixer " + std::to_string (i + 1), i + 1});
            if (i < c.tracks)
                builder.track ({i, id});
            // Ids run on across the layers, so a track record can mean just one object.
            ++id;
        }

        // With 16 objects for 13 strips the remainder starts again at strip 1, so strips 1 to 3
        // get two. That layer then has 16 objects on strips against the mixer's 13: going by the
        // count alone would pick the wrong one.
        for (int i = 0; i < c.otherObjects; ++i)
            builder.envObject (
                {c.otherLayer, id++, "Other " + std::to_string (i + 1), c.otherOnStrips ? i % c.mixerObjects + 1 : -1});

        if (c.loneLayer > 0)
            builder.envObject ({c.loneLayer, id++, "Off"});

        const auto result = test::readLogic (builder);
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (result.project.tracks.size(), (size_t)c.tracks);
        // A name starting with "Other" here would mean the wrong layer was read.
        for (int i = 0; i < c.tracks; ++i)
            EXPECT_EQ (result.project.tracks[(size_t)i].name, juce::String ("Mixer ") + juce::String (i + 1));
    }

    // Without a track's reference the layer with the most objects on strips names them.
    const auto unclaimed = test::readLogic (Builder()
                                                .strip ({1, 66, 90, {}, 64, false, 1})
                                                .strip ({2, 64})
                                                .slot ({2})
                                                .envObject ({30, 1, "Bus", 1})
                                                .envObject ({30, 2, "Audio", 2})
                                                .envObject ({10, 3, "Low bus", 1})
                                                .envObject ({40, 4, "Off"}));
    ASSERT_TRUE (unclaimed.ok) << unclaimed.error;
    ASSERT_EQ (unclaimed.project.tracks.size(), 2u);
    // Layer 30 has two objects on strips, layer 10 one and layer 40 none. Its number is neither
    // the lowest nor the highest, so picking by number would fail here.
    EXPECT_EQ (unclaimed.project.tracks[0].name, "Bus");
    EXPECT_EQ (unclaimed.project.tracks[1].name, "Audio");
}

TEST (LogicTracks, BusesAndSends)
{
    // Three inputs (kind 65), an output (68) and auxes whose input index counts past the inputs.
    const auto project = [] (int inputFamily, int inputIndex, int kind73Strips)
    {
        Builder builder;
        builder.strip ({1, 65}).strip ({2, 65}).strip ({3, 65}).strip ({9, 68});
        for (int i = 0; i < kind73Strips; ++i)
            builder.strip ({30 + i, 73});
        builder.namedTrack ({10, 66, 90, {}, 64, false, inputIndex, inputFamily}, "Aux", 1);
        return builder;
    };

    const struct
    {
        const char* why;
        int family;
        int input;
        int kind73Strips;
        // The input index less the inputs of its family, plus 1. Family 0 counts the three strips
        // of kind 65: 3 - 3 + 1 = 1. Family 1 counts those of kind 73: 3 - 0 + 1 = 4 with none, 3
        // - 2 + 1 = 2 with two. An index below the count is a real input, and 0xFFFF is none at
        // all.
        int busNumber; // 0: no bus, so no send target
    } auxes[] = {
        {"index 3 past three inputs", 0, 3, 0, 1},
        {"family 1 and no strip of kind 73", 1, 3, 0, 4},
        {"family 1 past two strips of kind 73", 1, 3, 2, 2},
        {"family 0 counts kind 65 beside strips of kind 73", 0, 3, 2, 1},
        {"no input", 0, 0xFFFF, 0, 0},
        {"an index among the inputs", 0, 2, 0, 0},
    };

    for (const auto& aux : auxes)
    {
        SCOPED_TRACE (aux.why);
        // Sends to buses 1, 4 and 2 (the destination counts the one output first), each at the
        // fader position of its bus number, which tells which one was taken.
        auto builder = project (aux.family, aux.input, aux.kind73Strips);
        builder.namedTrack ({20, 64}, "Vox", 0);
        // With one output strip, destination 0 is that output, so destination and bus number are
        // the same here.
        for (const auto& [slot, bus] : {std::pair (0, 1), std::pair (1, 4), std::pair (2, 2)})
            builder.send ({20, slot, bus, (std::uint32_t)bus << 24});
        const auto result = test::readLogic (builder);
        ASSERT_TRUE (result.ok) << result.error;
        const auto& tracks = result.project.tracks;
        ASSERT_EQ (tracks.size(), 2u);
        EXPECT_EQ (tracks[1].name, "Aux");
        EXPECT_EQ (tracks[1].sendTargetId, aux.busNumber > 0 ? 0 : -1);
        // One aux receives one bus, so at most one of the three sends survives; those to buses
        // without an aux are dropped.
        ASSERT_EQ (tracks[0].sends.size(), aux.busNumber > 0 ? 1u : 0u);

        if (aux.busNumber > 0)
        {
            EXPECT_EQ (tracks[0].sends[0].targetId, 0);
            EXPECT_EQ (tracks[0].sends[0].targetName, "Aux");
            // A send to bus 4, for example, was given fader position 4 and must read about -54.1
            // dB. Any other level means that the wrong send was kept.
            EXPECT_DOUBLE_EQ (tracks[0].sends[0].levelDb, logicFaderDecibels ((std::uint32_t)aux.busNumber << 24));
        }
    }

    // Send fields, the slot order and ties, sends with no output strip at all.
    Builder builder;
    // There are no input strips in this project, so input index 0 is bus 1 (Verb) and index 1 is
    // bus 2 (Delay).
    builder.strip ({9, 68}).namedTrack ({10, 66, 90, {}, 64, false, 0}, "Verb", 1);
    builder.strip ({11, 66, 90, {}, 64, false, 1}).envObject ({1, 77, "Delay", 11});
    builder.namedTrack ({20, 64}, "Vox", 0)
        .send ({20, 3, 2, 127u << 24, true, false})
        .send ({20, 1, 1, 0, false, true})
        .send ({20, 1, 1, 90u << 24, false, false})
        .send ({20, 0, 0})  // to the output, not a bus
        .send ({20, 2, 7}); // a bus no aux receives
    const auto result = test::readLogic (builder);
    ASSERT_TRUE (result.ok) << result.error;
    const auto* vox = result.project.findTrack ("Vox", -1);
    ASSERT_NE (vox, nullptr);
    ASSERT_EQ (result.project.tracks.size(), 3u);
    // Delay has a named object but no track record, so it follows the two tracks that have one.
    EXPECT_EQ (result.project.tracks[2].name, "Delay");

    // The chain model merges the two sends of slot 1 to Verb; what is left is ordered by target.
    ASSERT_GE (vox->sends.size(), 2u);
    // Last because Delay is the second target, not because of its slot number.
    const auto& toDelay = vox->sends.back();
    EXPECT_EQ (toDelay.targetName, "Delay");
    EXPECT_NEAR (toDelay.levelDb, 5.98, 0.005);
    EXPECT_EQ (toDelay.preFader, std::optional<bool> (true));
    EXPECT_TRUE (toDelay.isOn);
    EXPECT_FALSE (toDelay.mark);
    EXPECT_EQ (vox->sends.front().targetName, "Verb");

    // The same kind of project without a strip of kind 68. Destination 1 reached bus 1 above
    // because one output was counted first; without that output it no longer leads to Verb, and
    // the send is left out.
    builder = Builder();
    builder.namedTrack ({10, 66, 90, {}, 64, false, 0}, "Verb", 1).namedTrack ({20, 64}, "Vox", 0).send ({20, 0, 1});
    const auto withoutOutputs = test::readLogic (builder);
    ASSERT_NE (withoutOutputs.project.findTrack ("Vox", -1), nullptr);
    EXPECT_TRUE (withoutOutputs.project.findTrack ("Vox", -1)->sends.empty());
}

// One strip may be shown by two tracks. Both stay in the list with the same strip number, so that
// id alone does not tell tracks apart.
TEST (LogicTracks, TwoTracksOfOneAuxStrip)
{
    Builder builder;
    // Input index 1 is one past the single strip of kind 65, so the shared strip receives bus 1.
    builder.strip ({1, 65}).strip ({9, 68}).strip ({10, 66, 90, {}, 64, false, 1});
    builder.envObject ({1, 50, "Aux", 10}).envObject ({1, 51, "Aux again", 10});
    builder.track ({0, 50}).track ({1, 51});
    const auto result = test::readLogic (builder);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 2u);
    EXPECT_EQ (result.project.tracks[0].dawId, "10");
    EXPECT_EQ (result.project.tracks[1].dawId, "10");
    EXPECT_EQ (result.project.tracks[0].name, "Aux"); // the first name given stays
    // Each of the two tracks gets a target id of its own, although both stand for the same bus.
    EXPECT_EQ (result.project.tracks[0].sendTargetId, 0);
    EXPECT_EQ (result.project.tracks[1].sendTargetId, 1);
}
