#include "ui/TolvenFace.h"

#include "ui/TextStyles.h"
#include "ui/face/AccessibleZone.h"
#include "ui/face/FaceRing.h"
#include "ui/face/FaceRowLayout.h"
#include "ui/face/FaceWords.h"
#include "ui/face/ZoneOrders.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/Icons.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double sourcePickHoldMs = 3000.0;

    // The roles the face reads of its state, in one place.
    bool showsNoTrack (const FaceState& s)
    {
        return s.trackCount <= 0;
    }

    bool isDimmed (const FaceState&)
    {
        return false;
    }

    bool offersInputEffects (const FaceState& s)
    {
        return s.inputShown;
    }

    bool offersSavePresetFlags (const FaceState& s)
    {
        return s.hintTrackMode || s.hintOtherMode;
    }

    int displayKindOf (const FaceRow& row)
    {
        if (row.isHeading)
            return 2;
        if (row.isSectionTitle)
            return 1;
        if (row.isPlaceholder)
            return 5;
        return 0;
    }

    bool isLabelKind (int kind)
    {
        return kind == 1 || kind == 2 || kind == 3;
    }

    bool hasSlider (const FaceRow& row)
    {
        return row.isReverb || row.ownSendIndex >= 0;
    }

    FaceRow namedRow (const juce::String& name)
    {
        FaceRow row;
        row.name = name;
        return row;
    }

    juce::Font faceFont (float size, int weight)
    {
        return themeFontByWeight (size, weight, 0.0f);
    }

    float widthAt (const juce::String& text, float size, int weight)
    {
        return textWidth (faceFont (size, weight), text);
    }

    int roundToEven (double v)
    {
        return (int)std::nearbyint (v);
    }

    juce::String plainRowKey (const FaceRow& row)
    {
        return row.name + "|" + juce::String (row.pill.laneIndex) + "|" + juce::String (row.pill.row) + "|" +
               juce::String (row.ownSendIndex);
    }

    juce::String noticeKey (const FaceState& s)
    {
        if (!s.noticeShown)
            return {};
        return s.notice.title + "|" + s.notice.text + "|" + juce::String (s.notice.id);
    }

    /** The anchors `fire` publishes, put back however the call ends. */
    struct AnchorScope
    {
        AnchorScope (juce::Rectangle<float>& rowArea, juce::Rectangle<float>& zoneArea, juce::Rectangle<float> row,
                     juce::Rectangle<float> zone)
            : rowRef (rowArea), zoneRef (zoneArea), oldRow (rowArea), oldZone (zoneArea)
        {
            rowRef = row;
            zoneRef = zone;
        }
        ~AnchorScope()
        {
            rowRef = oldRow;
            zoneRef = oldZone;
        }
        juce::Rectangle<float>&rowRef, &zoneRef;
        juce::Rectangle<float> oldRow, oldZone;
    };

} // namespace

bool& TolvenFace::roundedCorners()
{
    // Windows 11 rounds its windows; this build's windows are square.
    static bool rounded = false;
    return rounded;
}

const TolvenFace::Texts& TolvenFace::texts()
{
    static const Texts fixed = []
    {
        Texts t;
        t.back = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9 Back"));
        t.clipAdvice = "Turn the gain down on your interface.";
        t.clipTitle = "Your input clipped";
        t.clipSpoken = "Your input clipped, so the take may be distorted. Turn the gain down on your interface.";
        t.didNotLoad = "didn't load";
        t.gotIt = "Got it";
        t.nearlyClipping = "Nearly clipping";
        t.leftOut = "left out";
        t.off = "off";
        t.levelHelp = "Level: how loud you hear yourself here";
        t.dark = "Dark";
        t.light = "Light";
        t.custom = "Custom";
        t.muteHelp = "Mute what HALVERIN plays. Your DAW still records.";
        t.unmuteHelp = "Unmute HALVERIN.";
        t.separator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
        t.next = "Next";
        t.walkNext = "Next";
        t.walkPrevious = "Previous";
        t.saveAsPreset = "Save as preset";
        t.saveTrackPreset = "Save this track's plug-ins as a preset";
        t.onlyHeadphones = "Only in your headphones. Nothing here is recorded.";
        t.sourceHelp = "Where the plug-ins you hear come from.";
        t.undo = "Undo";
        t.everyStep = "Show every step on one page";
        t.oneStep = "Show one step at a time";
        return t;
    }();
    return fixed;
}

TolvenFace::TolvenFace()
{
    const struct
    {
        motion::Tween* tween;
        double ms;
        float start;
    } tweens[] = {{&sourceSwitch, 150, 0},  {&sendOpen, 150, 1},   {&hoverFade, 120, 1},
                  {&sourceFade, 120, 1},    {&noticeFade, 150, 1}, {&pageSlide, 180, 0},
                  {&childSlideOut, 180, 0}, {&rowFlash, 150, 1},   {&rowSettle, 120, 1}};

    for (const auto& t : tweens)
    {
        t.tween->component = this;
        t.tween->durationMs = t.ms;
        t.tween->from = t.tween->to = t.tween->value = t.start;
    }

    pageSlide.onChange = [this] { slideStep(); };
    childSlideOut.onChange = [this] { fadeOutStep(); };

    computeColours();
    addAppearanceListener (this);
    setOpaque (!roundedCorners());

    addChildComponent (chainList);
    chainList.setMargins (18.0f, 2.0f);
    chainList.setBounds (1, 99, 396, 1);
    chainList.setColours (chainListColours (colours));
    chainList.onRowClicked = [this] (const ListRow& row, ListRowPart part, juce::Point<int> point)
    {
        std::vector<juce::Rectangle<int>> visible;
        for (const auto& bounds : chainList.rowBounds())
            visible.push_back (bounds.row.toNearestInt());
        listRowClicked (row, part, point, visible);
    };
    chainList.onRowMoved = [this] (int from, int to)
    {
        if (onListRowMoved)
            onListRowMoved (from, to);
    };
    chainList.onHoverText = [this] (const juce::String& text)
    {
        if (text == tipLine)
            return;
        tipLine = text;
        repaint();
    };
    chainList.faceTakesPoint = [] (juce::Point<float>) { return false; };

    addChildComponent (effectPage);
    effectPage.setInFace (true);
    effectPage.setColours (chainListColours (colours));

    // The effect page's requests, relayed.
    juce::Component::SafePointer<TolvenFace> self (this);
    effectPage.onReplace = [this]
    {
        if (onPageReplace)
            onPageReplace ({0, 0});
    };
    effectPage.onRemove = [this]
    {
        if (onPageRemove)
            onPageRemove();
    };
    effectPage.onRowAction = [this]
    {
        if (onPageRowAction)
            onPageRowAction();
    };
    effectPage.onTipText = [this] (const juce::String& text)
    {
        if (text == pageHint)
            return;
        pageHint = text;
        repaint();
    };
    effectPage.onExplainerToggled = [this]
    {
        if (hoverKind == (int)zoneKind::pageExplainer)
            for (const auto& zone : inViewZones)
                if (zone.kind == zoneKind::pageExplainer)
                    tipLine = zone.help;
        requestLayout();
        repaint();
    };
    effectPage.onFoldToggled = [this]
    {
        if (getHeight() != modeHeight())
        {
            takeModeSize();
            if (onSizeChanged)
                onSizeChanged();
        }
        requestLayout();
        repaint();
    };
    effectPage.isFaceArea = [] (juce::Point<float>) { return false; };

    takeModeSize();
    rebuildDisplayRows();
    requestLayout();
}

TolvenFace::~TolvenFace()
{
    removeAppearanceListener (this);
}

const motion::Tween& TolvenFace::tween (int index) const
{
    const motion::Tween* all[] = {&sourceSwitch, &sendOpen,      &hoverFade, &sourceFade, &noticeFade,
                                  &pageSlide,    &childSlideOut, &rowFlash,  &rowSettle};
    return *all[juce::jlimit (0, 8, index)];
}

// ---- Colours ---------------------------------------------------------------------------------

void TolvenFace::computeColours()
{
    colours = accentColour (ownBackground ? *ownBackground : currentBackground(), accent, customAccent);
    chainList.setColours (chainListColours (colours));
    effectPage.setColours (chainListColours (colours));
}

void TolvenFace::appearanceChanged()
{
    computeColours();
    rebuildShownSettingRows();
    repaint();
}

void TolvenFace::setAccent (FaceAccent newAccent)
{
    accent = (newAccent == FaceAccent::lime || newAccent == FaceAccent::cyan) ? FaceAccent::violet : newAccent;
    appearanceChanged();
}

void TolvenFace::setCustomAccentColour (juce::Colour colour)
{
    customAccent = colour.withAlpha (1.0f);
    appearanceChanged();
}

void TolvenFace::rebuildShownSettingRows()
{
    shownSettingRows = settingRows;

    // The background row shows a custom colour as "#" and upper-case hex.
    const auto background = ownBackground ? *ownBackground : currentBackground();
    if (!background.isCustom)
        return;

    const auto text = "#" + background.colour.toDisplayString (false).toUpperCase();
    for (auto& row : shownSettingRows)
        if (row.look == 5)
            row.setting.value = text;
}

void TolvenFace::recolour()
{
    computeColours();
    rebuildShownSettingRows();
    repaint();
}

void TolvenFace::setColourPickOpen (std::optional<ColourTarget> target)
{
    colourPickFor = target;
    repaint();
}

// ---- Modes -----------------------------------------------------------------------------------

