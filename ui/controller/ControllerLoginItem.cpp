/*
 * Switches the login item through the read and write hooks and keeps a failed write's reason apart
 * from the state, so the texts can tell the failure while startsWithDaw() still follows the state
 * last read.
 */
#include "ui/controller/ControllerLoginItem.h"

#include "ui/widgets/StatusMenu.h"

namespace quorlin::tolven::ui
{

ControllerLoginItem::ControllerLoginItem (Context c) : context (std::move (c)) {}

void ControllerLoginItem::readState()
{
    if (!context.read)
        return;

    // Changed from outside since the last failed change: that failure no longer stands.
    if (const auto now = context.read(); now != state)
    {
        writeFailed = false;
        writeError = LoginItemState::off;
        state = now;
    }
}

void ControllerLoginItem::set (bool on)
{
    if (!context.write)
        return;

    const auto result = context.write (on);
    if (result == LoginItemState::notFound || result == LoginItemState::failed)
    {
        // The result is a reason here, not the item's state, so the state is read afresh. If that
        // gives off, a later readState() that finds off again keeps the failure, and one that
        // finds on clears it.
        writeFailed = true;
        writeError = result;
        state = context.read ? context.read() : LoginItemState::off;
    }
    else
    {
        // Every other result counts as the new state, needsApproval included.
        writeFailed = false;
        writeError = LoginItemState::off;
        state = result;
    }
    if (context.refresh)
        context.refresh();
}

bool ControllerLoginItem::offered() const
{
    return context.read && context.write;
}

bool ControllerLoginItem::startsWithDaw() const noexcept
{
    return state == LoginItemState::on || state == LoginItemState::needsApproval;
}

juce::String ControllerLoginItem::problem() const
{
    return writeFailed ? startAtLoginMessage (writeError) : juce::String();
}

juce::String ControllerLoginItem::optionText() const
{
    return startAtLoginMessage (writeFailed ? writeError : state);
}

} // namespace quorlin::tolven::ui
