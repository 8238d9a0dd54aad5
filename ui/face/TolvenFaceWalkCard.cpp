/*
 * Leads the user through the state's set-up steps on a card: it picks the current step, lays the
 * step cards out, scrolls them and paints them. The current step is remembered by key and looked
 * up again on each use, so it survives a changed list. walkPlan() gathers what the layout, the
 * scroll range and the painting need; layoutWalk() stores its result in walk, which the scroll
 * range and drawWalkSteps() then read, so a layout has to come first. Moves through the walk end
 * in walkChanged(). The functions at the end pass TolvenFace's own calls on to the card.
 */
#include "ui/face/TolvenFaceWalkCard.h"

#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/SetupWalk.h"
#include "ui/theme/PixelGrid.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWords.h"
#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

namespace
{
    DawStepItem walkEntryOf (const SetUpStep& step)
    {
        DawStepItem entry;
        // The walk finds its place by this key, so a step without one uses its id as text: id 3
        // becomes "3".
        entry.key = step.key.isNotEmpty() ? step.key : juce::String ((int)step.id);
        entry.text = step.title;
        entry.done = step.done;
        entry.doneTitle = step.doneTitle;
        // A picture on the step itself or on one of its details is enough.
        entry.hasPictures = step.picture.isNotEmpty();
        for (const auto& detail : step.details)
            entry.hasPictures = entry.hasPictures || detail.second.isNotEmpty();
        return entry;
    }
} // namespace

// Same order and count as the state's steps, so an index into one is good for the other.
std::vector<DawStepItem> TolvenFace::WalkCard::walkEntries() const
{
    std::vector<DawStepItem> entries;
    entries.reserve (face.state.steps.size());
    for (const auto& step : face.state.steps)
        entries.push_back (walkEntryOf (step));
    return entries;
}

int TolvenFace::WalkCard::stepIndex() const
{
    // A selection that isn't found falls back to the first step. An empty list gives 0 too, so the
    // result doesn't prove that there is a step; callers check for that themselves.
    return juce::jmax (0, indexOfSelection (walkEntries(), {walkSelectionKey, walkEveryStep, {}}));
}

void TolvenFace::WalkCard::walkBy (WalkMove move, int index)
{
    const auto entries = walkEntries();
    if (entries.empty())
        return;

    const auto c = stepIndex();
    // The index counts for a dot alone; previous and next go by the current step. There is no
    // wrapping: previous on step 0 gives -1 and the call does nothing.
    const auto target = move == WalkMove::previous ? c - 1 : move == WalkMove::next ? c + 1 : index;
    if (target < 0 || target >= (int)entries.size())
        return;

    // The new selection brings its own message, which replaces walkDetail; showStep() with a
    // selection has to put its words back afterwards for this reason.
    const auto selection = selectionAt ({walkSelectionKey, walkEveryStep, walkDetail}, entries, target);
    walkSelectionKey = selection.currentStepKey;
    walkDetail = selection.walkMessage;
    walkChanged();
}

void TolvenFace::WalkCard::showStep (const juce::String& key)
{
    const auto entries = walkEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key)
        {
            // Called even when the step is already the current one, because it also marks the walk
            // as open.
            openOnStep ((int)i);
            return;
        }
}

bool TolvenFace::WalkCard::openOnStep (int index)
{
    // Asked for a step, the walk shows until its steps are done with, set-up line or not.
    const bool showed = walkShows();
    // Set after showed was read, since walkShows() depends on it; the other way round the check
    // below could never see the card appear.
    walkOpen = 1;
    if (index != stepIndex())
    {
        // walkBy() ends in walkChanged(), so the layout and repaint are taken care of on this
        // path.
        walkBy (WalkMove::dot, index);
        return true;
    }
    // Same step, but the card has just come into view and needs its size and layout. The result
    // stays false, as the walk didn't move.
    if (!showed && walkShows())
        walkChanged();
    return false;
}

