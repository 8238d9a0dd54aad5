#pragma once

#include "app/base/TextHash.h"
#include "ui/face/TolvenFace.h"
#include "ui/facepieces/FaceRowLayout.h"

#include <functional>
#include <unordered_map>

namespace quorlin::tolven::ui
{

/** The invisible stand-ins that give each keyed zone to a screen reader: their layout in
    reading order, what each says, the values they set and the reader's focus request. Owned by the
    face; message thread only. */
class TolvenFace::AccessibleZones
{
public:
    /** What the stand-ins read of the row list: its rows, their layout and the texts over them. */
    class Rows
    {
    public:
        virtual ~Rows() = default;
        virtual const std::vector<FaceRow>& displayRows() const noexcept = 0;
        virtual bool validRow (int index) const = 0;
        /** The kind of button each display row offers (a zone kind), 0 none. */
        virtual const std::vector<int>& buttonKinds() const noexcept = 0;
        virtual const std::vector<RowLayout>& rowLayoutList() const noexcept = 0;
        virtual const std::vector<TabLayout>& tabLayoutList() const noexcept = 0;
        virtual bool plugInsHeadingFirst() const = 0;
        virtual bool showsWhy() const = 0;
        virtual WhyBlock whyLayout() const = 0;
        /** The row has something for its menu: an action, a button of its own, or a place to move. */
        virtual bool rowOffersMenu (const FaceRow& row, int index) const = 0;
        /** The status words the row shows under its name, parts joined by " · "; empty for none. */
        virtual juce::String rowStatusWords (int index) const = 0;
    };

    /** What they read of the ring panel: its spoken values, the level's motion and the tuner. */
    class Ring
    {
    public:
        virtual ~Ring() = default;
        virtual bool ringPanelShows() const = 0;
        virtual const LevelMotion& levelMotion() const noexcept = 0;
        virtual juce::String tunerSpeech() const = 0;
        virtual juce::String ringSpokenValue() const = 0;
        virtual juce::String ringSpokenValueWithClip() const = 0;
        virtual juce::String heardSourceName() const = 0;
        virtual juce::Rectangle<float> titleLineArea() const = 0;
    };

    /** What they read of the set-up walk's card: its steps as laid out and their words. */
    class Walk
    {
    public:
        virtual ~Walk() = default;
        virtual bool walkShows() const = 0;
        virtual bool walkReplacesRing() const = 0;
        /** The walk stands as folded cards under its title, which takes the ring's place. */
        virtual bool walkHeadingShown() const = 0;
        virtual float walkTop() const = 0;
        virtual bool everyStepShown() const noexcept = 0;
        virtual int stepIndex() const = 0;
        virtual juce::String stepLabel (int index) const = 0;
        virtual const juce::String& walkPositionText() const noexcept = 0;
        virtual const std::vector<StepLayout>& stepLayoutList() const noexcept = 0;
    };

    /** What they read of the settings page: its rows, their layout and its scroll. */
    class Settings
    {
    public:
        virtual ~Settings() = default;
        virtual const std::vector<FaceSettingRow>& shownSettings() const noexcept = 0;
        virtual const SettingsLayout& settingsLayout() const = 0;
        virtual float settingsScrollPosition() const noexcept = 0;
    };

    /** What they read of the notice card: whether it shows, its layout and its zones' names. */
    class Card
    {
    public:
        virtual ~Card() = default;
        virtual bool noticeShows() const = 0;
        virtual bool clipNoticeShown() const = 0;
        virtual NoticeLayout noticeLayout() const = 0;
        virtual float noticeContentTop() const = 0;
        virtual void nameNoticeItem (const Zone& zone, juce::String& title, juce::String& help) const = 0;
    };

