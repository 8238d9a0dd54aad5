#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenMenuItem.h"
#include "ui/sharedwords/DawPageRecords.h"
#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class ScriptFolders;
class TolvenFace;
class TryItGuide;

/** The DAW page (page 3): one DAW's set-up steps, its script and its settings, and the walk
    through the steps, which outlives the page and stays with its DAW until another DAW's page is
    built. Opening and closing the page are the controller's. Owned by the controller; message
    thread. */
class ControllerDawPage
{
public:
    /** What the DAW page reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        TolvenFollow& follow;
        ScriptFolders& scripts;
        TryItGuide& tryIt;
        bool realProgram = false;
        std::function<TolvenFace&()> face;
        std::function<int()> openPage;
        // What the DAW's page and notices are made from.
        std::function<DawPageFacts (const juce::String& dawId)> scriptStatus;
        // The last refresh's followed DAW, and whether the new window shows.
        std::function<juce::String()> factsDawId;
        std::function<bool()> newWindow;
        // A menu at the row that asked; only a chosen row answers.
        std::function<void (std::vector<quorlin::platform::TolvenMenuItem>, juce::Point<int>,
                            std::function<void (int)>)>
            rowMenu;
        std::function<void (const ListRow&)> showSetupPicture;
        std::function<void()> chooseProjectFile;
        std::function<void()> followFoundProject;
        // The open page closes, a preset's edit with it; false when a page picked in the copies'
        // loop meanwhile stands instead.
        std::function<bool()> closePresetEdit;
        std::function<void()> showOpenPage;
        std::function<void()> refresh;
    };

    explicit ControllerDawPage (Context context);
    ~ControllerDawPage();

    /** The page now shows the DAW: its walk goes on, takes the face's step, or starts again. */
    void enter (const juce::String& dawId);
    /** Builds the page in the face; false when the table lacks the DAW. */
    bool show();
    /** The page closes: the face's walk goes on where the page left it. */
    void leave();
    /** The open page shows its set-up steps, also while its DAW is connected. */
    void showSteps();
    /** The walk: the step before (0), after (1) or at the index (2). */
    void moveSetupStep (int move, int index);
    void rowClicked (const ListRow& row, juce::Point<int> at);
    void addDawPageSteps (TolvenWindowFacts& windowFacts);
    void addDawScriptWords (SettingsFacts& settingsFacts);

    /** The DAW of the open DAW page; empty when none is open. */
    const juce::String& daw() const noexcept { return pageDawId; }
    /** The walk selection and whether the page's set-up steps show. */
    const StepSelection& selection() const noexcept { return dawSelection; }
    bool stepsShown() const noexcept { return dawStepsShown; }
    /** The last set-up video that didn't open from this DAW's page, else 0. */
    int videoProblemFor (const juce::String& dawId) const noexcept
    {
        return videoProblemDaw == dawId ? videoProblemKind : 0;
    }

private:
    DawPageFacts pageState();
    /** Whether the set-up steps show; shown, the walk starts at the selected step or the first. */
    void setStepsShown (bool shown);
    /** A project newly read for the followed DAW's open page folds its steps, or lays every step
        on one page, so the page shows the project's row. */
    void takeNewProject();
    /** The followed project's file while the page is the followed DAW's, else none. */
    juce::File followedProject() const;
    void pageMenu (std::vector<quorlin::platform::TolvenMenuItem> rows, juce::Point<int> at,
                   std::function<void (int)> chosen);

    Context context;
    juce::String pageDawId;
    // The walk outlives the page: it stays with its DAW until another DAW's page is built.
    StepSelection dawSelection;
    juce::String selectionDawId;
    std::vector<DawStepItem> lastDawSteps;
    bool dawStepsShown = false, dawMoreHelp = false;
    // The followed project as the open page last saw it.
    juce::File projectSeen;
    // The last set-up video that didn't open, and the DAW page it was opened from.
    int videoProblemKind = 0;
    juce::String videoProblemDaw;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerDawPage)
};

} // namespace quorlin::tolven::ui
