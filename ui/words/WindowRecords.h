#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The plain records the window's words travel in: made by the window texts, drawn by the face
// and the view, handed back to the controller with every click. Values, copied and moved whole.

/** One step of the set-up walk. */
struct SetUpStep
{
    enum class Id : int32_t
    {
        LiveScript = 0,
        LiveControlSurface = 1,
        Microphone = 2,
        Interface = 3,
        DawLink = 4,
        FollowDriverDaw = 5,
        ChooseDaw = 6,
        AudioDevice = 7,
        TryIt = 8,
        DawGuide = 9,
        StartAtLogin = 10
    };

    Id id = Id::LiveScript;
    bool done = false;
    juce::String title;
    juce::String text;
    juce::String button; // empty: no button
    bool failed = false;
    juce::String failureDetail;
    juce::String folder;
    int32_t number = 0;
    bool primary = false;
    juce::String picture;
    bool buttonShowsPicture = false;
    juce::String key;
    juce::String doneTitle;
    std::vector<std::pair<juce::String, juce::String>> details; // sentence, picture key
};

static_assert ((int32_t)SetUpStep::Id::LiveScript == 0 && (int32_t)SetUpStep::Id::Interface == 3 &&
                   (int32_t)SetUpStep::Id::TryIt == 8 && (int32_t)SetUpStep::Id::DawGuide == 9 &&
                   (int32_t)SetUpStep::Id::StartAtLogin == 10,
               "the controller carries out a step's button by these numbers");

/** One message of the window. */
struct Notice
{
    int32_t id = 8;
    juce::String text;
    int32_t action = 0;
    juce::String button;
    int32_t track = -1;
    int32_t row = -1;
    juce::String subject;
    juce::String take;
    juce::String daw;
    juce::String tip;
    bool minor = false;
    juce::String title;
    juce::String shortText;
    bool canPutAway = false;
    juce::String putAwayLabel;
    std::vector<int32_t> rows;
    juce::String putAwayKey;
};

/** A note of the window's words tied to one tab of the face (0 plug-ins, 1 sends, 2 input). */
struct TabNote
{
    int32_t tab = 0;
    juce::String faceText;
    juce::String windowText;
    juce::String title;
    juce::String text;
    juce::String button;
    juce::String key;
    int32_t number = 0;
    std::vector<int32_t> numbers;
};

/** What a pill's menu entry or click does. */
enum class PillCommand : int32_t
{
    showInDaw = 0,
    leaveOut = 1,
    putBack = 2,
    openCopy = 3,
    tryAgain = 4,
    useAnother = 5,
    removeReplacement = 6,
    none = 7
};

static_assert ((int32_t)PillCommand::showInDaw == 0 && (int32_t)PillCommand::openCopy == 3 &&
                   (int32_t)PillCommand::removeReplacement == 6 && (int32_t)PillCommand::none == 7,
               "pill commands travel as these numbers");

/** One pill of the chain view: a device or a send. */
struct Pill
{
    juce::String title;
    int32_t state = 0; // 0 plays, 1 not ready, 2 left out or failed, 3 not heard here
    juce::String explanation;
    std::vector<std::pair<PillCommand, juce::String>> commands;
    int32_t laneIndex = 0;
    int32_t row = -1;
    juce::String dawDeviceName;
    int32_t dawOccurrence = 0;
    juce::String statusWord;
    juce::String sendName;
    bool isSend = false;
    int32_t sendIndex = -1;
    bool marked = false;
    bool inFirstNotice = false;
    int32_t clickCommand = 0; // a PillCommand; 7: a click does nothing
};

/** One row of the chain list and of the window's pages. */
struct ListRow
{
    int32_t kind = 0; // 0 item, 1 header, 2 gap, 3 source note, 4 link, 5 setting, 6 step, 7 note,
                      // 8 picture, 9 setting with a folder link, 10 walk step
    juce::String title;
    juce::String text;
    bool attention = false;
    int32_t number = -1;
    int32_t action = 0;
    juce::String value;
    bool done = false;
    bool current = false;
    juce::String linkLabel;
    juce::String linkPath;
    bool indented = false;
    juce::String hint;
    bool removable = false;
    bool draggable = false;
    bool hasMenu = false;
    int32_t noteKind = 0;
    int32_t pillState = 0;
    bool canToggle = false;
    bool canLeaveOut = false;
    bool canOpen = false;
    bool canRetry = false;
    bool canUseAnother = false;
    bool isSend = false;
    Pill pill;

    /** Which field of a page row was clicked, carried in `action`. */
    enum class Link : int32_t
    {
        none = 0,
        saveChainAsPreset = 1,
        newPreset = 2,
        addPlugin = 3,
        useForTracksNamed = 4,
        presetName = 5,
        defaultPreset = 6,
        units = 7,
        trackNames = 8,
        songOrProject = 9,
        useOfferedProject = 10,
        level = 11,
        reverb = 12,
        tuner = 13,
        tunerPitch = 14,
        limiter = 15,
        useDawSettings = 16,
        scriptFolderAndDriver = 17,
        scriptFolder = 18,
        showOrHideSteps = 19,
        watchHow = 20,
        muteTheTrack = 21,
        moreHelp = 22,
        everyStepOnOnePage = 23,
        oneStepAtATime = 24,
        tryItAgain = 25,
        setUpStep = 26
    };

    bool stateFlag = false; // item rows: `state` is 2
    int32_t state = 0;      // item rows: the pill's state number
    bool hasSwitch = false;
    bool switchOn = false;
    bool canReload = false;
    bool canPick = false;
    int32_t index = -1; // place in its list; -2 on the effect page's row that follows the DAW's settings
    juce::String key;   // a picture or video name, or an effect-page setting's second text
    juce::String secondKey;
    bool presetPluginRow = false;
    bool inMultiList = false;
    bool presetListRow = false;
    int32_t noteStyle = 0; // 1 the effect page's explainer, 2 a help note of the headphone settings
    bool foldable = false;
    juce::String failureDetail;
    juce::String failureFolder;
    int32_t tone = 0;    // a device's name: 0 normal, 1 muted, 2 secondary, 3 and more faint
    bool folded = false; // a foldable note starts folded
};

static_assert ((int32_t)ListRow::Link::level == 11 && (int32_t)ListRow::Link::limiter == 15 &&
                   (int32_t)ListRow::Link::setUpStep == 26,
               "a page row's link travels in its action as these numbers");

/** One choice of a settings row. */
struct SettingChoice
{
    juce::String text;
    bool chosen = false;
    int32_t id = 0;
};

/** One row of the settings page. */
struct SettingRow
{
    int32_t id = 0;
    juce::String title;
    juce::String text;
    juce::String button;
    bool isSwitch = false;
    bool on = false;
    bool attention = false;
    std::vector<SettingChoice> choices;
    juce::String value; // its value words
    juce::String note;  // on the DAW row a note picks the script path
};

} // namespace quorlin::tolven
