// JSON from outside: script messages, answers, the update manifest, settings files.
#include "app/base/JsonParser.h"
#include "app/base/Utf8Text.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    juce::var value;
    quorlin::tolven::parseJson (quorlin::tolven::textOfUtf8Bytes (data, size), value);
    return 0;
}
