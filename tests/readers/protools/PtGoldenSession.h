/*
 * Builds the bytes of a small Pro Tools session in memory, in either byte order, for tests of the
 * session reader. goldenSession writes plug-in lists, track names, wrapper blocks and track blocks
 * into one ProToolsSessionBuilder, mixing sound blocks with damaged ones, and build turns them
 * into the finished file. Names and tracks are separate blocks that meet only through a shared id,
 * so an id changed in one place must be changed in the other.
 */
#pragma once

#include "../../support/ProToolsSessionBuilder.h"

#include <cstdint>
#include <functional>

namespace quorlin::tolven::test
{
// Each byte is different, so an id read in the wrong byte order can't come out equal by chance.
inline constexpr std::uint64_t leadVoxId = 0x1122334455667788ull;

// One nameless wrapper block around `inner`, `levels` deep.
inline void nested (ProToolsSessionBuilder& b, int levels, const std::function<void()>& inner)
{
    // At zero the content is written with no wrapper; a call with 2 gives a block in a block
    // around it.
    if (levels == 0)
        return inner();
    b.block (0x0001, [&] { nested (b, levels - 1, inner); });
}

// Writes one track block: the bus that feeds it, its name and id, two insert slots, its fader and
// eleven sends. The name here is the one inside the track block, and a 0x251A block with the same
// id can give the track another one.
inline void track (ProToolsSessionBuilder& b, const char* name, std::uint64_t id, bool withInserts)
{
    b.block (0x261B,
             [&]
             {
                 // The 8 is the length of "Lead Bus" and has to change along with it.
                 b.u32 (8).raw ("Lead Bus").u32 (0).id (0xaabbccddeeff0011ull); // how sends reach the track
                 b.block (0x102D, [&] { b.block (0x2619, [&] { b.counted (name).id (id); }); });
                 // Such a track ends after its name: it has no insert list and no fader or sends
                 // either.
                 if (!withInserts)
                     return;

                 b.block (0x2627,
                          [&]
                          {
                              b.block (0x2616,
                                       [&]
                                       {
                                           b.block (0x2615,
                                                    [&]
                                                    {
                                                        b.block (0x2626).u16 (2);
                                                        b.block (0x2613,
                                                                 [&] {
                                                                     // The 4 is the number of raw bytes that follow.
                                                                     b.block (0x1038,
                                                                              [&] { b.u32 (0).u32 (4).raw ("ABCD"); });
                                                                 });
                                                    });
                                           b.u8 (1); // switched off
                                       });
                              b.block (0x2625);
                              // The second slot has no 0x2613 block, so it carries no saved bytes,
                              // and its closing 0 means it is switched on.
                              b.block (0x2616, [&] { b.block (0x2615, [&] { b.block (0x2626).u16 (1); }).u8 (0); });
                          });

                 // The fader's level is in tenths of a dB, so -1439 is -143.9 dB; the cast keeps
                 // the bits of the negative number. The last word mutes the track. Unlike the
                 // sends below, this block names no bus.
                 b.block (0x260D, [&]
                          { b.block (0x1029, [&] { b.u8 (1).u32 (static_cast<std::uint32_t> (-1439)).u32 (1); }); });
                 for (int send = 0; send < 11; ++send)
                     b.block (0x260D,
                              [&]
                              {
                                  b.block (0x1029,
                                           [&] {
                                               // Even sends are pre-fader (0) and only send 1 is
                                               // muted. Send 3, for example, is post-fader at -63
                                               // tenths, which is -6.3 dB, and goes to "Bus 4" with
                                               // an id ending in 3.
                                               b.u8 (send % 2 == 0 ? 0 : 1)
                                                   .u32 (static_cast<std::uint32_t> (-60 - send))
                                                   .u32 (send == 1);
                                           });
                                  b.block (0x260E,
                                           [&]
                                           {
                                               b.id (0x9900000000000000ull + std::uint64_t (send)).u32 (0);
                                               b.counted ("Bus " + juce::String (send + 1));
                                           });
                              });
             });
}

/** A session with a bit of everything the reader takes; see the tests for what it holds. */
inline juce::MemoryBlock goldenSession (bool bigEndian, int scheme = 1, int parameter = -1)
{
    // With `parameter` at its default of -1, the last line picks the byte that goes with the
    // scheme; zero and above replace it, so 0 can be passed too.
    ProToolsSessionBuilder b (bigEndian);
    b.raw ("noise");
    b.block (0x1018,
             [&]
             {
                 b.block (0x1017,
                          [&] {
                              // The name has spaces around it, so a reader has to trim it.
                              b.u8 (0)
                                  .counted ("  EQ3 7-Band ")
                                  .code ("AVID")
                                  .code ("EQ37")
                                  .code ("zzzz")
                                  .u32 (0)
                                  .u16 (0)
                                  .u8 (0)
                                  .counted ("x");
                          });
                 // The count claims 5000 bytes where only six follow. The sound entry after it
                 // shows whether a reader gets past the damage.
                 b.block (0x1017, [&] { b.u8 (0).u32 (5000).raw ("broken"); });
                 b.block (0x1017,
                          [&] {
                              b.u8 (0)
                                  .counted ("Pro-Q 3")
                                  .code ("FabF")
                                  .code ("FQ3\x01")
                                  .code ("zzzz")
                                  .u32 (0)
                                  .u16 (0)
                                  .u8 (0)
                                  .counted ("y");
                          });
             });
    b.block (0x1018, [&]
             { b.block (0x1017, [&] { b.u8 (0).counted ("ignored").code ("AAAA").code ("BBBB").code ("CCCC"); }); });
    b.block (0x251A, [&] { b.u16 (0).counted ("Lead Vox").u32 (0).id (leadVoxId); });
    // A second name for the same id, with no word between name and id. The track must still read
    // as "Lead Vox".
    b.block (0x251A, [&] { b.u16 (0).counted ("Second Name").id (leadVoxId); });
    b.u8 (0x5A).u16 (0).u32 (0x7fffffff).u16 (0x261B); // runs past the file: no block
    track (b, "Audio 1", leadVoxId, true);
    track (b, "No Slots", 7, false);
    // The next two lines write the same kind of name block 40 and 41 wrappers deep, for the tracks
    // with ids 8 and 9, which pins a depth limit to a single level.
    nested (b, 40, [&] { b.block (0x251A, [&] { b.u16 (0).counted ("Deep").id (8); }); });
    nested (b, 41, [&] { b.block (0x251A, [&] { b.u16 (0).counted ("Too Deep").id (9); }); });
    track (b, "Audio 8", 8, true);
    track (b, "Audio 9", 9, true);
    return b.build (scheme, static_cast<std::uint8_t> (parameter >= 0 ? parameter : scheme == 1 ? 0x89 : 0x3c));
}

} // namespace quorlin::tolven::test
