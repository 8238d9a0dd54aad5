#pragma once

#include "hosting/clap/ClapAbiExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorlin::tolven
{

class ClapInstance;

/** One parameter of a CLAP plug-in as a JUCE hosted parameter: normalised values from 0 to 1
    mapped onto the plug-in's own range. Made once with its instance, which owns it through
    JUCE's processor. Set from the message thread; the plug-in's own changes arrive on the audio
    thread during process. */
class ClapParameter final : public juce::HostedAudioProcessorParameter
{
public:
    ClapParameter (ClapInstance& owner, const clap_param_info_t& info, double value);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override { return isStepped(); }
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0; }
    juce::String getParameterID() const override { return juce::String (info.id); }

    /** The plug-in changed the value itself: stored and told to JUCE's listeners on the calling
        thread. */
    void setValueFromPlugin (double plainValue);

    /** Tells JUCE's listeners of a change the plug-in made on the audio thread, which never
        calls them itself (they lock). Message thread. */
    void sendPendingChange();

    const clap_param_info_t& getInfo() const noexcept { return info; }
    double plainValue() const noexcept { return value.load (std::memory_order_relaxed); }
    void storePlainValue (double plain) noexcept { value.store (plain, std::memory_order_relaxed); }

    float normalised (double plain) const noexcept;
    double plainFrom (float normalisedValue) const noexcept;
    bool isStepped() const noexcept { return (info.flags & CLAP_PARAM_IS_STEPPED) != 0; }

private:
    ClapInstance& owner;
    const clap_param_info_t info;
    std::atomic<double> value;
    const juce::String name;
    std::atomic<bool> changePending{false};

    JUCE_DECLARE_NON_COPYABLE (ClapParameter)
};

/** A text of a plug-in's fixed-size array, read up to its first zero and never past its end. */
juce::String textOfArray (const char* text, size_t capacity);

} // namespace quorlin::tolven
