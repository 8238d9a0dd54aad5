#pragma once

#include "follow/FollowPlan.h"
#include "ui/windowtexts/NoticeBuilder.h"

namespace quorlin::tolven::notices
{

// The notice builder's working state: the list so far and the values the checks hand on to
// later checks. Lives for one call of windowNotice.

struct NoticeBuild
{
    explicit NoticeBuild (const TolvenWindowFacts& f) : facts (f) {}

    const TolvenWindowFacts& facts;
    NoticeList list;

    int armedCount = 0;
    bool severalArmed = false;
    int activeProblem = 0;
    bool dawNotOpenWait = false;
    juce::String notOpenSentence;
    juce::String openButWords;
    bool notOpenShown = false;
    bool closingFollowShown = false;
    juce::String followedName;
    juce::String dawHelpText;
    bool dawHelpShown = false;
    bool retryAll = false;
    juce::String liveName;
    juce::String thisComputer;
    DawWords dawWords;

    /** The followed DAW's name, "your DAW" when none is known. */
    juce::String daw() const;
    /** The same, first letter upper-cased. */
    juce::String theDaw() const;

    /** Appends a notice made field by field; the caller has checked its text. */
    Notice& append (int id, const juce::String& text, int action = 0, const juce::String& button = {});
};

/** "them" for more than one, else "it". */
juce::String them (int count);

/** A fraction or product made whole: nearest, halves to the even neighbour. */
long long wholeHalfEven (double value);

/** The list's names joined for a sentence. */
juce::String names (const juce::StringArray& list);

void addQuitQuestion (NoticeBuild& b);            // block 1
void addAudioProblem (NoticeBuild& b);            // block 2
bool addInterfaceBack (NoticeBuild& b);           // block 3: true when it added a notice
bool addDriverNotice (NoticeBuild& b);            // block 4: true when its condition held
void addDawNotPlaying (NoticeBuild& b);           // block 5
void addOutputsMoved (NoticeBuild& b);            // block 6
void addLevelNotices (NoticeBuild& b);            // block 7
void addClosingOrOtherDriver (NoticeBuild& b);    // block 8
void addOtherDawsOpen (NoticeBuild& b);           // block 9
void addDawLinkNotice (NoticeBuild& b);           // block 10
void addConnectedNotices (NoticeBuild& b);        // block 11
void addNotPlayingYet (NoticeBuild& b);           // block 12
void addLaneNotices (NoticeBuild& b);             // block 13
void addPluginAndCompareNotices (NoticeBuild& b); // block 14: 22 … 24
void addMuteNotices (NoticeBuild& b);             // 27 … 26
void addNewsNotices (NoticeBuild& b);             // 56, 59 … 57
void addProjectNotices (NoticeBuild& b);          // 40 … 42
void addFileAndUpdateNotices (NoticeBuild& b);    // 43 … 52
void addTakeNotices (NoticeBuild& b);             // 53
void finishNoticeList (NoticeBuild& b);           // the order, the tip, put-away, titles, quit first

} // namespace quorlin::tolven::notices