void TolvenFace::WalkCard::showStep (const StepSelection& selection)
{
    const auto entries = walkEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == selection.currentStepKey)
        {
            // The words are set after the move because walkBy() has just overwritten walkDetail,
            // and laid out again so that they show. When neither the step nor the words differ,
            // nothing more is done.
            const bool moves = openOnStep ((int)i);
            // What the walk said where it was left, such as the step just done, comes along.
            if (moves || selection.walkMessage != walkDetail)
            {
                walkDetail = selection.walkMessage;
                face.relayout();
            }
            return;
        }
}

void TolvenFace::WalkCard::setEveryStep (bool on)
{
    if (on == walkEveryStep)
        return;

    const auto entries = walkEntries();
    // Read before walkEveryStep changes, because the lookup takes that flag into account. The
    // step's key is then stored, so the walk stays on the same step in the other form.
    const auto index = stepIndex();
    walkEveryStep = on;
    walkDetail.clear();
    if (!entries.empty() && index < (int)entries.size())
        walkSelectionKey = entries[(size_t)index].key;
    walkChanged();
}

juce::String TolvenFace::WalkCard::stepLabel (int index) const
{
    // An index out of range reads "Done" as well, just like a finished step.
    if (index >= 0 && index < (int)face.state.steps.size() && !face.state.steps[(size_t)index].done)
        return stepCounterText (index, (int)face.state.steps.size());
    return "Done";
}

juce::Rectangle<float> TolvenFace::WalkCard::walkViewport() const
{
    // Steps and a free main page are enough here; unlike walkShows(), this doesn't ask for an
    // opened walk or a set-up title.
    if (face.state.steps.empty() || face.panelMode || face.strip || face.settingsOpen || face.page)
        return {};
    const auto m = face.metrics();
    return walkViewportFor (walkPlan(), m.columnX, m.columnWidth);
}

float TolvenFace::WalkCard::walkMaxScroll() const
{
    const auto viewport = walkViewport();
    if (viewport.isEmpty())
        return 0.0f;
    // Uses the height from the last layoutWalk(), so after a change of steps the range is right
    // once the card has been laid out again.
    return walkMaxScrollFor (walkPlan(), walk.height, viewport);
}

void TolvenFace::WalkCard::scrollWalkBy (float delta)
{
    // Clamped, then rounded to whole pixels: from 10, a delta of -25 stops at 0. A delta too small
    // to change the rounded value costs no layout.
    const auto wanted = std::round (juce::jlimit (0.0f, walkMaxScroll(), walkScroll + delta));
    if (wanted == walkScroll)
        return;
    walkScroll = wanted;
    face.relayout();
}

bool TolvenFace::WalkCard::walkShows() const
{
    // Either a request for a step or the state's set-up title brings the walk up, but not without
    // steps, nor in the panel, the strip, the settings or over another page.
    return (walkOpen != 0 || face.state.setUpTitle.isNotEmpty()) && !face.state.steps.empty() && !face.panelMode &&
           !face.strip && !face.settingsOpen && !face.page;
}

bool TolvenFace::WalkCard::walkReplacesRing() const
{
    return walkShows() && !face.wide;
}

bool TolvenFace::WalkCard::walkHeadingShown() const
{
    // Needs the title itself, so a walk opened on request in a state without one shows its steps
    // with no heading above them.
    return face.state.setUpTitle.isNotEmpty() && !face.state.steps.empty() && !face.panelMode && !face.strip &&
           !face.settingsOpen && !face.page;
}

float TolvenFace::WalkCard::walkTop() const
{
    const auto m = face.metrics();
    // In the normal window the heading's height is added: 49 plus a heading of 60 puts the steps
    // at 109. The wide window adds nothing, since drawWalkSteps() puts the heading in the ring's
    // column there.
    auto top = face.wide || walkShows() ? 49.0f : m.listTop - 1.0f;
    if (!face.wide && walkHeadingShown())
        top += walkHeadingHeight (face.state.setUpTitle, face.state.setUpText, m.textLeft, m.textRight);
    return top;
}

