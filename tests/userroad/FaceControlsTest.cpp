#include "model/OwnSendsFile.h"
#include "model/PresetLibrary.h"
#include "tests/support/TestTake.h"
#include "tests/userroad/LiveRoadFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <optional>

// The face's controls that only a page shows, worked by a real pointer and keys in the running
// program on a display of the case's own, with the fake Live of the user's road.

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;
using test::FakeLiveScript;

namespace
{
const juce::Colour background (0xff060606), ink (0xffffffff), secondary (0xffa8a8a8);

/** The second list row of the plug-ins tab: the Utility after Test Gain, its name from x 57. */
const juce::Rectangle<float> utilityName (57, 432.0f + 1.0f + 39.0f / 2.0f - 10.0f, 160, 20);

/** A line of text the page's `now` draws where `before` drew nothing, in the band from y `from`
    to the notice card's place (600): its y range and the right end of its ink. */
struct NewLine
{
    int top = -1, bottom = -1, right = -1;
};

std::optional<NewLine> newLine (const Grab& now, const Grab& before, int from)
{
    const auto drawn = [] (const Grab& g, int y) {
        return g.pixelsOtherThan ({19, (float)y, 366, 1}, background, 40) > 0;
    };
    // A run shorter than a line of text is no line: the row the pointer lights may lift the
    // faint edges of its glyphs over the tolerance, and that row only shows while it fades in.
    constexpr int textHeight = 6;
    NewLine line;
    for (int y = from; y < 600 && line.bottom < 0; ++y)
    {
        if (!drawn (now, y) || drawn (before, y))
            continue;
        int bottom = y;
        while (bottom + 1 < 600 && drawn (now, bottom + 1) && !drawn (before, bottom + 1))
            ++bottom;
        if (bottom - y + 1 >= textHeight)
            line = {y, bottom, -1};
        y = bottom;
    }
    if (line.bottom < 0)
        return std::nullopt;
    for (int x = 384; x > 19 && line.right < 0; --x)
        if (now.pixelsOtherThan ({(float)x, (float)line.top, 1, (float)(line.bottom - line.top + 1)}, background, 40) >
            0)
            line.right = x;
    return line;
}

/** The face's controls on the road's home with Live. */
struct FaceControlsWithLive : LiveRoad
{
    /** A run traced for a screen reader whose window shows Live's two notices about the new name
        and no other; the window's `id` is empty, with the reason in the test's report, when that
        never came. */
    UtilityRun startWithTheNameNotices()
    {
        const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
        EXPECT_TRUE (windowFile.replaceWithText (
            R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"],)"
            R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["live", "reaper", "cubase"]})"));
        test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
        auto run = startRun (vocalPlaysLoadedChain, "Vocal's chain never played", true);
        if (run.window.id.isEmpty())
            return run;
        // Only the two notices about the name: Live's program doesn't run here, but a Live program
        // running elsewhere on the machine makes the program tell that Live doesn't play through its
        // driver, and playing here could bring a dropout's notice.
        const auto onlyTheNames = [&]
        {
            const auto lines = juce::StringArray::fromLines (log());
            for (int i = lines.size(); --i >= 0;)
                if (lines[i].contains ("window says: "))
                {
                    const auto said = lines[i].fromFirstOccurrenceOf ("window says: ", false, false);
                    return said.startsWith ("Live lists HALVERIN's script") && said.contains ("REAPER and Cubase") &&
                           !said.contains ("driver");
                }
            return false;
        };
        if (!waitFor (onlyTheNames))
        {
            ADD_FAILURE() << "other notices show\n" << log();
            run.window.id.clear();
        }
        return run;
    }
};
} // namespace

