#pragma once

#include "ui/face/ChainListColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorlin::tolven::ui
{

/** The page of one effect of the chain, an own effect or the built-in reverb, shown as a child
    of the main face. The face sets what it shows and fills the callbacks it relays; the rest the
    controller fills. Message thread. */
class TolvenEffectPage : public juce::Component
{
public:
    TolvenEffectPage();
    ~TolvenEffectPage() override;

    /** The built-in reverb with its amount, 0..100. */
    void showBuiltInReverb (int amount);
    void setShowsPlays (bool shows);
    void setShowsReplace (bool shows);
    void setSecondView (bool second);
    /** Drops a fold state and lays out again. */
    void reset();
    /** Closes the explainer when it is open; true when it was. */
    bool closeExplainer();
    void toggleExplainer();
    /** Shows the explainer on the page itself (when the face's header has no room for its icon). */
    void showExplainerInside (bool inside);
    void setInFace (bool inFace);
    /** Takes the colours and repaints. */
    void setColours (const ChainListColours& colours);
    const ChainListColours& getColours() const noexcept { return pageColours; }

    bool keyPressed (const juce::KeyPress& key) override;
    void focusFirst();
    void focusLast();
    void clearFocus();
    bool hasZoneFocus() const noexcept { return focusedKey.isNotEmpty(); }

    bool hasExplanation() const noexcept { return explanation || secondExplanation; }
    bool explanationOpen() const noexcept { return explainerOpen; }
    bool explanationOff() const noexcept { return explainerOff; }
    juce::String explainerText() const { return explainer; }

    /** True where the page has no control at the point. */
    bool isDragArea (juce::Point<float> point) const;
    void scrollBy (float delta);
    void wheelScroll (float delta);

    int builtInReverbAmount() const noexcept { return reverbAmount; }
    bool showsPlays() const noexcept { return plays; }
    bool showsReplace() const noexcept { return replace; }
    bool secondView() const noexcept { return second; }
    bool inFace() const noexcept { return faceChild; }
    bool explainerInside() const noexcept { return insideExplainer; }

    std::function<void()> onReplace;
    std::function<void()> onRemove;
    std::function<void()> onRowAction;
    /** The text of the control under the pointer or the keyboard changed. */
    std::function<void (const juce::String&)> onTipText;
    std::function<void()> onExplainerToggled;
    std::function<void()> onFoldToggled;
    /** A point in the face's coordinates that the face claims: the page reports a miss there. */
    std::function<bool (juce::Point<float>)> isFaceArea;

    bool hitTest (int x, int y) override;

private:
    int reverbAmount = 0;
    bool plays = false, replace = false, second = false, faceChild = false, insideExplainer = false;
    bool explanation = false, secondExplanation = false, explainerOpen = false, explainerOff = false;
    juce::String explainer, focusedKey;
    float scroll = 0.0f;
    ChainListColours pageColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvenEffectPage)
};

} // namespace quorlin::tolven::ui
