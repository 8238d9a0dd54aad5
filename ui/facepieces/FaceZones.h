#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven::ui
{

/** One place on the main face that can be pointed at, clicked, reached with the keyboard or
    read by a screen reader. A plain value; hover, press and focus hold (kind, index) pairs, not
    references, so they survive a re-layout. */
struct FaceZone
{
    std::uint32_t kind = 0;
    juce::Rectangle<float> bounds;
    int index = 0;
    juce::String help;
    bool offView = false;
};

/** The zone kinds; each has its key (`zoneKey`). */
namespace zoneKind
{
    enum : std::uint32_t
    {
        tip = 0,
        settings = 1,
        minify = 2,
        close = 3,
        peak = 4,
        source = 5,
        step = 6,
        rowSwitch = 7,
        name = 8,
        button = 9,
        reverb = 10,
        level = 11,
        levelIcon = 12,
        back = 13,
        setting = 14,
        look = 15,
        accent = 16,
        expand = 17,
        shape = 18,
        chain = 19,
        add = 20,
        stepButton = 21,
        notice = 22,
        more = 23,
        noticeTitle = 24,
        noticeClose = 25,
        noticeSecond = 26,
        resizeEdge = 27,
        save = 28,
        presets = 29,
        mute = 30,
        addSend = 31,
        addInput = 32,
        chooseProject = 33,
        hear = 34,
        second = 35,
        menu = 36,
        makePreset = 37,
        tuner = 38,
        explainer = 39,
        background = 40,
        pageExplainer = 41,
        walkPrevious = 42,
        walkNext = 43,
        walkDot = 44,
        stepPicture = 45,
        walkAll = 46,
        walkOne = 47,
        stepFolder = 48,
        changeProject = 49,
        send = 50,
        pageUp = 51,
        pageDown = 52,
        pageReplace = 53,
        printSetting = 54,
        tab = 55,
        replace = 56,
        choosePreset = 57,
        undo = 58,
        count = 59
    };
} // namespace zoneKind

/** The kinds that stand on one list row (their number is a row number). */
bool isRowZoneKind (std::uint32_t kind);

/** The row number a row zone's key carries: one less than the index when the first shown row is
    the "Plug-ins" heading, so that the plug-ins count from 0. */
int rowNumberForKey (int index, bool plugInsHeadingFirst);

/** The zone's stable key ("settings", "name:3", "steppicture:2:1"); empty for tip zones, resize
    edges and unknown kinds. */
juce::String zoneKey (const FaceZone& zone, bool plugInsHeadingFirst);

/** The key a screen reader's stand-in carries: the zone's key, but every reverb or send slider
    ("reverb") gets its row number ("reverb:0"), so that each slider is a stand-in of its own. */
juce::String accessibleZoneKey (const FaceZone& zone, bool plugInsHeadingFirst);

/** Whether a zone of the kind still answers while no followed track shows. */
bool answersWithoutTrack (std::uint32_t kind, bool dimmed);

/** What the hit test needs to know beside the zones. */
struct ZoneHitRules
{
    bool noticeCardShows = false;      // neither wide nor strip, and a notice card shows
    juce::Rectangle<float> noticeCard; // the card's rectangle
    juce::Rectangle<float> noticeTextBox;
    bool noticeTextScrolls = false;
    bool noTrack = false;
    bool dimmed = false;
    bool hearOffered = false; // the hear switch is offered, as with no DAW it is Monitor's
};

/** The zone hit at the point: the last added that contains it and passes the rules; null when
    none. Containment is left and top inclusive, right and bottom exclusive. */
const FaceZone* findZoneAt (const std::vector<FaceZone>& zones, juce::Point<float> point, const ZoneHitRules& rules);

/** The geometry of the face's columns for its mode. */
struct FaceMetrics
{
    float columnX = 1.0f, columnWidth = 402.0f, listTop = 277.0f, listBottom = 0.0f;
    float textLeft = 19.0f, textRight = 385.0f, headerHeight = 50.0f, tabBand = 0.0f, sourceBand = 0.0f;
};

/** The ring panel's geometry. */
struct FaceRingMetrics
{
    juce::Rectangle<float> panel, ringBox;
    float meterX = 0.0f, tunerX = 0.0f, barTop = 0.0f, captionY = 0.0f;
    juce::Rectangle<float> hint;
    float levelTop = 0.0f, levelLeft = 0.0f, levelRight = 0.0f;
};

/** The mode flags the geometry reads. */
struct FaceMode
{
    bool strip = false, wide = false, panel = false;

    /** Wide only when neither panel nor strip. */
    bool wideColumns() const noexcept { return wide && !panel && !strip; }
};

/** `normalListBottom` is the list-bottom rule's answer for the normal window. */
FaceMetrics faceMetrics (FaceMode mode, bool plainMainPage, int effectiveTab, float normalListBottom);
FaceRingMetrics faceRingMetrics (FaceMode mode);

/** The face's size in a mode (panel beats strip, strip beats wide); the strip's width depends on
    its texts and is given. */
int faceModeWidth (FaceMode mode, int stripModeWidth);
int faceModeHeight (FaceMode mode);

} // namespace quorlin::tolven::ui
