/*
 * Shortens one fixed pattern of status sentence by finding its known phrases and cutting between
 * them; a sentence that lacks an expected phrase comes back unchanged.
 */
#include "ui/facepieces/ShortReplaceNote.h"

namespace quorlin::tolven::ui
{

juce::String shortReplaceNote (const juce::String& sentence)
{
    static const juce::String advice = "Press Replace on its row to try again.";
    static const juce::String notReady = " isn't ready yet, so ";
    static const juce::String plays = " plays as it did. ";
    static const juce::String didNotReplace = " didn't replace ";
    static const juce::String notAdded = " wasn't added to it. ";

    if (!sentence.contains (notReady) || !sentence.endsWith (plays + advice))
        return sentence;

    const int replaceAt = sentence.indexOf (didNotReplace);
    const auto after = replaceAt < 0 ? juce::String() : sentence.substring (replaceAt + didNotReplace.length());

    if (after.isEmpty())
    {
        const int addedAt = sentence.indexOf (notAdded);
        return addedAt < 0 ? sentence : sentence.substring (0, addedAt + notAdded.length()) + advice;
    }

    // The name stands twice before " plays as it did. ": "<name>. <name>".
    const int i = after.indexOf (plays);

    // With a name of n characters the phrase starts at 2n + 2: "EQ. EQ plays as it did. " gives 6,
    // so a name of 2. An odd index can't hold the same name twice.
    if (i < 2 || i % 2 != 0)
        return sentence;

    const auto name = after.substring (0, (i - 2) / 2);

    if (!after.startsWith (name + ". " + name + plays))
        return sentence;

    return sentence.substring (0, replaceAt + didNotReplace.length()) + name + ". " + advice;
}

} // namespace quorlin::tolven::ui
