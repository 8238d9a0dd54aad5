// A preset file: its JSON, then the preset as the chain model reads it.
#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"
#include "model/Preset.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto json = parseJson (textOfUtf8Bytes (data, size));
    Preset preset;
    presetFromJson (json, preset);
    presetJsonProblem (json);
    return 0;
}
