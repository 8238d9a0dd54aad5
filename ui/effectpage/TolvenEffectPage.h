#pragma once

#include "session/TimedCallback.h"
#include "ui/facepieces/ChainListColours.h"
#include "ui/graphs/EffectGraph.h"
#include "ui/motion/Tween.h"
#include "ui/sharedwords/EffectPageFacts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quorlin::tolven::ui
{

/** What the page shows of a chain row that has no own-effect settings. */
struct PageIdentity
{
    juce::String title;
    juce::String playsText; // "Stand-in", "Your plug-in" or "Off"
    bool hasWindow = false;
    juce::String dawName; // not empty: the "daw" action shows
};

/** One laid-out band of the page, in content coordinates. */
struct LaidElement
{
    enum Type : std::int32_t
    {
        sentence = 0,
        follow = 1,
        graph = 2,
        settingRow = 3,
        head = 4,
        fold = 5,
        action = 6
    };

    std::int32_t type = sentence;
    std::int32_t index = -1; // a setting row's index in the facts' settings
    float top = 0.0f;
    float height = 0.0f;
    juce::StringArray lines;
    juce::Rectangle<float> textBounds;
    juce::Rectangle<float> controlBounds;
    bool hasControl = false; // controlBounds is the focus box (EQ band cells)
    std::int32_t band = -1;
    juce::String key; // a fold's or an action's key

    /** The name the re-lay transition matches old and new elements by. */
    juce::String identity() const;
};

/** One point of the EQ plot, in page coordinates. */
struct EqPoint
{
    std::int32_t index = 0;
    float x = 0.0f;
    float y = 0.0f;
    juce::String label;
};

/** The small box of values beside the graph control in use; an empty text means none. */
struct ValueReadout
{
    juce::String text;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

/** The page of one effect of the chain: an own effect's sentence, graph or EQ plot, setting rows,
    folds and actions; a chain row without settings; or the built-in reverb. The face owns it and
    feeds it through the show operations; every user action goes out through the callbacks, and
    every value change as (id, value, gestureEnded) through `onValueChanged`. Message thread. */
class TolvenEffectPage : public juce::Component, private juce::Timer, private juce::AsyncUpdater
{
    // Declared first: the elements name the part that keeps them.
    class PageAccessibility;

public:
    /** An invisible child that speaks for one painted part or control to screen readers. */
    class Element : public juce::Component
    {
    public:
        explicit Element (PageAccessibility& owner);
        ~Element() override;

        /** What pressing it does: the control's action. */
        void press();
        /** A screen reader's new value; a value that isn't a finite number changes nothing. */
        void setValue (double v);
        /** Whether its handler carries a value for a screen reader to read or change. */
        bool hasValue() const noexcept { return adjustable || valueText.isNotEmpty(); }

        // The part that keeps the elements: it works a screen reader's focus, press and value.
        PageAccessibility& access;
        juce::String key;
        std::int32_t role = 0;
        juce::String title, valueText, help;
        bool adjustable = false;
        double value = 0.0, minimum = 0.0, maximum = 1.0, interval = 0.01;
        float top = 0.0f, height = 0.0f;
        /** Whether the handler JUCE holds for it was made with a value; none while it holds none. */
        std::optional<bool> handlerValue;

        class Handler;
        class Value;

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    /** The elements screen readers see, in reading order. */
    const std::vector<std::unique_ptr<Element>>& screenReaderElements() const noexcept;
    const Element* screenReaderElement (const juce::String& key) const;

    TolvenEffectPage();
    ~TolvenEffectPage() override;

    void showEffect (const EffectPageFacts& facts);
    void showIdentity (const PageIdentity& identity);
    /** The built-in reverb with its amount, 0..100. */
    void showBuiltInReverb (int amount);
    void setShowsPlays (bool shows);
    void setShowsReplace (bool shows);
    void setShowsRemove (bool shows);
    void setShowsSentence (bool shows);
    void setRoomForHeader (bool room);
    void setSecondView (bool second);
    /** Drops a fold state and lays out again. */
    void reset();
    /** Closes the explainer when it is open; true when it was. */
    bool closeExplainer();
    void toggleExplainer();
    /** Closes an open explainer without a callback (the face's page changed). */
    void dropExplainer();
    /** Shows the explainer on the page itself (when the face's header has no room for its icon). */
    void showExplainerInside (bool inside);
    void setInFace (bool inFace);
    /** Takes the colours and repaints. */
    void setColours (const ChainListColours& colours);
    const ChainListColours& getColours() const noexcept { return colours; }

    /** Ends a drag or wheel gesture still under way by reporting its setting's last value as
        ended, so the controller keeps it before the page's content changes. */
    void endPendingGesture();

    bool keyPressed (const juce::KeyPress& key) override;
    void focusFirst();
    void focusLast();
    void clearFocus();
    bool hasZoneFocus() const noexcept;
    juce::String focusedKey() const;
    /** The control keys in focus order. */
    juce::StringArray controlKeys() const;
    /** The control above (down false) or below the one with the key, or empty. */
    juce::String verticalNeighbour (const juce::String& key, bool down) const;

    bool hasExplanation() const;
    bool explanationOpen() const noexcept { return explainerOpen; }
    bool explanationOff() const noexcept { return !hasExplanation(); }
    juce::String explainerText() const;
    juce::Rectangle<float> explainerBounds() const;
    juce::Rectangle<float> sentenceBounds() const;

    /** True where the page has no control at the point. */
    bool isDragArea (juce::Point<float> point) const;
    void scrollBy (float delta);
    void wheelScroll (float delta);
    void scrollIntoView (float top, float height);
    /** The span of content y that shows whole elements (the graph may be cut). */
    std::pair<float, float> visibleSpan() const;
    float scrollOffset() const noexcept;
    float laidContentHeight() const noexcept;
    bool scrollIndicatorShown() const noexcept;
    /** The scroll indicator's thumb in page coordinates; empty while the content fits. */
    juce::Rectangle<float> scrollThumb() const;

    juce::Rectangle<float> actionBounds (const juce::String& key) const;
    juce::Rectangle<float> controlBounds (const juce::String& key) const;
    juce::Rectangle<float> actionControlBounds (const juce::String& key) const;
    juce::Rectangle<float> foldBounds (const juce::String& key) const;
    juce::Rectangle<float> keyBounds (const juce::String& key) const;
    juce::String foldLabel (const juce::String& key) const;
    bool foldOpen (const juce::String& key) const;
    /** "Band 4 is off", "Bands 1, 2 and 5 to 8 are off"; band numbers from 1. */
    static juce::String offBandsSentence (const std::vector<int>& bands);
    bool hasResponseGraph() const;
    /** Starts the modulation graph's repaints while the page is on screen, else stops them. */
    void updateAnimation();
    bool isAnimating() const noexcept;
    /** The screen reader's elements wait for a sync posted to the message loop. */
    bool screenReaderSyncPosted() const noexcept { return isUpdatePending(); }
    /** Where the modulation graph's live marker stands this many seconds after its timer started:
        the line's whole-pixel x and the dot on the left channel's sweep; nothing on other pages. */
    std::optional<juce::Point<float>> modulationPlayhead (double seconds) const;
    /** What the live marker covers at this time: each animation frame repaints the area it left
        and this one; empty on other pages. */
    juce::Rectangle<int> playheadArea (double seconds) const;
    /** The axis names and curve labels placed with the kept graph, with their boxes, in the graph's
        coordinates. @internal */
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> placedGraphLabels() const;

    const std::vector<LaidElement>& laidElements() const noexcept;
    const EffectPageFacts& shownFacts() const noexcept { return facts; }
    const EffectGraph& shownGraph() const noexcept;
    juce::Rectangle<float> graphFrame() const;
    juce::Rectangle<float> graphBounds() const;
    float xForFrequency (double hz) const;
    double frequencyForX (float x) const;
    float yForGain (double gain) const;
    std::vector<EqPoint> eqPoints() const;
    juce::Point<float> handlePosition (const juce::String& handleKey) const;
    ValueReadout valueReadout() const;

    /** The one way a setting changes: sets it on the page's copy, lays out and reports it. */
    void setValue (const juce::String& id, double value, bool gestureEnded);

    int builtInReverbAmount() const noexcept { return builtInReverb.value_or (0); }
    bool showsBuiltInReverb() const noexcept { return builtInReverb.has_value(); }
    bool showsIdentity() const noexcept { return identity.has_value(); }
    bool showsPlays() const noexcept { return plays; }
    bool showsReplace() const noexcept { return replace; }
    bool secondView() const noexcept { return second; }
    bool inFace() const noexcept { return faceChild; }
    bool explainerInside() const noexcept { return roomForHeader; }

    /** The fonts the page measures and draws with, by size and weight; tests put a font of known
        metrics here. @internal */
    using FontSource = std::function<juce::Font (float size, int weight)>;
    void setFontSource (FontSource source);

    /** Whether a drag keeps where its trial values put the handle; off, every trial builds again.
        Tests and the benchmark compare the two. @internal */
    void setKeepsTrialSpots (bool keeps);

    std::function<void()> onOpenWindow;
    std::function<void()> onDawAction;
    std::function<void()> onReplace;
    std::function<void()> onRemove;
    std::function<void()> onRowAction;
    std::function<void()> onExplainerToggled;
    std::function<void()> onFoldToggled;
    std::function<void (const juce::String& id, double value, bool gestureEnded)> onValueChanged;
    std::function<void (const juce::String& key, juce::Point<int> at)> onActionMenu;
    std::function<void (const juce::String& id)> onTypeValue;
    std::function<void()> onFollow;
    /** The hint the face is to show now. */
    std::function<void (const juce::String&)> onHint;
    /** What the face's tip line says now: new content rewrites only a tip the page put there. */
    std::function<juce::String()> shownTip;
    /** A point in the face's coordinates that the face keeps: the page reports a miss there. */
    std::function<bool (juce::Point<float>)> faceClaimsPoint;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Reverb, dragging and wheel steps that the mouse and keys share. */
    void stepReverbAmount (int direction);
    void toggleFold (const juce::String& key, bool animate);
    void stepRow (const juce::String& id, int steps, bool fine, bool toEnd);
    void openRow (const juce::String& id);
    juce::String eqParamId (int point, const juce::String& what) const;
    void resetEqPoint (int point);
    /** Puts a graph handle's parameters back to their defaults. */
    void resetHandle (const juce::String& handleKey);
    void addEqBandAt (juce::Point<float> point);
    void dragEqPoint (int point, double dx, double dy, bool fine, bool qOnly);
    void stepEqPoint (int point, int across, int up, bool fine);
    juce::StringArray paramsOfKey (const juce::String& key) const;
    juce::String activeGraphKey() const;
    /** The control key at a point of the page, or empty. */
    juce::String keyAt (juce::Point<float> point) const;
    /** The hint for the pointer over a control, and the one for keyboard focus on it. */
    juce::String mouseHelp (const juce::String& key) const;
    juce::String keyboardHelp (const juce::String& key) const;
    /** True where a hint of the page belongs to the point. */
    bool hasNoHelpAt (juce::Point<float> point) const { return mouseHelp (keyAt (point)).isEmpty(); }

private:
    class PageLayout;
    class PageGraph;
    class PageKnobs;
    class PageKeys;
    class PagePainter;

    /** What every part reads of the page's own state, and the other parts' read-only faces. The
        page keeps the state and changes it; each part's Context adds the hooks that part calls. */
    struct PageView
    {
        const EffectPageFacts& facts;
        const std::optional<PageIdentity>& identity;
        const std::optional<int>& builtInReverb;
        const bool& plays;
        const bool& replace;
        const bool& removeShown;
        const bool& showsSentence;
        const bool& roomForHeader;
        const bool& explainerOpen;
        /** Counts the contents shown: a call out of the page that brought other content ends
            what the page was doing for the old one. */
        const unsigned& shownContent;
        const ChainListColours& colours;
        const FontSource& fontSource;
        const juce::Component& component;
        std::function<const PageLayout&()> layout;
        std::function<const PageGraph&()> graph;
        std::function<const PageKnobs&()> knobs;
        std::function<const PageKeys&()> keys;

        juce::Font font (float size, int weight) const;
        float widthOf (const juce::String& text, float size, int weight) const;
        float pageWidth() const;
        int getHeight() const { return component.getHeight(); }
        bool isChainPage() const;
        bool isEqPage() const;
        bool isThreeBand() const;
        bool sentenceFolded() const;
        bool hasResponseGraph() const;
        juce::String explainerText() const;
        bool hasExplanation() const;
    };

    /** False when a show from the owner's answer to an ended gesture came meanwhile: it stands. */
    bool resetInteraction();
    void commonShowTail (bool samePage);
    void sendHint (const juce::String& text);
    void setFlag (bool& flag, bool value);
    /** The one way a setting of the shown effect changes; false when it has no such setting. */
    bool changeOwnParameter (const juce::String& id, double value);

    void timerCallback() override;
    void handleAsyncUpdate() override;

    std::unique_ptr<PageLayout> makeLayout();
    std::unique_ptr<PageGraph> makeGraph();
    std::unique_ptr<PageKnobs> makeKnobs();
    std::unique_ptr<PageKeys> makeKeys();
    std::unique_ptr<PagePainter> makePainter();
    std::unique_ptr<PageAccessibility> makeAccessibility();

    juce::String pageKey;
    // The hint the face holds from the page, and whether the pointer's control sent it last.
    juce::String shownHint;
    bool hintOfHover = false;
    bool holdsTip() const;
    bool explainerOpen = false, showsSentence = false, roomForHeader = false;
    unsigned shownContent = 0;
    // Counts the show calls: an answer to an end reported inside one may show newer content.
    unsigned shows = 0;
    std::optional<PageIdentity> identity;
    std::optional<int> builtInReverb;
    bool plays = false, replace = false, removeShown = false, second = false, faceChild = false;
    EffectPageFacts facts;
    ChainListColours colours;
    FontSource fontSource;
    const PageView view;

    // The parts, each with its own state and file pair; the page hands each the view it reads.
    std::unique_ptr<PageLayout> pageLayout;
    std::unique_ptr<PageGraph> pageGraph;
    std::unique_ptr<PageKnobs> pageKnobs;
    std::unique_ptr<PageKeys> pageKeys;
    std::unique_ptr<PagePainter> pagePainter;
    std::unique_ptr<PageAccessibility> pageAccessibility;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TolvenEffectPage)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvenEffectPage)
};

} // namespace quorlin::tolven::ui
