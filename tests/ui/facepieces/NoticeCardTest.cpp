#include "ui/facepieces/NoticeCard.h"
#include "tests/support/Canvas.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/Icons.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "tests/ui/windowtexts/NoticeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace quorlin::tolven;
using ui::NoticeCardSource;
using ui::NoticeLayout;

namespace
{
Notice noticeOf (int id, bool minor = false, juce::String text = "Something changed in your set-up.")
{
    Notice n;
    n.id = id;
    n.minor = minor;
    n.text = text;
    return n;
}

NoticeLayout cardFor (const Notice& notice, bool foldFlag = false, int count = 1, int index = 0)
{
    NoticeCardSource source;
    source.notice = &notice;
    source.title = "Short title";
    source.foldFlag = foldFlag;
    source.noticeCount = count;
    source.noticeIndex = index;
    return ui::buildNoticeLayout (source);
}

juce::String longText()
{
    juce::String text;
    for (int i = 0; i < 30; ++i)
        text << "This sentence makes the notice long enough to scroll. ";
    return text;
}
} // namespace

TEST (NoticeCard, AOneLineTitleStartsFullWhenLoudAndCompactWhenQuiet)
{
    const struct
    {
        int id;
        bool minor;
        int tone;
        bool compact;
    } cases[] = {
        {5, false, 1, false}, {0, false, 2, false}, {48, false, 2, false}, {5, true, 0, true}, {58, false, 3, true}};
    for (const auto& c : cases)
    {
        const auto notice = noticeOf (c.id, c.minor);
        const auto card = cardFor (notice);
        EXPECT_EQ (card.tone, c.tone) << c.id;
        EXPECT_EQ (card.compact, c.compact) << c.id;
        if (c.compact)
            EXPECT_EQ (card.height, 44.0f);
        else
            EXPECT_GT (card.height, 44.0f);

        // The title band's click swaps the two.
        EXPECT_EQ (cardFor (notice, true).compact, !c.compact) << c.id;
    }
}

// The count words stand left of the link, clear of the link's focus ring; the link reads "Next",
// and "First" on the last notice, where it goes round; the quit question and a lone notice have
// no pager.
TEST (NoticeCard, ThePagerCountsLeadsOnAndStandsClearOfItsLinksRing)
{
    const struct
    {
        int id, count, index;
        const char* count_words;
        const char* link;
    } cases[] = {
        {5, 3, 1, "2 of 3 \xc2\xb7 ", "Next"},        {5, 3, 2, "3 of 3 \xc2\xb7 ", "First"},
        {5, 2, 0, "1 of 2 \xc2\xb7 ", "Next"},        {5, 1, 0, nullptr, nullptr},
        {ui::quitQuestionId, 5, 0, nullptr, nullptr},
    };
    const auto font = ui::faceFont (14.0f, 400);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.index + 1) + " of " + juce::String (c.count));
        auto notice = noticeOf (c.id);
        if (c.id == ui::quitQuestionId)
        {
            notice.action = 1;
            notice.button = "Quit";
            notice.canPutAway = true;
            notice.putAwayLabel = "Cancel";
        }
        const auto card = cardFor (notice, false, c.count, c.index);
        if (c.link == nullptr)
        {
            EXPECT_TRUE (card.nextButton.isEmpty());
            EXPECT_TRUE (card.countWords.isEmpty());
            continue;
        }
        EXPECT_EQ (card.countWords, juce::String (juce::CharPointer_UTF8 (c.count_words)));
        EXPECT_EQ (card.nextLabel, c.link);
        ASSERT_FALSE (card.nextButton.isEmpty());
        EXPECT_EQ (card.countBox.getRight(), card.nextButton.getX() - ui::noticeCountGap);
        EXPECT_EQ (card.countBox.getY(), card.nextButton.getY());
        EXPECT_EQ (card.nextButton.getWidth(), std::ceil (ui::textWidth (font, c.link)));
        EXPECT_NEAR (card.nextButton.getRight(), 19.0f + 366.0f - 13.0f + ui::rightSideBearing (font, c.link), 0.5f);
    }
}

TEST (NoticeCard, ATallCardWithoutAButtonIsCutAtAWholeLine)
{
    const auto notice = noticeOf (5, false, longText());
    const auto card = cardFor (notice);
    ASSERT_TRUE (card.firstButton.isEmpty());
    const float room = 150.0f;
    ASSERT_GT (card.height, room);
    EXPECT_FALSE (ui::noticeButtonsPinned (card, room));

    const auto shown = ui::noticeShownHeight (card, room);
    EXPECT_LE (shown, room);
    const auto margin = ui::noticeMargin (card, room);
    bool onALine = false;
    for (const auto& line : ui::noticeLineRects (card, false))
        onALine = onALine || std::abs (line.getBottom() - (14.0f - margin) + margin - shown) < 0.01f;
    EXPECT_TRUE (onALine) << shown;

    const auto stops = ui::noticeScrollStops (card, room);
    ASSERT_GT (stops.size(), 1u);
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_GT (stops[i], stops[i - 1]);
}