// The own effect's page: its explainer opens from the mark in the page's header, a dragged
// setting shows "Use Live's settings", whose click brings Live's own values back, heard.
TEST_F (FaceControlsWithLive, TheEffectPagesExplainerOpensAndUseLivesSettingsBringsLivesValuesBack)
{
    auto utility = startWithTheUtility();
    ASSERT_TRUE (utility.window.id.isNotEmpty());
    const auto& window = utility.window;
    auto& program = utility.program;
    grabWhen (window, "60-chain-with-the-utility",
              [] (const Grab& g) { return g.pixelsNear (utilityName, ink, 60) > 40; });

    const auto page = clickUntilShows (window, utilityName.getCentre(), "61-utility-page",
                                       [] (const Grab& g) { return graphFrame (g).has_value(); });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph";

    // The explainer: a mark after the title; its click opens the sentence in the page.
    const auto mark = explainerMark (page);
    ASSERT_TRUE (mark.has_value()) << "no explainer mark after the page's title";
    const juce::Rectangle<float> under (19, 100, 366, 120);
    const auto opened = clickUntilShows (window, *mark, "62-explainer-opened",
                                         [&] (const Grab& g) { return differing (g, page, under) > 800; });
    EXPECT_GT (differing (opened, page, under), 800) << "the explainer did not open";
    // It takes its place in the page under the line it explains: the "Stand-in for Utility" line
    // and Replace… stand as they were, and the graph stands whole under the panel, moved down.
    const juce::Rectangle<float> standInLine (19, 104, 366, 32);
    EXPECT_LT (differing (opened, page, standInLine), 40) << "the explainer covers the stand-in line or Replace…";
    // The panel's top frame lies on that line's rule: one line under it, with no strip between.
    float rule = 0.0f;
    for (float y = 130.0f; y < 160.0f && rule == 0.0f; ++y)
        if (!near (opened.at (200.0f, y), background, 8))
            rule = y;
    ASSERT_GT (rule, 0.0f) << "no rule under the stand-in line";
    EXPECT_FALSE (near (opened.at (200.0f, rule + 1.0f), background, 8))
        << "the explainer's top frame stands apart from the rule above it, at " << rule;
    const auto movedFrame = graphFrame (opened);
    ASSERT_TRUE (movedFrame.has_value()) << "the explainer covers the graph";
    EXPECT_GT (movedFrame->first, frame->first + 40) << "the graph didn't make room for the explainer";
    EXPECT_EQ (movedFrame->second - movedFrame->first, frame->second - frame->first) << "the graph is cut";
    // Escape closes it and leaves the page.
    ASSERT_TRUE (window.keys ({"Escape"}));
    const auto closed =
        grabWhen (window, "63-explainer-closed", [&] (const Grab& g) { return differing (g, page, under) < 40; });
    EXPECT_LT (differing (closed, page, under), 40) << "Escape left the explainer open";
    EXPECT_TRUE (graphFrame (closed).has_value()) << "Escape closed the page with the explainer";
    // The keys' ring (the accent's violet) comes back to the mark that opened it, not to Back.
    const juce::Colour focusRing (0xff9a8cff);
    EXPECT_GT (closed.pixelsNear ({200, 52, 50, 44}, focusRing, 30), 20) << "the focus isn't on the explainer's mark";
    EXPECT_EQ (closed.pixelsNear ({8, 52, 80, 44}, focusRing, 30), 0) << "the focus went to Back";
    // The ring stands clear of the title's last letter: across the title's band, the title's ink
    // ends 4 px or more before the ring's first column.
    int ringLeft = -1, titleRight = -1;
    for (float x = 120; x < 300 && ringLeft < 0; ++x)
        if (closed.pixelsNear ({x, 56, 1, 36}, focusRing, 30) > 0)
            ringLeft = (int)x;
    for (float x = 120; x < (float)ringLeft; ++x)
        if (closed.pixelsNear ({x, 62, 1, 24}, ink, 110) > 0)
            titleRight = (int)x;
    ASSERT_GT (ringLeft, 0) << "no ring";
    EXPECT_GE (ringLeft - titleRight - 1, 4)
        << "the explainer mark's ring touches the title: title ends at " << titleRight << ", ring at " << ringLeft;

    // A drag down on the gain: the row leaves Live's values and offers them back at its end.
    const auto gainY = (float)frame->second + 25.0f;
    window.drag ({360, gainY}, {360, gainY + 40});
    const auto below = frame->second + 20;
    // The pointer leaves the settings for the page's margin, where it lights nothing, and the
    // line is read once the frame a hovered value shows has faded: the settings' band the same
    // in two grabs in a row.
    window.hover ({3, gainY + 40});
    const juce::Rectangle<float> settings (19, (float)below, 366, (float)(600 - below));
    Grab previous;
    const auto dragged = grabWhen (window, "64-gain-dragged",
                                   [&] (const Grab& g)
                                   {
                                       const bool still = previous.isValid() && differing (g, previous, settings) == 0;
                                       previous = g;
                                       return still && newLine (g, closed, below).has_value();
                                   });
    const auto follow = newLine (dragged, closed, below);
    ASSERT_TRUE (follow.has_value()) << "no line under the settings after the drag\n" << log();
    const auto lowered = playedAt (3.0, 0.5);
    EXPECT_LT (lowered.wet * 2, lowered.blocks) << "the dragged gain was not heard: " << test::road::describe (lowered);

    // "Use Live's settings" ends the line, after "Your settings play here.".
    const juce::Rectangle<float> band (19, (float)follow->top, 366, (float)(follow->bottom - follow->top + 1));
    const juce::Point<float> link ((float)follow->right - 30.0f, band.getCentreY());
    const auto back = clickUntilShows (window, link, "65-lives-settings-again",
                                       [&] (const Grab& g) { return g.pixelsOtherThan (band, background, 40) == 0; });
    EXPECT_EQ (back.pixelsOtherThan (band, background, 40), 0) << "the follow line stayed\n" << log();

    // Heard: the monitor is the input through Test Gain's 0.5 and Live's own Utility again.
    expectPlays (playedAt (3.0, 0.5));

    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// A setting dragged on the own effect's page is kept: started again, the program plays it, and
// the page still says it plays the settings set here and offers Live's back.
TEST_F (FaceControlsWithLive, ASettingDraggedOnTheEffectPageStillPlaysAfterTheProgramStartsAgain)
{
    Grab page;
    int below = 0;
    {
        auto utility = startWithTheUtility();
        ASSERT_TRUE (utility.window.id.isNotEmpty());
        const auto& window = utility.window;
        grabWhen (window, "", [] (const Grab& g) { return g.pixelsNear (utilityName, ink, 60) > 40; });
        page = clickUntilShows (window, utilityName.getCentre(), "r8-01-utility-page",
                                [] (const Grab& g) { return graphFrame (g).has_value(); });
        const auto frame = graphFrame (page);
        ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph";
        below = frame->second + 20;

        const auto gainY = (float)frame->second + 25.0f;
        window.drag ({360, gainY}, {360, gainY + 40});
        window.hover ({3, gainY + 40});
        ASSERT_TRUE (newLine (grabWhen (window, "r8-02-gain-dragged",
                                        [&] (const Grab& g) { return newLine (g, page, below).has_value(); }),
                              page, below)
                         .has_value())
            << "no line under the settings after the drag\n"
            << log();
        ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
        ASSERT_EQ (utility.program->waitForExit (60000), 0) << log();
    }

    auto again = startRun ("Utility (Live device, loaded", "Utility never loaded");
    ASSERT_TRUE (again.window.id.isNotEmpty());
    const auto& window = again.window;
    grabWhen (window, "", [] (const Grab& g) { return g.pixelsNear (utilityName, ink, 60) > 40; });
    const auto reopened =
        clickUntilShows (window, utilityName.getCentre(), "r8-03-page-after-the-restart",
                         [&] (const Grab& g) { return graphFrame (g).has_value() && newLine (g, page, below); });
    EXPECT_TRUE (newLine (reopened, page, below).has_value())
        << "the page doesn't offer Live's settings back after the restart\n"
        << log();
    const auto lowered = playedAt (3.0, 0.5);
    EXPECT_LT (lowered.wet * 2, lowered.blocks) << "the dragged gain isn't heard: " << test::road::describe (lowered);

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (again.program->waitForExit (60000), 0) << log();
}

// The page's control help goes to the face's tip line at the window's foot: once the "Tip"
// notice that stands there is answered, hovering a setting's value says how to work it, and
// "More" under the settings says what it opens.
TEST_F (FaceControlsWithLive, TheEffectPagesControlHelpShowsOnTheTipLineWhileAValueIsHovered)
{
    auto utility = startWithTheUtility();
    ASSERT_TRUE (utility.window.id.isNotEmpty());
    const auto& window = utility.window;
    auto& program = utility.program;
    grabWhen (window, "", [] (const Grab& g) { return g.pixelsNear (utilityName, ink, 60) > 40; });

    const auto page = clickUntilShows (window, utilityName.getCentre(), "r9-01-utility-page",
                                       [] (const Grab& g) { return graphFrame (g).has_value(); });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph";

    // The tip line's band, where the card stands until its "Got it". Folded to its title, the
    // card offers no Got it beside it: the Got it waits under the tip's text, once it is opened.
    const juce::Rectangle<float> tipBand (19, 645, 366, 50), besideTheTitle (292, 656, 58, 32),
        tipTitle (50, 662, 120, 20), tipText (32, 560, 340, 80), gotIt (33, 651, 52, 28);
    ASSERT_GT (page.pixelsOtherThan (tipBand, background, 40), 200) << "no Tip card at the window's foot";
    EXPECT_LT (page.pixelsOtherThan (besideTheTitle.reduced (8), background, 40), 10)
        << "the folded Tip offers Got it before its text shows";
    const auto opened = [&] (const Grab& g)
    {
        return g.pixelsOtherThan (tipText, background, 40) > 200 &&
               g.pixelsOtherThan (gotIt.reduced (6), background, 40) > 60;
    };
    const auto read = clickUntilShows (window, tipTitle.getCentre(), "r9-02-tip-opened", opened);
    ASSERT_TRUE (opened (read)) << "the Tip's title opened no text with its Got it\n" << log();
    const auto answered = clickUntilShows (window, gotIt.getCentre(), "r9-02-tip-answered",
                                           [&] (const Grab& g) { return differing (g, page, tipBand) > 200; });
    ASSERT_GT (differing (answered, page, tipBand), 200) << "Got it left the Tip card\n" << log();

    // The pointer on the gain's value (the first setting under the graph), then on "More", four
    // rows lower.
    const auto gainY = (float)frame->second + 25.0f, moreY = gainY + 120.0f;
    window.hover ({360, gainY});
    const auto gainHelp = grabWhen (window, "r9-03-gain-help-on-the-tip-line",
                                    [&] (const Grab& g) { return differing (g, answered, tipBand) > 150; });
    EXPECT_GT (differing (gainHelp, answered, tipBand), 150) << "the gain's help did not show on the tip line";
    window.hover ({32, moreY});
    const auto moreHelp = grabWhen (window, "r9-04-more-help-on-the-tip-line",
                                    [&] (const Grab& g) { return differing (g, gainHelp, tipBand) > 150; });
    EXPECT_GT (differing (moreHelp, gainHelp, tipBand), 150) << "the tip line kept the gain's help over More";
    EXPECT_GT (moreHelp.pixelsOtherThan (tipBand, background, 40), 150) << "More's help is not on the tip line";

    ASSERT_TRUE (window.keys ({"ctrl+q"})) << "the window never had the focus";
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The settings button, first of the header's four at the right. */
const juce::Point<float> settingsButton (268, 25);

/** The notice card's first button ("Got it") at the card's foot, above the hint area's bottom. */
const juce::Rectangle<float> cardButton (33, 651, 52, 28);

/** The band just outside the card's button, where its focus ring is drawn. */
int ringDiffers (const Grab& now, const Grab& before)
{
    const auto ring = cardButton.expanded (5);
    return differing (now, before, ring.withHeight (4)) +
           differing (now, before, ring.withTrimmedTop (ring.getHeight() - 4)) +
           differing (now, before, ring.withWidth (4)) +
           differing (now, before, ring.withTrimmedLeft (ring.getWidth() - 4));
}

/** "1 of 2 · Next" at the card's right foot. */
const juce::Rectangle<float> cardPager (300, 655, 80, 20);

/** A folded notice's title line. */
const juce::Rectangle<float> foldedTitle (50, 662, 180, 20);

/** A minor notice alone folds to one line at the card's foot; where a button would stand at its
    right, none does: its "Got it" waits under its text, in the opened card. */
const juce::Rectangle<float> foldedButton (292, 656, 58, 32);
const juce::Rectangle<float> cardBand (19, 645, 366, 48);

/** Folded to its title alone: the title's ink, and no Got it beside it. */
bool foldedToItsTitle (const Grab& g)
{
    return g.pixelsOtherThan (foldedTitle, background, 40) > 40 &&
           g.pixelsOtherThan (foldedButton.reduced (8), background, 40) < 10;
}
} // namespace

// The notice card on the settings page: of Live's two notices about the new name, the first is
// answered by Tab and Return (a screen reader reading the card's title on the way), the second
// by the pointer; both answers are kept.
TEST_F (FaceControlsWithLive, TheNoticeCardOnTheSettingsPageIsAnsweredByKeysAndByThePointer)
{
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    auto run = startWithTheNameNotices();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    auto& program = run.program;
    const auto cardShows = [] (const Grab& g)
    { return g.pixelsOtherThan (cardButton.reduced (6), background, 40) > 60; };
    const auto main = grabWhen (window, "70-notices-on-the-main-page", cardShows);
    ASSERT_TRUE (cardShows (main)) << "no notice card\n" << log();

    // The settings page keeps the card under its rows.
    window.hover ({200, 120});
    const auto settings = clickUntilShows (window, settingsButton, "71-notices-on-the-settings-page",
                                           [&] (const Grab& g) {
                                               return differing (g, main, {19, 100, 366, 300}) > 2000 && cardShows (g);
                                           });
    ASSERT_TRUE (cardShows (settings)) << "the settings page hid the card";
    ASSERT_GT (settings.pixelsOtherThan (cardPager, background, 40), 30) << "no pager: one notice only";

    // Tab walks the page to the card's button, Return answers the first notice: the second shows,
    // alone.
    bool reached = false;
    for (int tab = 0; tab < 60 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached = ringDiffers (grabWhen (
                                   window, {}, [&] (const Grab& g) { return ringDiffers (g, settings) > 30; }, 400),
                               settings) > 30;
    }
    ASSERT_TRUE (reached) << "Tab never reached the card's button";
    const auto focused = grabWhen (window, "72-card-button-focused", [] (const Grab&) { return true; });
    // Scrolled there, the page paints its rows right up to its header: no blank band under it.
    EXPECT_GT (differing (focused, settings, {19, 100, 366, 200}), 2000) << "the page didn't scroll to the card";
    EXPECT_GT (focused.pixelsOtherThan ({19, 99, 366, 24}, background, 24), 100)
        << "the scrolled page leaves the band under its header unpainted";
    // On its way the focus passed the card's title, and a screen reader read what its click does
    // to the full card: it closes back to one line.
    const auto readerOnTitle =
        readerLine ([] (const juce::String& line)
                    { return line.startsWith ("focus: ") && line.endsWith (" | Closes it back to one line."); });
    EXPECT_TRUE (readerOnTitle.isNotEmpty()) << "no screen reader read the card title's help\n"
                                             << readerTrace().loadFileAsString().getLastCharacters (2000);
    std::cout << "[ user road ] the screen reader on the card's title: " << readerOnTitle << std::endl;
    // One Tab on, the pager: the reader reads where it goes. Shift+Tab comes back to the button.
    ASSERT_TRUE (window.keys ({"Tab"}));
    const auto readerOnPager = readerLine (
        [] (const juce::String& line) {
            return line.startsWith ("focus: Next, 1 of 2") &&
                   line.endsWith (" | Shows the next thing HALVERIN has noticed.");
        });
    EXPECT_TRUE (readerOnPager.isNotEmpty()) << "no screen reader read the pager's help\n"
                                             << readerTrace().loadFileAsString().getLastCharacters (2000);
    std::cout << "[ user road ] the screen reader on the pager: " << readerOnPager << std::endl;
    ASSERT_TRUE (window.keys ({"shift+Tab"}));
    const auto back = grabWhen (window, {}, [&] (const Grab& g) { return ringDiffers (g, settings) > 30; });
    ASSERT_GT (ringDiffers (back, settings), 30) << "Shift+Tab did not come back to the card's button";
    ASSERT_TRUE (window.keys ({"Return"}));
    const auto second =
        grabWhen (window, "73-first-answered-by-keys",
                  [&] (const Grab& g) { return foldedToItsTitle (g) && differing (g, settings, cardPager) > 30; });
    EXPECT_GT (differing (second, settings, cardPager), 30) << "Return on the card's button answered nothing";
    EXPECT_TRUE (foldedToItsTitle (second)) << "the second notice went with the first";
    // The keys' focus stays on the card, now the second notice's, and never lands on the row
    // above it, Quit, one Return away.
    const juce::Colour focusRing (0xff9a8cff);
    EXPECT_GT (second.pixelsNear (cardBand.expanded (4), focusRing, 30), 20) << "the keys' focus left the card";
    EXPECT_LT (second.pixelsNear ({19, 596, 366, 44}, focusRing, 30), 10) << "the keys' focus went on to Quit";

    // The pointer opens the second by its title, and answers it by its own button: the card goes.
    window.hover ({200, 120});
    const auto opened = clickUntilShows (window, foldedTitle.getCentre(), "74-second-opened-by-the-pointer",
                                         [&] (const Grab& g) { return !foldedToItsTitle (g) && cardShows (g); });
    ASSERT_TRUE (cardShows (opened)) << "the second's title opened no card with its button\n" << log();
    const auto none =
        clickUntilShows (window, cardButton.getCentre(), "74-second-answered-by-the-pointer",
                         [&] (const Grab& g) { return g.pixelsOtherThan (cardBand, background, 40) < 20; });
    EXPECT_LT (none.pixelsOtherThan (cardBand, background, 40), 20)
        << "the click on the card's button answered nothing\n"
        << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();

    // Both answers outlive the run.
    const auto saved = juce::JSON::parse (windowFile);
    const auto* toTell = saved["dawNamesToTell"].getArray();
    ASSERT_NE (toTell, nullptr) << windowFile.loadFileAsString();
    EXPECT_FALSE (toTell->contains ("live")) << windowFile.loadFileAsString();
    EXPECT_TRUE (toTell->contains ("reaper")) << windowFile.loadFileAsString();
    EXPECT_TRUE ((bool)saved["otherDawNamesSaid"]) << windowFile.loadFileAsString();
}

// Of Live's two notices about the new name, the card shows the first as "1 of 2 · Next"; Next
// clicked by the pointer steps to the second, and the card reads "2 of 2 · First": its link goes
// round to the first, as its pager tells a screen reader.
TEST_F (FaceControlsWithLive, NextOnTheNoticeCardStepsToTheSecondNoticeWhichReadsTwoOfTwo)
{
    auto run = startWithTheNameNotices();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto pagerShows = [] (const Grab& g) { return g.pixelsOtherThan (cardPager, background, 40) > 30; };
    const auto first = grabWhen (window, "n1-first-of-two-notices", pagerShows);
    ASSERT_TRUE (pagerShows (first)) << "no pager: one notice only\n" << log();

    // "Next" is the pager's last word, at its right end; the count stands left of it.
    const auto runs = inkRuns (first, cardPager.toNearestInt(), 3);
    ASSERT_FALSE (runs.empty());
    const auto nextRight = (float)runs.back().second;
    const juce::Rectangle<float> count (cardPager.getX(), cardPager.getY(), nextRight - 30.0f - cardPager.getX(),
                                        cardPager.getHeight());
    window.click ({nextRight - 8.0f, cardPager.getCentreY()});
    // The second is a minor notice: it shows folded to its title line, without the pager.
    // The band above the card's foot, which only a whole card's text covers.
    const juce::Rectangle<float> cardBody (19, 540, 366, 90);
    const auto isFolded = [&] (const Grab& g)
    { return foldedToItsTitle (g) && g.pixelsOtherThan (cardBody, background, 40) < 20; };
    const auto folded = grabWhen (window, "n2-next-shows-the-second-folded", isFolded);
    ASSERT_TRUE (isFolded (folded)) << "Next did not step to the folded second notice\n" << log();

    // Its title opens it whole, with the pager at its foot.
    window.hover ({200, 120});
    window.click (foldedTitle.getCentre());
    const auto opened = [&] (const Grab& g)
    { return g.pixelsOtherThan (cardBody, background, 40) > 200 && pagerShows (g); };
    const auto second = grabWhen (window, "n3-the-second-opened-reads-2-of-2", opened);
    ASSERT_TRUE (opened (second)) << "the second notice never opened with its pager\n" << log();
    EXPECT_GT (differing (second, first, count), 10) << "the count reads as it did\n" << log();
    // The link at the pager's end no longer reads "Next": its ink differs where "Next" stood.
    const juce::Rectangle<float> link (nextRight - 40.0f, cardPager.getY(), 42.0f, cardPager.getHeight());
    EXPECT_GT (differing (second, first, link), 20) << "the last notice's link reads Next, leading nowhere new";

    // Tab walks the window to the pager, and a screen reader reads it there.
    const auto readsTwoOfTwo = [] (const juce::String& line) { return line.startsWith ("focus: First, 2 of 2"); };
    const auto traced = [&]
    {
        const auto lines = juce::StringArray::fromLines (readerTrace().loadFileAsString());
        return std::any_of (lines.begin(), lines.end(), readsTwoOfTwo);
    };
    for (int tab = 0; tab < 60 && !traced(); ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        waitFor (traced, 400);
    }
    const auto reads = readerLine (readsTwoOfTwo);
    EXPECT_TRUE (reads.isNotEmpty()) << "the pager never read First, 2 of 2\n"
                                     << readerTrace().loadFileAsString().getLastCharacters (2000);
    std::cout << "[ user road ] the pager after Next: " << reads << std::endl;

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

// The wide window keeps the notice card in the ring's column, clear of the list beside it.
TEST_F (FaceControlsWithLive, TheWideWindowsNoticeCardStaysInTheRingsColumn)
{
    ASSERT_TRUE (
        home.dataFolder()
            .getChildFile ("tolven-window.json")
            .replaceWithText (R"({"look": "dark", "setUpDone": true, "tryItDone": ["live"], "windowShape": "wide",)"
                              R"( "dawNamesMovedTo": "HALVERIN", "dawNamesToTell": ["live", "reaper"]})"));
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    window.hover ({600, 400});

    // A grab takes the narrow face's width as its scale: the wide window's own pixels, at scale 1.
    const auto inWide = [] (juce::Rectangle<float> r) { return r * (404.0f / 740.0f); };
    // The card's foot in the ring column (x 19 to 312) above the level row, and the list's side
    // of the column line beside it.
    const auto cardFoot = inWide ({19, 515, 293, 30}), besideIt = inWide ({334, 390, 66, 160});
    const auto grab = grabWhen (
        window, "75-wide-notice-card",
        [&] (const Grab& g) { return g.face.getWidth() > 700 && g.pixelsOtherThan (cardFoot, background, 40) > 100; });
    ASSERT_GT (grab.face.getWidth(), 700) << "the window is not wide";
    ASSERT_GT (grab.pixelsOtherThan (cardFoot, background, 40), 100) << "no notice card\n" << log();
    EXPECT_LT (grab.pixelsOtherThan (besideIt, background, 40), 10) << "the card runs into the list's column";
    // The ring's caption stands centred under the ring (its middle at x 165, its line at 270, about as
    // close under the ring as in the narrow window), not at the column's foot where the card's
    // height moved it.
    const juce::Rectangle<int> captionLine (19, 272, 293, 14);
    int first = -1, last = -1;
    for (int x = captionLine.getX(); x < captionLine.getRight(); ++x)
        for (int y = captionLine.getY(); y < captionLine.getBottom(); ++y)
            if (!near (grab.face.getPixelAt (x, y), background, 40))
            {
                first = first < 0 ? x : first;
                last = x;
            }
    ASSERT_GE (first, 0) << "no caption under the ring";
    EXPECT_NEAR ((first + last) / 2.0, 165.0, 4.0) << "the caption isn't centred under the ring";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The Sends tab, the add row under it, and a send's row in its place once added (the list has
    no source switch on this tab). */
const juce::Point<float> sendsTab (302, 300);
const juce::Rectangle<float> addSendWords (61, 356, 70, 16);
constexpr float sendRowMiddle = 364.0f;

/** The slider's knob: the widest run of drawn columns, 2 to 12 wide, in its band right of the name. */
std::optional<float> knobX (const Grab& grab)
{
    for (float x = 384; x > 160; --x)
        if (grab.pixelsNear ({x, sendRowMiddle - 8, 1, 16}, ink, 60) >= 14)
            return x - 1.0f;
    return std::nullopt;
}
} // namespace

// A send that plays, kept from an earlier run: the Sends tab shown for the first time draws its
// switch on from the first grab, not off until something else brings a new state.
TEST_F (FaceControlsWithLive, TheSendsTabShownTheFirstTimeDrawsAPlayingSendsSwitchOn)
{
    OwnSendRecord send;
    send.plugin = gainInstalled.name;
    send.pluginClass = classIdToHex (gainClass);
    send.module = gainInstalled.module;
    const float half = 0.5f;
    send.state.append (&half, sizeof (half));
    send.on = true;
    writeOwnSends (ownSendsFile (home.dataFolder()), {send});
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    window.hover ({200, 700});
    const juce::Rectangle<float> sendName (57, sendRowMiddle - 10, 120, 20), sendSwitch (19, sendRowMiddle - 8, 26, 16);
    const auto tab = clickUntilShows (window, sendsTab, "s1-01-sends-tab-first-shown",
                                      [&] (const Grab& g) { return g.pixelsNear (sendName, ink, 60) > 40; });
    ASSERT_GT (tab.pixelsNear (sendName, ink, 60), 40) << "no send row\n" << log();
    // On, the switch's track is filled in ink but for its knob.
    EXPECT_GT (tab.pixelsNear (sendSwitch, ink, 40), 200) << "the playing send's switch is drawn off";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// The built-in reverb, kept as it was when no own send was free to take it, switched off on its
// row on the Sends tab: the row stays, its switch off, and the same switch turns it on again.
TEST_F (FaceControlsWithLive, TheReverbSwitchedOffOnTheSendsTabKeepsItsRowToTurnItOnAgain)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "reverbPercent": 30, )"
                                       R"("builtInReverbMoved": true})"));
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    window.hover ({200, 700});
    const juce::Rectangle<float> reverbName (57, sendRowMiddle - 10, 120, 20),
        reverbSwitch (19, sendRowMiddle - 8, 26, 16);
    const auto switchOn = [&] (const Grab& g) { return g.pixelsNear (reverbSwitch, ink, 40) > 200; };
    const auto tab = clickUntilShows (window, sendsTab, "s1-02-reverb-row-on",
                                      [&] (const Grab& g) { return g.pixelsNear (reverbName, ink, 60) > 40 && switchOn (g); });
    ASSERT_GT (tab.pixelsNear (reverbName, ink, 60), 40) << "no reverb row\n" << log();
    ASSERT_TRUE (switchOn (tab)) << "the reverb's switch is drawn off";

    const auto off = clickUntilShows (window, reverbSwitch.getCentre(), "s1-03-reverb-switched-off-keeps-its-row",
                                      [&] (const Grab& g) { return !switchOn (g); });
    EXPECT_FALSE (switchOn (off)) << "the reverb's switch never went off\n" << log();
    // The row stays a while after, its name dimmed: no later state takes it away.
    const auto named = [&] (const Grab& g) { return g.pixelsOtherThan (reverbName, background, 40) > 40; };
    const auto later = grabWhen (window, {}, [&] (const Grab& g) { return !named (g); }, 1500);
    EXPECT_TRUE (named (later)) << "the reverb's row went with its switch\n" << log();

    // The same switch turns it on again (read with the pointer away, as the hover dims the switch).
    window.click (reverbSwitch.getCentre());
    window.hover ({200, 700});
    const auto on = grabWhen (window, "s1-04-reverb-switched-on-again", switchOn);
    EXPECT_TRUE (switchOn (on)) << "the reverb's switch didn't turn it on again\n" << log();

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// An own send added from the Sends tab's add row: a click on its row shows its slider, and the
// slider dragged to its left end takes the send out of what is heard.
TEST_F (FaceControlsWithLive, AnOwnSendsSliderDraggedOnTheFaceChangesTheSendHeard)
{
    test::road::writeLiveSet (set, test::road::testGainDevice (gainClass, "0000003F"));
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    const auto tab = clickUntilShows (window, sendsTab, "80-sends-tab",
                                      [] (const Grab& g) { return g.pixelsNear (addSendWords, secondary, 40) > 30; });
    ASSERT_GT (tab.pixelsNear (addSendWords, secondary, 40), 30) << "no add row on the Sends tab";

    // Test Gain as a send, from the add row's search.
    // The search lists what was typed under its field, one row under the add row's: Return takes it.
    const auto searched = searchFromAddRow (window, {34, sendRowMiddle}, "test gain", {43, 426, 110, 16});
    ASSERT_TRUE (searched.isEmpty()) << searched << "\n" << log();
    tool ({"xdotool", "key", "Return"});
    window.hover ({200, 700});
    const juce::Rectangle<float> sendName (57, sendRowMiddle - 10, 120, 20);
    const auto added =
        grabWhen (window, "81-send-added", [&] (const Grab& g) { return g.pixelsNear (sendName, ink, 60) > 40; });
    ASSERT_GT (added.pixelsNear (sendName, ink, 60), 40) << "no send row\n" << log();
    EXPECT_FALSE (knobX (added).has_value()) << "the slider shows before it is asked for";

    // Heard: the track's Test Gain at 0.5, and the send's share on top of it.
    const auto before = heardGain();
    ASSERT_GT (before, 0.55) << "the send is not heard";

    // A click on the row shows its slider.
    const auto shown = clickUntilShows (window, {150, sendRowMiddle}, "82-send-slider-shown",
                                        [] (const Grab& g) { return knobX (g).has_value(); });
    const auto knob = knobX (shown);
    ASSERT_TRUE (knob.has_value()) << "the row's click showed no slider";
    // The slider's track ends 8 px or more before the row's icon (⇄) on the row's band: two runs
    // of drawn pixels across the row's middle, apart.
    const auto runs = inkRuns (shown, {170, (int)sendRowMiddle - 1, 130, 4}, 8, juce::Colour (0xff1b1b1b));
    ASSERT_GE (runs.size(), 2u) << "the slider's track runs under the row's icon";
    EXPECT_GE (runs[1].first - runs[0].second, 8) << "the slider's track runs into the row's icon";
    // The open row's controls stand evenly: the gaps from the slider to the icon, from the icon to
    // Remove and from Remove to the chevron are alike, and the chevron keeps its own room.
    const auto controls = inkRuns (shown, {170, (int)sendRowMiddle - 12, 214, 24}, 4, juce::Colour (0xff1b1b1b));
    ASSERT_GE (controls.size(), 4u) << "the open row doesn't show its slider, icon, Remove and chevron";
    const auto last = controls.size() - 1;
    const auto toChevron = controls[last].first - controls[last - 1].second;
    const auto toRemove = controls[last - 1].first - controls[last - 2].second;
    const auto toIcon = controls[last - 2].first - controls[last - 3].second;
    EXPECT_GE (toChevron, 12) << "Remove stands against the chevron";
    EXPECT_LE (std::abs (toChevron - toRemove), 6) << "uneven gaps: " << toIcon << ", " << toRemove << ", " << toChevron;
    EXPECT_LE (std::abs (toRemove - toIcon), 6) << "uneven gaps: " << toIcon << ", " << toRemove << ", " << toChevron;
    // The lit row's band ends at the list's margin (where the rules end, 385), and its end mark
    // stands inside the band, not against its edge.
    int bandRight = -1, markRight = -1;
    for (int x = 372; x < 404; ++x)
    {
        if (near (shown.at ((float)x, sendRowMiddle - 12), juce::Colour (0xff1b1b1b), 4))
            bandRight = x;
        for (float y = sendRowMiddle - 6; y <= sendRowMiddle + 6; ++y)
            if (near (shown.at ((float)x, y), ink, 135))
                markRight = x;
    }
    EXPECT_LE (bandRight, 384) << "the row's band runs past the list's margin";
    EXPECT_GE (bandRight - markRight, 3) << "the row's end mark stands against the band's edge: band ends at "
                                         << bandRight << ", mark at " << markRight;

    // Dragged to its left end: the send plays nothing, the track's chain alone is heard.
    window.drag ({*knob, sendRowMiddle}, {120, sendRowMiddle});
    window.hover ({200, 700});
    const auto dragged = grabWhen (window, "83-send-slider-dragged",
                                   [&] (const Grab& g) { return knobX (g).has_value() && *knobX (g) < *knob - 15.0f; });
    ASSERT_TRUE (knobX (dragged).has_value() && *knobX (dragged) < *knob - 15.0f) << "the knob didn't move";
    const auto after = heardGain();
    std::cout << "[ face controls ] the send heard at " << before << ", after the drag " << after << std::endl;
    EXPECT_NEAR (after, 0.5, 0.01) << "the send still plays after its slider went to its end";
    // And the row says so beside its slider: its level words (minus infinity dB) at the row's
    // right, where nothing stood before the row's end mark.
    EXPECT_GT (dragged.pixelsOtherThan ({300, sendRowMiddle - 8, 66, 16}, juce::Colour (0xff1b1b1b), 40), 20)
        << "the row shows no level beside its slider";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The third tab, and the take row under the input effect's row, the add row and the takes' title. */
const juce::Point<float> inputTab (337, 300);
const juce::Rectangle<float> takeName (57, 509, 60, 18), takeButton (302, 507, 83, 22);

/** The left side of a button's focus ring, just outside it: the row's own ring runs along the
    row's edges and never there. */
int ringAround (const Grab& now, const Grab& before, juce::Rectangle<float> button)
{
    return differing (now, before, {button.getX() - 5, button.getY(), 4, button.getHeight()});
}

/** The Input tab shows the take row: its title and its button's words. */
bool takeShows (const Grab& g)
{
    return g.pixelsNear (takeName, ink, 60) > 30 && g.pixelsNear (takeButton.reduced (6), ink, 60) > 30;
}

/** The take row's button says something else than in `shown`. */
bool takeButtonChanged (const Grab& g, const Grab& shown)
{
    return differing (g, shown, takeButton) > 40 && g.pixelsNear (takeButton.reduced (6), ink, 60) > 30;
}
} // namespace

