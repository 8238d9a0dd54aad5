// The REAPER script's exchange file, "reaper.json": its state and its list of messages, each read
// as the file channel hands them to the link.
#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"
#include "fuzz/harnesses/ScriptMessageReaders.h"
#include "links/scripts/ScriptChannels.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t)maxReaperFileBytes)
        return 0;

    const auto parsed = parseJson (textOfUtf8Bytes (data, size));

    if (parsed.getDynamicObject() == nullptr)
        return 0;

    parsed["run"].toString();
    fuzzing::readScriptMessage (parsed["state"]);

    if (const auto* list = parsed["messages"].getArray())
        for (const auto& message : *list)
        {
            const auto& seq = message["seq"];
            static_cast<void> (seq.isVoid() ? -1 : (juce::int64)seq);
            fuzzing::readScriptMessage (message);
        }

    return 0;
}