// A tall card with a pager and no button keeps the pager at its foot while its text scrolls: the
// pager is no line of the scrolled text, and the last stop brings the text's end above it.
TEST (NoticeCard, ATallCardsPagerIsPinnedAsAButtonRowIs)
{
    const auto notice = noticeOf (5, false, longText());
    const auto card = cardFor (notice, false, 2, 0);
    ASSERT_TRUE (card.firstButton.isEmpty());
    ASSERT_FALSE (card.nextButton.isEmpty());
    EXPECT_EQ (ui::noticeFootRowHeight (card), 20.0f);
    EXPECT_TRUE (ui::noticeButtonsPinned (card, 150.0f));
    EXPECT_TRUE (ui::noticeButtonsPinned (card, 76.0f));
    EXPECT_FALSE (ui::noticeButtonsPinned (card, 75.0f));
    EXPECT_FALSE (ui::noticeButtonsPinned (card, card.height));

    const float room = 150.0f;
    EXPECT_EQ (ui::noticeShownHeight (card, room), room);
    const auto lines = ui::noticeLineRects (card, true);
    for (const auto& line : lines)
        EXPECT_FALSE (line.intersects (card.nextButton)) << "the pinned pager counted as a line";
    // At the last stop the text's last line ends above the pinned row and its 8 px gap.
    const auto last = ui::noticeScrollStops (card, room).back();
    const auto textEnd = card.textBox.getBottom() - last - (14.0f - ui::noticeMargin (card, room));
    EXPECT_LE (textEnd, room - 14.0f - 20.0f - 8.0f);
}

TEST (NoticeCard, TheButtonsArePinnedOnlyWithRoomForThemAndFiftySixMore)
{
    auto notice = noticeOf (5, false, longText());
    notice.action = 3;
    notice.button = "Fix it";
    const auto card = cardFor (notice);
    ASSERT_FALSE (card.firstButton.isEmpty());
    EXPECT_TRUE (card.accentFirst);
    EXPECT_TRUE (ui::noticeButtonsPinned (card, 86.0f));
    EXPECT_FALSE (ui::noticeButtonsPinned (card, 85.0f));
    EXPECT_FALSE (ui::noticeButtonsPinned (card, card.height));
}

TEST (NoticeCard, ATabNoteWithAPutAwayKeyGetsGotItNeverInTheAccent)
{
    TabNote note;
    note.title = "Sends";
    note.text = "Sends play after the chain.";
    note.key = "sends-note";
    NoticeCardSource source;
    source.tabNote = &note;
    source.foldFlag = true; // opened
    const auto card = ui::buildNoticeLayout (source);
    EXPECT_EQ (card.firstLabel, "Got it");
    EXPECT_EQ (card.firstSpoken, "Got it, put away Sends");
    EXPECT_FALSE (card.accentFirst);
    EXPECT_EQ (card.tone, 0);

    note.title = {};
    EXPECT_EQ (ui::buildNoticeLayout (source).height, 0.0f);
}

TEST (NoticeCard, TheClipWarningIsADangerCardWithoutButtons)
{
    NoticeCardSource source;
    source.clipShown = true;
    const auto card = ui::buildNoticeLayout (source);
    EXPECT_EQ (card.title, "Your input is clipping");
    EXPECT_EQ (card.tone, 2);
    EXPECT_TRUE (card.compact);
    EXPECT_TRUE (card.firstButton.isEmpty());
}

// The clipping notice that follows the warning has the warning's title, and its card says the
// advice under it once: the text's opening sentence is the title itself.
TEST (NoticeCard, ANoticeWhoseTextOpensWithItsTitleSaysItOnce)
{
    Notice notice;
    notice.id = 48;
    notice.text = "Your input is clipping. Turn the gain down on your interface.";
    NoticeCardSource source;
    source.notice = &notice;
    source.title = "Your input is clipping";
    NoticeCardSource warning;
    warning.clipShown = true;
    EXPECT_EQ (ui::buildNoticeLayout (source).title, ui::buildNoticeLayout (warning).title);
    EXPECT_EQ (ui::buildNoticeLayout (source).text, "Turn the gain down on your interface.");

    // A title that only starts the first sentence leaves the text whole.
    notice.text = "Your input is clipping often. Turn the gain down on your interface.";
    EXPECT_EQ (ui::buildNoticeLayout (source).text, notice.text);
}