// A take Live recorded on the armed track is printed through the input's effects: its row on the
// Input tab offers the dry take, whose button (by the pointer, then by keys) puts it back.
TEST_F (FaceControlsWithLive, ATakeRowsButtonPutsTheDryTakeBackByThePointerAndByKeys)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    // Test Gain at 0.5 on the interface's first input, as the user put it there.
    addInputEffectOnFirstInput (0.5f);
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    const auto dry = set.getParentDirectory().getChildFile ("Samples/Recorded/Vocal 1.wav");
    ASSERT_TRUE (test::writeTestTake (dry, 9600));
    script.order (R"({"take": {"take": "1", "track": {"index": 0, "id": "t0", "name": "Vocal"}, "name": "Vocal 1", )"
                  R"("file": )" +
                  juce::JSON::toString (dry.getFullPathName()) + R"(, "samples": 9600, "rate": 48000}})");
    ASSERT_TRUE (waitFor ([&] { return script.receivedNamed ("tolven_take_swap").size() == 1; })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: printed with 1 input effect") > 0; })) << log();
    const auto printed = dry.getSiblingFile ("Vocal 1 (printed).wav");
    EXPECT_EQ (juce::File (script.receivedNamed ("tolven_take_swap")[0]["file"].toString()), printed);
    EXPECT_TRUE (printed.existsAsFile());

    // The Input tab lists the take under its title, its button offering the dry take.
    window.hover ({200, 700});
    const auto shown = clickUntilShows (window, inputTab, "90-take-printed", takeShows);
    ASSERT_TRUE (takeShows (shown)) << "no take row on the Input tab\n" << log();

    // By the pointer: Live is asked to play the dry take again; the row offers to print it again.
    const auto otherButton = [&] (const Grab& g) { return takeButtonChanged (g, shown); };
    clickUntilShows (window, takeButton.getCentre(), {}, otherButton);
    ASSERT_TRUE (waitFor ([&] { return script.receivedNamed ("tolven_take_restore").size() == 1; })) << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1 plays its dry take again") == 1; })) << log();
    window.hover ({200, 700});
    const auto restored = grabWhen (window, "91-dry-take-by-the-pointer", otherButton);
    EXPECT_EQ (script.receivedNamed ("tolven_take_restore")[0]["take"].toString(), "1");
    EXPECT_TRUE (otherButton (restored)) << "the row doesn't offer to print the take again";
    EXPECT_TRUE (printed.existsAsFile()) << "the printed file stays for Print again";
    EXPECT_TRUE (dry.existsAsFile());

    // By keys: Tab walks to the row's button, Return prints the take again and Live swaps it in.
    window.hover ({200, 700});
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"Tab"}));
        reached =
            ringAround (grabWhen (
                            window, {}, [&] (const Grab& g) { return ringAround (g, restored, takeButton) > 20; }, 400),
                        restored, takeButton) > 20;
    }
    ASSERT_TRUE (reached) << "Tab never reached the take row's button";
    grabWhen (window, "92-take-button-focused", [] (const Grab&) { return true; });
    ASSERT_TRUE (window.keys ({"Return"}));
    ASSERT_TRUE (waitFor ([&] { return script.receivedNamed ("tolven_take_swap").size() == 2; }))
        << "Return on the take row's button printed nothing\n"
        << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: printed with 1 input effect") > 1; })) << log();
    const auto again = grabWhen (window, "93-printed-again-by-keys",
                                 [&] (const Grab& g) { return differing (g, shown, takeButton) < 20; });
    EXPECT_LT (differing (again, shown, takeButton), 20) << "the row doesn't offer the dry take again";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Live's undo comes while a take prints again and Live's file for it can't be read yet: the take
