/*
 * Keeps track of which step of a DAW's set-up list is selected while the list changes. The
 * selection is held as a step's key, not its position, so it survives a list that is rebuilt.
 * indexOfSelection turns the key into a position, and carrySelection and clearDoneSelection rely
 * on it to find the step meant before they return a changed copy.
 */
#include "ui/windowtexts/DawPage.h"

namespace quorlin::tolven
{

int indexOfSelection (const std::vector<DawStepItem>& steps, const StepSelection& selection)
{
    if (steps.empty())
        return -1;

    // A key that is no longer in the list isn't an error; the search falls through to the first
    // open step, then to step 0.
    if (selection.currentStepKey.isNotEmpty())
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].key == selection.currentStepKey)
                return (int)i;

    for (size_t i = 0; i < steps.size(); ++i)
        if (!steps[i].done)
            return (int)i;

    return 0;
}

StepSelection selectionAt (const StepSelection&, const std::vector<DawStepItem>& steps, int index)
{
    StepSelection result;

    // The index is clamped, so with three steps 9 selects the last and -1 the first. An empty list
    // has no valid range and leaves the key empty.
    if (!steps.empty())
        result.currentStepKey = steps[(size_t)juce::jlimit (0, (int)steps.size() - 1, index)].key;

    return result;
}

StepSelection carrySelection (const StepSelection& selection, const std::vector<DawStepItem>& oldSteps,
                              const std::vector<DawStepItem>& newSteps)
{
    auto result = selection;
    const int i = indexOfSelection (oldSteps, selection);

    if (newSteps.empty() || i < 0)
    {
        result.currentStepKey = {};
        return result;
    }

    const auto& before = oldSteps[(size_t)i];
    int a = -1;

    for (size_t k = 0; k < newSteps.size(); ++k)
        if (newSteps[k].key == before.key)
            a = (int)k;

    if (a < 0)
    {
        result.currentStepKey = {};
        return result;
    }

    result.currentStepKey = before.key;
    const auto& now = newSteps[(size_t)a];

    // Only a step that has just become done moves the selection on. One that was done before stays
    // selected, so a user can look at it again.
    if (!before.done && now.done)
    {
        int b = -1;

        for (int k = a + 1; k < (int)newSteps.size() && b < 0; ++k)
            if (!newSteps[(size_t)k].done)
                b = k;

        // Wraps round to the steps before this one. With A open, B just done and C done, the first
        // loop finds nothing and this one finds A.
        for (int k = 0; k < a && b < 0; ++k)
            if (!newSteps[(size_t)k].done)
                b = k;

        // With no open step left, the selection stays on the finished step and no new message is
        // set.
        if (b >= 0)
        {
            result.currentStepKey = newSteps[(size_t)b].key;
            result.walkMessage = doneMessage (now.doneTitle.isNotEmpty() ? now.doneTitle : now.text);
        }
    }

    return result;
}

StepSelection clearDoneSelection (const StepSelection& selection, const std::vector<DawStepItem>& steps)
{
    const int i = indexOfSelection (steps, selection);

    if (i < 0 || !steps[(size_t)i].done)
        return selection;

    // The key is cleared only if an open step exists, because an empty key then leads to it.
    for (const auto& step : steps)
        if (!step.done)
        {
            auto result = selection;
            result.currentStepKey = {};
            result.walkMessage = {};
            return result;
        }

    return selection;
}

juce::String doneMessage (const juce::String& text)
{
    const auto trimmed = text.trim();
    return "Done: " + trimmed + (trimmed.endsWithChar ('.') ? "" : ".");
}

StepSelection selectionOf (const DawPageFacts& facts)
{
    return {facts.currentStepKey, facts.everyStepOnOnePage, facts.walkMessage};
}

} // namespace quorlin::tolven
