#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tolven
{

enum class BlockFieldType
{
    float32,
    int32,
    flag,    // a one-byte bool
    raw,     // four bytes whose type only an effect's processing knows
    padding, // alignment bytes, always zero
};

/** One field of a block's byte image; fields of a band or tap are named "bands[2].hz". */
struct BlockField
{
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;
    BlockFieldType type = BlockFieldType::padding;
};

/** One of the fifteen settings blocks as the saved settings hold it: its name, its byte
    image in a LiveDeviceStandIn, every field of that image, its default image and layout tag.
    The table is built once and never changes, so any thread may read it. */
struct SettingsBlockImage
{
    const char* name = ""; // "reverb", ..., "multiband"
    OwnEffectKind kind = OwnEffectKind::none;
    std::size_t size = 0;
    std::vector<BlockField> fields; // in offset order, covering every byte
    std::vector<std::uint8_t> defaultImage;
    juce::String layoutTag; // "1.<size>.<FNV-1a 64 of the default image>"

    // A block saved while it carried further fields at its end (grownSize bytes under
    // grownLayoutTag) still reads: its first `size` bytes, the rest dropped. 0 and empty when it
    // never carried any.
    std::size_t grownSize = 0;
    juce::String grownLayoutTag;

    std::uint8_t* (*bytesOf) (LiveDeviceStandIn&) = nullptr;
    const std::uint8_t* (*constBytesOf) (const LiveDeviceStandIn&) = nullptr;
};

/** The fifteen blocks in their saved order: "reverb", "delay", ..., "multiband". */
const std::vector<SettingsBlockImage>& settingsBlockImages();

/** The 64-bit FNV-1a hash of the bytes, in order. */
std::uint64_t fnv1a64 (const void* data, std::size_t size);

/** The hash as 16 lowercase hexadecimal digits. */
juce::String hashText (std::uint64_t hash);

/** Makes an image that came from outside safe to play: a float that is not finite takes the
    field's default, a bool byte other than 0 or 1 reads as 1 and alignment bytes become zero.
    Every finite float, int and unknown word stays exactly as read. */
void mendBlockImage (const SettingsBlockImage& block, std::uint8_t* image);

} // namespace quorlin::tolven