// keeps its print, which is swapped in once the file reads again, and a take recorded meanwhile
// is printed after it.
TEST_F (FaceControlsWithLive, AnUndoInLiveWhileATakePrintsAgainHoldsNoLaterTakeBack)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    addInputEffectOnFirstInput (0.5f);
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    const auto recorded = set.getParentDirectory().getChildFile ("Samples/Recorded");
    const auto dry = recorded.getChildFile ("Vocal 1.wav"), second = recorded.getChildFile ("Vocal 2.wav");
    ASSERT_TRUE (test::writeTestTake (dry, 9600));
    ASSERT_TRUE (test::writeTestTake (second, 9600));
    const auto takeOrder = [] (const juce::String& id, const juce::File& file)
    {
        return R"({"take": {"take": ")" + id + R"(", "track": {"index": 0, "id": "t0", "name": "Vocal"}, )" +
               R"("name": "Vocal )" + id + R"(", "file": )" + juce::JSON::toString (file.getFullPathName()) +
               R"(, "samples": 9600, "rate": 48000}})";
    };
    const auto swaps = [&] { return script.receivedNamed ("tolven_take_swap").size(); };
    script.order (takeOrder ("1", dry));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: printed with 1 input effect") > 0; })) << log();

    // The dry take back by the pointer, then Print again on the same button.
    window.hover ({200, 700});
    const auto shown = clickUntilShows (window, inputTab, "95-take-printed", takeShows);
    ASSERT_TRUE (takeShows (shown)) << "no take row on the Input tab\n" << log();
    const auto otherButton = [&] (const Grab& g) { return takeButtonChanged (g, shown); };
    clickUntilShows (window, takeButton.getCentre(), {}, otherButton);
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1 plays its dry take again") == 1; })) << log();

    // Live's file can't be read while the second print waits for it.
    juce::MemoryBlock dryBytes;
    ASSERT_TRUE (dry.loadFileAsData (dryBytes));
    juce::MemoryBlock unreadable (dryBytes.getSize(), true);
    ASSERT_TRUE (dry.replaceWithData (unreadable.getData(), unreadable.getSize()));
    window.hover ({200, 700});
    grabWhen (window, "96-dry-take-back", otherButton);
    window.click (takeButton.getCentre());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: waiting for Live to finish writing it") == 2; }))
        << "Print again didn't start\n"
        << log();

    // The user redoes the swap in Live, and records the next take, told after the redo.
    script.order (R"({"send": {"event": "tolven_take_changed", "take": "1", "swapped": true}})");
    script.order (takeOrder ("2", second));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 2 waits until the take before it is printed") > 0; }))
        << log();

    ASSERT_TRUE (dry.replaceWithData (dryBytes.getData(), dryBytes.getSize()));
    ASSERT_TRUE (waitFor ([&] { return swaps() >= 2; })) << "the take printed again was never swapped in\n" << log();
    EXPECT_EQ (juce::File (script.receivedNamed ("tolven_take_swap")[1]["file"].toString()),
               dry.getSiblingFile ("Vocal 1 (printed 2).wav"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 2: printed with 1 input effect") > 0; }))
        << "the next take waited for ever\n"
        << log();
    EXPECT_EQ (swaps(), 3);
    window.hover ({200, 700});
    grabWhen (window, "97-both-takes-printed", [] (const Grab&) { return true; });

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

// Live's redo comes while a take prints again, and that print doesn't come through (Live's file
// stays unreadable): the take says that Live plays its earlier print, not the dry take.
TEST_F (FaceControlsWithLive, APrintAgainThatFailsAfterARedoSaysTheEarlierPrintPlays)
{
    ASSERT_TRUE (home.dataFolder()
                     .getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
    addInputEffectOnFirstInput (0.5f);
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();

    const auto recorded = set.getParentDirectory().getChildFile ("Samples/Recorded");
    const auto dry = recorded.getChildFile ("Vocal 1.wav"), second = recorded.getChildFile ("Vocal 2.wav");
    ASSERT_TRUE (test::writeTestTake (dry, 9600));
    ASSERT_TRUE (test::writeTestTake (second, 9600));
    const auto takeOrder = [] (const juce::String& id, const juce::File& file)
    {
        return R"({"take": {"take": ")" + id + R"(", "track": {"index": 0, "id": "t0", "name": "Vocal"}, )" +
               R"("name": "Vocal )" + id + R"(", "file": )" + juce::JSON::toString (file.getFullPathName()) +
               R"(, "samples": 9600, "rate": 48000}})";
    };
    script.order (takeOrder ("1", dry));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: printed with 1 input effect") > 0; })) << log();

    // The dry take back by the pointer; Print again waits for Live's file, which can't be read.
    window.hover ({200, 700});
    const auto takeShows = [] (const Grab& g)
    { return g.pixelsNear (takeName, ink, 60) > 30 && g.pixelsNear (takeButton.reduced (6), ink, 60) > 30; };
    const auto shown = clickUntilShows (window, inputTab, "97a-take-printed-then-failing", takeShows);
    ASSERT_TRUE (takeShows (shown)) << "no take row on the Input tab\n" << log();
    const auto otherButton = [&] (const Grab& g)
    { return differing (g, shown, takeButton) > 40 && g.pixelsNear (takeButton.reduced (6), ink, 60) > 30; };
    clickUntilShows (window, takeButton.getCentre(), {}, otherButton);
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1 plays its dry take again") == 1; })) << log();

    juce::MemoryBlock dryBytes;
    ASSERT_TRUE (dry.loadFileAsData (dryBytes));
    juce::MemoryBlock unreadable (dryBytes.getSize(), true);
    ASSERT_TRUE (dry.replaceWithData (unreadable.getData(), unreadable.getSize()));
    window.hover ({200, 700});
    grabWhen (window, "97b-dry-take-before-print-again", otherButton);
    window.click (takeButton.getCentre());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 1: waiting for Live to finish writing it") == 2; }))
        << "Print again didn't start\n"
        << log();

    // The user redoes the swap in Live; the next take, told after it, shows the redo was read.
    script.order (R"({"send": {"event": "tolven_take_changed", "take": "1", "swapped": true}})");
    script.order (takeOrder ("2", second));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("Vocal take 2 waits until the take before it is printed") > 0; }))
        << log();

    // Live's file never reads, so the print again ends after the watch's 10 s.
    const auto failed = "Vocal take 1 wasn't printed: Live's file for it wasn't finished";
    ASSERT_TRUE (waitFor ([&] { return linesContaining (failed) > 0; })) << log();
    EXPECT_EQ (linesContaining (juce::String (failed) +
                                ", and nothing more came for 10 seconds. Live still plays the take's earlier print. "
                                "Press Try again to print it once more."),
               1)
        << log();
    EXPECT_EQ (linesContaining ("The dry take plays as it was"), 0) << log();
    ASSERT_TRUE (dry.replaceWithData (dryBytes.getData(), dryBytes.getSize()));
    window.hover ({200, 700});
    grabWhen (window, "97d-print-again-failed", [] (const Grab&) { return true; });

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** With two tracks, Vocal's heading under the source switch and the lead text, and the name of
    Vocal's own row (Test Gain) under it. */
const juce::Rectangle<float> vocalHeading (19, 460, 34, 12), vocalRowName (57, 493, 120, 20);

/** Longer than a menu's own guard against a click in its first 250 ms. */
constexpr int menuPressGuardMs = 300;
} // namespace

