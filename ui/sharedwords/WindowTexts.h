#pragma once

#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

// Everything the main window says and lists at one moment, made from one set of facts on every
// refresh and handed to the view, the face's state builder and the tray. Plain values, copied
// and moved whole.

/** One lane of a page that plays several armed tracks. */
struct LaneLine
{
    juce::String name;
    juce::String status;
    bool playing = false;
    int32_t laneIndex = 0;

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("name", self.name, InJson{});
        visit ("status", self.status, InJson{});
        visit ("playing", self.playing, InJson{});
        visit ("laneIndex", self.laneIndex, InJson{});
    }
};

/** The few words that stand for the whole page where there is room for one line: the tray menu
    and the window's narrow strip. */
struct PageHeader
{
    juce::String title;
    bool titleIsWord = false; // a state or a count, not one track's name
    juce::String delayNumber;
    juce::String delayUnit;
    bool delayShown = false;
    juce::String playingCount; // "<playing> of <all>" device pills of all lanes
    juce::String firstNotice;
    bool notPlaying = false;
    bool needsStart = false; // the set-up page, or the monitor off with no armed track

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("title", self.title, InJson{});
        visit ("titleIsWord", self.titleIsWord, InJson{});
        visit ("delayNumber", self.delayNumber, InJson{});
        visit ("delayUnit", self.delayUnit, InJson{});
        visit ("delayShown", self.delayShown, InJson{});
        visit ("playingCount", self.playingCount, InJson{});
        visit ("firstNotice", self.firstNotice, InJson{});
        visit ("notPlaying", self.notPlaying, InJson{});
        visit ("needsStart", self.needsStart, InJson{});
    }
};

/** The window's words. */
struct WindowTexts
{
    int32_t page = 1;       // 0 set-up, 1 idle, 2 getting ready, 3 playing
    int32_t statusTone = 0; // 0 quiet, 1 waiting or the user is needed, 2 playing
    juce::String statusLine;
    juce::String headline; // may hold a line break
    bool headlineShown = false;
    juce::String delayNumber;
    juce::String delayUnit;
    juce::String sentence;
    double progress = -1.0; // share of the shown lane's plug-ins loaded; -1 none
    bool delayBoxShown = false;
    std::vector<int32_t> playingLanes; // indexes into the facts' lanes
    bool allPlayingMidi = false;
    std::vector<LaneLine> laneLines;
    std::vector<Pill> chainPillList;
    std::vector<Pill> sendPillList;
    std::vector<ListRow> listRows;
    juce::String sourceNote;
    int32_t sourceLane = -1;
    int32_t loadingLane = -1; // the lane the getting-ready page waits for
    juce::String actionButton;
    bool actionFirst = false;
    juce::String detail;
    std::vector<RowNote> rowNotes; // of the shown lane
    juce::StringArray rowNoteKeys;
    juce::StringArray laneKeys;
    std::vector<Notice> notices;
    juce::String moreNotices;
    int32_t currentNotice = 0; // the controller's, never the builder's
    std::vector<SetUpStep> steps;
    std::vector<SetUpStep> doneStepsLeftOut; // done steps the walk's trim took out of `steps`
    bool mixShown = false;
    juce::String moreMeTitle;
    juce::String moreMeValue;
    double moreMePosition = 0.0;
    double moreMeZero = 0.0;
    juce::String reverbTitle;
    juce::String reverbValue;
    double reverbPosition = 0.0;
    std::vector<ListRow> mixRows;
    bool tunerShown = false;
    juce::String routeLine;
    juce::String stateWord;
    PageHeader header;
    std::vector<int32_t> meterInputs; // the inputs whose levels the face's meter reads
    std::vector<TabNote> tabNotes;    // notes tied to a tab of the face

    /** Every field once, in order, as visit (key, field, InJson{} or NotInJson{}). The JSON
        form and its tests walk this list: a field added above is listed here too. */
    template <typename Self, typename Visit>
    static void forEachField (Self& self, Visit&& visit)
    {
        visit ("page", self.page, InJson{});
        visit ("statusTone", self.statusTone, InJson{});
        visit ("statusLine", self.statusLine, InJson{});
        visit ("headline", self.headline, InJson{});
        visit ("headlineShown", self.headlineShown, InJson{});
        visit ("delayNumber", self.delayNumber, InJson{});
        visit ("delayUnit", self.delayUnit, InJson{});
        visit ("sentence", self.sentence, InJson{});
        visit ("progress", self.progress, InJson{});
        visit ("delayBoxShown", self.delayBoxShown, InJson{});
        visit ("playingLanes", self.playingLanes, InJson{});
        visit ("allPlayingMidi", self.allPlayingMidi, InJson{});
        visit ("laneLines", self.laneLines, InJson{});
        visit ("chainPillList", self.chainPillList, InJson{});
        visit ("sendPillList", self.sendPillList, InJson{});
        visit ("listRows", self.listRows, InJson{});
        visit ("sourceNote", self.sourceNote, InJson{});
        visit ("sourceLane", self.sourceLane, InJson{});
        visit ("loadingLane", self.loadingLane, NotInJson{});
        visit ("actionButton", self.actionButton, InJson{});
        visit ("actionFirst", self.actionFirst, InJson{});
        visit ("detail", self.detail, InJson{});
        visit ("rowNotes", self.rowNotes, InJson{});
        visit ("rowNoteKeys", self.rowNoteKeys, InJson{});
        visit ("laneKeys", self.laneKeys, InJson{});
        visit ("notices", self.notices, InJson{});
        visit ("moreNotices", self.moreNotices, InJson{});
        visit ("currentNotice", self.currentNotice, InJson{});
        visit ("steps", self.steps, InJson{});
        visit ("doneStepsLeftOut", self.doneStepsLeftOut, NotInJson{});
        visit ("mixShown", self.mixShown, InJson{});
        visit ("moreMeTitle", self.moreMeTitle, InJson{});
        visit ("moreMeValue", self.moreMeValue, InJson{});
        visit ("moreMePosition", self.moreMePosition, InJson{});
        visit ("moreMeZero", self.moreMeZero, InJson{});
        visit ("reverbTitle", self.reverbTitle, InJson{});
        visit ("reverbValue", self.reverbValue, InJson{});
        visit ("reverbPosition", self.reverbPosition, InJson{});
        visit ("mixRows", self.mixRows, InJson{});
        visit ("tunerShown", self.tunerShown, InJson{});
        visit ("routeLine", self.routeLine, InJson{});
        visit ("stateWord", self.stateWord, InJson{});
        visit ("header", self.header, InJson{});
        visit ("meterInputs", self.meterInputs, NotInJson{});
        visit ("tabNotes", self.tabNotes, NotInJson{});
    }
};

} // namespace quorlin::tolven
