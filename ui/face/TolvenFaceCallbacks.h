#pragma once

#include "ui/theme/Theme.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/windowtexts/Notices.h"
#include "ui/widgets/TolvenChainList.h"
#include "ui/sharedwords/FaceRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorlin::tolven::ui
{

/** Where the chain of the followed track comes from, as the source switch shows it. */
enum class FaceSource
{
    track = 0,
    vadav = 1,
    preset = 2
};

/** The window edge a resize starts from. */
enum class ResizeEdge
{
    corner = 0,
    right = 1,
    bottom = 2
};

/** What the face asks of its owner: one callback per thing the user can do on it, and the
    readers it takes its live values from. The controller fills them all; the face's parts that
    run them get this view of the face and nothing more. Message thread only. */
struct TolvenFaceCallbacks
{
    /** What a colour pick is for. */
    enum class ColourTarget
    {
        background = 0,
        ownAccent = 1
    };

    enum class WalkMove
    {
        previous = 0,
        next = 1,
        dot = 2
    };

    enum class WindowDrag
    {
        begin = 0,
        move = 1,
        end = 2
    };

    /** The part of a chain-list row a click landed on. */
    using ListRowPart = TolvenChainList::RowPart;

    // The callbacks, in this order; the controller fills them all (`readMeter` not on the panel).
    std::function<void()> onPageBack;
    std::function<void()> onPageClosed;
    std::function<void (int)> onPageStep;
    std::function<void (juce::Point<int>)> onPageReplace;
    std::function<void()> onPageRowAction;
    std::function<void (const ListRow&, ListRowPart, juce::Point<int>)> onListRowClicked;
    std::function<void (int, int)> onListRowMoved;
    std::function<void()> onSettings;
    std::function<void()> onClose;
    std::function<void (bool)> onStrip;
    std::function<void (bool)> onWide;
    std::function<void()> onSizeChanged;
    std::function<void (juce::Rectangle<float>)> onOpenDropdown;
    std::function<void (const juce::String&)> onAddPlugin;
    std::function<void()> onSavePreset;
    std::function<void()> onMakePreset;
    std::function<void()> onChooseProject;
    std::function<void()> onChoosePreset;
    std::function<void()> onChangeProject;
    std::function<void()> onChangeProjectAlternate;
    std::function<void (const SettingRow&, juce::Point<int>)> onSettingClicked;
    std::function<void (Appearance)> onAppearance;
    std::function<void()> onCustomLook;
    std::function<void (FaceAccent)> onAccent;
    std::function<void (ColourTarget, juce::Rectangle<float>)> onPickColour;
    std::function<void (FaceSource)> onSource;
    std::function<void (int)> onSourceStep;
    std::function<void (juce::Point<int>)> onPresetsMenu;
    std::function<void (const FaceRow&)> onRowSwitch;
    std::function<void (const FaceRow&)> onRowName;
    std::function<void (const FaceRow&, juce::Point<int>)> onRowButton;
    std::function<void (const FaceRow&, juce::Point<int>)> onRowMenu;
    std::function<void (const FaceRow&, juce::Point<int>)> onRowContextMenu;
    std::function<void (const FaceRow&, juce::Point<int>)> onRowSecond;
    /** A track heading's source part: the track's lane number and where its menu opens. */
    std::function<void (int, juce::Point<int>)> onSourceMenu;
    std::function<void (juce::Point<int>)> onAddMenu;
    std::function<void (const FaceRow&, int)> onRowMoved;
    std::function<void()> onUndo;
    std::function<void()> onRelayout;
    std::function<void (int, bool)> onLevel;
    std::function<void (bool)> onMute;
    std::function<void (bool)> onHear;
    std::function<void (WindowDrag)> onWindowDrag;
    std::function<void (int, bool)> onReverb;
    std::function<void (int, int, bool)> onSendLevel;
    std::function<void (juce::Point<int>)> onAddSend;
    std::function<void (juce::Point<int>)> onAddInputEffect;
    std::function<void (ResizeEdge)> onResize;
    std::function<void()> onWindowMoved;
    std::function<void()> onResizeEnd;
    std::function<void (SetUpStep::Id, juce::Point<int>)> onStepButton;
    std::function<void (const juce::String&)> onOpenStepFolder;
    std::function<void (const SetUpStep&)> onStepPicture;
    std::function<void (WalkMove, int)> onWalk;
    std::function<void (const Notice&)> onNotice;
    std::function<void (const Notice&)> onNoticeButton;
    std::function<void (const juce::String&)> onNoticeLink;
    std::function<void()> onMore;
    std::function<int (int input, float* values, int capacity)> readMeter;
    std::function<bool (Explainer)> mayShowExplainer;
    static constexpr int callbackCount = 59;

    // Beside those: the effect page's remove request, and the end of a closing child's fade-out.
    std::function<void()> onPageRemove;
    std::function<void()> onFadeOutDone;
};

} // namespace quorlin::tolven::ui
