#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The plain records the window's words travel in: made by the window texts, drawn by the face
// and the view, handed back to the controller with every click. Values, copied and moved whole.

/** Marks of the records' field lists: the field travels in the record's JSON form, or it stays in
    memory (refs, nested records the JSON leaves out). */
struct InJson
{
};
struct NotInJson
{
};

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

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("id", self.id, InJson{});
        visit ("done", self.done, InJson{});
        visit ("title", self.title, InJson{});
        visit ("text", self.text, InJson{});
        visit ("button", self.button, InJson{});
        visit ("failed", self.failed, InJson{});
        visit ("failureDetail", self.failureDetail, InJson{});
        visit ("folder", self.folder, InJson{});
        visit ("number", self.number, InJson{});
        visit ("primary", self.primary, InJson{});
        visit ("picture", self.picture, InJson{});
        visit ("buttonShowsPicture", self.buttonShowsPicture, InJson{});
        visit ("key", self.key, InJson{});
        visit ("doneTitle", self.doneTitle, InJson{});
        visit ("details", self.details, InJson{});
    }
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

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("id", self.id, InJson{});
        visit ("text", self.text, InJson{});
        visit ("action", self.action, InJson{});
        visit ("button", self.button, InJson{});
        visit ("track", self.track, NotInJson{});
        visit ("row", self.row, NotInJson{});
        visit ("subject", self.subject, NotInJson{});
        visit ("take", self.take, NotInJson{});
        visit ("daw", self.daw, NotInJson{});
        visit ("tip", self.tip, NotInJson{});
        visit ("minor", self.minor, InJson{});
        visit ("title", self.title, InJson{});
        visit ("shortText", self.shortText, InJson{});
        visit ("canPutAway", self.canPutAway, InJson{});
        visit ("putAwayLabel", self.putAwayLabel, InJson{});
        visit ("rows", self.rows, NotInJson{});
        visit ("putAwayKey", self.putAwayKey, InJson{});
    }
};

/** One explanation of a set of rows: of chain rows (kind 0), of the sends (1), or of an input
    effect that didn't load (2). A plain value. */
struct RowNote
{
    int32_t kind = 0;
    juce::String rowText;     // for the chain view
    juce::String pageText;    // for the page that lists the plug-ins, sends or input
    juce::String summary;     // a name or a count with a phrase
    juce::String turnOnAll;   // "Turn it on", "Turn them on" or empty
    juce::String turnOnLabel; // "Turn on <name>", "Turn on <n> plug-ins" or empty
    juce::String putAwayKey;  // empty: the note can't be put away
    int32_t laneIndex = 0;
    std::vector<int32_t> rows; // the lane's rows the buttons act on

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("kind", self.kind, InJson{});
        visit ("rowText", self.rowText, InJson{});
        visit ("pageText", self.pageText, InJson{});
        visit ("summary", self.summary, InJson{});
        visit ("turnOnAll", self.turnOnAll, InJson{});
        visit ("turnOnLabel", self.turnOnLabel, InJson{});
        visit ("putAwayKey", self.putAwayKey, InJson{});
        visit ("laneIndex", self.laneIndex, InJson{});
        visit ("rows", self.rows, InJson{});
    }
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
    int32_t clickCommand = 0;   // a PillCommand; 7: a click does nothing
    bool sendNeedsPick = false; // a send whose return can't play unchanged asks for a plug-in

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("title", self.title, InJson{});
        visit ("state", self.state, InJson{});
        visit ("explanation", self.explanation, NotInJson{});
        visit ("commands", self.commands, NotInJson{});
        visit ("laneIndex", self.laneIndex, InJson{});
        visit ("row", self.row, InJson{});
        visit ("dawDeviceName", self.dawDeviceName, InJson{});
        visit ("dawOccurrence", self.dawOccurrence, NotInJson{});
        visit ("statusWord", self.statusWord, NotInJson{});
        visit ("sendName", self.sendName, NotInJson{});
        visit ("isSend", self.isSend, InJson{});
        visit ("sendIndex", self.sendIndex, NotInJson{});
        visit ("marked", self.marked, NotInJson{});
        visit ("inFirstNotice", self.inFirstNotice, InJson{});
        visit ("clickCommand", self.clickCommand, NotInJson{});
        visit ("sendNeedsPick", self.sendNeedsPick, NotInJson{});
    }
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
    int32_t tone = 0;    // a device's name: 0 normal, 1 muted, 2 secondary, 3 and more faint
    bool folded = false; // a foldable note starts folded

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("kind", self.kind, InJson{});
        visit ("title", self.title, InJson{});
        visit ("text", self.text, InJson{});
        visit ("attention", self.attention, InJson{});
        visit ("number", self.number, InJson{});
        visit ("action", self.action, InJson{});
        visit ("value", self.value, InJson{});
        visit ("done", self.done, InJson{});
        visit ("current", self.current, InJson{});
        visit ("linkLabel", self.linkLabel, InJson{});
        visit ("linkPath", self.linkPath, InJson{});
        visit ("indented", self.indented, InJson{});
        visit ("hint", self.hint, NotInJson{});
        visit ("removable", self.removable, NotInJson{});
        visit ("draggable", self.draggable, NotInJson{});
        visit ("hasMenu", self.hasMenu, NotInJson{});
        visit ("noteKind", self.noteKind, NotInJson{});
        visit ("pillState", self.pillState, InJson{});
        visit ("canToggle", self.canToggle, NotInJson{});
        visit ("canLeaveOut", self.canLeaveOut, NotInJson{});
        visit ("canOpen", self.canOpen, NotInJson{});
        visit ("canRetry", self.canRetry, NotInJson{});
        visit ("isSend", self.isSend, InJson{});
        visit ("pill", self.pill, InJson{});
        visit ("stateFlag", self.stateFlag, NotInJson{});
        visit ("state", self.state, NotInJson{});
        visit ("hasSwitch", self.hasSwitch, NotInJson{});
        visit ("switchOn", self.switchOn, NotInJson{});
        visit ("canReload", self.canReload, NotInJson{});
        visit ("canPick", self.canPick, NotInJson{});
        visit ("index", self.index, NotInJson{});
        visit ("key", self.key, NotInJson{});
        visit ("secondKey", self.secondKey, NotInJson{});
        visit ("presetPluginRow", self.presetPluginRow, NotInJson{});
        visit ("inMultiList", self.inMultiList, NotInJson{});
        visit ("presetListRow", self.presetListRow, NotInJson{});
        visit ("noteStyle", self.noteStyle, NotInJson{});
        visit ("foldable", self.foldable, NotInJson{});
        visit ("tone", self.tone, NotInJson{});
        visit ("folded", self.folded, NotInJson{});
    }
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
