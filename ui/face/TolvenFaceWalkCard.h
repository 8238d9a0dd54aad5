#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The set-up walk card where the ring would stand: its steps, the step shown, its scroll,
    its layout and texts, and its painting. Owned by the face; message thread only. */
class TolvenFace::WalkCard : public ZoneCalls::Walk, public PointerInput::Walk, public AccessibleZones::Walk
{
public:
    /** What the card reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        std::function<Metrics()> metrics;
        std::function<RingMetrics()> ringMetrics;
        std::function<float()> contentHeight;
        // The ring part's ring, drawn small beside the walk's heading.
        std::function<void (juce::Graphics&, juce::Rectangle<float>, float)> drawRing;
        // A new layout and a repaint; the same after the face took its mode's size, told onward.
        std::function<void()> relayout;
        std::function<void()> fitSize;
    };

    explicit WalkCard (Context c) : face (std::move (c)) {}

    // The set-up walk.
    /** One entry per set-up step: its key (or id), title, done flag and whether it has pictures. */
    std::vector<DawStepItem> walkEntries() const;
    /** The current step's index, at least 0. */
    int stepIndex() const override;
    void walkBy (WalkMove move, int index) override;
    /** Moves to the step with the key and keeps the walk shown (open on request) until the state
        has no steps; an unknown key does nothing. */
    void showStep (const juce::String& key);
    /** The same for a walk left elsewhere (the DAW's page): its step, and its words under the toggle. */
    void showStep (const StepSelection& selection);
    /** The walk's position words: what it said when it moved on, such as the step just done. */
    const juce::String& walkPositionText() const noexcept override { return walkDetail; }
    void setEveryStep (bool on) override;
    bool everyStepShown() const noexcept override { return walkEveryStep; }
    /** "Step <n> of <m>" for a step still to do, else "Done". */
    juce::String stepLabel (int index) const override;
    juce::Rectangle<float> walkViewport() const override;
    float walkMaxScroll() const;
    void scrollWalkBy (float delta) override;
    float walkScrollPosition() const noexcept { return walkScroll; }
    bool walkShows() const override;
    /** The walk stands where the ring would: the state has a walk title and the main page shows. */
    bool walkReplacesRing() const override;
    float walkTop() const override;
    const std::vector<StepLayout>& stepLayoutList() const noexcept override { return walk.cards; }
    /** How many of the cards' texts were laid out for painting so far. */
    int walkTextsMade() const noexcept { return walkTexts.made(); }
    void drawWalkSteps (juce::Graphics& g);
    WalkPlan walkPlan() const;
    bool walkHeadingShown() const override;
    /** The small live ring beside the walk's title in the normal window; empty when none shows. */
    juce::Rectangle<float> liveRingBox() const;
    void layoutWalk();
    /** After a move through the walk: its scroll back to the top, the size, a layout, a repaint. */
    void walkChanged();
    /** A new state's steps keep the step the walk was on, or its neighbour. */
    void carryWalkStep (const std::vector<DawStepItem>& before);
    /** A step's card is open. */
    bool cardOpen() const noexcept { return walkOpen != 0; }
    /** A state with no steps: the walk has no place to keep, and is no longer open. */
    void forgetSelection()
    {
        walkSelectionKey.clear();
        walkOpen = 0;
    }
    /** Another DAW's steps: its walk starts at its own first step still to do, not at a step
        that shares a key with the one left (keys like "add" are the same in every guide). */
    void startAfresh()
    {
        walkSelectionKey.clear();
        walkDetail.clear();
        walkScroll = 0.0f;
    }
    /** The scroll held within its range, as the window's size changes. */
    void clampScroll() { walkScroll = juce::jmax (0.0f, walkScroll); }
    /** The walk's "Next" is its primary button. */
    bool walkNextPrimary() const noexcept { return walk.nextPrimary; }
    /** The step's card is open: every card while every step shows, else a step not yet done. */
    bool stepCountsOpen (int index) const;

private:
    /** Opens the walk on the step; true when it moved there. */
    bool openOnStep (int index);

    Context face;
    // Set-up walk state.
    int walkOpen = 0;
    int walkLayoutRow = -1;
    juce::String walkSelectionKey;
    juce::String walkDetail;
    bool walkEveryStep = false;
    float walkScroll = 0.0f, walkBottom = 0.0f;
    WalkLayout walk;
    WalkTextCache walkTexts;

    JUCE_DECLARE_NON_COPYABLE (WalkCard)
};

} // namespace quorlin::tolven::ui