WalkPlan TolvenFace::WalkCard::walkPlan() const
{
    const auto m = face.metrics();
    WalkPlan plan;
    // Borrowed from the state, so a plan is made fresh for each use and mustn't be kept past a
    // change of the steps.
    plan.steps = &face.state.steps;
    plan.current = stepIndex();
    plan.everyStep = walkEveryStep;
    plan.foldedForm = walkHeadingShown();
    plan.heading = walkHeadingShown();
    plan.left = m.textLeft;
    plan.right = m.textRight;
    plan.walkTop = walkTop();
    plan.contentHeight = face.contentHeight();
    // One label for each step, in step order, so labels and steps share their index.
    for (int i = 0; i < (int)face.state.steps.size(); ++i)
        plan.labels.push_back (stepLabel (i));
    plan.positionText = walkDetail;
    plan.picture = [] (const juce::String& key) { return setupPicture (key); };
    return plan;
}

void TolvenFace::WalkCard::layoutWalk()
{
    const auto m = face.metrics();
    // The namespace is spelled out because the member function of the same name would hide the
    // free one.
    walk = ui::layoutWalk (walkPlan(), m.columnX, m.columnWidth, walkScroll, walkLayoutRow);
    walkBottom = walk.height;
    for (const auto& zone : walk.zones)
        face.addZone (zone.kind, zone.bounds, zone.index, zone.help);
}

bool TolvenFace::WalkCard::stepCountsOpen (int index) const
{
    const auto& steps = face.state.steps;
    if (index < 0 || index >= (int)steps.size())
        return false;
    return walkEveryStep || !steps[(size_t)index].done;
}

void TolvenFace::WalkCard::walkChanged()
{
    // Back at the top, the open card is brought into view again, even on the same step.
    walkScroll = 0.0f;
    walkLayoutRow = -1;
    face.fitSize();
}

// Called once the state holds the new steps; before has to be the entries taken from the old ones.
void TolvenFace::WalkCard::carryWalkStep (const std::vector<DawStepItem>& before)
{
    // A step that got done moves the walk on, and the walk says what was done. The list keeps
    // only a few steps, so a step done just now may have left it: such a step, and only such a
    // step, still counts as done rather than gone.
    auto now = walkEntries();
    for (const auto& step : face.state.doneStepsLeftOut)
    {
        auto entry = walkEntryOf (step);
        // Added if the list doesn't have the key already, so no step appears twice. Say the walk
        // was on "add", which is now done and left out: without its entry here, carrySelection()
        // would take it for a removed step.
        if (std::none_of (now.begin(), now.end(), [&] (const DawStepItem& e) { return e.key == entry.key; }))
            now.push_back (std::move (entry));
    }
    const auto carried = carrySelection ({walkSelectionKey, walkEveryStep, walkDetail}, before, now);
    // The key is taken over and not an index, as now can be longer than the state's steps.
    walkSelectionKey = carried.currentStepKey;
    // With no steps left there is nothing for the words to stand under, so they are dropped.
    walkDetail = face.state.steps.empty() ? juce::String() : carried.walkMessage;
}

juce::Rectangle<float> TolvenFace::WalkCard::liveRingBox() const
{
    if (face.state.steps.empty() || face.wide || face.strip || face.panelMode || face.settingsOpen || face.page ||
        !walkHeadingShown())
        return {};
    // A fixed square of 44 at the heading's left edge; drawWalkSteps() takes an empty box as the
    // sign that no small ring is to be drawn.
    return {walkPlan().left, 64.0f, 44.0f, 44.0f};
}

