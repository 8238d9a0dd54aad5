#pragma once

#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

struct RowFacts;

// The face's own records: what its main page and its settings page show. Plain values that the
// controller builds on every refresh and moves into the face; the face hands a copy back with a
// click, so it never points into the controller's data.

/** One row of the face's main page: a chain device, a send, the reverb, an input effect, a take or
    a heading. */
struct FaceRow
{
    juce::String name;
    juce::String byline;
    juce::StringArray bylineShortForms; // tried in this order when the row is narrow
    bool keepsStatus = false;           // the byline is the row's own status: it stands in place of the delay
    juce::String detail;
    juce::StringArray detailShortForms;
    bool warn = false;
    bool hasSwitch = false;
    bool on = false;
    bool showsOff = false;
    int32_t look = 0; // 0 none, 1 open, 2 pick a plug-in, 3 load again, 4 show in the DAW, 5 take button,
                      // 6 remove
    Pill pill;
    bool clickable = true;
    int32_t nameAction = 0; // a PillCommand number: 0 show in the DAW, 3 open, 5 choose a plug-in
    bool isHeading = false;
    bool isSendsHeading = false;
    int32_t ownSendIndex = -1;
    int32_t inputEffectIndex = -1;
    bool isSectionTitle = false;
    bool isPlaceholder = false;
    juce::String takeKey;
    juce::String takeButton;
    int32_t takeCommand = 0; // 11 cancel, 12 use the dry take, 13 print again, 14 try again
    bool isReverb = false;
    double level = 0.0; // slider position 0..1
    juce::String note;
    juce::String openHint;
    juce::String secondLabel;
    juce::String secondName;
    int32_t actionKind = 0; // 0 none, 1 replace with a plug-in, 2 remove the user's plug-in, 4 the DAW's settings
    juce::String actionHelp;
    juce::String actionLabel;
    bool hasPlaysNote = false;
    juce::String playsNote;
    juce::String playsNoteMore;
    juce::String playsNoteMore2;
    juce::String latencyText;
    juce::String badge;
    bool latencyWarn = false;
    bool inStoredOrder = false;

    /** Adds the words of changes the user made in the program (a plug-in added or put in the
        device's place, settings changed here); without the device's facts nothing changes. Made
        with the chain-row words. */
    void setChainActions (const ListRow& row, const RowFacts* device, const juce::String& dawName);
};

/** Everything the face's main page shows, made whole on every refresh. */
struct FaceState
{
    bool playing = false;
    juce::String statusWord;
    juce::String dawName = "your DAW";
    juce::String trackWord;
    juce::String figure;
    juce::String figureUnit;
    bool delayHigh = false;
    juce::String figure2;
    juce::String figure2Unit;
    juce::String waitText;
    juce::String headline;
    juce::String delayLine;
    juce::String delaySentence;
    std::vector<int32_t> meterInputs;
    bool clipWatchOff = false; // a clipping input lights no clip mark
    bool peakLabel = false;    // the peak reads as "Peak" (an instrument's), else as "Input peak"

    bool showsSource = true;
    juce::String armHint;
    bool sourceNeedsChoice = false;
    bool sourceHidden = false;
    int32_t sourceKind = 0; // 0 the track's own plug-ins, 1 a preset by the track's name, 2 a preset chosen
    bool sourceChangeable = true;
    int32_t sourceStep = -1;
    juce::String sourceText;
    juce::String sourceName;
    juce::String sourceFile;
    juce::String sourceButton;
    juce::String sourceQuestion;
    bool sourceFlag = false;
    juce::String sourceAsk;
    juce::String sourceItem;