int TolvenFace::stripTextWidth()
{
    static const int width = []
    {
        const auto figures = numberFont (18.0f, 500, 0.0f);
        float noteWidth = 0.0f;
        for (auto* note : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
            noteWidth = juce::jmax (noteWidth, textWidth (figures, note));

        // The level texts the strip can show: the cents readings at the far ends and in tune.
        const auto levelFont = faceFont (14.0f, 400);
        float levelWidth = 0.0f;
        for (auto* text : {"\xe2\x88\x92"
                           "50\xc2\xa0\xc2\xa2",
                           "+50\xc2\xa0\xc2\xa2", "in tune"})
            levelWidth = juce::jmax (levelWidth, textWidth (fontForText (levelFont, juce::CharPointer_UTF8 (text)),
                                                            juce::String (juce::CharPointer_UTF8 (text))));

        const auto delayWidth = textWidth (figures, "88.8") + 4.0f + textWidth (faceFont (14.0f, 400), "ms");
        return (int)std::ceil (juce::jmax (0.0f, noteWidth + 10.0f + 76.0f + 10.0f + levelWidth - delayWidth)) + 48;
    }();
    return width;
}

int TolvenFace::stripWidth() const
{
    if (!strip || panelMode)
        return 0;

    const auto text = state.levelText.isNotEmpty() && state.levelShown ? state.levelText : state.waitText;
    const auto w = std::ceil (widthAt (text, 16.0f, 600));
    const bool note = state.tunerOn && state.tunerInStrip;
    const auto c = note ? (float)stripTextWidth() : 48.0f;
    const auto figures = numberFont (18.0f, 500, 0.0f);
    const auto delayWidth = textWidth (figures, "88.8") + 4.0f + widthAt ("ms", 14.0f, 400);
    auto e = delayWidth;
    if (note)
    {
        float noteWidth = 0.0f;
        for (auto* n : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
            noteWidth = juce::jmax (noteWidth, textWidth (figures, n));
        e = juce::jmax (delayWidth, noteWidth + 96.0f + widthAt ("in tune", 14.0f, 400));
    }
    return juce::jlimit (0, 200, (int)(w - (c + 134.0f - e)));
}

int TolvenFace::modeWidth() const
{
    const FaceMode mode{strip, wide, panelMode};
    if (strip && !panelMode)
    {
        const bool note = state.tunerOn && state.tunerInStrip;
        return note ? stripWidth() + stripTextWidth() + 522 : stripWidth() + 570;
    }
    return faceModeWidth (mode, 0);
}

int TolvenFace::modeHeight() const
{
    return faceModeHeight ({strip, wide, panelMode});
}

void TolvenFace::takeModeSize()
{
    setSize (modeWidth(), modeHeight());
}

void TolvenFace::clearHover()
{
    hoverKind = 0;
    hoverIndex = -1;
    tipLine.clear();
}

void TolvenFace::dropPage()
{
    page.reset();
    chainList.setVisible (false);
    effectPage.setVisible (false);
}

void TolvenFace::settle()
{
    takeModeSize();
    requestLayout();
    updateAnimation();
    repaint();
}

void TolvenFace::setSettingsOpen (bool open)
{
    const bool opening = open && !strip && !panelMode;
    if (opening == settingsOpen)
        return;

    settingsOpen = opening;
    if (opening)
    {
        settingsScroll = settingsScrollSaved ? savedSettingsScroll : 0.0f;
        settingsScrollSaved = false;
        settingFlashId = -1;
        settingFlashSeconds = 0.0;
        dropPage();
    }
    else
    {
        settingsScrollSaved = false;
        settingFlashId = -1;
        settingFlashSeconds = 0.0;
    }

    clearHover();
    settle();
}

void TolvenFace::setStrip (bool newStrip)
{
    if (newStrip == strip)
        return;

    strip = newStrip;
    if (strip)
    {
        settingsOpen = false;
        dropPage();
    }
    else
    {
        dropdownOpen = false;
    }

    clearHover();
    settle();
}

void TolvenFace::setWide (bool newWide)
{
    if (newWide == wide)
        return;

    wide = newWide;
    hoverKind = 0;
    hoverIndex = -1;
    tipLine.clear();
    listScroll = listScrollTarget = 0.0f;
    takeModeSize();
    noticeScroll = 0.0f;
    requestLayout();
    repaint();
}

void TolvenFace::setPanelMode (bool panel)
{
    if (panel == panelMode)
        return;

    panelMode = panel;
    if (panelMode)
    {
        settingsOpen = false;
        dropPage();
    }
    settle();
}

void TolvenFace::setDropdownOpen (bool open)
{
    if (open == dropdownOpen)
        return;
    dropdownOpen = open;
    repaint();
}

void TolvenFace::setFitCount (int count)
{
    if (count == lastFitCount)
        return;

    lastFitCount = count;
    takeModeSize();
    settingsScroll = juce::jmax (0.0f, settingsScroll);
    walkScroll = juce::jmax (0.0f, walkScroll);
    requestLayout();
    repaint();
}

void TolvenFace::setSettingRows (std::vector<FaceSettingRow> rows)
{
    settingRows = std::move (rows);
    rebuildShownSettingRows();
    if (settingsOpen)
    {
        requestLayout();
        repaint();
    }
}

void TolvenFace::setListTab (int tab)
{
    if (tab == listTab)
        return;

    listTab = tab;
    listScroll = listScrollTarget = 0.0f;
    rebuildDisplayRows();
    noticeScroll = 0.0f;
    requestLayout();
    repaint();
}

void TolvenFace::setOnScreen (bool shown)
{
    onScreen = shown;
    updateAnimation();
}

void TolvenFace::announce (const juce::String& text)
{
    if (text == hint)
        return;

    hint = text;
    requestLayout();
    repaint();

    announceText (spokenText (text), juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// ---- State intake ----------------------------------------------------------------------------

void TolvenFace::startTween (motion::Tween& t, float target)
{
    if (onScreen && isShowing())
        t.set (target);
    else
        t.snapTo (target);
}

void TolvenFace::showState (FaceState newState)
{
    // 1. A source change the user asked for fades the switch in once the state settles.
    if ((pendingPick >= 0) && newState.sourceKind != state.sourceKind)
    {
        sourceFade.snapTo (0.0f);
        startTween (sourceFade, 1.0f);
    }

    // 2. A new track or monitoring that starts forgets the peak.
    if (newState.headline != state.headline || (newState.playing && !state.playing))
    {
        peakHoldDb = heldLevelDb = -48.0f;
        clipMark = false;
        clipTime = 0.0;
    }

    // 4. The walk keeps its place.
    if (newState.steps.empty())
        walkSelectionKey.clear();

    // 5. What the rows were before the swap.
    std::map<juce::String, bool> wasOn;
    for (const auto& row : shownRows)
        wasOn[plainRowKey (row)] = row.on;
    const auto oldNotice = noticeKey (state);

    // 6.
    state = std::move (newState);
    rebuildDisplayRows();

    // 8. Rows whose switch changed flash.
    flashedKeys.clear();
    for (const auto& row : shownRows)
        if (const auto found = wasOn.find (plainRowKey (row)); found != wasOn.end() && found->second != row.on)
            flashedKeys.add (plainRowKey (row));
    if (!flashedKeys.isEmpty())
    {
        rowFlash.snapTo (0.0f);
        startTween (rowFlash, 1.0f);
    }

    // 9. A pick the state hasn't confirmed yet holds the switch for a while.
    auto target = juce::jlimit (0, 2, (int)state.sourceKind);
    if (pendingPick >= 0)
    {
        const auto age = motion::frameClock().nowMs() - pendingPickTime;
        if (pendingPick == target || age > sourcePickHoldMs)
            pendingPick = -1;
        else
            target = pendingPick;
    }
    startTween (sourceSwitch, (float)target);

    // 11.
    if (noticeKey (state) != oldNotice)
    {
        noticeScroll = 0.0f;
        if (state.noticeShown)
        {
            noticeFade.snapTo (0.0f);
            startTween (noticeFade, 1.0f);
        }
    }

    // 12.
    noticeScroll = juce::jmax (0.0f, noticeScroll);
    if (getWidth() != modeWidth() || getHeight() != modeHeight())
        takeModeSize();
    listScroll = listScrollTarget = juce::jmin (listScroll, listScroll);
    requestLayout();
    setFadeTargets (false);
    updateAnimation();
    repaint();
}

void TolvenFace::setPage (std::optional<FacePage> content)
{
    if (strip || panelMode)
        content.reset();
    if (content && content->choices.size() < 2)
    {
        content->choices.clear();
        content->hasChoices = false;
    }

    if (!page && !content)
        return;

    const bool opened = !page && content;
    const bool closed = page && !content;
    const bool changed =
        opened || (page && content && (page->title != content->title || page->identity != content->identity));
    const bool listChanged =
        page && content && (page->hasList != content->hasList || (content->hasList && page->listId != content->listId));

    // The children slide in: down or up between pages of the chain, from the right when a page opens.
    if (page && content && page->pageIndex >= 0 && content->pageIndex >= 0 && page->pageIndex != content->pageIndex)
    {
        slideDirection = content->pageIndex > page->pageIndex ? 1 : -1;
        pageSlide.snapTo (1.0f);
        startTween (pageSlide, 0.0f);
    }
    else if (opened)
    {
        slideDirection = 0;
        pageSlide.snapTo (1.0f);
        startTween (pageSlide, 0.0f);
    }

    if (closed)
    {
        auto* child = page->showsEffect() ? (juce::Component*)&effectPage : (juce::Component*)&chainList;
        page.reset();
        startFadeOut (child);
    }
    else
    {
        page = std::move (content);
    }

    if (changed)
    {
        chainList.clearFocus();
        effectPage.reset();
    }

    if (page)
    {
        if (settingsOpen)
        {
            savedSettingsScroll = settingsScroll;
            settingsScrollSaved = true;
        }
        else if (opened)
        {
            settingsScrollSaved = false;
        }
        settingsOpen = false;

        if (page->effect == FacePage::Effect::builtInReverb)
            effectPage.showBuiltInReverb (page->reverbAmount);
        if (page->showsPlays)
            effectPage.setShowsPlays (*page->showsPlays);
        effectPage.setSecondView (page->secondView);
        effectPage.setShowsReplace (page->showsReplace);

        if (!page->showsEffect())
        {
            auto rows = page->rows;
            chainList.setRows (std::move (rows));
            if (listChanged)
                chainList.scrollBy (-1.0e9f);
        }
    }

    if (opened || closed)
    {
        hoverKind = 0;
        hoverIndex = -1;
        tipLine.clear();
    }

    if (closingChild != &effectPage)
        effectPage.setVisible (page && page->showsEffect());
    if (closingChild != &chainList)
        chainList.setVisible (page && !page->showsEffect());
    takeModeSize();
    requestLayout();
    if (page && !page->showsEffect() && (changed || listChanged))
        chainList.revealOpenStep();
    updateAnimation();
    repaint();
}

// ---- Relays, slide and fade-out --------------------------------------------------------------

void TolvenFace::slideStep()
{
    const auto a = pageSlide.value;
    const auto transform =
        slideDirection == 0
            ? juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * a), 0.0f)
            : juce::AffineTransform::translation (0.0f, (float)juce::roundToInt (16.0f * (float)slideDirection * a));
    for (auto* child : {(juce::Component*)&chainList, (juce::Component*)&effectPage})
    {
        if (child == closingChild)
            continue;
        child->setTransform (a > 0.0f ? transform : juce::AffineTransform());
        child->setAlpha (a > 0.0f ? 1.0f - a : 1.0f);
    }
    repaint();
}

void TolvenFace::startFadeOut (juce::Component* child)
{
    closingChild = child;
    childSlideOut.snapTo (0.0f);
    startTween (childSlideOut, 1.0f);
}

bool TolvenFace::childShownByPage (juce::Component* child) const
{
    if (!page)
        return false;
    return child == &effectPage ? page->showsEffect() : !page->showsEffect();
}

void TolvenFace::fadeOutStep()
{
    if (closingChild == nullptr)
        return;

    const auto x = childSlideOut.value;
    if (x < 1.0f)
    {
        closingChild->setTransform (juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * x), 0.0f));
        closingChild->setAlpha (1.0f - x);
        repaint();
        return;
    }

    auto* child = closingChild;
    child->setVisible (childShownByPage (child));
    child->setTransform ({});
    child->setAlpha (1.0f);
    child->repaint();
    closingChild = nullptr;
    repaint();

    if (onPageClosed)
        onPageClosed();
    if (onFadeOutDone)
        onFadeOutDone();
}

