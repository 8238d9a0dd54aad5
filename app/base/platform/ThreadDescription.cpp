/*
 * Names the calling thread through a function found at run time, after cutting the name to whole
 * UTF-8 characters. A missing function or an empty name gives false before any call.
 */
#include "app/base/platform/ThreadDescription.h"

#include <dlfcn.h>
#include <pthread.h>

namespace quorlin::platform
{
namespace
{
    using SetNameFunction = int (*) (pthread_t, const char*);

    // Linux keeps 16 bytes with the terminating zero.
    constexpr size_t longestThreadName = 15;

    SetNameFunction setNameFunction()
    {
        // Thread-safe one-time look-up; afterwards only read.
        static const auto function = reinterpret_cast<SetNameFunction> (::dlsym (RTLD_DEFAULT, "pthread_setname_np"));
        return function;
    }
} // namespace

juce::String cutToUtf8Bytes (const juce::String& name, size_t maxBytes)
{
    if (name.getNumBytesAsUTF8() <= maxBytes)
        return name;

    juce::String cut;
    size_t used = 0;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);

        // Stops at the first character that doesn't fit, so the result stays a prefix. With a
        // limit of 15, fourteen ASCII letters and one 2-byte character make 16, and the cut keeps
        // 14 bytes.
        if (used + bytes > maxBytes)
            break;

        cut += juce::String::charToString (c);
        used += bytes;
    }

    return cut;
}

bool describeCurrentThread (const juce::String& name)
{
    const auto function = setNameFunction();

    if (function == nullptr || name.isEmpty())
        return false;

    return function (::pthread_self(), cutToUtf8Bytes (name, longestThreadName).toRawUTF8()) == 0;
}

} // namespace quorlin::platform
