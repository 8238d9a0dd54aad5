#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

struct z_stream_s;

namespace quorlin::tolven
{

/** The unpacked bytes of a gzip stream, read as they inflate. JUCE's decompressor drops the
    bytes of the read in which it meets damage and can't tell damage from the end; this one
    hands on every byte inflated before the damage and says that it met it, so a damaged file
    reads as one cut off there. It reads its source on the thread that reads it; one thread at a
    time. */
class GzipUnpacking final : public juce::InputStream
{
public:
    /** The packed bytes are read from the source, which the caller owns. */
    explicit GzipUnpacking (juce::InputStream& packedBytes);
    ~GzipUnpacking() override;

    /** The packed bytes were damaged: what came before the damage was handed on, nothing after. */
    bool metDamage() const noexcept { return damaged; }

    int read (void* destination, int maxBytes) override;
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return ended; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

private:
    juce::InputStream& packed;
    std::unique_ptr<z_stream_s> stream;
    std::vector<unsigned char> input = std::vector<unsigned char> (32 * 1024);
    juce::int64 position = 0;
    bool ended = false, damaged = false;
};

} // namespace quorlin::tolven
