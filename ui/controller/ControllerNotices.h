#pragma once

#include "ui/controller/NoticeLog.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"
#include "ui/sharedwords/WindowTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace quorlin::tolven::ui
{

class QuitGuard;

/** The explainers' state as the window settings keep it, and back: the five counts sit at 1 to 5. */
ExplainerState explainerStateOf (const WindowSettings& settings);
void keepExplainerState (WindowSettings& settings, const ExplainerState& state);

/** The notices as the window keeps them between refreshes: those put away for this run, the one
    the user stepped to, and the log of what was shown; and the explainers' tips met. Owned by
    the controller; message thread. */
class ControllerNotices
{
public:
    /** What the notices reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        WindowSettings& settings;
        QuitGuard& quitGuard;
        // The last refresh's facts and words.
        const TolvenWindowFacts& facts;
        WindowTexts& texts;
        NoticeLog::Later later;
        double logDelayMs = NoticeLog::programDelayMs;
        std::function<void()> saveWindowSettings;
        std::function<void()> refresh;
    };

    explicit ControllerNotices (Context context);

    /** A notice's put-away button: for this run, or for good for a row's note. */
    void putNoticeAway (const Notice& notice);
    /** The face's More: the next notice comes forward. */
    void showNextNotice();
    /** The first notice shows again, not the one stepped to. */
    void clearShownNotice() { shownNotice.clear(); }
    /** "HALVERIN stays open" comes forward when it is there. */
    void stillOpenNoticeFirst();
    /** Every refresh: the notices into the log, and the stepped-to notice kept while it may. */
    void logNotices (const std::vector<Notice>& notices);
    void keepShownNotice();

    /** The notices put away for this run, by their keys. */
    const juce::StringArray& putAwayKeys() const noexcept { return putAwayThisRun; }

    /** Counts the explainer's tip as met once more while it may still open by itself, and saves
        the count; true when counted. */
    bool countTip (Explainer tip);
    /** True when the tip is to stay closed, false when it opens this time: counted once a run, the
        first three runs it is met; never with explanations off. */
    bool noteTipShown (Explainer tip);
    /** Explanations switched: this run's answers are asked again. */
    void forgetTipAnswers() { tipAnswers.clear(); }

private:
    Context context;
    WindowSettings& settings;
    QuitGuard& quitGuard;
    const TolvenWindowFacts& facts;
    WindowTexts& texts;
    NoticeLog noticeLog;
    // Notices put away for this run, and the one the user stepped to with its count then.
    juce::StringArray putAwayThisRun;
    juce::String shownNotice;
    int shownNoticeCount = 0;
    // This run's answers of `noteTipShown`, by tip.
    std::map<int, bool> tipAnswers;

    JUCE_DECLARE_NON_COPYABLE (ControllerNotices)
};

} // namespace quorlin::tolven::ui
