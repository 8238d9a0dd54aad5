#pragma once

#include "links/controller/MuteLedger.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The rows of a held file: the FL Studio rows as they stand, then the ledger's. */
struct HeldFileRows
{
    std::vector<juce::var> flRows;
    std::vector<KeptMute> ledgerRows;
};

/** "<DAW id>-held.json": what a restart must still know about the mutes HALVERIN made. Written
    only when its text changes, replaced whole, and deleted when nothing is left to keep. Message
    thread. */
class MuteHeldFile
{
public:
    MuteHeldFile (juce::File file, juce::String dawId);

    /** The rows of the file; none when it is missing or can't be parsed. */
    HeldFileRows read();
    /** Writes the rows when their text differs from the last read or written, or the file was
        taken away since; false when the file couldn't be written or deleted (the next call tries
        again). */
    bool write (const HeldFileRows& rows);

    const juce::File& file() const noexcept { return where; }
    const juce::String& rememberedText() const noexcept { return remembered; }

    static juce::String textOf (const juce::String& dawId, const HeldFileRows& rows);

private:
    juce::File where;
    juce::String daw, remembered;
};

} // namespace quorlin::tolven
