#pragma once

#include "ui/face/TolvenFace.h"

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven::ui
{

/** What firing a zone does: the callback each zone kind calls, with the anchors it publishes,
    the tab change, the deferred source pick and the chain list's clicks. Owned by the face; message
    thread only. */
class TolvenFace::ZoneCalls
{
public:
    /** What a zone's call asks of the row list. */
    class Rows
    {
    public:
        virtual ~Rows() = default;
        virtual const FaceRow* rowAt (int index) const noexcept = 0;
        virtual bool validRow (int index) const = 0;
        virtual const std::vector<int>& displayKinds() const noexcept = 0;
    };

    /** What a zone's call asks of the notice card. */
    class Card
    {
    public:
        virtual ~Card() = default;
        /** A row note's button: switches the switchable rows of the notice's lane it lists. */
        virtual void switchNoticeRows (const Notice& notice) = 0;
        virtual void fireTabNoteButton() = 0;
        virtual std::optional<TabNote> shownTabNote() const = 0;
        virtual bool isNoticePutAway() const = 0;
        virtual void setNoticePutAway (bool away) = 0;
    };

    /** What a zone's call asks of the settings page. */
    class Settings
    {
    public:
        virtual ~Settings() = default;
        virtual const std::vector<FaceSettingRow>& shownSettings() const noexcept = 0;
        /** The page opens at its top next time: its scroll is not kept. */
        virtual void forgetScroll() = 0;
        virtual bool showSettingRow (int type) = 0;
        /** The own-colour row (`accent`) or the background row, where the colour picker opens. */
        virtual juce::Rectangle<float> colourRowArea (bool accent) const = 0;
    };

    /** What a zone's call asks of the set-up walk's card. */
    class Walk
    {
    public:
        virtual ~Walk() = default;
        virtual void walkBy (WalkMove move, int index) = 0;
        virtual void setEveryStep (bool on) = 0;
    };

    /** What the calls read of the face beyond their own state; the hooks are the face's. */
    struct Context : PartView
    {
        // The face's component, which a deferred source pick must outlive.
        juce::Component& component;
        // The callbacks each zone kind calls, as the controller fills them.
        const TolvenFaceCallbacks& calls;
        // What `fire` publishes while a callback runs, and the Back press's guard.
        juce::Rectangle<float>& anchorArea;
        juce::Rectangle<float>& fireRowArea;
        juce::Rectangle<float>& fireZoneArea;
        bool& backGuard;
        const int& listTab;
        // A choice an arrow key moved to opens no picker of its own.
        const bool& firedFromKeyboard;
        const TolvenChainList& chainList;
        TolvenEffectPage& effectPage;
        Rows& rows;
        Card& card;
        Settings& settings;
        Walk& walk;
        std::function<Metrics()> metrics;
        std::function<float()> panelHeaderHeight;
        std::function<void (std::optional<FacePage>)> setPage;
        std::function<void()> clearClipMark;
        std::function<void()> fitWindowSize;
        std::function<void()> clearTip;
        // A source pick shows on the switch at once and is sent on the next turn of the loop,
        // while the face shows on the screen.
        std::function<bool()> showsOnScreen;
        std::function<void (FaceSource, int)> holdSourcePick;
        // A pick of what plays lets go of a pick still waiting, and the switch goes to it.
        std::function<void (int)> releaseSourcePick;
        // The narrow window's card folds and unfolds; an explainer and a send's slider open and shut.
        std::function<void()> foldNotice;
        std::function<void (int)> toggleExplainer;
        std::function<void (int)> toggleSendSlider;
        std::function<void (int)> showTab;
    };

    explicit ZoneCalls (Context c) : face (std::move (c)) {}

    // A list click from the chain list, in list coordinates.
    void listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                         const std::vector<juce::Rectangle<int>>& visibleRows);
    void fire (const Zone& zone, juce::Point<int> point);
    void changeTab (int tab);
    void deferSourceChoice (FaceSource choice);
    juce::Point<int> menuPoint (const Zone& zone, bool rowMenu) const;

private:
    Context face;
    // Counts the source picks: a posted pick runs only while no later one was made.
    std::shared_ptr<int> sourcePicks = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE (ZoneCalls)
};

} // namespace quorlin::tolven::ui
