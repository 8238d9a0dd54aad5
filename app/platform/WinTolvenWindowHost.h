#pragma once

#include "app/platform/TolvenWindowHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quorlin::platform
{

/** Makes a window host on JUCE's native window: a borderless window of the given size in
    device-independent pixels, hidden at first. A keep-on-top window floats above the
    others, is not managed or activated by the window manager and hands on no keys but
    Ctrl+Q; a plain window is an ordinary application window that takes the keyboard.
    systemSettingsChanged runs when a system setting or the theme changed (the platform
    layer's settings-changed callback). Answers no host when the native window could not be
    made, as on a machine without a display. Message thread. */
std::unique_ptr<TolvenWindowHost> makeWinTolvenWindowHost (int width, int height, bool keepOnTop,
                                                           TolvenWindowHost::Callbacks callbacks,
                                                           std::function<void()> systemSettingsChanged = {});

/** Puts the owner's content into a host made by makeWinTolvenWindowHost, as a child
    component that fills the window. On X11 this takes the place of adding the content to the
    desktop inside nativeHandle(): JUCE's native child windows lose track of their place when
    their parent moves, and with it their mouse input. False for a host not made here.
    Message thread. */
bool attachWindowContent (TolvenWindowHost& host, juce::Component& content);

} // namespace quorlin::platform
