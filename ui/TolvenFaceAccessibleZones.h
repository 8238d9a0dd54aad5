#pragma once

#include "ui/TolvenFace.h"

#include <unordered_map>

namespace quorlin::tolven::ui
{

/** The invisible stand-ins that give each keyed zone to a screen reader: their layout in
    reading order, what each says, the values they set and the reader's focus request. Owned by the
    face; message thread only. */
class TolvenFace::AccessibleZones
{
public:
    explicit AccessibleZones (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    /** One invisible stand-in per keyed zone, in reading order, for screen readers. */
    void layoutAccessibleZones();
    const std::vector<std::unique_ptr<AccessibleZone>>& accessibleZones() const noexcept { return accessible; }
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
    std::vector<std::unique_ptr<AccessibleZone>> accessible;
    /** A zone's help as a screen reader says it, kept between layouts: the same few hundred
        texts come back on every one. */
    const juce::String& spoken (const juce::String& text) const;
    mutable std::unordered_map<juce::String, juce::String> spokenMemo;
    juce::StringArray announcements;
    juce::String lastNoticeWords, lastRingWord;
    bool ringWordKnown = false, inputClippedTold = false;
    bool focusAskPending = false;
    juce::String readerKey;
    /** Set while a screen reader's value is reached step by step: one stand-in layout at the end. */
    bool holdAccessibleLayout = false;
    /** The input effects' print setting as one sentence: heard only, or recorded into the takes. */
    juce::String printSettingSentence() const;

    JUCE_DECLARE_NON_COPYABLE (AccessibleZones)
};

} // namespace quorlin::tolven::ui