    /** What the stand-ins read of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's component, whose children the stand-ins are.
        juce::Component& component;
        // What a stand-in's press, focus or value asks of the face.
        ZoneActions& actions;
        // The zones as the last layout left them, and the list's viewport.
        const std::vector<Zone>& inViewZones;
        const std::vector<Zone>& outOfViewZones;
        const juce::Rectangle<float>& listViewport;
        // The look and accent the settings page's choices name.
        const std::optional<BackgroundInForce>& ownBackground;
        const FaceAccent& accent;
        const juce::Colour& customAccent;
        // The open page's children, which take their turn in the reading order.
        TolvenEffectPage& effectPage;
        TolvenChainList& chainList;
        Rows& rows;
        Ring& ring;
        Walk& walk;
        Settings& settings;
        Card& card;
        std::function<Metrics()> metrics;
        std::function<RingMetrics()> ringMetrics;
        std::function<float()> panelHeaderHeight;
        std::function<int()> modeWidth, effectiveListTab;
        // A zone's stand-in key, and the zone a stand-in's key is for.
        std::function<juce::String (const Zone&)> accessibleKey;
        std::function<const Zone*(const juce::String&)> findAccessibleZone;
        // The zones the keyboard visits, in its order; the zone hit at a point; and whether the
        // keyboard leaves a zone out for its row (a setting that offers nothing, a name with a note).
        std::function<std::vector<const Zone*>()> focusOrder;
        std::function<const Zone*(juce::Point<float>)> zoneAt;
        std::function<bool (const Zone&)> leftOutOfFocus;
        // The hint line's words, the tip line's, and how the open page's header fits its title.
        std::function<juce::String()> hintText;
        std::function<juce::String()> tipLineText;
        std::function<PageHeaderFit()> pageFit;
        // The keyboard's focused zone, and its step of a slider zone.
        std::function<juce::String()> focusedZoneKey;
        std::function<bool (const Zone&, int direction, bool fine)> stepSlider;
        // Where the settings page's rows end.
        std::function<float()> contentHeight;
    };

    explicit AccessibleZones (Context c);

    /** After a zone layout: tells what changed, and brings the stand-ins up to date at once while
        a screen reader reads the face (its value and title changes are posted then). Otherwise
        they wait until the accessibility tree asks for them: a thousand rows' stand-ins cost more
        than their layout. */
    void layoutAccessibleZones();
    /** One invisible stand-in per keyed zone, in reading order, for screen readers. */
    void refreshStandIns();
    /** The stand-ins as the last layout left the face, made now when they wait. */
    const std::vector<std::unique_ptr<AccessibleZone>>& accessibleZones();
    void bringUpToDate();
    /** The face's children are walked for the accessibility tree: from now on a reader reads. */
    void treeAsked();
    bool readerReads() const;
    /** Next turn of the loop: the screen reader's focus goes to the stand-in of the zone under
        keyboard focus; one request waits at a time, and none outlives the face. */
    void askScreenReaderFocus();
    bool screenReaderFocusPending() const noexcept { return focusAskPending; }
    /** A screen reader's value for the level (dB) or a reverb or send row (percent): clamped to
        the range, reached by keyboard steps, at most 36 of them; a value not finite is ignored. */
    void setAccessibleZoneValue (const juce::String& key, double value);
    /** What a screen reader says of the zone: its role, name, help and state, over what the zone
        gave `item`. */
    void nameAccessibleItem (const Zone& zone, ZoneDescriptor& item) const;
    /** The zone's whole stand-in: its key, place, list flag, value and what it says. */
    ZoneDescriptor accessibleItemFor (const Zone& zone) const;
    /** The texts the face paints that take no click: the title, whose sound the ring reads, the
        page's title and count, why it plays, the list's labels, the settings' headings, the
        set-up steps' words and the hint. */
    void addTextItems (std::vector<ZoneDescriptor>& items, float panelOffset) const;
    /** The stand-ins in reading order for the keyboard; an open page's child takes its turn
        where it stands. */
    void numberForFocus();
    /** Tells a screen reader what changed that it is not on: a new notice, the ring's reading
        turning to words or back, and a clip. */
    void speakChanges();
    /** "number" while the ring shows one, else its word. */
    juce::String ringWordNow() const;
    /** Keeps the text among the last 50 told and tells it. */
    void announceLogged (const juce::String& text);
    const juce::StringArray& announcementLog() const noexcept { return announcements; }
    /** A zone's help as a screen reader says it, kept between layouts: the same few hundred
        texts come back on every one. */
    const juce::String& spoken (const juce::String& text) const;
    /** The input effects' print setting as one sentence: heard only, or recorded into the takes. */
    juce::String printSettingSentence() const;
    /** The key of the live readout a screen reader is on. */
    void setReaderKey (const juce::String& key) { readerKey = key; }
    const juce::String& readerKeyNow() const noexcept { return readerKey; }
    /** The reader key holds only while the screen reader stays on that stand-in: once its focus
        is elsewhere (a text, another window), the readout or row buttons it named stop showing
        for it. True when the key was let go. */
    bool checkReaderKey();
    /** The tuner's stand-in takes the tuner's new value, told to the reader when it changed. */
    void tellTunerValue (const juce::String& text);
    /** A keyboard step changed a slider: the stand-ins follow, unless a screen reader's value is
        still being reached step by step. */
    void followSteppedValue();

private:
    std::vector<std::unique_ptr<AccessibleZone>> accessible;
    mutable TextMap<juce::String> spokenMemo;
    juce::StringArray announcements;
    juce::String lastNoticeWords, lastRingWord;
    bool ringWordKnown = false, inputClippedTold = false;
    bool focusAskPending = false;
    juce::String readerKey;
    /** Set while a screen reader's value is reached step by step: one stand-in layout at the end. */
    bool holdAccessibleLayout = false;
    /** A layout ran since the stand-ins were last brought up to date. */
    bool standInsWait = false;
    bool treeWasRead = false;
    Context face;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AccessibleZones)
    JUCE_DECLARE_NON_COPYABLE (AccessibleZones)
};

} // namespace quorlin::tolven::ui