// With two tracks armed, a track's heading row opens its chain source menu; a saved preset
// chosen there is what that track alone then plays, heard, and its heading names it.
TEST_F (FaceControlsWithLive, ThePresetChosenInATracksSourceMenuIsHeard)
{
    ASSERT_NO_FATAL_FAILURE (saveQuietPreset());
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    // Dry is armed too, on the second input; it has no plug-ins, so it plays nothing.
    ASSERT_NO_FATAL_FAILURE (armDryToo (script));
    window.hover ({200, 700});
    const auto headed =
        grabWhen (window, "95-two-tracks", [] (const Grab& g) { return g.pixelsNear (vocalHeading, ink, 90) > 10; });
    ASSERT_GT (headed.pixelsNear (vocalHeading, ink, 90), 10) << "no heading for Vocal\n" << log();

    // Heard: Vocal's own Test Gain at 0.5 and Dry's dry input, both on input 1.
    const juce::String liveGone = "Live's program ended; taken as silent now";
    const auto goneBefore = linesContaining (liveGone);
    const auto before = heardGain();
    EXPECT_NEAR (before, 1.5, 0.01);
    // The heard run's host goes as Live's program does: the program takes Live as silent, then
    // arms the tracks again as the script tells them, laying the window's rows out anew. The menu
    // is opened once it has, so that no new layout closes it under the pointer.
    ASSERT_TRUE (waitFor ([&] { return linesContaining (liveGone) > goneBefore; })) << log();
    ASSERT_TRUE (waitFor (
        [&]
        { return log().fromLastOccurrenceOf (liveGone, false, false).contains ("TOLVEN: armed tracks: Vocal, Dry"); }))
        << log();

    // The heading's name opens the window's own menu above the heading, so Vocal's own row
    // under it stays in view; the preset is its third entry (Automatic, the track's own
    // plug-ins, Quiet, Save this chain as a preset, Presets…).
    const auto place = window.geometry();
    juce::Rectangle<int> menu;
    std::vector<juce::Range<int>> lines;
    const auto menuShows = [&]
    {
        menu = otherWindowPlace (program->processId(), {window.id});
        lines = menu.isEmpty() ? std::vector<juce::Range<int>>() : menuLabelLines (screen ("96-source-menu"), menu);
        return lines.size() == 5;
    };
    // A menu the window's rows were laid out again under closes: the click is tried again. A
    // choice counts once the log names it.
    const auto chosenLines = [&] { return linesContaining ("chain from preset Quiet (chosen)"); };
    bool opened = false, picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt)
    {
        window.click (vocalHeading.getCentre());
        if (!waitFor (menuShows, 5000))
            continue;
        opened = true;
        keepScreen ("96-source-menu");
        const auto shown = screen ("96-source-menu");
        const auto rowOnScreen = vocalRowName.toNearestInt().translated (place.getX(), place.getY());
        EXPECT_GE (pixelsNear (shown, rowOnScreen, ink, 60), headed.pixelsNear (vocalRowName, ink, 60) * 9 / 10)
            << "the source menu " << menu.toString() << " covers Vocal's own row";
        EXPECT_LE (menu.getBottom(), place.getY() + (int)vocalHeading.getBottom() + 4)
            << "the menu hangs over the rows under the heading: " << menu.toString();
        // Its entries stand apart, the last two as well as the others.
        EXPECT_GE (lines[4].getStart() - lines[3].getEnd(), 10) << "the menu's last two entries run together";
        // A menu takes no click in the first 250 ms after it opens (the release of the click that
        // opened it would otherwise choose): a quick grab sees it sooner than that.
        juce::Thread::sleep (menuPressGuardMs);
        const juce::Point<int> at (menu.getX() + 60, lines[2].getStart() + lines[2].getLength() / 2);
        tool ({"xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y)});
        tool ({"xdotool", "click", "1"});
        picked = waitFor ([&] { return chosenLines() > 0; }, 5000);
    }
    ASSERT_TRUE (opened) << "the heading opened no menu listing the preset\n" << log();
    ASSERT_TRUE (picked) << "the menu's preset was never chosen\n" << log();

    // The choice is Vocal's alone: Vocal plays the preset, Dry keeps its input dry, and the
    // window says so beside Vocal's name while the switch stays on Track.
    ASSERT_NO_FATAL_FAILURE (expectQuietOnVocalAlone (window, "97-preset-chosen-for-vocal", {200, 700}));
    std::cout << "[ face controls ] heard at " << before << ", with the preset on Vocal " << heardGain() << std::endl;

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** The left-out row's "didn't load" in the warning colour, and the notice card's Try again. */
const juce::Colour warm (0xffffc23d);
const juce::Rectangle<float> didNotLoad (310, 405, 56, 14), tryAgain (33, 651, 70, 28), gainName (57, 403, 120, 18);
} // namespace

// Test Gain crashes the program while it loads: at the next start its row is left out for
// having closed the program, and Try again, by the pointer, loads it once it loads well again.
TEST_F (FaceControlsWithLive, ACrashedRowsTryAgainLoadsItOnceMore)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    ASSERT_NO_FATAL_FAILURE (crashInTheLoad (script));
    const auto crashedRuns = linesContaining ("TOLVEN: start,");

    // The next start leaves it out for having closed the program; the card offers the row's Try again.
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("the last run ended in Halverin Test Gain") == 1; })) << log();
    EXPECT_EQ (linesContaining ("TOLVEN: start,"), crashedRuns + 1);
    // Only that notice (the program counts only this case's Live, not one elsewhere on the machine).
    const auto onlyTheCrash = [&]
    {
        const auto said =
            log().fromLastOccurrenceOf ("window says: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return said.startsWith ("Halverin Test Gain closed HALVERIN unexpectedly the last time") &&
               !said.contains ("|");
    };
    ASSERT_TRUE (waitFor (onlyTheCrash)) << "other notices show\n" << log();
    window.hover ({200, 700});
    const auto leftOut = grabWhen (window, "98-left-out-after-the-crash",
                                   [] (const Grab& g) {
                                       return g.pixelsNear (didNotLoad, warm, 60) > 20 &&
                                              g.pixelsNear (tryAgain.reduced (8), warm, 60) > 300;
                                   });
    ASSERT_GT (leftOut.pixelsNear (didNotLoad, warm, 60), 20) << "the row doesn't say it didn't load";
    ASSERT_GT (leftOut.pixelsNear (tryAgain.reduced (8), warm, 60), 300) << "no Try again";
    const auto loadedBefore = linesContaining (vocalPlaysLoadedChain);

    // It loads well again; Try again by the pointer loads it and Vocal plays it.
    ASSERT_TRUE (gainCrashes().deleteFile());
    clickUntilShows (window, tryAgain.getCentre(), {},
                     [] (const Grab& g) { return g.pixelsNear (didNotLoad, warm, 60) == 0; });
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > loadedBefore; }))
        << "Try again loaded nothing\n"
        << log();
    window.hover ({200, 700});
    const auto plays = [] (const Grab& g)
    { return g.pixelsNear (didNotLoad, warm, 60) == 0 && g.pixelsNear (gainName, ink, 60) > 40; };
    const auto loaded = grabWhen (window, "99-tried-again", plays);
    EXPECT_TRUE (plays (loaded)) << "the row doesn't show Test Gain playing";
    EXPECT_NEAR (heardGain(), 0.5, 0.01) << "Test Gain isn't heard";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}

