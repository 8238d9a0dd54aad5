#include "stockdevices/live/NumberText.h"
#include "stockdevices/live/ScriptTranslators.h"

#include <algorithm>
#include <array>

namespace quorlin::tolven
{
namespace
{
    constexpr int chorusMode = 0, flangerMode = 1, phaserMode = 2;
    constexpr int chorusVoicing = 1, phaserVoicing = 2;

    // The invert switch has no field of its own here: it becomes the sign, so 0.4 inverted is
    // stored as -0.4. A missing switch counts as not inverted.
    void putFeedback (ModulationBlock& modulation, const Known& known)
    {
        const auto feedback = known.number ("Feedback");
        if (!feedback)
            return;
        const bool inverted = known.flag ("FB Invert").value_or (false);
        putClamped (modulation.feedback, inverted ? -*feedback : *feedback, -maxFeedbackSetting, maxFeedbackSetting);
    }

    // The chorus's base delay. The number is read from the shown text itself: the letters-and-
    // digits form drops the point, so "12.5 ms" would read as 125.
    void putChorusDelay (ModulationBlock& modulation, const Known& known)
    {
        // Indexed by the menu number, which is used only when the shown text gives no usable time.
        // Entry 0 has the same 20 ms as "auto" below. A shown number without a unit counts as
        // milliseconds, so "3" means 3 ms, not entry 3.
        static const std::array<double, 6> delays{20, 7, 10, 20, 35, 50};
        if (known.text ("Delay Time") == "auto")
        {
            modulation.delayTime = 20.0f;
            return;
        }
        juce::String unit;
        if (const auto ms = parseNumberText (known.shown ("Delay Time"), nullptr, &unit);
            ms && (unit == "ms" || unit.isEmpty()))
            putClamped (modulation.delayTime, ms, 1.0, 50.0);
        else if (const auto index = known.number ("Delay Time"))
            modulation.delayTime = float (delays[size_t (menuEntry (*index, 5))]);
    }
} // namespace

void translateChorusEnsemble (LiveDeviceStandIn& settings, const Known& known)
{
    auto& m = settings.modulation;
    m.mode = chorusMode;

    const auto modeText = known.text ("Mode");
    const auto modeNumber = known.number ("Mode");
    if (modeText.isNotEmpty() || modeNumber)
    {
        // The number is looked at only when the text is empty, and the condition above then
        // guarantees that it exists. A text other than "chorus" gives variant 0.
        const bool chorus = modeText == "chorus" || (modeText.isEmpty() && menuEntry (*modeNumber, 2) == 0);
        m.variant = chorus ? chorusVoicing : 0;
    }

    putChorusDelay (m, known);
    putClamped (m.rate, known.number ("Rate"), 0.01, 40.0);
    putClamped (m.amount, known.number ("Amount"), 0.0, 1.0);
    putFeedback (m, known);
    putClamped (m.mix, known.number ("Dry/Wet"), 0.0, 1.0);
}

void translatePhaserFlanger (LiveDeviceStandIn& settings, const Known& known)
{
    auto& m = settings.modulation;
    const auto modeText = known.text ("Mode");
    const auto modeNumber = known.number ("Mode");
    // A text that matches none of the three names falls through to the number; with neither, the
    // mode stays unchanged.
    if (modeText == "phaser")
        m.mode = phaserMode;
    else if (modeText == "flanger")
        m.mode = flangerMode;
    else if (modeText == "doubler")
        m.mode = chorusMode;
    else if (modeNumber)
        m.mode = std::array<int, 3>{phaserMode, flangerMode, chorusMode}[size_t (menuEntry (*modeNumber, 2))];

    putClamped (m.amount, known.number ("LFO Amount"), 0.0, 1.0);
    putClamped (m.rate, known.number ("LFO 1 Freq"), 0.01, 40.0);
    putFeedback (m, known);
    putClamped (m.mix, known.number ("Dry/Wet"), 0.0, 1.0);
    // Must come after the mode is settled, since the variant depends on it. When no mode was
    // reported, the variant is left alone as well.
    if (modeText.isNotEmpty() || modeNumber)
        m.variant = m.mode == phaserMode ? phaserVoicing : 0;

    putClamped (m.centerFreq, known.number ("Center Freq"), 20.0, 18000.0);
    // Rounds before limiting, so the result is a whole count from 1 to 6.
    if (const auto notches = known.number ("Notches"))
        m.notches = std::clamp (roundedIndex (*notches), 1, 6);
}

} // namespace quorlin::tolven