// Live isn't open, or stopped answering: the title says so, and the card goes on with what that
// means ("Nothing plays here. ...") in place of the text that opens with the title's words.
TEST (NoticeCard, ANoticeWhoseTitleSaysItsOpeningShowsItsShorterText)
{
    using namespace quorlin::tolven::testing;
    auto notOpen = quietFacts();
    notOpen.lanes = {laneNamed ("Vocal")};
    notOpen.viaDriver = true;
    notOpen.linkState = 1;
    notOpen.dawRunning = false;
    auto silent = quietFacts();
    silent.linkState = 4;

    const struct
    {
        TolvenWindowFacts facts;
        int id;
        const char* title;
    } cases[] = {{notOpen, 10, "Live isn't open"}, {silent, 9, "Live stopped answering"}};

    for (const auto& c : cases)
    {
        const auto list = windowNotice (c.facts);
        const auto* notice = findId (list, c.id);
        ASSERT_NE (notice, nullptr) << c.id;
        ASSERT_EQ (notice->title, c.title);
        ASSERT_TRUE (notice->text.startsWith (notice->title.upToFirstOccurrenceOf (" ", false, false)))
            << notice->text;
        ASSERT_TRUE (notice->shortText.startsWith ("Nothing plays here. ")) << notice->shortText;

        NoticeCardSource source;
        source.notice = notice;
        source.title = notice->title;
        for (const bool wide : {false, true})
        {
            source.wide = wide;
            EXPECT_EQ (ui::buildNoticeLayout (source).text, notice->shortText) << c.id << (wide ? " wide" : "");
        }
    }
}

TEST (NoticeCard, TheThumbIsAtLeastSixteenPixels)
{
    EXPECT_EQ (ui::noticeThumbLength (100.0f, 300.0f), 25.0f);
    EXPECT_EQ (ui::noticeThumbLength (100.0f, 10000.0f), 16.0f);
}

TEST (NoticeCard, EveryFieldTheLayoutReadsChangesItsKey)
{
    Notice notice;
    notice.text = "Something to say.";
    notice.button = "Fix";
    notice.action = 3;
    ui::NoticeCardSource source;
    source.notice = &notice;
    source.title = "Title";
    const auto base = ui::noticeSourceKey (source);
    EXPECT_EQ (ui::noticeSourceKey (source), base);

    const std::vector<std::function<void (ui::NoticeCardSource&, Notice&)>> changes{
        [] (ui::NoticeCardSource& s, Notice&) { s.w += 1.0f; },
        [] (ui::NoticeCardSource& s, Notice&) { s.wide = true; },
        [] (ui::NoticeCardSource& s, Notice&) { s.clipShown = true; },
        [] (ui::NoticeCardSource& s, Notice&) { s.title = "Other"; },
        [] (ui::NoticeCardSource& s, Notice&) { s.shortText = true; },
        [] (ui::NoticeCardSource& s, Notice&) { s.noticeCount = 2; },
        [] (ui::NoticeCardSource& s, Notice&) { s.noticeIndex = 1; },
        [] (ui::NoticeCardSource& s, Notice&) { s.foldFlag = true; },
        [] (ui::NoticeCardSource& s, Notice&) { s.putAway = true; },
        [] (ui::NoticeCardSource&, Notice& n) { n.text = "Else."; },
        [] (ui::NoticeCardSource&, Notice& n) { n.shortText = "Short."; },
        [] (ui::NoticeCardSource&, Notice& n) { n.id = 48; },
        [] (ui::NoticeCardSource&, Notice& n) { n.minor = true; },
        [] (ui::NoticeCardSource&, Notice& n) { n.action = 5; },
        [] (ui::NoticeCardSource&, Notice& n) { n.button = "Other"; },
        [] (ui::NoticeCardSource&, Notice& n) { n.putAwayLabel = "Later"; },
        [] (ui::NoticeCardSource&, Notice& n) { n.canPutAway = !n.canPutAway; },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        auto changedSource = source;
        auto changedNotice = notice;
        changedSource.notice = &changedNotice;
        changes[i](changedSource, changedNotice);
        EXPECT_NE (ui::noticeSourceKey (changedSource), base) << "change " << i;
    }
}

// The card's put-away cross and fold mark are the window's own icons, at every display scale: the
// card equals one whose two boxes were painted over with the card's fill and the icons alone.
TEST (NoticeCard, TheCrossAndTheFoldMarkAreTheSharedIcons)
{
    auto notice = noticeOf (5);
    notice.canPutAway = true;
    const auto card = cardFor (notice);
    ASSERT_FALSE (card.closeBox.isEmpty());
    ASSERT_FALSE (card.foldBox.isEmpty());
    ASSERT_FALSE (card.compact);
    ASSERT_EQ (card.tone, 1);

    const auto colours = ui::stockFaceColours (ui::Appearance::dark);
    ui::NoticeCardPaint paint;
    paint.area = card.card;
    const auto fill = colours.background.interpolatedWith (colours.warning, 0.09f);
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        test::Canvas drawn (800, 400), icons (800, 400);
        drawn.paint (scale, {}, [&] (juce::Graphics& g) { ui::drawNoticeCard (g, card, paint, colours); });
        icons.paint (scale, {},
                     [&] (juce::Graphics& g)
                     {
                         ui::drawNoticeCard (g, card, paint, colours);
                         g.setColour (fill);
                         ui::fillCrispRect (g, card.closeBox);
                         ui::fillCrispRect (g, card.foldBox);
                         ui::drawCloseIcon (g, card.closeBox, colours.textSecondary);
                         ui::drawChevronUp (g, card.foldBox, colours.warning);
                     });
        EXPECT_EQ (test::differingPixels (drawn.image, icons.image), 0)
            << "at scale " << scale << drawn.keep ("notice-card") << icons.keep ("notice-card-icons");
    }
}