void TolvenFace::listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                                 const std::vector<juce::Rectangle<int>>& visibleRows)
{
    const auto m = metrics();
    const auto listTop = (float)chainList.getY();
    auto anchor = juce::Rectangle<float> (m.columnX, listTop + (float)point.y - 2.0f - 40.0f, m.columnWidth, 40.0f);
    const auto probe = point.translated (0, -3);
    for (const auto& bounds : visibleRows)
        if (bounds.contains (probe))
            anchor = {m.columnX, listTop + (float)bounds.getY(), m.columnWidth, (float)bounds.getHeight()};

    const auto saved = anchorArea;
    anchorArea = anchor;
    struct Restore
    {
        juce::Rectangle<float>& area;
        juce::Rectangle<float> old;
        ~Restore() { area = old; }
    } restore{anchorArea, saved};

    // The controller may hand the list new rows from inside the call: it gets a copy.
    const ListRow clicked = row;

    if (part == ListRowPart::folder)
    {
        if (clicked.failureFolder.isNotEmpty() && onOpenStepFolder)
            onOpenStepFolder (clicked.failureFolder);
        return;
    }

    if (onListRowClicked)
        onListRowClicked (clicked, part, point.translated (0, (int)listTop));
}

void TolvenFace::deferSourceChoice (FaceSource choice)
{
    juce::Component::SafePointer<TolvenFace> face (this);
    juce::MessageManager::callAsync (
        [face, choice]
        {
            if (face != nullptr && face->onSource)
                face->onSource (choice);
        });
}

// ---- Fades and frame pacing ------------------------------------------------------------------

void TolvenFace::setFadeTargets (bool instant)
{
    for (size_t i = 0; i < shownRows.size(); ++i)
        setFadeTarget (juce::String (effectiveListTab()) + ":" + juce::String ((int)i) + ":" + shownRows[i].name,
                       shownRows[i].on, instant);
    for (const auto& row : shownSettingRows)
        if (row.look == 1)
            setFadeTarget ("settings:" + juce::String (row.setting.id), row.on, instant);
    updateAnimation();
}

void TolvenFace::setFadeTarget (const juce::String& key, bool on, bool instant)
{
    auto [entry, added] = fadeTargets.try_emplace (key);
    entry->second.target = on ? 1.0f : 0.0f;
    if (added || instant || !onScreen || !animate || motion::reducedMotion)
        entry->second.value = entry->second.target;
}

float TolvenFace::fadeValue (const juce::String& key) const
{
    const auto found = fadeTargets.find (key);
    return found == fadeTargets.end() ? 0.0f : found->second.value;
}

bool TolvenFace::isActive() const
{
    for (const auto& [key, fade] : fadeTargets)
        if (fade.value != fade.target)
            return true;
    return settingFlashSeconds > 0.0;
}

bool TolvenFace::isIdle() const
{
    return !state.playing && ringMotion.drive <= 0.005f && ringMotion.presence <= 0.01f && !isActive();
}

void TolvenFace::updateAnimation()
{
    const bool wanted =
        onScreen && (state.playing || ringMotion.drive > 0.005f || ringMotion.presence > 0.01f || isActive());

    if (!wanted)
    {
        frameClock.reset();
        return;
    }

    if (frameClock == nullptr)
    {
        pacing.lastStep = motion::frameClock().nowMs() * 0.001;
        frameClock = motion::frameClock().attach (this, [this] { frameClockTick(); });
    }
}

void TolvenFace::frameClockTick()
{
    const auto advance = pacing.step (motion::frameClock().nowMs() * 0.001, isIdle(), isActive());
    if (advance <= 0.0)
        return;

    stepAnimations (advance);
    updateAnimation();
}

void TolvenFace::stepAnimations (double seconds)
{
    // Fades move at a rate that takes 120 ms end to end.
    const auto step = (float)(seconds / 0.12);
    for (auto& [key, fade] : fadeTargets)
    {
        if (fade.value < fade.target)
            fade.value = juce::jmin (fade.target, fade.value + step);
        else if (fade.value > fade.target)
            fade.value = juce::jmax (fade.target, fade.value - step);
    }

    if (settingFlashSeconds > 0.0)
        settingFlashSeconds = juce::jmax (0.0, settingFlashSeconds - seconds);

    // The ring breathes, and its presence follows monitoring over half a second.
    ringMotion.breath = std::fmod (ringMotion.breath + (float)seconds, 6.0f);
    const auto presenceTarget = state.playing ? 1.0f : 0.0f;
    const auto presenceStep = (float)seconds * 2.0f;
    ringMotion.presence = ringMotion.presence < presenceTarget
                              ? juce::jmin (presenceTarget, ringMotion.presence + presenceStep)
                              : juce::jmax (presenceTarget, ringMotion.presence - presenceStep);

    repaint();
}

// ---- Display rows ----------------------------------------------------------------------------

int TolvenFace::effectiveListTab() const
{
    return listTab == 2 && !offersInputEffects (state) ? 0 : listTab;
}

void TolvenFace::rebuildDisplayRows()
{
    shownRows.clear();
    displayRowKinds.clear();
    displayButtonKinds.clear();
    displaySources.clear();

    const auto add = [this] (const FaceRow& row, int kind, int button, int source)
    {
        shownRows.push_back (row);
        displayRowKinds.push_back (kind);
        displayButtonKinds.push_back (button);
        displaySources.push_back (source);
    };

    if (showsNoTrack (state) || !state.steps.empty())
        return;

    const auto tab = effectiveListTab();
    const bool addable = offersSavePresetFlags (state) || state.canAddPlugin;

    if (tab == 0)
    {
        for (const auto& row : state.rows)
            add (row, displayKindOf (row), 0, -1);
        if (state.rows.empty() && state.emptyChainText.isNotEmpty() && !state.presetPlays)
            add (namedRow (state.emptyChainText), 5, 0, -1);
        if (state.chooseText.isNotEmpty())
            add (namedRow (state.chooseText), 4, (int)zoneKind::chooseProject, -1);
        if (state.presetPlays || (addable && state.sourceKind != 2))
            add (namedRow ("Add a plug-in"), 4, (int)zoneKind::add, -1);
    }
    else if (tab == 1)
    {
        for (size_t i = 0; i < state.sendRows.size(); ++i)
            add (state.sendRows[i], displayKindOf (state.sendRows[i]), 0, (int)i);
        if (state.sendRows.empty() && state.noSendsText.isNotEmpty() && !state.canAddSend)
            add (namedRow (state.noSendsText), 5, 0, -1);
        if (state.canAddSend)
            add (namedRow ("Add a send"), 4, (int)zoneKind::addSend, -1);
    }
    else
    {
        for (const auto& row : state.inputRows)
            if (row.inputEffectIndex >= 0)
                add (row, displayKindOf (row), 0, -1);
        bool labelSeen = false;
        for (const auto& row : state.inputRows)
        {
            labelSeen = labelSeen || row.isHeading;
            if (!labelSeen || row.inputEffectIndex >= 0)
                continue;
            if (row.isHeading)
                add (row, 2, 0, -1);
            else if (row.name.isNotEmpty())
                add (row, displayKindOf (row), 0, -1);
        }
    }

    if (openSliderRow >= (int)shownRows.size() || (openSliderRow >= 0 && !hasSlider (shownRows[(size_t)openSliderRow])))
        openSliderRow = -1;
}

std::vector<RowPlace> TolvenFace::rowPlaces (float& total) const
{
    std::vector<RowPlace> places;
    float top = 0.0f;
    for (size_t i = 0; i < displayRowKinds.size(); ++i)
    {
        const auto kind = displayRowKinds[i];
        RowPlace place;
        if (isLabelKind (kind))
        {
            if (i > 0)
                top += 10.0f;
            place.height = 30.0f;
        }
        else
        {
            place.height = 40.0f;
        }
        place.top = top;
        place.kind = kind;
        places.push_back (place);
        top += place.height;
    }

    if (!places.empty() && places.back().kind != 1 && places.back().kind != 2)
    {
        places.back().last = true;
        top += 1.0f;
    }

    total = top;
    return places;
}

bool TolvenFace::validRow (int index) const
{
    return index >= 0 && index < (int)shownRows.size();
}

bool TolvenFace::plugInsHeadingFirst() const
{
    return !shownRows.empty() && !displayRowKinds.empty() && displayRowKinds.front() == 3 &&
           shownRows.front().name == "Plug-ins";
}

// ---- Zones and geometry ----------------------------------------------------------------------

juce::String TolvenFace::zoneKey (const Zone& zone) const
{
    return ui::zoneKey (zone, plugInsHeadingFirst());
}

const TolvenFace::Zone* TolvenFace::zoneAt (juce::Point<float> point) const
{
    ZoneHitRules rules;
    rules.noTrack = showsNoTrack (state);
    rules.dimmed = isDimmed (state);
    return findZoneAt (inViewZones, point, rules);
}

const TolvenFace::Zone* TolvenFace::focusedZone() const
{
    if (focusKind == 0)
        return nullptr;
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if ((int)zone.kind == focusKind && zone.index == focusIndex)
                return &zone;
    return nullptr;
}

juce::Rectangle<float> TolvenFace::zoneBounds (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (zone.kind != zoneKind::resizeEdge && zoneKey (zone) == key)
                return zone.bounds;
    return {};
}

bool TolvenFace::showsPlainMainPage() const
{
    return !strip && state.steps.empty() && !settingsOpen && !page;
}

float TolvenFace::normalListBottom() const
{
    // The hint area's top, until a notice card or a tall hint takes room from the list.
    return faceRingMetrics ({false, false, false}).hint.getY();
}

float TolvenFace::panelHeaderHeight() const
{
    return panelMode ? metrics().listTop - 1.0f : 0.0f;
}