namespace
{
/** How many windows of the program are mapped: a menu is a window of its own. */
juce::StringArray mappedWindowIds (pid_t program)
{
    return juce::StringArray::fromLines (
        tool ({"xdotool", "search", "--onlyvisible", "--pid", juce::String (program), "--name", ""}).trim());
}

int mappedWindows (pid_t program)
{
    return mappedWindowIds (program).size();
}

/** The top left of the first of the program's mapped windows that wasn't among before. */
std::optional<juce::Point<int>> newWindowPlace (pid_t program, const juce::StringArray& before)
{
    for (const auto& id : mappedWindowIds (program))
        if (!before.contains (id))
        {
            juce::Point<int> at;
            for (const auto& line :
                 juce::StringArray::fromLines (tool ({"xdotool", "getwindowgeometry", "--shell", id})))
            {
                if (line.startsWith ("X="))
                    at.x = line.substring (2).getIntValue();
                if (line.startsWith ("Y="))
                    at.y = line.substring (2).getIntValue();
            }
            return at;
        }
    return std::nullopt;
}
} // namespace

// A row's menu stays open while the wheel turns over the header, which scrolls nothing; the wheel
// over the list scrolls it and closes the menu.
TEST_F (FaceControlsWithLive, ARowsMenuStaysWhileTheWheelTurnsOverTheHeader)
{
    FakeLiveScript script (FakeLiveScript::freePort(), vocalArmed());
    ASSERT_TRUE (script.start());
    auto program = startProgram (script);
    const auto window = FaceWindow::find (program->processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << "no window\n" << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    window.hover ({200, 700});
    grabWhen (window, "84-row", [] (const Grab& g) { return g.pixelsNear (gainName, ink, 90) > 10; });

    // The row's context menu is the system's own; its Stand-in opens the row's menu in the
    // window's own pop-up, against the row.
    const auto aloneIds = mappedWindowIds (program->processId());
    const auto alone = aloneIds.size();
    const auto menuOpen = [&] { return mappedWindows (program->processId()) > alone; };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt)
    {
        window.click (gainName.getCentre(), 3);
        if (!waitFor (menuOpen, 5000))
            continue;
        juce::Thread::sleep (menuPressGuardMs);
        // Stand-in is the menu's third item, after Replace and Show in Live, wherever the menu
        // stands beside its row.
        const auto menuAt = newWindowPlace (program->processId(), aloneIds);
        if (!menuAt)
            continue;
        const auto standIn = *menuAt + juce::Point<int> (40, 47);
        tool ({"xdotool", "mousemove", "--sync", juce::String (standIn.x), juce::String (standIn.y)});
        tool ({"xdotool", "click", "1"});
        juce::Thread::sleep (1500);
        opened = menuOpen();
    }
    ASSERT_TRUE (opened) << "the row's menu never opened\n" << log();
    screen ("85-row-menu");
    keepScreen ("85-row-menu");
    // The pop-up stands under the row it is about and over the next row whole: its top at the row's
    // foot (432), not through the add row's "+" (from 437).
    const auto popUp = newWindowPlace (program->processId(), aloneIds);
    ASSERT_TRUE (popUp.has_value());
    EXPECT_NEAR (popUp->y - window.geometry().getY(), 432, 3) << "the row's pop-up cuts the next row";

    // Over the header the wheel scrolls nothing: the menu stays.
    window.hover ({200, 20});
    tool ({"xdotool", "click", "--repeat", "3", "--delay", "80", "5"});
    juce::Thread::sleep (500);
    screen ("86-row-menu-wheel-header");
    keepScreen ("86-row-menu-wheel-header");
    EXPECT_TRUE (menuOpen()) << "the wheel over the header closed the menu\n" << log();

    // Over the list, under the pop-up, it closes.
    window.hover ({200, 625});
    tool ({"xdotool", "click", "--repeat", "3", "--delay", "80", "5"});
    EXPECT_TRUE (waitFor ([&] { return !menuOpen(); }, 5000)) << "the wheel over the list left the menu open\n"
                                                              << log();
    screen ("87-row-menu-wheel-list");
    keepScreen ("87-row-menu-wheel-list");

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (program->waitForExit (60000), 0) << log();
}
