// XML from outside: saved states, property lists, songs.
#include "app/base/Utf8Text.h"
#include "app/base/XmlParser.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    juce::String error;
    if (auto element = quorlin::tolven::parseXml (quorlin::tolven::textOfUtf8Bytes (data, size), &error))
        element->getAllSubText().trim().toLowerCase();
    return 0;
}