TolvenFace::Metrics TolvenFace::metrics() const
{
    return faceMetrics ({strip, wide, panelMode}, showsPlainMainPage(), effectiveListTab(), normalListBottom());
}

TolvenFace::RingMetrics TolvenFace::ringMetrics() const
{
    return faceRingMetrics ({strip, wide, panelMode});
}

float TolvenFace::contentHeight() const
{
    if ((settingsOpen || page) && !panelMode && !strip)
        return wide ? 623.0f : normalListBottom();
    if (!state.steps.empty() && !panelMode && !strip)
        return wide ? 623.0f : 759.0f;
    return metrics().listBottom;
}

float TolvenFace::listTopY() const
{
    const auto m = metrics();
    const auto t = m.tabBand + m.listTop + 14.0f + m.sourceBand;
    const bool noLead = listTab == 1 || state.sourceKind == 0;
    if (noLead)
        return t + 6.0f;
    return t + 32.0f + (m.sourceBand > 0.0f ? 14.0f : 8.0f);
}

void TolvenFace::addZone (std::uint32_t kind, juce::Rectangle<float> bounds, int index, const juce::String& help)
{
    inViewZones.push_back ({kind, bounds, index, help, false});
}

void TolvenFace::requestLayout()
{
    // A hint the undo row can't show goes, and the controller refreshes.
    if (hint.isNotEmpty() && (panelMode || strip))
    {
        hint.clear();
        layoutZones();
        layoutAccessibleZones();
        if (onRelayout)
            onRelayout();
        return;
    }

    layoutZones();
    layoutAccessibleZones();
}

void TolvenFace::layoutAccessibleZones()
{
    const auto m = metrics();
    const auto offset = panelHeaderHeight();
    std::vector<ZoneDescriptor> descriptors;

    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
        {
            const auto key = zoneKey (zone);
            if (key.isEmpty())
                continue;

            ZoneDescriptor d;
            d.key = key;
            d.role = zone.kind == zoneKind::level || zone.kind == zoneKind::reverb ? juce::AccessibilityRole::slider
                     : zone.kind == zoneKind::rowSwitch ? juce::AccessibilityRole::toggleButton
                                                        : juce::AccessibilityRole::button;
            d.title = spokenText (zone.help.upToFirstOccurrenceOf (".", false, false));
            d.help = spokenText (zone.help);
            d.bounds = zone.bounds.translated (0.0f, -offset);
            d.clipped = zone.offView || isRowZoneKind (zone.kind);
            d.focusable = true;
            d.hasMenu = zone.kind == zoneKind::menu;
            if (zone.kind == zoneKind::rowSwitch && validRow (zone.index))
            {
                d.checkable = true;
                d.checked = shownRows[(size_t)zone.index].on;
            }
            descriptors.push_back (d);
        }

    ReadingOrder order;
    order.wideLayout = wide && !panelMode && !strip;
    order.columnX = m.columnX;
    order.bandTop = listViewport.getY() - offset;
    order.bandBottom = listViewport.getBottom() - offset;
    order.panelOffset = offset;
    order.sort (descriptors);
    syncAccessibleZones (*this, *this, accessible, descriptors);
}

const TolvenFace::Zone* TolvenFace::findZone (const juce::String& key) const
{
    for (const auto* list : {&inViewZones, &outOfViewZones})
        for (const auto& zone : *list)
            if (zoneKey (zone) == key)
                return &zone;
    return nullptr;
}

void TolvenFace::pressZone (const juce::String& key)
{
    if (const auto* zone = findZone (key))
    {
        const Zone copy = *zone;
        fire (copy, copy.bounds.getCentre().translated (0.0f, -panelHeaderHeight()).roundToInt());
    }
}

void TolvenFace::focusZone (const juce::String& key)
{
    focusZoneNamed (key);
}

void TolvenFace::showZoneMenu (const juce::String& key)
{
    const auto* zone = findZone (key);
    if (zone == nullptr || !isRowZoneKind (zone->kind) || !validRow (zone->index) || !onRowContextMenu)
        return;
    const Zone copy = *zone;
    const auto row = shownRows[(size_t)copy.index];
    onRowContextMenu (row, menuPoint (copy, false));
}

void TolvenFace::setZoneValue (const juce::String&, double)
{
    // The level and the sliders take their values from the pointer and the keys.
}

void TolvenFace::setReaderKey (const juce::String& key)
{
    readerKey = key;
    repaint();
}

bool TolvenFace::explainerShown (int index) const
{
    return index >= 0 && index < 2 && findZone ("explainer:" + juce::String (index)) != nullptr;
}

bool TolvenFace::explainerOpen (int index) const
{
    return index >= 0 && index < 2 && explainersOpen[index];
}

void TolvenFace::markExplainerOpen (int index)
{
    if (index >= 0 && index < 2)
        explainersOpen[index] = true;
}

bool TolvenFace::focusZoneNamed (const juce::String& key)
{
    const auto* zone = findZone (key);
    if (zone == nullptr)
        return false;
    focusKind = (int)zone->kind;
    focusIndex = zone->index;
    tipLine = zone->help;
    repaint();
    return true;
}

juce::String TolvenFace::currentZoneKey() const
{
    const auto* zone = focusedZone();
    return zone != nullptr ? zoneKey (*zone) : juce::String();
}

void TolvenFace::askScreenReaderFocus()
{
    if (focusAskPending)
        return;

    focusAskPending = true;
    juce::Component::SafePointer<TolvenFace> face (this);
    juce::MessageManager::callAsync (
        [face]
        {
            if (face == nullptr)
                return;
            face->focusAskPending = false;
            const auto key = face->currentZoneKey();
            if (key.isEmpty())
                return;
            for (const auto& zone : face->accessible)
                if (zone->descriptor().key == key)
                    if (auto* handler = zone->getAccessibilityHandler())
                    {
                        handler->grabFocus();
                        return;
                    }
        });
}

void TolvenFace::layoutZones()
{
    inViewZones.clear();
    outOfViewZones.clear();
    rowLayouts.clear();

    const auto w = (float)modeWidth();
    const auto h = (float)modeHeight();

    if (!panelMode)
    {
        addZone (zoneKind::resizeEdge, {w - 14.0f, h - 14.0f, 14.0f, 14.0f}, 0, {});
        addZone (zoneKind::resizeEdge, {w - 6.0f, 0.0f, 6.0f, h - 14.0f}, 1, {});
        if (!strip)
            addZone (zoneKind::resizeEdge, {0.0f, h - 6.0f, w - 14.0f, 6.0f}, 2, {});
    }

    if (strip && !panelMode)
    {
        layoutStrip();
        return;
    }

    if (!panelMode)
        layoutHeader();

    if (page)
    {
        listViewport = {};
        layoutPage();
        return;
    }

    if (settingsOpen && !panelMode)
    {
        layoutSettings();
        return;
    }

    layoutMainPage();
}

void TolvenFace::layoutStrip()
{
    listViewport = {};
    const bool bothWords = state.tunerOn && state.tunerInStrip;
    const auto s = (float)stripWidth() + (bothWords ? (float)stripTextWidth() : 48.0f) + 22.0f;

    if (!showsNoTrack (state))
    {
        addZone (zoneKind::level, {s + 219.0f, 11.0f, 116.0f, 28.0f}, 0, {});
        addZone (zoneKind::mute, {s + 339.0f, 10.0f, 30.0f, 30.0f}, 0,
                 state.muted ? texts().unmuteHelp : texts().muteHelp);
    }
    addZone (zoneKind::chain, {s + 381.0f, 10.0f, 70.0f, 30.0f}, 0,
             "The plug-ins you hear. Click to see and change them.");
    addZone (zoneKind::expand, {s + 459.0f, 10.0f, 30.0f, 30.0f}, 0, {});
}

