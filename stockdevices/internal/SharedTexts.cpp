/*
 * Supplies the fixed pieces of row notes and composes two longer openings around a name and
 * numbers. Each fixed piece is a function-local static handed out by reference, so it is built
 * once, at the first call, and later calls return the same object. The two provenance functions
 * build a new string per call because their arguments vary.
 */
#include "stockdevices/internal/SharedTexts.h"

namespace quorlin::tolven::stockrows
{

const juce::String& logicExportFitNote()
{
    // Ends in a colon and a blank, so the text appended after it has to finish the sentence.
    static const juce::String text (
        "; fitted to Logic Pro 12.3.1's own export at its defaults (18 Nov), not yet within 0.5 dB: ");
    return text;
}

const juce::String& windowsDateNote()
{
    static const juce::String text (" (16 Nov, Windows); inferred: ");
    return text;
}

const juce::String& logicDefaultsNote18()
{
    static const juce::String text (
        "; measured: at its defaults (Logic Pro 12.3.1, 18 Nov), its other settings not yet");
    return text;
}

const juce::String& logicDefaultsNote14()
{
    static const juce::String text (
        "; measured: at its defaults (Logic Pro 12.3.1, 14 Nov), its other settings not yet");
    return text;
}

const juce::String& cubaseDefaultsNote()
{
    static const juce::String text ("; measured: at its defaults (Cubase 15, 14 Nov), its other settings not yet");
    return text;
}

const juce::String& reaperDefaultsNote()
{
    static const juce::String text ("; measured: at its defaults (REAPER 7.85, 14 Nov), its other settings not yet");
    return text;
}

// Has no leading separator, unlike the note pieces: it is a whole phrase for the ignored list,
// where noteIgnored finds duplicates by comparing full texts.
const juce::String& lookAheadIgnored()
{
    static const juce::String text ("look-ahead (HALVERIN adds no delay: it turns down within the sample instead)");
    return text;
}

// Already ends with what was inferred, so nothing needs to follow, unlike logicSettingsProvenance.
juce::String logicPresetProvenance (const juce::String& name, int number)
{
    return "checked: Apple's parameter list (MADSP.framework, " + name +
           ".plist) and the float order on Logic's factory presets (number " + juce::String (number) +
           "), its defaults as a project Logic Pro 12.3.1 saved them against what its window showed (14 Nov); "
           "inferred: the other values' units from the presets";
}

juce::String logicSettingsProvenance (const juce::String& name, int number, int presets)
{
    return "checked: Apple's parameter list (MADSP.framework, " + name +
           ".plist) and the float order on Logic Pro 12.3.1's factory settings files (number " + juce::String (number) +
           ", " + juce::String (presets) + " presets); inferred: ";
}

} // namespace quorlin::tolven::stockrows