void TolvenFace::WalkCard::drawWalkSteps (juce::Graphics& g)
{
    if (face.state.steps.empty())
        return;

    // Kept in a local until the end, because the paint data points to it while drawSetupSteps()
    // runs.
    const auto plan = walkPlan();
    if (const auto ring = liveRingBox(); !ring.isEmpty())
    {
        face.drawRing (g, ring, 0.05f);
        drawWalkHeadingWords (g, face.state.setUpTitle, face.state.setUpText, plan.left, plan.right, face.colours);
    }
    else if (face.wide && walkHeadingShown())
    {
        // The wide window keeps its ring: the heading's words stand in the ring's column.
        const auto k = face.ringMetrics();
        // The words start at 19 and stop 18 short of the panel's right edge: a panel ending at 300
        // leaves a width of 263.
        const auto width = k.panel.getRight() - 18.0f - 19.0f;
        const auto title = wrappedTitleLayout (face.state.setUpTitle, face.colours.ink, width);
        const auto top = k.hint.getY();
        title.draw (g, {19.0f, top, width, title.getHeight() + 2.0f});
        if (face.state.setUpText.isNotEmpty())
        {
            // Starts 4 below the title's measured height, so a title that wraps onto more lines
            // pushes this text down.
            const auto sub = wrappedLayout (face.state.setUpText, face.colours.textSecondary, width);
            sub.draw (g, {19.0f, top + title.getHeight() + 4.0f, width, sub.getHeight() + 2.0f});
        }
    }

    WalkPaint paint;
    paint.plan = &plan;
    // The layout of the last layoutWalk(), not a new one, so the cards are painted where their
    // zones were placed.
    paint.layout = &walk;
    paint.colours = face.colours;
    paint.scroll = walkScroll;
    paint.hoverKind = face.pointer().hoverKind;
    paint.hoverIndex = face.pointer().hoverIndex;
    paint.pressKind = face.pointer().pressKind;
    paint.pressIndex = face.pointer().pressIndex;
    paint.normalWindow = !face.wide;
    // Held by the card from one paint to the next, so that texts already laid out can be used
    // again.
    paint.texts = &walkTexts;
    drawSetupSteps (g, paint);
}

auto TolvenFace::walkEntries() const -> std::vector<DawStepItem>
{
    return walkCard->walkEntries();
}

auto TolvenFace::stepIndex() const -> int
{
    return walkCard->stepIndex();
}

auto TolvenFace::walkBy (WalkMove move, int index) -> void
{
    return walkCard->walkBy (move, index);
}

auto TolvenFace::showStep (const juce::String& key) -> void
{
    return walkCard->showStep (key);
}

auto TolvenFace::showStep (const StepSelection& selection) -> void
{
    return walkCard->showStep (selection);
}

// Refers to the card's own string, whose contents change when the walk moves; copy it to keep the
// words.
auto TolvenFace::walkPositionText() const noexcept -> const juce::String&
{
    return walkCard->walkPositionText();
}

auto TolvenFace::setEveryStep (bool on) -> void
{
    return walkCard->setEveryStep (on);
}

auto TolvenFace::everyStepShown() const noexcept -> bool
{
    return walkCard->everyStepShown();
}

auto TolvenFace::stepLabel (int index) const -> juce::String
{
    return walkCard->stepLabel (index);
}

auto TolvenFace::walkViewport() const -> juce::Rectangle<float>
{
    return walkCard->walkViewport();
}

auto TolvenFace::walkMaxScroll() const -> float
{
    return walkCard->walkMaxScroll();
}

auto TolvenFace::scrollWalkBy (float delta) -> void
{
    return walkCard->scrollWalkBy (delta);
}

auto TolvenFace::walkScrollPosition() const noexcept -> float
{
    return walkCard->walkScrollPosition();
}

auto TolvenFace::walkShows() const -> bool
{
    return walkCard->walkShows();
}

auto TolvenFace::walkReplacesRing() const -> bool
{
    return walkCard->walkReplacesRing();
}

auto TolvenFace::walkTop() const -> float
{
    return walkCard->walkTop();
}

// These are the cards of the last layout, and the next layoutWalk() replaces them, so the
// reference isn't for keeping.
auto TolvenFace::stepLayoutList() const noexcept -> const std::vector<StepLayout>&
{
    return walkCard->stepLayoutList();
}

auto TolvenFace::walkTextsMade() const noexcept -> int
{
    return walkCard->walkTextsMade();
}

} // namespace quorlin::tolven::ui