void TolvenFace::layoutHeader()
{
    const auto w = (float)modeWidth();
    addZone (zoneKind::settings, {w - 151.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Settings: audio, DAW, presets, headphones, light or dark, and the accent colour.");
    addZone (zoneKind::shape, {w - 117.0f, 10.0f, 30.0f, 30.0f}, 0,
             wide ? "Put the list under the ring, in one column." : "Put the list beside the ring.");
    addZone (zoneKind::minify, {w - 83.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Make HALVERIN one thin strip with the delay, Mute and Level. Its last button brings the full window "
             "back.");
    addZone (zoneKind::close, {w - 49.0f, 10.0f, 30.0f, 30.0f}, 0,
             "Close the window. HALVERIN keeps following your DAW. To quit, press Ctrl+Q, or Quit HALVERIN in "
             "Settings.");
}

void TolvenFace::layoutFooter()
{
    if (panelMode || isDimmed (state))
        return;

    const auto k = ringMetrics();
    addZone (zoneKind::levelIcon, {19.0f, k.levelTop + 15.0f, 28.0f, 28.0f}, 0, texts().levelHelp);
    addZone (zoneKind::level, {47.0f, k.levelTop + 15.0f, k.levelRight - 157.0f, 28.0f}, 0,
             "How loud you hear yourself. Your DAW's fader stays where it is.");
    addZone (zoneKind::mute, {k.levelRight - 30.0f, k.levelTop + 14.0f, 30.0f, 30.0f}, 0,
             state.muted ? texts().unmuteHelp : texts().muteHelp);
}

void TolvenFace::layoutPage()
{
    const auto m = metrics();
    const auto backWidth = std::ceil (widthAt (texts().back, 14.0f, 600)) + 24.0f;
    addZone (zoneKind::back, {m.textLeft, m.headerHeight + 9.0f, backWidth, 30.0f}, 0, "Back to the page before.");

    const auto n = page->pageCount;
    if (n > 0)
    {
        const auto r = m.textRight;
        const auto next = juce::Rectangle<float> (r - 30.0f, 59.0f, 30.0f, 30.0f);
        const auto countText = juce::String (page->pageIndex + 1) + " of " + juce::String (n);
        const auto g = std::ceil (widthAt (countText, 14.0f, 400));
        const auto titleWidth = std::ceil (widthAt (page->title, 16.0f, 600));
        const auto f = backWidth + m.textLeft + 12.0f;
        const auto l = r - 30.0f - (g + 20.0f) - 30.0f - 12.0f;
        const bool countShows = !(f + titleWidth > l + 0.5f);
        const auto previous = countShows ? juce::Rectangle<float> (next.getX() - 10.0f - g - 40.0f, 59.0f, 30.0f, 30.0f)
                                         : juce::Rectangle<float> (next.getX() - 38.0f, 59.0f, 30.0f, 30.0f);
        const auto suffix = countShows ? juce::String() : " Plug-in " + countText + ".";
        if (page->pageIndex > 0)
            addZone (zoneKind::pageUp, previous, -1, "The plug-in before." + suffix);
        if (page->pageIndex + 1 < n)
            addZone (zoneKind::pageDown, next, 1, "The next plug-in." + suffix);
    }

    const auto top = m.headerHeight + 49.0f;
    const auto reserve = !page->walkSteps.empty() && !page->showsEffect() ? 54.0f : 0.0f;
    chainList.setBounds ((int)m.columnX, (int)top, (int)(m.columnWidth - 6.0f), (int)(contentHeight() - reserve - top));
    effectPage.setBounds ((int)m.columnX, (int)top, (int)m.columnWidth, (int)(contentHeight() - top));

    if (!isDimmed (state))
        layoutFooter();
}

void TolvenFace::layoutSettings()
{
    listViewport = {};
    const auto m = metrics();
    const auto backWidth = std::ceil (widthAt (texts().back, 14.0f, 600)) + 24.0f;
    addZone (zoneKind::back, {m.textLeft, m.headerHeight + 9.0f, backWidth, 30.0f}, 0, "Back to the window.");

    // The rows as the page lays them out, from its top at the settings scroll.
    std::vector<SettingsLine> lines;
    for (const auto& row : shownSettingRows)
        lines.push_back ({row.look == 4 ? 4 : row.look, row.title, row.setting.value, {}});
    const auto laid = laySettings (lines, m.headerHeight + 48.0f, m.textLeft, m.textRight - m.textLeft, 24.0f, 39.0f);

    const auto bottom = contentHeight();
    const auto r = m.textRight - 13.0f;
    for (size_t i = 0; i < shownSettingRows.size() && i < laid.items.size(); ++i)
    {
        const auto& row = shownSettingRows[i];
        if (row.look == 4)
            continue;

        const auto area = laid.items[i].area;
        const auto y = area.getY() - settingsScroll;
        const auto h = area.getHeight();
        const auto c = y + h / 2.0f;
        const int n = (int)i;
        const auto firstNew = inViewZones.size();
        const auto help = row.more[0];

        if (row.look == 2)
        {
            // Dark, Light and Custom side by side, ending at the right.
            const juce::String names[] = {texts().dark, texts().light, texts().custom};
            float widths[3];
            for (int j = 0; j < 3; ++j)
                widths[j] = std::ceil (widthAt (names[j], 14.0f, 600)) + 32.0f;
            for (int j = 0; j < 3; ++j)
            {
                float from = 0.0f;
                for (int k = j; k < 3; ++k)
                    from += widths[k];
                addZone (zoneKind::look, {r - 1.0f - from, c - 14.0f, widths[j], 28.0f}, j, j < 2 ? help : row.more[1]);
            }
        }
        else if (row.look == 3)
        {
            const int ids[] = {5, 2, 3, 4, 6};
            for (int j = 0; j < 5; ++j)
            {
                const auto swatchHelp = ids[j] == 5 && row.more[1].isNotEmpty() ? row.more[1] : help;
                addZone (zoneKind::accent, {r - 22.0f - (float)(4 - j) * 30.0f - 4.0f, c - 15.0f, 30.0f, 30.0f}, ids[j],
                         swatchHelp);
            }
        }
        else if (row.look == 5)
        {
            addZone (zoneKind::background, {area.getX(), y, area.getWidth(), h}, n, help);
        }
        else
        {
            addZone (zoneKind::setting, {area.getX(), y, area.getWidth(), h}, n, help);
        }

        // A row outside the page's band is reached by the keyboard and screen readers only.
        if (y < m.headerHeight + 48.0f || y + h > bottom)
        {
            for (auto z = firstNew; z < inViewZones.size(); ++z)
            {
                inViewZones[z].offView = true;
                outOfViewZones.push_back (inViewZones[z]);
            }
            inViewZones.resize (firstNew);
        }
    }

    layoutFooter();
}

void TolvenFace::layoutTabs()
{
    tabLayouts.clear();
    const auto m = metrics();
    std::vector<std::pair<int, juce::String>> entries{{0, "Plug-ins"}, {1, "Sends"}};
    if (offersInputEffects (state))
        entries.push_back ({2, "Input"});

    const auto n = (int)entries.size();
    const auto each = std::floor (m.columnWidth / (float)n);
    const auto remainder = m.columnWidth - each * (float)n;
    auto x = m.columnX;

    const auto countOf = [] (const std::vector<FaceRow>& rows, bool needsInput)
    {
        int count = 0;
        for (const auto& row : rows)
            if (displayKindOf (row) == 0 && row.note.isEmpty() && (!needsInput || row.inputEffectIndex >= 0))
                ++count;
        return count;
    };

    for (int i = 0; i < n; ++i)
    {
        TabLayout tab;
        tab.id = entries[(size_t)i].first;
        tab.label = entries[(size_t)i].second;
        const auto width = each + (i == n / 2 ? remainder : 0.0f);
        tab.bounds = {x, m.listTop, width, 46.0f};

        if (!showsNoTrack (state))
        {
            const auto count = tab.id == 0   ? countOf (state.rows, false)
                               : tab.id == 1 ? countOf (state.sendRows, false)
                                             : countOf (state.inputRows, true);
            tab.count = juce::String (count);
        }

        const auto labelWidth = widthAt (tab.label, 16.0f, 600);
        const auto countWidth = tab.count.isNotEmpty() ? widthAt (tab.count, 12.0f, 400) + 6.0f : 0.0f;
        tab.labelX = std::round (x + (width - (labelWidth + countWidth)) / 2.0f);
        tab.countX = tab.labelX + std::ceil (labelWidth) + 6.0f;
        tabLayouts.push_back (tab);

        if (!showsNoTrack (state))
        {
            static const char* const helps[] = {"The plug-ins you hear yourself through.",
                                                "After the plug-ins: HALVERIN's own reverb and your Return tracks.",
                                                "Live's input effects."};
            const auto right = juce::jmin ((float)modeWidth() - 6.0f, x + width);
            addZone (zoneKind::tab, {x, m.listTop, right - x, 46.0f}, tab.id, helps[tab.id]);
        }
        x += width;
    }
}

void TolvenFace::layoutMainPage()
{
    const auto m = metrics();

    if (!panelMode && state.steps.empty())
    {
        const auto k = ringMetrics();
        const auto label = peakHoldDb > -47.0f ? juce::String (peakHoldDb, 1)
                                               : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                                       "00.0"));
        const auto w = textWidth (numberFont (16.0f, 500, 0.0f), label);
        const auto x = juce::jlimit (19.0f, juce::jmax (19.0f, k.panel.getRight() - 18.0f - w),
                                     std::round (k.meterX + 3.0f - w / 2.0f));
        addZone (zoneKind::peak, {x, k.barTop + 136.0f, w, 18.0f}, 0,
                 state.instrumentTrack ? "The loudest your instrument played since you armed the track. Click to "
                                         "start again."
                                       : "The loudest input since you armed the track. It turns red when the input "
                                         "clips. Click to start again.");
        if (state.tunerOn)
            addZone (zoneKind::tuner, {k.tunerX, k.barTop, 12.0f, 132.0f}, 0,
                     "The tuner. The mark goes up when the note is sharp and down when it is flat. In tune, it is a "
                     "block.");
    }

    if (state.steps.empty())
        layoutFooter();
    else if (!panelMode)
        return;

    tabLayouts.clear();
    if (showsPlainMainPage())
        layoutTabs();

    if (listTab == 0 || (listTab == 2 && !offersInputEffects (state)))
    {
        const auto a = m.textLeft;
        const auto b = m.textRight - m.textLeft - 2.0f;
        const auto d = std::floor (b / 3.0f);
        const auto y = m.listTop + m.tabBand + 15.0f;
        const float xs[] = {a + 1.0f, a + 1.0f + d, a + 1.0f + d + (b - 2.0f * d)};
        const float ws[] = {d, b - 2.0f * d, d};
        for (int i = 0; i < 3; ++i)
            addZone (zoneKind::source, {xs[i], y, ws[i], 38.0f}, i, texts().sourceHelp);
    }

    if (showsNoTrack (state))
    {
        listViewport = {};
        return;
    }

    const auto y0 = m.listTop + m.tabBand + m.sourceBand + 14.0f;
    if ((listTab == 0 || !offersInputEffects (state)) && state.sourceKind == 2)
    {
        addZone (zoneKind::step, {m.textLeft, y0 + 1.0f, 30.0f, 30.0f}, -1, "The preset before.");
        addZone (zoneKind::presets, {m.textLeft + 30.0f, y0 + 1.0f, m.textRight - m.textLeft - 60.0f, 30.0f}, 0,
                 "Pick the preset every track plays.");
        addZone (zoneKind::step, {m.textRight - 30.0f, y0 + 1.0f, 30.0f, 30.0f}, 1, "The next preset.");
    }

    const auto top = listTopY();
    listViewport = {m.textLeft, top, m.textRight - m.textLeft,
                    std::floor (juce::jmax (0.0f, m.listBottom - top) / 40.0f) * 40.0f};
    layoutListRows (top);
}

void TolvenFace::layoutListRows (float)
{
    const auto m = metrics();
    const auto l = m.textLeft, r = m.textRight, w = r - l;
    float total = 0.0f;
    const auto places = rowPlaces (total);

    for (size_t i = 0; i < places.size(); ++i)
    {
        const auto& place = places[i];
        const auto& row = shownRows[i];
        const int n = (int)i;
        RowLayout layout;
        layout.index = n;
        layout.top = listViewport.getY() + place.top - listScroll;
        layout.height = place.height;
        layout.kind = place.kind;
        layout.plain = !isLabelKind (place.kind);
        layout.last = place.last;

        const auto t = layout.top, h = layout.height;
        const auto y1 = t + 1.0f, y2 = t + 2.0f, h1 = h - 1.0f, h3 = h - 3.0f, c = y1 + h1 / 2.0f;
        const bool inView = t >= listViewport.getY() - 0.5f && t + h <= listViewport.getBottom() + 0.5f;
        const auto firstNew = inViewZones.size();

        if (layout.plain)
            layout.rowBox = {l, y2, w, h3};

        if (place.kind == 5)
        {
            layout.nameText = row.name;
            layout.nameBox = {l, y1, w, h1};
            layout.rowBox = {};
        }
        else if (place.kind == 4)
        {
            const auto button = (std::uint32_t)displayButtonKinds[i];
            if (button == zoneKind::chooseProject)
            {
                layout.switchBox = {l, y1, 26.0f, h1};
                layout.nameText = row.name;
                layout.nameBox = {l + 38.0f, y1, juce::jmin (widthAt (row.name, 16.0f, 500), r - (l + 38.0f)), h1};
                addZone (zoneKind::chooseProject, {l, y2, w, h3}, n,
                         addZoneDescription ("chooseproject", state.dawName, !state.presetPlays));
            }
            else
            {
                layout.rowBox = {};
                const auto y0 = c - 15.0f;
                layout.switchBox = {l, y0, 30.0f, 30.0f};
                const bool noDevice =
                    std::none_of (displayRowKinds.begin(), displayRowKinds.end(), [] (int kind) { return kind == 0; });
                auto zone = layout.switchBox.getSmallestIntegerContainer().toFloat();
                if (noDevice)
                {
                    layout.nameText = row.name;
                    layout.nameBox = {l + 42.0f, y1, widthAt (row.name, 14.0f, 400), h1};
                    zone = zone.withRight (layout.nameBox.getRight());
                }
                FaceZone keyed;
                keyed.kind = button;
                const auto help = addZoneDescription (ui::zoneKey (keyed, false), state.dawName, !state.presetPlays);
                addZone (button, zone, n, help);
            }
        }
        else if (place.kind == 0)
        {
            // The row's parts: its name, tag and status fitted between the switch and the edge.
            RowLayoutFacts facts;
            facts.words.status = row.byline;
            facts.words.detail = row.latencyText;
            facts.words.on = row.on;
            facts.words.leftOut = row.showsOff;
            facts.name = row.name;
            facts.tag = row.badge;
            facts.note = row.note;
            facts.shortStatuses = row.bylineShortForms;
            const auto parts = layRow (facts, l, r, t, h);

            layout.switchBox = {l, c - 8.0f, 26.0f, 16.0f};
            layout.nameText = parts.name;
            layout.nameBox = parts.nameArea;
            layout.detailText = parts.tag;
            layout.detailBox = parts.tagArea;
            layout.valueText = parts.status;
            layout.valueBox = parts.statusArea;
            layout.edgeBox = parts.edgeArea;
            layout.noteBox = parts.dotArea;

            // A shortened row still reads its whole name.
            auto nameHelp = row.openHint;
            if (parts.nameShortened || parts.tagDropped)
            {
                const auto full = row.name + (row.badge.isNotEmpty() ? texts().separator + row.badge : juce::String());
                if (!nameHelp.contains (full))
                    nameHelp = (full + ". " + nameHelp).trim();
            }

            if (hasSlider (row))
            {
                addZone (zoneKind::send, {juce::jmin (r - 15.0f, l), y2, juce::jmax (0.0f, r - 15.0f - l), h3}, n,
                         openSliderRow == n ? "Hide the slider." : "Show the slider for " + row.name + ".");
                addZone (zoneKind::name, {r - 15.0f, y2, 15.0f, h3}, n, nameHelp);
            }
            else if (row.note.isEmpty() && row.clickable)
            {
                addZone (zoneKind::name, {l, y2, w, h3}, n, nameHelp);
            }
            if (row.hasSwitch)
                addZone (zoneKind::rowSwitch, {l - 12.0f, y1, 50.0f, h1}, n, {});
        }
        else
        {
            const auto s = row.badge.isEmpty() ? 0.0f : std::ceil (widthAt (row.badge, 14.0f, 400)) + 10.0f;
            layout.valueText = row.badge;
            layout.nameBox = {l, t, w - s, h};
            layout.nameText = row.name;
            layout.valueBox = {r - s, t, s, h};
        }

        if (!inView)
        {
            for (auto z = firstNew; z < inViewZones.size(); ++z)
            {
                inViewZones[z].offView = true;
                outOfViewZones.push_back (inViewZones[z]);
            }
            inViewZones.resize (firstNew);
        }

        rowLayouts.push_back (layout);
    }
}

// ---- Firing ----------------------------------------------------------------------------------

juce::Point<int> TolvenFace::menuPoint (const Zone& zone, bool rowMenu) const
{
    const auto offset = panelHeaderHeight();
    const auto x = roundToEven (zone.bounds.getX());
    const auto bottom = zone.bounds.getY() + zone.bounds.getHeight() - offset;
    return {x, rowMenu ? roundToEven (bottom + 2.0f) : roundToEven (bottom) + 2};
}

void TolvenFace::fire (const Zone& firedZone, juce::Point<int> point)
{
    // The callbacks may re-lay the face, which empties the zone and row lists: work on copies.
    const Zone zone = firedZone;
    const auto m = metrics();
    const auto offset = panelHeaderHeight();
    const auto zoneArea = zone.bounds.translated (0.0f, -offset);
    const bool rowPart = zone.kind == zoneKind::rowSwitch || zone.kind == zoneKind::name ||
                         zone.kind == zoneKind::button || zone.kind == zoneKind::second ||
                         zone.kind == zoneKind::menu || zone.kind == zoneKind::replace;
    const auto rowArea =
        rowPart ? juce::Rectangle<float> (m.columnX, zoneArea.getY(), m.columnWidth, zoneArea.getHeight()) : zoneArea;
    AnchorScope anchors (fireRowArea, fireZoneArea, rowArea, zoneArea);

    const auto n = zone.index;
    const auto rowCopy = [this, n] { return shownRows[(size_t)n]; };

    switch (zone.kind)
    {
    case zoneKind::settings:
        settingsScrollSaved = false;
        if (onSettings)
            onSettings();
        break;
    case zoneKind::minify:
        if (onStrip)
            onStrip (true);
        break;
    case zoneKind::close:
        if (onClose)
            onClose();
        break;
    case zoneKind::peak:
        peakHoldDb = heldLevelDb = -48.0f;
        clipMark = false;
        clipTime = 0.0;
        requestLayout();
        repaint();
        break;
    case zoneKind::source:
    {
        const auto choice = n <= 0 ? FaceSource::track : n == 1 ? FaceSource::vadav : FaceSource::preset;
        if ((int)choice != state.sourceKind && onScreen && isShowing())
        {
            pendingPick = (int)choice;
            pendingPickTime = motion::frameClock().nowMs();
            sourceSwitch.snapTo ((float)n);
            repaint();
            deferSourceChoice (choice);
        }
        else if (onSource)
        {
            onSource (choice);
        }
        break;
    }
    case zoneKind::step:
        if (onSourceStep)
            onSourceStep (n);
        break;
    case zoneKind::rowSwitch:
        if (validRow (n) && onRowSwitch)
            onRowSwitch (rowCopy());
        break;
    case zoneKind::name:
        if (validRow (n))
        {
            const auto row = rowCopy();
            if (displayRowKinds[(size_t)n] == 3 && onRowButton)
                onRowButton (row, point);
            else if (onRowName)
                onRowName (row);
        }
        break;
    case zoneKind::button:
        if (validRow (n) && onRowButton)
            onRowButton (rowCopy(), point);
        break;
    case zoneKind::second:
        if (validRow (n) && onRowSecond)
            onRowSecond (rowCopy(), point);
        break;
    case zoneKind::replace:
        if (validRow (n) && onRowSecond)
        {
            auto row = rowCopy();
            row.actionKind = 1;
            onRowSecond (row, point);
        }
        break;
    case zoneKind::menu:
        if (validRow (n) && onRowMenu)
            onRowMenu (rowCopy(), menuPoint (zone, true));
        break;
    case zoneKind::back:
    {
        const auto saved = backGuard;
        backGuard = true;
        struct Restore
        {
            bool& flag;
            bool old;
            ~Restore() { flag = old; }
        } restore{backGuard, saved};
        if (page)
        {
            if (onPageBack)
                onPageBack();
        }
        else if (onSettings)
        {
            onSettings();
        }
        break;
    }
    case zoneKind::setting:
        if (n >= 0 && n < (int)shownSettingRows.size() && onSettingClicked)
        {
            const auto row = shownSettingRows[(size_t)n].setting;
            onSettingClicked (row, point);
        }
        break;
    case zoneKind::look:
        if (n == 2)
        {
            if (onCustomLook)
                onCustomLook();
        }
        else if (onAppearance)
        {
            onAppearance (n != 0 ? Appearance::light : Appearance::dark);
        }
        break;
    case zoneKind::accent:
    {
        const bool keyboard = firedFromKeyboard;
        if (onAccent)
            onAccent ((FaceAccent)n);
        if (n == 6 && !keyboard && onPickColour)
            onPickColour (ColourTarget::ownAccent, zone.bounds);
        break;
    }
    case zoneKind::expand:
        if (onStrip)
            onStrip (false);
        break;
    case zoneKind::shape:
        if (onWide)
            onWide (!wide);
        break;
    case zoneKind::chain:
        if (onOpenDropdown)
            onOpenDropdown (zone.bounds);
        break;
    case zoneKind::add:
        if (onAddPlugin)
            onAddPlugin (state.presetPlays ? state.presetName : juce::String());
        break;
    case zoneKind::stepButton:
        if (n >= 0 && n < (int)state.steps.size() && onStepButton)
        {
            const auto id = state.steps[(size_t)n].id;
            onStepButton (id, menuPoint (zone, false));
        }
        break;
    case zoneKind::more:
        if (onMore)
            onMore();
        break;
    case zoneKind::notice:
        if (state.noticeShown && onNotice)
        {
            const auto notice = state.notice;
            onNotice (notice);
        }
        break;
    case zoneKind::noticeClose:
    case zoneKind::noticeSecond:
        if (state.noticeShown)
        {
            const auto notice = state.notice;
            if (notice.canPutAway && onNoticeButton)
                onNoticeButton (notice);
            else if (notice.putAwayKey.isNotEmpty() && onNoticeLink)
                onNoticeLink (notice.putAwayKey);
        }
        break;
    case zoneKind::noticeTitle:
        if (!wide)
        {
            noticeFolded = !noticeFolded;
            noticeScroll = 0.0f;
            noticeFade.snapTo (0.0f);
            startTween (noticeFade, 1.0f);
            requestLayout();
            repaint();
        }
        break;
    case zoneKind::save:
        if (onSavePreset)
            onSavePreset();
        break;
    case zoneKind::presets:
        if (onPresetsMenu)
            onPresetsMenu (menuPoint (zone, false));
        break;
    case zoneKind::mute:
        if (onMute)
            onMute (!state.muted);
        break;
    case zoneKind::addSend:
        if (onAddSend)
            onAddSend (menuPoint (zone, false));
        break;
    case zoneKind::addInput:
        if (onAddInputEffect)
            onAddInputEffect (menuPoint (zone, false));
        break;
    case zoneKind::chooseProject:
        if (onChooseProject)
            onChooseProject();
        break;
    case zoneKind::makePreset:
        if (onMakePreset)
            onMakePreset();
        break;
    case zoneKind::explainer:
        if (n == 0 || n == 1)
        {
            explainersOpen[n] = !explainersOpen[n];
            tipLine.clear();
            requestLayout();
            repaint();
        }
        break;
    case zoneKind::background:
        if (onPickColour)
            onPickColour (ColourTarget::background, zone.bounds);
        break;
    case zoneKind::pageExplainer:
        tipLine.clear();
        effectPage.toggleExplainer();
        break;
    case zoneKind::walkPrevious:
    case zoneKind::walkNext:
    case zoneKind::walkDot:
    {
        const auto move = zone.kind == zoneKind::walkPrevious ? WalkMove::previous
                          : zone.kind == zoneKind::walkNext   ? WalkMove::next
                                                              : WalkMove::dot;
        if (page && onWalk)
            onWalk (move, n);
        break;
    }
    case zoneKind::stepPicture:
    {
        const auto s = n / 3, p = n % 3;
        if (s >= 0 && s < (int)state.steps.size() && onStepPicture)
        {
            auto step = state.steps[(size_t)s];
            if (p > 0 && (int)step.details.size() >= p)
                step.picture = step.details[(size_t)p - 1].second;
            onStepPicture (step);
        }
        break;
    }
    case zoneKind::stepFolder:
        if (n >= 0 && n < (int)state.steps.size() && onOpenStepFolder)
        {
            const auto folder = state.steps[(size_t)n].folder;
            onOpenStepFolder (folder);
        }
        break;
    case zoneKind::changeProject:
        if (state.sourceFlag ? (bool)onChangeProjectAlternate : (bool)onChangeProject)
            (state.sourceFlag ? onChangeProjectAlternate : onChangeProject)();
        break;
    case zoneKind::send:
        if (n == openSliderRow)
        {
            openSliderRow = -1;
        }
        else
        {
            openSliderRow = n;
            if (n >= 0)
            {
                sendOpen.snapTo (0.0f);
                startTween (sendOpen, 1.0f);
            }
        }
        requestLayout();
        repaint();
        break;
    case zoneKind::pageUp:
    case zoneKind::pageDown:
        if (onPageStep)
            onPageStep (n);
        break;
    case zoneKind::pageReplace:
        if (onPageReplace)
            onPageReplace (menuPoint (zone, false));
        break;
    case zoneKind::printSetting:
    {
        if (!settingsOpen && onSettings)
            onSettings();
        if (!settingsOpen)
            break;

        // The print setting flashes where the page shows it.
        settingFlashId = 15;
        const auto found =
            std::find_if (shownSettingRows.begin(), shownSettingRows.end(),
                          [] (const FaceSettingRow& row)
                          { return (row.look == 0 || row.look == 1 || row.look == 6) && row.setting.id == 15; });
        if (found == shownSettingRows.end())
        {
            settingFlashId = -1;
            settingFlashSeconds = 0.0;
            break;
        }
        settingFlashSeconds = 2.6;
        updateAnimation();
        repaint();
        break;
    }
    case zoneKind::tab:
        if (n != listTab)
            changeTab (n);
        break;
    case zoneKind::choosePreset:
        if (onChoosePreset)
            onChoosePreset();
        break;
    case zoneKind::undo:
        if (onUndo)
            onUndo();
        break;
    default:
        break;
    }
}

void TolvenFace::changeTab (int tab)
{
    listTab = tab;
    listScroll = listScrollTarget = 0.0f;
    rebuildDisplayRows();
    noticeScroll = juce::jmax (0.0f, noticeScroll);
    requestLayout();
    repaint();
}

bool TolvenFace::pressMute()
{
    for (const auto& zone : inViewZones)
    {
        if (zone.kind != zoneKind::mute)
            continue;
        const auto centre = zone.bounds.getCentre();
        if (zoneAt (centre) != &zone)
            return false;
        fire (zone, centre.translated (0.0f, -panelHeaderHeight()).roundToInt());
        return true;
    }
    return false;
}

// ---- Pointer ---------------------------------------------------------------------------------

void TolvenFace::mouseMove (const juce::MouseEvent& e)
{
    const auto* zone = zoneAt (e.position);
    const int kind = zone != nullptr ? (int)zone->kind : 0;
    const int index = zone != nullptr ? zone->index : -1;
    if (kind == hoverKind && index == hoverIndex)
        return;
    hoverKind = kind;
    hoverIndex = index;
    tipLine = zone != nullptr ? zone->help : juce::String();
    repaint();
}

void TolvenFace::mouseExit (const juce::MouseEvent&)
{
    hoverKind = 0;
    hoverIndex = -1;
    tipLine.clear();
    repaint();
}

void TolvenFace::mouseDown (const juce::MouseEvent& e)
{
    const auto* zone = zoneAt (e.position);
    pressKind = zone != nullptr ? (int)zone->kind : 0;
    pressIndex = zone != nullptr ? zone->index : -1;
}

void TolvenFace::mouseUp (const juce::MouseEvent& e)
{
    const auto* zone = zoneAt (e.position);
    const bool same = zone != nullptr && (int)zone->kind == pressKind && zone->index == pressIndex;
    pressKind = 0;
    pressIndex = -1;
    if (same)
        fire (*zone, e.position.translated (0.0f, -panelHeaderHeight()).roundToInt());
}

// ---- Accessibility ---------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> TolvenFace::createAccessibilityHandler()
{
    return makeFaceAccessibilityHandler (*this);
}

// ---- Paint -----------------------------------------------------------------------------------

void TolvenFace::layer (const char* name)
{
    if (paintSpy)
        paintSpy (name);
}

void TolvenFace::paint (juce::Graphics& g)
{
    const auto savedGrid = beginPixelGrid (g, *this);
    struct RestoreGrid
    {
        PixelGrid saved;
        ~RestoreGrid() { restorePixelGrid (saved); }
    } restoreGrid{savedGrid};

    const auto bounds = getLocalBounds().toFloat();
    if (roundedCorners())
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto radius = side < 12.0f ? 0.0f : side < 36.0f ? 4.0f : 6.0f;
        juce::Path clip;
        clip.addRoundedRectangle (bounds, radius);
        g.reduceClipRegion (clip);
    }

    drawBackground (g);

    if (panelMode)
    {
        juce::Graphics::ScopedSaveState save (g);
        const auto offset = metrics().listTop - 1.0f;
        g.addTransform (juce::AffineTransform::translation (0.0f, -offset));
        auto& grid = pixelGrid();
        const auto oldOrigin = grid.originY;
        grid.originY -= offset * grid.scale;
        drawListTop (g);
        grid.originY = oldOrigin;
    }
    else if (strip)
    {
        drawStrip (g);
        layer ("strip");
    }
    else
    {
        const auto clip = g.getClipBounds().toFloat();
        const auto k = ringMetrics();
        const auto m = metrics();
        const bool headerTouched = clip.getY() < 51.0f;
        const bool ringTouched = clip.intersects (k.panel.expanded (1.0f));
        const bool listTouched = !wide || clip.intersects (juce::Rectangle<float> (m.columnX, 50.0f, m.columnWidth,
                                                                                   (float)modeHeight() - 1.0f - 50.0f));
        const bool cover = page.has_value() || settingsOpen;

        if (headerTouched || cover)
            drawHeader (g);

        g.setColour (colours.separator);
        fillCrispHorizontal (g, 1.0f, 49.0f, (float)modeWidth() - 2.0f, 1.0f);
        if (wide)
            fillCrispVertical (g, k.panel.getRight(), 50.0f, k.panel.getHeight(), 1.0f);
        layer ("rule");

        if (!(cover && !wide) && (ringTouched || !state.steps.empty()))
            drawRingPanel (g);

        if (cover)
        {
            if (!page)
            {
                drawSettingsPage (g);
                layer ("settings");
            }
            drawBottomLine (g);
        }
        else if (state.steps.empty())
        {
            if (listTouched)
                drawListTop (g);
            drawBottomLine (g);
        }
        else
        {
            drawWalkSteps (g);
            layer ("walk");
        }
    }

    drawOutline (g);
}

