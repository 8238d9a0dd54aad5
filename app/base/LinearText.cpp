/*
 * Searches the UTF-8 bytes and builds the result in one buffer, left to right.
 */
#include "app/base/LinearText.h"

#include <string_view>

namespace quorlin::tolven
{

juce::String replacedAll (const juce::String& text, const juce::String& what, const juce::String& with)
{
    // UTF-8 is matched byte for byte: a whole character's bytes never start inside another's.
    const std::string_view source (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const std::string_view from (what.toRawUTF8(), what.getNumBytesAsUTF8());
    const std::string_view to (with.toRawUTF8(), with.getNumBytesAsUTF8());

    // An empty pattern must stop here: it would match at every position and the loop below would
    // never advance.
    if (from.empty() || source.find (from) == std::string_view::npos)
        return text;

    std::string result;
    result.reserve (source.size());

    for (size_t at = 0;;)
    {
        const auto found = source.find (from, at);
        result.append (source.substr (at, found == std::string_view::npos ? std::string_view::npos : found - at));

        if (found == std::string_view::npos)
            break;

        result.append (to);
        // Resuming after the match keeps inserted text from being searched: "aa" to "b" in "aaa"
        // gives "ba".
        at = found + from.size();
    }

    return juce::String::fromUTF8 (result.data(), (int)result.size());
}

} // namespace quorlin::tolven
