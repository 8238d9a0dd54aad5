#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace quorlin::tolven::test
{

/** Damaged copies of a good file for the readers' robustness runs: every prefix, seeded byte
    flips, insertions and deletions. Each copy is an allocation of exactly its size, so a read
    past its end is a read past the allocation (which the sanitizers catch). */
struct DamagedBytes
{
    int rounds = 3000;
    int seed = 20261227;
    /** Bytes the formats give meaning to; half the written bytes are among them. */
    juce::MemoryBlock marks = juce::MemoryBlock ("<>\"/\n&;\xFF\x00-{}", 12);

    /** Calls `check` with each damaged copy and a words-and-number label of how it was made. */
    void forEach (const juce::MemoryBlock& good,
                  const std::function<void (const juce::MemoryBlock&, const juce::String&)>& check) const
    {
        const auto* source = static_cast<const std::uint8_t*> (good.getData());
        const auto size = good.getSize();

        for (size_t length = 0; length < size; ++length)
            check (exactCopy (source, length), "prefix " + juce::String ((juce::int64)length));

        if (size == 0)
            return;

        juce::Random random (seed);

        const auto someByte = [&]
        {
            const auto* markBytes = static_cast<const std::uint8_t*> (marks.getData());
            return random.nextBool() || marks.isEmpty() ? (std::uint8_t)random.nextInt (256)
                                                        : markBytes[random.nextInt ((int)marks.getSize())];
        };

        for (int round = 0; round < rounds; ++round)
        {
            juce::MemoryBlock damaged (good);
            auto* bytes = static_cast<std::uint8_t*> (damaged.getData());
            const auto changes = 1 + random.nextInt (4);
            const auto kind = round % 3;

            for (int i = 0; i < changes; ++i)
            {
                const auto at = (size_t)random.nextInt ((int)juce::jmax ((size_t)1, damaged.getSize()));

                if (kind == 0 && !damaged.isEmpty())
                {
                    bytes[at] = someByte();
                }
                else if (kind == 1)
                {
                    const auto count = (size_t)(1 + random.nextInt (8));
                    juce::MemoryBlock inserted (count);
                    for (size_t k = 0; k < count; ++k)
                        static_cast<std::uint8_t*> (inserted.getData())[k] = someByte();
                    damaged.insert (inserted.getData(), count, at);
                    bytes = static_cast<std::uint8_t*> (damaged.getData());
                }
                else if (!damaged.isEmpty())
                {
                    damaged.removeSection (at, (size_t)(1 + random.nextInt (8)));
                    bytes = static_cast<std::uint8_t*> (damaged.getData());
                }
            }

            static const char* const kinds[] = {"flips", "insertions", "deletions"};
            check (exactCopy (bytes, damaged.getSize()), juce::String (kinds[kind]) + " round " + juce::String (round));
        }
    }

    static juce::MemoryBlock exactCopy (const std::uint8_t* bytes, size_t size)
    {
        juce::MemoryBlock copy (size);

        if (size > 0)
            std::memcpy (copy.getData(), bytes, size);

        return copy;
    }
};

} // namespace quorlin::tolven::test