void TolvenFace::paintOverChildren (juce::Graphics& g)
{
    drawFocusRing (g);
}

void TolvenFace::drawBackground (juce::Graphics& g)
{
    g.fillAll (colours.background);
    layer ("background");
}

void TolvenFace::drawHeader (juce::Graphics& g)
{
    layer ("header");
    const auto wordFont = themeFontByWeight (15.0f, 600, 0.04f);
    const auto w = std::ceil (textWidth (wordFont, "HALVERIN"));
    g.setColour (colours.ink);
    g.setFont (wordFont);
    drawTextLine (g, "HALVERIN", 19.0f, 25.0f + capHeight (wordFont) / 2.0f);

    // The status dot and word.
    const auto dot = juce::Rectangle<float> (19.0f + w + 23.0f, 21.0f, 8.0f, 8.0f);
    const bool on = state.playing;
    juce::Colour dotColour = on ? (state.muted ? colours.ink : colours.accent) : colours.textSecondary;
    if (!on && state.noticeShown)
        dotColour = state.notice.id == 0 || state.notice.id == 48 ? colours.danger
                    : state.notice.id == 58                       ? colours.textSecondary
                                                                  : colours.warning;
    const bool filled = (on && !state.muted) || (!on && state.noticeShown && state.notice.id != 58);
    g.setColour (dotColour);
    if (filled)
        fillCrispRect (g, dot);
    else
        strokeCrispRect (g, dot, 1.5f, false);

    if (state.statusWord.isNotEmpty())
    {
        const auto statusFont = faceFont (12.0f, 600);
        g.setFont (statusFont);
        drawTextLine (g, state.statusWord, dot.getRight() + 6.0f, 25.0f + capHeight (statusFont) / 2.0f);
    }

    // The four buttons.
    const auto buttons = buttonColoursOf (chainListColours (colours));
    const auto width = (float)modeWidth();
    const std::uint32_t kinds[] = {zoneKind::settings, zoneKind::shape, zoneKind::minify, zoneKind::close};
    for (int i = 0; i < 4; ++i)
    {
        const auto box = juce::Rectangle<float> (width - 49.0f - (float)(3 - i) * 34.0f, 10.0f, 30.0f, 30.0f);
        ButtonLook look;
        look.bare = true;
        look.hover = hoverKind == (int)kinds[i] ? 1.0f : 0.0f;
        look.press = look.hover > 0.0f && pressKind == (int)kinds[i] ? 1.0f : 0.0f;
        look.on = kinds[i] == zoneKind::settings && settingsOpen;
        const auto ink = paintButtonState (g, roundButtonArea (box, 30.0f), buttons, look);
        switch (i)
        {
        case 0:
            drawSettingsIcon (g, box, ink);
            break;
        case 1:
            wide ? drawWideIcon (g, box, ink) : drawNarrowIcon (g, box, ink);
            break;
        case 2:
            drawMinifyIcon (g, box, ink);
            break;
        default:
            drawCloseIcon (g, box, ink);
            break;
        }
    }
}

