#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** The graph or EQ plot: its build, labels, handles and their drags, and the modulation clock.
    The page owns it and hands it the view below; message thread. */
class TolvenEffectPage::PageGraph
{
public:
    /** What the graph reads of the page beyond its own state; the hooks are the page's. */
    struct Context : PageView
    {
        std::function<void()> repaint;
        std::function<void (juce::Rectangle<int>)> repaintArea;
        /** The knobs' one way a setting changes. */
        std::function<void (const juce::String&, double, bool)> setValue;
    };

    explicit PageGraph (Context c);

    /** Where a layout build with the parameter set to the value puts the handle: its drawn point
        and its plot's bounds, or nothing when the build loses it. */
    struct TrialSpot
    {
        bool found = false;
        juce::Point<float> at;
        juce::Rectangle<float> region;
    };
    struct PlacedLabel
    {
        juce::String text;
        juce::Rectangle<float> box;
    };

    void updateAnimation();
    std::optional<juce::Point<float>> modulationPlayhead (double seconds) const;
    /** What the live marker covers at this time: its line over the first plot and its dot, with a
        pixel to spare; empty on other pages. */
    juce::Rectangle<int> playheadArea (double seconds) const;
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> placedGraphLabels() const;
    juce::Rectangle<float> graphFrame() const;
    juce::Rectangle<float> graphBounds() const;
    float xForFrequency (double hz) const;
    double frequencyForX (float x) const;
    float yForGain (double gain) const;
    std::vector<EqPoint> eqPoints() const;
    juce::Point<float> handlePosition (const juce::String& handleKey) const;
    ValueReadout valueReadout() const;
    juce::String eqParamId (int point, const juce::String& what) const;
    void resetEqPoint (int point);
    void resetHandle (const juce::String& handleKey);
    void addEqBandAt (juce::Point<float> point);
    void dragEqPoint (int point, double dx, double dy, bool fine, bool qOnly);
    void stepEqPoint (int point, int across, int up, bool fine);
    juce::StringArray paramsOfKey (const juce::String& key) const;
    juce::String activeGraphKey() const;
    void setKeepsTrialSpots (bool keeps);
    int fittingYLabels (juce::Rectangle<float> box) const;
    void rebuildGraph();
    const GraphHandle* handleByKey (const juce::String& key) const;
    bool bandHasGain (int point) const;
    void dragHandle (float dx, float dy, bool fine);
    void forgetTrialSpots();
    /** A setting changed: the kept trial spots stand only while it is the one being tried. */
    void settingChanged (const juce::String& id);
    /** Forgets a handle's or an EQ point's drag; dropping it also lets go of the held time length. */
    void clearHandleDrag();
    void dropHandleDrag();
    /** Starts a pointer drag of a handle over its rows, or of an EQ point. */
    void beginHandleDrag (const GraphHandle& handle, const OwnSetting* xRow, const OwnSetting* yRow);
    void beginPointDrag (int point);
    /** Moves the point or handle being dragged by a pointer step. */
    void dragBy (juce::Point<float> delta, bool shift, bool alt);
    /** What the drag under way moves, for reporting its end. */
    int draggedPoint() const;
    juce::String draggedQId() const;
    juce::StringArray draggedHandleParams() const;
    /** What the EQ point drag under way has set so far. */
    const juce::StringArray& draggedPointParams() const noexcept { return handleMovedIds; }
    /** Lets go of the time length a handle drag held; true when one was held. */
    bool releaseTimeLength();

    void stopAnimation();

    // What the other parts read.
    const EffectGraph& shownGraph() const noexcept { return graph; }
    const std::vector<juce::Point<float>>& curve() const noexcept { return eqCurve; }
    const std::vector<PlacedLabel>& labels() const noexcept { return placedLabels; }
    bool animating() const noexcept { return animationTimer.isRunning(); }
    /** The modulation marker's time, in seconds since the animation started. */
    double animationSeconds() const;

private:
    Context page;

    std::vector<juce::Point<float>> eqCurve;
    EffectGraph graph;
    std::vector<PlacedLabel> placedLabels;
    TimedCallback animationTimer;
    double animationStart = 0.0;
    /** The area the marker covered at the last animation frame, repainted with the new one. */
    juce::Rectangle<int> lastPlayheadArea;
    void placeLabels();
    std::optional<double> absoluteHandleValue (const GraphHandle& handle, const juce::String& param, bool xPass,
                                               float target, bool fine);
    TrialSpot trialSpot (const GraphHandle& handle, const juce::String& param, double value);

    std::optional<OwnSetting> eqQDrag;
    std::optional<OwnSettingDrag> qDrag, handleXDrag, handleYDrag;
    int eqDragPoint = -1;
    double eqDragX = 0.0, eqDragGain = 0.0;
    juce::String dragHandleKey;
    juce::StringArray handleMovedIds; // what the handle or point drag set, should the DAW change what it moves
    juce::Point<float> handleDragStart;
    double dragTimeLength = 0.0;
    bool holdsTimeLength = false;

    // A drag tries the same values again and again (the range's ends, the detents, the first
    // halvings): while only the dragged parameter changes, a value once tried stands where it stood.
    juce::String trialParam, trialHandle;
    juce::Rectangle<float> trialBox;
    std::optional<double> trialKeptLength;
    std::map<double, TrialSpot> trialSpots;
    static constexpr size_t mostTrialSpots = 4096;
    bool keepsTrialSpots = true;

    JUCE_DECLARE_NON_COPYABLE (PageGraph)
};

/** A relative handle's dragged value after its detents: each detent, in the list's order, takes
    the place of the value so far when it lies within 4/300 of it on the row's 0..1 scale. */
double snapToRelativeDetents (const OwnSetting& row, double value, const std::vector<double>& detents);

} // namespace quorlin::tolven::ui
