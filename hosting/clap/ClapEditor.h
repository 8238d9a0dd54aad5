#pragma once

#include "hosting/clap/ClapAbiExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace quorlin::tolven
{

class ClapInstance;

/** A CLAP plug-in's window as a JUCE editor: an embedded X11 host window that the plug-in's own
    window is made a child of (window API "x11"). Made by the instance's createEditor, at most
    one per instance; message thread only. */
class ClapEditor final : public juce::AudioProcessorEditor
{
public:
    explicit ClapEditor (ClapInstance& owner);
    ~ClapEditor() override;

    void resized() override;

    /** The plug-in asked for this size in physical pixels: the editor takes it without sending
        it back, then confirms it to the plug-in. */
    void resizeFromPlugin (uint32_t width, uint32_t height);

    double displayScale() const noexcept { return scale; }

    /** The X window the plug-in's window is a child of; 0 when there is none. */
    unsigned long hostWindow() const;

private:
    ClapInstance& owner;
    std::unique_ptr<juce::XEmbedComponent> child;
    bool created = false;
    bool attached = false;
    bool ownsWindow = false;
    bool resizingFromPlugin = false;
    double scale = 1.0;

    bool pluginCanResize() const;

    JUCE_DECLARE_NON_COPYABLE (ClapEditor)
};

/** The size a plug-in asks for, limited to the largest display's physical size. */
juce::Point<uint32_t> cappedPluginSize (uint32_t width, uint32_t height);

} // namespace quorlin::tolven