void TolvenFace::drawRingPanel (juce::Graphics& g)
{
    layer ("ring");
    const auto k = ringMetrics();

    // The ring, breathing while nothing plays.
    const auto centre = k.ringBox.getCentre();
    drawRing (g, k.ringBox, 0.0085f);

    if (state.figure.isNotEmpty())
    {
        const auto font = readoutFont (state.figure);
        g.setFont (font);
        g.setColour (state.delayHigh ? colours.warning : colours.ink);
        const auto baseline = std::round (centre.y + font.getAscent() / 4.0f);
        g.drawText (
            state.figure,
            juce::Rectangle<float> (k.ringBox.getX() - 40.0f, baseline - font.getAscent(), 256.0f, font.getHeight()),
            juce::Justification::centredTop, false);
        if (state.figureUnit.isNotEmpty())
        {
            g.setFont (themeFontByWeight (12.0f, 400, 0.01f));
            g.setColour (colours.textSecondary);
            g.drawText (state.figureUnit, juce::Rectangle<float> (k.ringBox.getX(), baseline + 6.0f, 176.0f, 20.0f),
                        juce::Justification::centredTop, false);
        }
    }
    else if (state.waitText.isNotEmpty())
    {
        g.setFont (faceFont (16.0f, 600));
        g.setColour (colours.textStrong);
        g.drawFittedText (state.waitText, k.ringBox.reduced (28.0f).toNearestInt(), juce::Justification::centred, 3);
    }

    // The level meter.
    const auto bar = juce::Rectangle<float> (k.meterX, k.barTop, 6.0f, 132.0f);
    g.setColour (colours.lineFaint);
    fillCrispRect (g, bar);
    if (state.playing)
    {
        const auto h = meterHeight (heldLevelDb);
        g.setColour (colours.ink);
        fillCrispRect (g, bar.withTop (bar.getBottom() - (float)h));
        if (clipMark)
        {
            g.setColour (colours.danger);
            fillCrispRect (g, bar.withHeight (6.0f));
        }
    }
}

