/*
 * Answers from the desktop unless another appearance has been set; the choice is one plain pointer
 * without a lock.
 */
#include "app/platform/SystemAppearance.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::platform
{
namespace
{
    class DesktopAppearance final : public SystemAppearance
    {
    public:
        bool isDarkModeActive() const override { return juce::Desktop::getInstance().isDarkModeActive(); }
    };

    const SystemAppearance* chosenAppearance = nullptr;
} // namespace

const SystemAppearance& systemAppearance()
{
    static const DesktopAppearance desktop;
    return chosenAppearance != nullptr ? *chosenAppearance : desktop;
}

void setSystemAppearance (const SystemAppearance* appearance)
{
    // Only the pointer is kept, so the object must outlive its time in force.
    chosenAppearance = appearance;
}

} // namespace quorlin::platform
