// JUCE's own X connection is reached to flush it before the plug-in, on a connection of its own,
// is given the host window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "hosting/clap/ClapEditor.h"

#include "hosting/clap/ClapInstance.h"

namespace quorlin::tolven
{

namespace
{
    constexpr int emptyWidth = 400, emptyHeight = 120;
    constexpr uint32_t startWidth = 400, startHeight = 300;
    // Without any display the cap is still one no window gets near.
    constexpr uint32_t sizeWithoutDisplay = 16384;

    // Physical pixels per logical pixel (JUCE's own scale factor is part of a display's scale).
    double primaryDisplayScale()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr ? display->scale : 1.0;
    }

    // Window requests of JUCE's connection wait in its buffer; the plug-in's own connection sees
    // the host window only once they reached the server.
    void flushJuceDisplay()
    {
        if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating())
            if (auto* display = system->getDisplay())
                juce::X11Symbols::getInstance()->xSync (display, False);
    }

    int logicalSize (uint32_t physical, double scale)
    {
        return std::max (1, juce::roundToInt ((double)physical / scale));
    }
} // namespace

juce::Point<uint32_t> cappedPluginSize (uint32_t width, uint32_t height)
{
    uint32_t largestWidth = 0, largestHeight = 0;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        largestWidth =
            std::max (largestWidth, (uint32_t)juce::roundToInt (display.totalArea.getWidth() * display.scale));
        largestHeight =
            std::max (largestHeight, (uint32_t)juce::roundToInt (display.totalArea.getHeight() * display.scale));
    }

    if (largestWidth == 0 || largestHeight == 0)
        largestWidth = largestHeight = sizeWithoutDisplay;

    return {std::min (width, largestWidth), std::min (height, largestHeight)};
}

ClapEditor::ClapEditor (ClapInstance& instance) : juce::AudioProcessorEditor (instance), owner (instance)
{
    const auto* gui = owner.guiExtension();
    const auto* plugin = owner.clapPlugin();
    owner.editorMaking();
    created = gui->create (plugin, CLAP_WINDOW_API_X11, false);

    if (!created)
    {
        owner.setEditor (nullptr);
        setSize (emptyWidth, emptyHeight);
        return;
    }

    scale = primaryDisplayScale();

    if (!(scale > 0.0))
        scale = 1.0;

    if (gui->set_scale != nullptr)
        gui->set_scale (plugin, scale);

    uint32_t width = startWidth, height = startHeight;

    if (gui->get_size != nullptr)
        gui->get_size (plugin, &width, &height);

    const auto capped = cappedPluginSize (width, height);
    const auto logicalWidth = logicalSize (capped.x, scale);
    const auto logicalHeight = logicalSize (capped.y, scale);

    // The X stand-in of the plug-in's own child window: JUCE's embedding host window, which
    // follows this component on screen.
    child = std::make_unique<juce::XEmbedComponent> (true, false);
    ownsWindow = child->getHostWindowID() != 0;

    addAndMakeVisible (*child);
    setResizable (pluginCanResize(), false);
    setSize (logicalWidth, logicalHeight);

    if (ownsWindow)
    {
        flushJuceDisplay();
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = child->getHostWindowID();
        attached = gui->set_parent (plugin, &window);

        if (attached && gui->show != nullptr)
            gui->show (plugin);
    }

    owner.setEditor (this);
}

ClapEditor::~ClapEditor()
{
    // No longer the open editor: the plug-in's hide or destroy may run a loop of its own in which
    // a resize it asked for is served.
    owner.setEditor (nullptr);

    const auto* gui = owner.guiExtension();
    const auto* plugin = owner.clapPlugin();

    if (created)
    {
        if (attached && gui->hide != nullptr)
            gui->hide (plugin);

        if (gui->destroy != nullptr)
            gui->destroy (plugin);
    }

    // The host window goes only after the plug-in took its own window away from it.
    if (child != nullptr)
    {
        removeChildComponent (child.get());
        child.reset();
    }

    owner.editorBeingDeleted (this);
}

bool ClapEditor::pluginCanResize() const
{
    const auto* gui = owner.guiExtension();
    return gui->can_resize != nullptr && gui->can_resize (owner.clapPlugin());
}

unsigned long ClapEditor::hostWindow() const
{
    return child != nullptr ? child->getHostWindowID() : 0;
}

void ClapEditor::resized()
{
    if (child != nullptr)
        child->setBounds (getLocalBounds());

    const auto* gui = owner.guiExtension();

    if (!created || resizingFromPlugin)
        return;

    // The plug-in's own loop may close this window while it answers: its view is gone then.
    const juce::Component::SafePointer<ClapEditor> self (this);

    if (!pluginCanResize() || self == nullptr || gui->set_size == nullptr)
        return;

    auto width = (uint32_t)juce::roundToInt (getWidth() * scale);
    auto height = (uint32_t)juce::roundToInt (getHeight() * scale);

    if (gui->adjust_size != nullptr)
    {
        gui->adjust_size (owner.clapPlugin(), &width, &height);

        if (self == nullptr)
            return;
    }

    gui->set_size (owner.clapPlugin(), width, height);
}

void ClapEditor::resizeFromPlugin (uint32_t width, uint32_t height)
{
    const auto capped = cappedPluginSize (width, height);

    resizingFromPlugin = true;
    setSize (logicalSize (capped.x, scale), logicalSize (capped.y, scale));
    resizingFromPlugin = false;

    if (const auto* gui = owner.guiExtension(); gui->set_size != nullptr)
        gui->set_size (owner.clapPlugin(), capped.x, capped.y);
}

} // namespace quorlin::tolven
