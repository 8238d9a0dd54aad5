// A Pro Tools scripting-service answer as it comes off the wire, then its texts as the link reads
// them: the errors, and the body as each answer reader takes it.
#include "links/protools/PtslBodies.h"
#include "links/protools/PtslMessages.h"

using namespace quorlin::tolven::ptsl;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    if (const auto response = decodeResponse (bytes))
    {
        parseAnswer (response->body);
        parseAnswer (response->headerText);
        errorSummary (readErrors (response->errorJson));

        juce::String error;
        readTrackList (response->body, &error);
        readEvent (response->body);
        readHostReady (response->body);
        readSessionId (response->body);
        readSessionText (response->body);
    }

    return 0;
}
