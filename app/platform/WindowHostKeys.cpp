/*
 * Turns key presses into TolvenKey values and decides which callback takes them. The shortcuts are
 * tried first, each only when its callback is set; what they leave goes through keyFor to onKey in
 * a plain window. So Ctrl+W without onClose arrives at onKey as TolvenKey::other, and Escape
 * without onEscape as TolvenKey::escape.
 */
#include "app/platform/WindowHostKeys.h"

namespace quorlin::platform
{
namespace
{
    // Letters arrive in either case: as typed, or as the key's own symbol when Ctrl is held.
    int letterOf (const juce::KeyPress& key)
    {
        const auto code = key.getKeyCode();
        return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    }
} // namespace

TolvenKey WindowHostKeys::keyFor (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto modifiers = key.getModifiers();
    const bool ctrlOrAlt = modifiers.isCtrlDown() || modifiers.isAltDown();

    struct Mapping
    {
        int code;
        TolvenKey key;
    };

    const Mapping table[] = {
        {juce::KeyPress::tabKey, TolvenKey::tab},     {juce::KeyPress::returnKey, TolvenKey::returnKey},
        {juce::KeyPress::spaceKey, TolvenKey::space}, {juce::KeyPress::escapeKey, TolvenKey::escape},
        {juce::KeyPress::leftKey, TolvenKey::left},   {juce::KeyPress::rightKey, TolvenKey::right},
        {juce::KeyPress::upKey, TolvenKey::up},       {juce::KeyPress::downKey, TolvenKey::down},
        {juce::KeyPress::homeKey, TolvenKey::home},   {juce::KeyPress::endKey, TolvenKey::end},
        {juce::KeyPress::F10Key, TolvenKey::f10},     {contextMenuKeyCode, TolvenKey::contextMenu},
    };

    // Only the key code is compared, so these keys match whatever modifiers are held: Ctrl+Tab is
    // still tab.
    for (const auto& each : table)
        if (code == each.code)
            return each.key;

    // Shift makes no difference: m and Shift+M both give TolvenKey::m, while Ctrl+M gives other.
    switch (letterOf (key))
    {
    case 'H':
        return ctrlOrAlt ? TolvenKey::other : TolvenKey::h;
    case 'M':
        return ctrlOrAlt ? TolvenKey::other : TolvenKey::m;
    default:
        return TolvenKey::other;
    }
}

bool WindowHostKeys::handle (const TolvenWindowHost::Callbacks& callbacks, bool keepOnTop, const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const bool ctrl = modifiers.isCtrlDown();
    const bool shift = modifiers.isShiftDown();

    // Shift and Alt are not looked at, so Ctrl+Shift+W closes as well.
    if (ctrl && letterOf (key) == 'W' && callbacks.onClose)
    {
        callbacks.onClose();
        return true;
    }

    // Quit is taken whatever the owner answers, so Ctrl+Q never reaches the content.
    if (ctrl && letterOf (key) == 'Q' && callbacks.onKey)
    {
        callbacks.onKey (TolvenKey::quit, shift);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey && callbacks.onEscape)
    {
        callbacks.onEscape();
        return true;
    }

    // A keep-on-top window never takes the keyboard from the program in front.
    if (!keepOnTop && callbacks.onKey)
        return callbacks.onKey (keyFor (key), shift);

    // False leaves the key to the content, as for a letter typed in a keep-on-top window.
    return false;
}

} // namespace quorlin::platform
