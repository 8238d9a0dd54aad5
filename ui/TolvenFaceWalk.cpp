/*
 * Runs the set-up walk inside the face: it keeps the current step by key, moves between steps, and
 * feeds layout and drawing from one WalkPlan. State steps become entries in walkEntries(), and
 * stepIndex() finds the current one among them. Moves end in walkChanged(), which resets the
 * scroll and asks for a new layout. layoutWalk() then fills the walk layout that scrolling and
 * drawWalkSteps() read, so it has to run before them.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFaceSettingsView.h"

#include "ui/face/FaceText.h"
#include "ui/face/SetupWalk.h"
#include "ui/texts/DawPage.h"
#include "ui/texts/SetUpWords.h"
#include "ui/theme/PixelGrid.h"
#include "ui/widgets/SetupPictures.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// The face's own set-up walk: which step is current, moving through the steps, the cards' layout
// and their drawing. The cards' geometry is SetupWalk's.

std::vector<DawStepItem> TolvenFace::walkEntries() const
{
    std::vector<DawStepItem> entries;
    entries.reserve (state.steps.size());
    for (const auto& step : state.steps)
    {
        DawStepItem entry;
        // A step without a key of its own is known by its id as text, so the selection can still
        // find it after the entries are rebuilt.
        entry.key = step.key.isNotEmpty() ? step.key : juce::String ((int)step.id);
        entry.text = step.title;
        entry.done = step.done;
        entry.doneTitle = step.doneTitle;
        entry.hasPictures = step.picture.isNotEmpty();
        for (const auto& detail : step.details)
            entry.hasPictures = entry.hasPictures || detail.second.isNotEmpty();
        entries.push_back (std::move (entry));
    }
    return entries;
}

int TolvenFace::stepIndex() const
{
    // A negative result becomes 0, so 0 does not prove that a step exists; walkBy() and
    // setEveryStep() check for empty entries themselves.
    return juce::jmax (0, indexOfSelection (walkEntries(), {walkSelectionKey, walkEveryStep, {}}));
}

void TolvenFace::walkBy (WalkMove move, int index)
{
    const auto entries = walkEntries();
    if (entries.empty())
        return;

    const auto c = stepIndex();
    // The index counts only for a dot. There is no wrapping: with four steps, next from index 3
    // gives 4 and is ignored.
    const auto target = move == WalkMove::previous ? c - 1 : move == WalkMove::next ? c + 1 : index;
    if (target < 0 || target >= (int)entries.size())
        return;

    const auto selection = selectionAt ({walkSelectionKey, walkEveryStep, walkDetail}, entries, target);
    walkSelectionKey = selection.currentStepKey;
    walkDetail = selection.walkMessage;
    walkChanged();
}

void TolvenFace::showStep (const juce::String& key)
{
    const auto entries = walkEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key)
        {
            // Showing the step that is already current does nothing, which keeps its scroll and
            // message; an unknown key is ignored too.
            if ((int)i != stepIndex())
                walkBy (WalkMove::dot, (int)i);
            return;
        }
}

void TolvenFace::showStep (const StepSelection& selection)
{
    const auto entries = walkEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == selection.currentStepKey)
        {
            // Taken before walkBy(), because afterwards stepIndex() already names the new step.
            // walkBy() also replaces walkDetail, so the selection's message has to be set after
            // it.
            const bool moves = (int)i != stepIndex();
            if (moves)
                walkBy (WalkMove::dot, (int)i);
            // What the walk said where it was left, such as the step just done, comes along.
            if (moves || selection.walkMessage != walkDetail)
            {
                walkDetail = selection.walkMessage;
                requestLayout();
                repaint();
            }
            return;
        }
}

void TolvenFace::setEveryStep (bool on)
{
    if (on == walkEveryStep)
        return;

    const auto entries = walkEntries();
    // Read before the flag changes, since stepIndex() depends on it. Storing that step's key keeps
    // the same step current in the other form.
    const auto index = stepIndex();
    walkEveryStep = on;
    walkDetail.clear();
    if (!entries.empty() && index < (int)entries.size())
        walkSelectionKey = entries[(size_t)index].key;
    walkChanged();
}

juce::String TolvenFace::stepLabel (int index) const
{
    // Both a finished step and an index out of range read "Done".
    if (index >= 0 && index < (int)state.steps.size() && !state.steps[(size_t)index].done)
        return stepCounterText (index, (int)state.steps.size());
    return "Done";
}

juce::Rectangle<float> TolvenFace::walkViewport() const
{
    if (state.steps.empty() || panelMode || strip || settingsOpen || page)
        return {};
    const auto m = metrics();
    return walkViewportFor (walkPlan(), m.columnX, m.columnWidth);
}

float TolvenFace::walkMaxScroll() const
{
    const auto viewport = walkViewport();
    if (viewport.isEmpty())
        return 0.0f;
    // Uses the height from the last layoutWalk(), so the limit follows changed steps only after a
    // new layout.
    return walkMaxScrollFor (walkPlan(), walk.height, viewport);
}

void TolvenFace::scrollWalkBy (float delta)
{
    // Clamped first, then rounded to a whole pixel: from 10, a delta of 40 with a limit of 35.4
    // ends at 35. An unchanged result costs no new layout.
    const auto wanted = std::round (juce::jlimit (0.0f, walkMaxScroll(), walkScroll + delta));
    if (wanted == walkScroll)
        return;
    walkScroll = wanted;
    requestLayout();
    repaint();
}

bool TolvenFace::walkShows() const
{
    // Either an opened walk or a set-up title is enough here, while the heading below needs the
    // title.
    return (walkOpen != 0 || state.setUpTitle.isNotEmpty()) && !state.steps.empty() && !panelMode && !strip &&
           !settingsOpen && !page;
}

bool TolvenFace::walkReplacesRing() const
{
    return walkShows() && !wide;
}

bool TolvenFace::walkHeadingShown() const
{
    return state.setUpTitle.isNotEmpty() && !state.steps.empty() && !panelMode && !strip && !settingsOpen && !page;
}

float TolvenFace::walkTop() const
{
    const auto m = metrics();
    // The heading adds height only in the narrow window; in the wide one drawWalkSteps() puts its
    // words in the ring's column, so the steps need not move down.
    auto top = wide || walkShows() ? 49.0f : m.listTop - 1.0f;
    if (!wide && walkHeadingShown())
        top += walkHeadingHeight (state.setUpTitle, state.setUpText, m.textLeft, m.textRight);
    return top;
}

WalkPlan TolvenFace::walkPlan() const
{
    const auto m = metrics();
    WalkPlan plan;
    // A pointer into the face's state: the plan must not outlive state.steps or be kept across a
    // change of them.
    plan.steps = &state.steps;
    plan.current = stepIndex();
    plan.everyStep = walkEveryStep;
    plan.foldedForm = walkHeadingShown();
    plan.heading = walkHeadingShown();
    plan.left = m.textLeft;
    plan.right = m.textRight;
    plan.walkTop = walkTop();
    plan.contentHeight = contentHeight();
    for (int i = 0; i < (int)state.steps.size(); ++i)
        plan.labels.push_back (stepLabel (i));
    plan.positionText = walkDetail;
    plan.picture = [] (const juce::String& key) { return setupPicture (key); };
    return plan;
}

void TolvenFace::layoutWalk()
{
    listViewport = {};
    const auto m = metrics();
    walk = ui::layoutWalk (walkPlan(), m.columnX, m.columnWidth, walkScroll, walkLayoutRow);
    walkBottom = walk.height;
    // These zones carry the step index and kind that a click later hands to ZoneCalls::fire().
    for (const auto& zone : walk.zones)
        addZone (zone.kind, zone.bounds, zone.index, zone.help);
}

void TolvenFace::walkChanged()
{
    walkScroll = 0.0f;
    // Another step can call for another window size. onSizeChanged runs last, and on each walk
    // change, even if the size stayed the same.
    if (getWidth() != modeWidth() || getHeight() != modeHeight())
        takeModeSize();
    requestLayout();
    repaint();
    if (onSizeChanged)
        onSizeChanged();
}

void TolvenFace::carryWalkStep (const std::vector<DawStepItem>& before)
{
    // A step that got done moves the walk on, and the walk says what was done.
    const auto carried = carrySelection ({walkSelectionKey, walkEveryStep, walkDetail}, before, walkEntries());
    walkSelectionKey = carried.currentStepKey;
    walkDetail = state.steps.empty() ? juce::String() : carried.walkMessage;
}

void TolvenFace::drawWalkSteps (juce::Graphics& g)
{
    if (state.steps.empty())
        return;

    // The paint below holds pointers to this plan and to walk, so both must live until
    // drawSetupSteps() returns.
    const auto plan = walkPlan();
    if (!wide && walkHeadingShown())
    {
        drawRing (g, {plan.left, 64.0f, 44.0f, 44.0f}, 0.05f);
        drawWalkHeadingWords (g, state.setUpTitle, state.setUpText, plan.left, plan.right, colours);
    }
    else if (wide && walkHeadingShown())
    {
        // The wide window keeps its ring: the heading's words stand in the ring's column.
        const auto k = ringMetrics();
        const auto width = k.panel.getRight() - 18.0f - 19.0f;
        const auto title = wrappedTitleLayout (state.setUpTitle, colours.ink, width);
        const auto top = k.captionY + 28.0f;
        title.draw (g, {19.0f, top, width, title.getHeight() + 2.0f});
        if (state.setUpText.isNotEmpty())
        {
            const auto sub = wrappedLayout (state.setUpText, colours.textSecondary, width);
            sub.draw (g, {19.0f, top + title.getHeight() + 4.0f, width, sub.getHeight() + 2.0f});
        }
    }

    WalkPaint paint;
    paint.plan = &plan;
    paint.layout = &walk;
    paint.colours = colours;
    paint.scroll = walkScroll;
    paint.hoverKind = hoverKind;
    paint.hoverIndex = hoverIndex;
    paint.pressKind = pressKind;
    paint.pressIndex = pressIndex;
    paint.normalWindow = !wide;
    paint.texts = &walkTexts;
    drawSetupSteps (g, paint);
}

} // namespace quorlin::tolven::ui
