#pragma once

namespace quorlin::platform
{

/** Answers whether the system's look is dark just now. The program asks JUCE's desktop (on Linux
    the X settings' "Net/ThemeName"); tests put a fake in its place. Message thread. */
class SystemAppearance
{
public:
    virtual ~SystemAppearance() = default;

    /** Asked each time; nothing is cached. */
    virtual bool isDarkModeActive() const = 0;
};

/** The appearance in force: the one given to `setSystemAppearance`, else the desktop's. */
const SystemAppearance& systemAppearance();

/** Puts `appearance` (not owned) in force; null goes back to the desktop's. */
void setSystemAppearance (const SystemAppearance* appearance);

} // namespace quorlin::platform