    std::vector<FaceRow> rows;     // tab 0
    std::vector<FaceRow> sendRows; // tab 1
    juce::String emptyChainText;
    juce::String noSendsText;
    int32_t trackCount = 0;
    int32_t playingTrackCount = 0;
    bool presetPlays = false;
    juce::String presetName;
    bool canAddPlugin = false;
    bool addMenu = false; // the add row opens the add menu for the open chain
    bool hintTrackMode = false;
    bool hintOtherMode = false;
    // The add row's "Save as preset": one saves the track's own chain for Vadav to find by the
    // track's name, the other makes a preset of the DAW's plug-ins where another chain plays.
    bool saveToPreset = false;
    bool makePreset = false;
    juce::String chooseText;
    // The project line under the source switch: a title line, then a sentence that ends in link
    // words, which choose or change the project (or open the presets) the chain comes from.
    juce::String projectLine;
    juce::String projectSentence;
    juce::String projectLink;
    bool lastSavedProject = false;    // the link plays the project saved last
    bool projectChoice = false;       // the link takes the second of the two change-project calls
    bool presetsByTrackNames = false; // the link opens the presets at the names of tracks they are for
    bool canAddSend = false;
    bool canAddInputEffect = false; // the Input tab ends in "Add an input effect"

    std::vector<FaceRow> inputRows; // tab 2
    bool inputShown = false;
    bool printing = false;
    juce::String inputNote;
    juce::String inputTitle;
    juce::String noInputText;
    bool printAfterStop = false;
    int32_t onInputCount = 0;
    int32_t onRowCount = 0;
    int32_t onSendCount = 0;

    bool levelShown = true;
    juce::String levelTitle;
    juce::String levelText;
    bool muted = false;
    double levelPosition = 0.0;  // 0..1 over -24..+12 dB
    double zeroDbPosition = 0.0; // where 0 dB sits on the same scale

    juce::String bottomText;
    bool noticeOpen = false;
    std::vector<TabNote> tabNotes;
    Notice notice;
    bool noticeShown = false;
    juce::String noticeCountText;
    int32_t noticeCount = 0;
    int32_t noticeIndex = 0;

    std::vector<SetUpStep> steps;
    std::vector<SetUpStep> doneStepsLeftOut; // done, but trimmed out of `steps`

    // Why the user hears what they hear, under the status.
    juce::String whyText;
    juce::String whyHighlight; // the part of whyText drawn semibold
    juce::String whyLink;
    juce::String secondWhy;
    juce::String secondWhyName; // a plug-in name inside secondWhy, never split across lines
    bool secondWhyTwoLines = false;
    juce::String whyHeading;
    bool dry = false;         // the input plays dry
    bool plainStatus = false; // no why block
    int32_t statusKind = 0;   // 2: no why block
    juce::String setUpTitle;
    juce::String setUpText;
    juce::String caption;     // the status words under the ring; empty: the headline or the status word
    juce::String longCaption; // the caption with the delay after it, shown where it fits on one line

    bool tunerShown = false;
    bool tunerOn = false;
    bool tunerInStrip = false; // the controller sets it after the rows are made
    bool instrumentTrack = false;
    bool monitorReady = false;
    bool canCompare = false;
    bool comparing = false;
    juce::String compareDawName;
    juce::String compareProgram;
    juce::String compareHint;
    int32_t takeCount = 0;
    double takeStart = 0.0; // seconds
};

/** One row of the face's settings page, standing for one settings row (or a heading). */
struct FaceSettingRow
{
    int32_t look = 0; // 0 plain, 1 switch, 2 appearance, 3 ring colour, 4 section title, 6 the single actions
    juce::String title;
    juce::String text;
    bool on = false;
    bool attention = false;
    bool inert = false;
    bool done = false;
    SettingRow setting;               // empty on headings and added rows
    std::array<juce::String, 3> more; // the help under the row, a second help sentence, the button's label
    bool busy = false;
    juce::String extraText;  // a row's further words: its button's word, or a switch's line of words
    bool showAsLine = false; // the extra text is a line of words, not a button's word
};

/** The face's main page before anything is known. */
FaceState faceStateDefaults();

} // namespace quorlin::tolven
