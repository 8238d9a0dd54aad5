#include "updates/ThreadNaming.h"

#include "app/base/platform/ThreadDescription.h"

namespace quorlin::updates
{

void nameCurrentThread (const char* utf8Name)
{
    if (utf8Name == nullptr)
        return;

    // The program's one thread naming, which cuts a long name at a character boundary.
    platform::describeCurrentThread (juce::String::fromUTF8 (utf8Name));
}

} // namespace quorlin::updates