void TolvenFace::drawRing (juce::Graphics& g, juce::Rectangle<float> box, float strokeFactor)
{
    const auto shape = ringShape (box, strokeFactor, ringMotion, colours, accent == FaceAccent::byLevel);
    const auto centre = box.getCentre();
    g.setColour (colours.lineFaint);
    g.drawEllipse (juce::Rectangle<float> (shape.radius * 2.0f, shape.radius * 2.0f).withCentre (centre), 1.0f);
    ringPath (shape, centre, ringOutline);
    g.setColour (shape.colour);
    g.strokePath (ringOutline,
                  juce::PathStrokeType (shape.stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

int TolvenFace::meterHeight (float levelDb)
{
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f) * 132.0f);
}

juce::Font TolvenFace::readoutFont (const juce::String& figure)
{
    auto font = numberFont (60.0f, 500, -0.025f);
    const auto reference = textWidth (font, "8.8");
    const auto width = textWidth (font, figure);
    if (width > reference && width > 0.0f)
        font = numberFont (std::floor (60.0f * reference / width * 2.0f) / 2.0f, 500, -0.025f);
    return font;
}

void TolvenFace::drawListTop (juce::Graphics& g)
{
    layer ("listTop");

    // The tabs.
    for (const auto& tab : tabLayouts)
    {
        const bool selected = tab.id == listTab;
        g.setColour (selected ? colours.ink : colours.textSecondary);
        const auto font = faceFont (16.0f, 600);
        g.setFont (font);
        drawTextLine (g, tab.label, tab.labelX, tab.bounds.getCentreY() + capHeight (font) / 2.0f);
        if (tab.count.isNotEmpty())
        {
            const auto countFont = faceFont (12.0f, 400);
            g.setFont (countFont);
            g.setColour (colours.textTertiary);
            drawTextLine (g, tab.count, tab.countX, tab.bounds.getCentreY() + capHeight (font) / 2.0f);
        }
        if (selected)
        {
            g.setColour (colours.ink);
            fillCrispHorizontal (g, tab.bounds.getX(), tab.bounds.getBottom() - 2.0f, tab.bounds.getWidth(), 2.0f);
        }
    }
    if (!tabLayouts.empty())
    {
        g.setColour (colours.separator);
        fillCrispHorizontal (g, metrics().columnX, tabLayouts.front().bounds.getBottom(), metrics().columnWidth, 1.0f);
    }

    // The source switch.
    std::vector<juce::Rectangle<float>> segments;
    for (const auto& zone : inViewZones)
        if (zone.kind == zoneKind::source)
            segments.push_back (zone.bounds);
    if (segments.size() == 3)
    {
        const auto whole = segments[0].getUnion (segments[2]);
        g.setColour (colours.surface);
        fillRoundedBox (g, whole, 8.0f, true);
        const auto at = juce::jlimit (0.0f, 2.0f, sourceSwitch.value);
        const auto low = (int)std::floor (at);
        const auto high = juce::jmin (2, low + 1);
        const auto frac = at - (float)low;
        const auto& a = segments[(size_t)low];
        const auto& b = segments[(size_t)high];
        const auto selection =
            juce::Rectangle<float> (a.getX() + (b.getX() - a.getX()) * frac, a.getY(),
                                    a.getWidth() + (b.getWidth() - a.getWidth()) * frac, a.getHeight())
                .reduced (3.0f);
        g.setColour (colours.background);
        fillRoundedBox (g, selection, 6.0f, true);
        static const char* const names[] = {"Track", "Vadav", "Preset"};
        const auto font = faceFont (14.0f, 600);
        g.setFont (font);
        for (size_t i = 0; i < 3; ++i)
        {
            g.setColour ((int)i == juce::roundToInt (at) ? colours.ink : colours.textSecondary);
            drawTextInkCentred (g, names[i], segments[i]);
        }
    }

    drawList (g);
}

void TolvenFace::drawList (juce::Graphics& g)
{
    if (listViewport.isEmpty())
        return;

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (listViewport.withX (metrics().columnX).withWidth (metrics().columnWidth).toNearestInt());
    for (const auto& layout : rowLayouts)
        drawListRow (g, layout);
}

void TolvenFace::drawListRow (juce::Graphics& g, const RowLayout& layout)
{
    if (!validRow (layout.index))
        return;
    const auto& row = shownRows[(size_t)layout.index];
    const auto m = metrics();

    if (layout.kind == 0)
    {
        const bool dim = row.hasSwitch && !row.on && row.note.isEmpty();
        const auto font = faceFont (16.0f, 500);
        g.setFont (font);
        g.setColour (dim ? colours.textTertiary : colours.ink);
        drawTextLine (g, elideMiddle (layout.nameText, font, layout.nameBox.getWidth()), layout.nameBox.getX(),
                      layout.nameBox.getCentreY() + capHeight (font) / 2.0f);

        const auto small = faceFont (14.0f, 400);
        const auto baseline = layout.nameBox.getCentreY() + capHeight (small) / 2.0f;
        const auto wordsRight = m.textRight - 22.0f;
        g.setFont (small);
        if (row.pill.state == 2 || row.warn)
        {
            // A device that failed says so in the warning colour where its status stands.
            g.setColour (colours.warning);
            const auto words = row.pill.state == 2 ? texts().didNotLoad : row.detail;
            drawTextRightAligned (g, words, wordsRight, baseline, textWidth (small, words));
        }
        else if (layout.valueText.isNotEmpty())
        {
            g.setColour (colours.textSecondary);
            drawTextRightAligned (g, layout.valueText, layout.valueBox.getRight(), baseline,
                                  textWidth (small, layout.valueText));
        }

        if (layout.detailText.isNotEmpty())
        {
            g.setColour (colours.textTertiary);
            drawTextLine (g, layout.detailText, layout.detailBox.getX(), baseline);
        }

        if (row.hasSwitch)
        {
            const auto key = juce::String (effectiveListTab()) + ":" + juce::String (layout.index) + ":" + row.name;
            drawSwitch (g, layout.switchBox, buttonColoursOf (chainListColours (colours)), fadeValue (key),
                        hoverKind == (int)zoneKind::rowSwitch && hoverIndex == layout.index, false);
        }
    }
    else if (layout.kind == 4)
    {
        const auto ink = colours.ink;
        g.setColour (colours.lineStrong);
        drawRoundedFrame (g, layout.switchBox, 12.0f, 1.0f, true);
        drawPlusIcon (g, layout.switchBox, ink);
        if (layout.nameText.isNotEmpty())
        {
            const auto font = faceFont (14.0f, 400);
            g.setFont (font);
            g.setColour (ink);
            drawTextLine (g, layout.nameText, layout.nameBox.getX(),
                          layout.nameBox.getCentreY() + capHeight (font) / 2.0f);
        }
    }
    else if (layout.kind == 5)
    {
        const auto font = faceFont (14.0f, 400);
        g.setFont (font);
        g.setColour (colours.textSecondary);
        g.drawFittedText (layout.nameText, layout.nameBox.toNearestInt(), juce::Justification::centredLeft, 2);
    }
    else
    {
        const auto font = faceFont (12.0f, 600);
        g.setFont (font);
        g.setColour (colours.textSecondary);
        drawTextLine (g, layout.nameText, layout.nameBox.getX(), layout.nameBox.getCentreY() + capHeight (font) / 2.0f);
    }

    if (layout.plain)
    {
        g.setColour (colours.separator);
        if (layout.last)
            fillCrispHorizontal (g, m.textLeft, layout.top + layout.height - 1.0f, m.textRight - m.textLeft, 1.0f);
        fillCrispHorizontal (g, m.textLeft, layout.top, m.textRight - m.textLeft, 1.0f);
    }
}

void TolvenFace::drawOutline (juce::Graphics& g)
{
    g.setColour (colours.control);
    const auto bounds = getLocalBounds().toFloat();
    if (roundedCorners())
        drawRoundedFrame (g, bounds, -2.0f, 1.0f, true);
    else
    {
        // Four whole-pixel sides: the shared frame fill keeps a hair inside its far edges, which
        // shows on the window's own edge.
        const auto w = getWidth(), h = getHeight();
        g.fillRect (0, 0, w, 1);
        g.fillRect (0, h - 1, w, 1);
        g.fillRect (0, 1, 1, h - 2);
        g.fillRect (w - 1, 1, 1, h - 2);
    }
    layer ("outline");
}

} // namespace quorlin::tolven::ui
