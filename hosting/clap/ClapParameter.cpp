/*
 * Converts between the plug-in's plain range and JUCE's 0 to 1, keeping one atomic value in plain
 * units. A host change runs from setValue through plainFrom into that value and on to the owner; a
 * change by the plug-in enters at setValueFromPlugin, which tells the listeners at once or, on the
 * audio thread, leaves a flag for sendPendingChange.
 */
#include "hosting/clap/ClapParameter.h"

#include "app/base/Utf8Text.h"
#include "hosting/clap/ClapInstance.h"

#include <cmath>
#include <cstring>

namespace quorlin::tolven
{

namespace
{
    // Above this many steps a stepped parameter is shown as continuous.
    constexpr double mostSteps = 1000000.0;
} // namespace

juce::String textOfArray (const char* text, size_t capacity)
{
    const auto* end = static_cast<const char*> (std::memchr (text, 0, capacity));
    const auto length = end != nullptr ? (size_t)(end - text) : capacity;
    return textOfUtf8Bytes (text, length);
}

ClapParameter::ClapParameter (ClapInstance& instance, const clap_param_info_t& parameterInfo, double startValue)
    : juce::HostedAudioProcessorParameter (0), owner (instance), info (parameterInfo), value (startValue),
      name (textOfArray (parameterInfo.name, sizeof (parameterInfo.name)))
{
}

float ClapParameter::normalised (double plain) const noexcept
{
    const auto range = info.max_value - info.min_value;

    // Written as a negation so that a NaN range also ends here, with the empty and the reversed
    // one, before the division.
    if (!(range > 0.0))
        return 0.0f;

    // With a range of -12 to 12, a plain 6 gives 18 / 24 = 0.75.
    return (float)juce::jlimit (0.0, 1.0, (plain - info.min_value) / range);
}

double ClapParameter::plainFrom (float normalisedValue) const noexcept
{
    const auto range = info.max_value - info.min_value;
    const auto plain = info.min_value + range * juce::jlimit (0.0, 1.0, (double)normalisedValue);
    // On a stepped range of 0 to 4, 0.6 gives 2.4 and so 2; getValue then answers 0.5, not the 0.6
    // that was set.
    return isStepped() ? std::round (plain) : plain;
}

float ClapParameter::getValue() const
{
    return normalised (plainValue());
}

void ClapParameter::setValue (float newValue)
{
    const auto plain = plainFrom (newValue);
    storePlainValue (plain);
    owner.setParameterFromHost (*this, plain);
}

float ClapParameter::getDefaultValue() const
{
    return normalised (info.default_value);
}

juce::String ClapParameter::getName (int maximumStringLength) const
{
    return name.substring (0, maximumStringLength);
}

int ClapParameter::getNumSteps() const
{
    const auto range = info.max_value - info.min_value;

    // A range of 0 to 4 has five steps, both ends counted.
    if (isStepped() && range >= 1.0 && range < mostSteps)
        return juce::roundToInt (range) + 1;

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool ClapParameter::isBoolean() const
{
    return isStepped() && std::abs ((info.max_value - info.min_value) - 1.0) < 1.0e-9;
}

juce::String ClapParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return owner.parameterText (*this, plainFrom (normalisedValue)).substring (0, maximumStringLength);
}

float ClapParameter::getValueForText (const juce::String& text) const
{
    const auto* params = owner.parameterExtension();

    if (double plain = 0.0; params != nullptr && params->text_to_value != nullptr &&
                            params->text_to_value (owner.clapPlugin(), info.id, text.toRawUTF8(), &plain))
        return normalised (plain);

    // The number in the text is taken as a plain value, not a normalised one; text without a
    // number counts as 0.
    return normalised (text.getDoubleValue());
}

void ClapParameter::setValueFromPlugin (double plainValue)
{
    storePlainValue (plainValue);

    if (inAudioThread())
        changePending.store (true, std::memory_order_release);
    else
        sendValueChangedMessageToListeners (normalised (plainValue));
}

void ClapParameter::sendPendingChange()
{
    // The flag is cleared before the value is read, so a change arriving in between raises it
    // again. Several changes since the last call become one message with the latest value.
    if (changePending.exchange (false, std::memory_order_acq_rel))
        sendValueChangedMessageToListeners (getValue());
}

} // namespace quorlin::tolven
