// The take notices, the tip, and the finished list: project questions before what only informs,
// put-away notices left out, every notice titled, the quit question first.

#include "app/base/Possessive.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/sharedwords/NumberWords.h"

#include <algorithm>

namespace quorlin::tolven
{

// Turns takes into notices, then settles the list the user sees: project questions move forward,
// at most one tip joins, put-away notices go, and empty titles and short texts are filled in.
// addTakeNotices and finishNoticeList both change the list held by NoticeBuild in place and only
// read its facts; finishing works on whatever the list holds by then, so it belongs after the
// adding. Tips go by number, and tipKey gives the string under which a tip counts as seen. nextTip
// weighs those keys, the lanes and the current list to choose its tip.
juce::String tipKey (int number)
{
    switch (number)
    {
    case 0:
        return "stand-in";
    case 1:
        return "left-out";
    case 2:
        return "swap";
    case 3:
        return "compare";
    case 4:
        return "muted";
    case 5:
        return "scroll";
    case 6:
        return "slow-interface";
    default:
        return {};
    }
}

// A number outside 0 to 6 has an empty key and counts as not seen, so an empty entry in tipsSeen
// can't match it.
bool tipSeen (const TolvenWindowFacts& facts, int number)
{
    const auto key = tipKey (number);
    return key.isNotEmpty() && facts.tipsSeen.contains (key);
}

// Every tip shares id 65, so notice.tip is what tells one from another. minor has to stay true,
// because finishNoticeList tests it together with the id when it removes tips that are switched
// off.
Notice tipNotice (int number, const juce::String& text)
{
    Notice notice;
    notice.id = 65;
    notice.text = text;
    notice.action = 6;
    notice.button = "Got it";
    notice.tip = tipKey (number);
    notice.minor = true;
    return notice;
}

// Returns the first unseen tip whose condition holds, in number order. An unseen tip whose
// condition fails doesn't block the later ones: without a row for tip 0 or 1, tip 2 can still come
// up.
std::optional<Notice> nextTip (const TolvenWindowFacts& f, const NoticeList& notices)
{
    if (!f.newWindow || !f.tipsOn)
        return std::nullopt;

    // One notice that isn't minor is enough to hold tips back, and so is id 26, 34 or 65 whatever
    // its weight; the test for 65 keeps a second tip from joining one already listed. This runs
    // before put-away notices are erased, so those count too.
    for (const auto& notice : notices)
        if (!notice.minor || notice.id == 26 || notice.id == 34 || notice.id == 65)
            return std::nullopt;

    const auto daw = !f.noDaw && f.dawName.isNotEmpty() ? f.dawName : juce::String ("your DAW");
    const auto daws = possessive (daw);

    struct Candidate
    {
        int lane;
        // Points into f.lanes, so a candidate is good only while the facts live; none of them
        // leaves this function.
        const RowFacts* row;
    };

    std::vector<Candidate> candidates;

    // Lane order and row order are kept, so the first match in a case below is the earliest
    // fitting row of the earliest lane in state 3.
    for (size_t i = 0; i < f.lanes.size(); ++i)
        if (f.lanes[i].state == 3)
            for (const auto& row : f.lanes[i].rows)
                candidates.push_back ({(int)i, &row});

    for (int number = 0; number <= 6; ++number)
    {
        if (tipSeen (f, number))
            continue;

        switch (number)
        {
        case 0:
            for (const auto& c : candidates)
            {
                const auto& r = *c.row;

                if (r.ownEffectName.isEmpty() || r.userStandIn.isNotEmpty() || r.leftOutByChoice || r.leftOut ||
                    r.name.isEmpty())
                    continue;

                return tipNotice (0, r.approximate ? "HALVERIN plays its own version of " + r.name + " in place of " +
                                                         daws + ". It may not sound exactly like " + r.name +
                                                         " yet. Click its row to see or swap it."
                                                   : "HALVERIN plays its own version of " + r.name +
                                                         ", close to how it sounds in " + daw +
                                                         ". Click its row to see or swap it.");
            }
            break;
        case 1:
            for (const auto& c : candidates)
            {
                const auto& r = *c.row;

                // The tip sends the user to a row, so a row number below 0 can't serve. A row with
                // didNotLoad is passed over even in load state 4 or 6.
                if ((r.loadState != 4 && r.loadState != 6) || r.didNotLoad || r.ownEffectName.isNotEmpty() ||
                    r.userStandIn.isNotEmpty() || r.leftOutByChoice || r.row < 0 || r.name.isEmpty())
                    continue;

                auto tip =
                    tipNotice (1, r.name + " can't load in HALVERIN, so it's left out and you hear the rest without "
                                           "it. Point at its row to read why.");
                // c.lane is the index in f.lanes, not a place among the candidates: a match in the
                // second lane gives track 1 even when the first lane wasn't in state 3.
                tip.track = c.lane;
                tip.row = r.row;
                return tip;
            }
            break;
        case 2:
            for (const auto& c : candidates)
            {
                const auto& r = *c.row;

                if (r.userStandIn.isEmpty() || r.name.isEmpty())
                    continue;

                return tipNotice (2, "Your " + r.userStandIn + " plays in place of " + r.name + ", only in HALVERIN. " +
                                         capitalFirst (daw) + " keeps " + r.name + " as it is. To go back, click " +
                                         r.userStandIn + " on its row.");
            }
            break;
        case 3:
            if (f.comparing && (f.ability17 || f.compareHintDone))
                return tipNotice (3, "You hear " + daws + " own chain now, at " + daws +
                                         " delay, and HALVERIN plays nothing. Compare how they sound, then click "
                                         "Comparing at the top to hear HALVERIN again.");
            break;
        case 5:
            if (f.screenShort)
                return tipNotice (5, "Your screen is short, so the window is too. Scroll the list for more plug-ins.");
            break;
        case 6:
            // Infinity would pass the 5.0 test, so isfinite keeps it out of the rounding and the
            // text. Exactly 5.0 counts, 4.9 doesn't, and at least one row in a lane of state 3 is
            // needed.
            if (std::isfinite (f.extraLatencyMs) && f.extraLatencyMs >= 5.0 && !candidates.empty())
                return tipNotice (6, "Your interface adds " + juce::String (notices::wholeHalfEven (f.extraLatencyMs)) +
                                         " ms by itself. Many interfaces have a lower latency setting in their own "
                                         "control panel or app. Try it, and the number in the ring goes down.");
            break;
        default:
            break;
        }
    }

    return std::nullopt;
}

namespace notices
{

    namespace
    {
        // State 6 is the only one that isn't minor, which is what sends it to the front in
        // addTakeNotices. An unknown state gives nullopt, and the caller then skips the take.
        std::optional<Notice> takeNotice (const WindowTakeFact& take)
        {
            Notice notice;
            notice.id = 53;
            notice.take = take.name;
            notice.minor = take.state != 6;

            switch (take.state)
            {
            case 1:
            case 2:
            case 3:
                notice.text = "Printing " + take.label + " " + ui::ellipsis + " " +
                              juce::String (wholePercentOf (take.progress)) + " %";

                if (take.canCancel)
                {
                    notice.action = 11;
                    notice.button = "Cancel";
                }
                break;
            // Titled by the button, a printed take or a dry take back without one (its request to
            // Live under way, or printing switched off) read "Take didn't print".
            case 4:
                notice.text = take.message;
                notice.canPutAway = true;

                if (take.canUseDry)
                {
                    notice.action = 12;
                    notice.button = "Use dry take";
                }
                else
                    notice.title = "Take printed";
                break;
            case 5:
                notice.text = take.message;
                notice.canPutAway = true;

                if (take.canPrintAgain)
                {
                    notice.action = 13;
                    notice.button = "Print again";
                }
                else
                    notice.title = "Dry take back";
                break;
            case 6:
                notice.text = take.message;

                // canRetry wins when both flags are set. Both buttons read "Try again", so only
                // the action, 14 or 13, tells them apart; with neither flag the notice stands
                // without a button.
                if (take.canRetry)
                {
                    notice.action = 14;
                    notice.button = "Try again";
                }
                else if (take.canPrintAgain)
                {
                    notice.action = 13;
                    notice.button = "Try again";
                }
                break;
            default:
                return std::nullopt;
            }

            // States 4 to 6 take their text from take.message, so an empty message drops the whole
            // notice, button and title included.
            if (notice.text.isEmpty())
                return std::nullopt;

            return notice;
        }

        bool asksForProject (const Notice& notice)
        {
            return notice.action == 8 || notice.action == 9;
        }

        // Minor notices ahead of the first project question move to just behind the last one, in
        // their old order. Notices that aren't minor stay ahead, and so does id 51 while its
        // button is "Install anyway". For example, minor A, major B, question Q, minor C becomes
        // B, Q, A, C.
        void projectQuestionsFirst (NoticeList& list)
        {
            const auto first = std::find_if (list.begin(), list.end(), asksForProject);

            if (first == list.end())
                return;

            // This search can't miss, since first was found. Whatever stands between two questions
            // stays between them.
            const auto last = std::find_if (list.rbegin(), list.rend(), asksForProject).base(); // one past the last

            NoticeList moved, kept;
            const auto firstIndex = first - list.begin();

            for (std::ptrdiff_t i = 0; i < firstIndex; ++i)
            {
                const auto& notice = list[(size_t)i];
                const bool stays = !notice.minor || (notice.id == 51 && notice.button == "Install anyway");
                (stays ? kept : moved).push_back (notice);
            }

            if (moved.empty())
                return;

            // first and last still point into list, so the new order is put together in result and
            // list is replaced only at the end.
            NoticeList result = std::move (kept);
            result.insert (result.end(), first, last);
            result.insert (result.end(), moved.begin(), moved.end());
            result.insert (result.end(), last, list.end());
            list = std::move (result);
        }

        // Cuts the opening sentence down to its consequence, or drops it when it has none. "X is
        // closed, so you hear nothing. Open it." gives "You hear nothing. Open it.", while "X is
        // closed. Open it." gives "Open it."
        void shortTextOf (Notice& notice)
        {
            // Id 10 is judged by its title, so titles must be filled in before this is called.
            const bool shortened = notice.id == 0 || notice.id == 9 || notice.id == 45 ||
                                   (notice.id == 10 && notice.title.endsWith (" isn't open"));

            // A short text set earlier is kept. A single sentence has no ". " inside it, so it
            // gets no short text.
            if (!shortened || notice.shortText.isNotEmpty() || !notice.text.contains (". "))
                return;

            const auto first = notice.text.upToFirstOccurrenceOf (". ", false, false);
            const auto rest = notice.text.fromFirstOccurrenceOf (". ", false, false);

            notice.shortText = first.contains (", so ")
                                   ? capitalFirst (first.fromFirstOccurrenceOf (", so ", false, false)) + ". " + rest
                                   : rest;
        }
    } // namespace

    void addTakeNotices (NoticeBuild& b)
    {
        auto& list = b.list;

        for (const auto& take : b.facts.takes)
        {
            if (!take.shown)
                continue;

            auto notice = takeNotice (take);

            if (!notice)
                continue;

            // Each of these goes in front of everything so far, so of two such takes the later one
            // ends up first.
            if (!notice->minor)
            {
                list.insert (list.begin(), std::move (*notice));
                continue;
            }

            size_t at = 0;

            // Walks back to the last notice that isn't minor. The index is tested before it is
            // lowered, so an empty list is fine, and at stays 0 when every notice is minor.
            for (size_t i = list.size(); i-- > 0;)
                if (!list[i].minor)
                {
                    at = i + 1;
                    break;
                }

            // Keeps minor takes in the order of the facts: with a major notice, take 1 and a hint
            // in the list, at moves from 1 to 2 and take 2 lands between take 1 and the hint.
            while (at < list.size() && list[at].id == 53)
                ++at;

            list.insert (list.begin() + (std::ptrdiff_t)at, std::move (*notice));
        }
    }

    // The order of the steps counts: the tip is chosen before the erasing and can be erased by it,
    // titles come before short texts, and id 64 moves last so that no later step puts anything
    // ahead of it.
    void finishNoticeList (NoticeBuild& b)
    {
        const auto& f = b.facts;
        auto& list = b.list;

        projectQuestionsFirst (list);

        if (auto tip = nextTip (f, list))
            list.push_back (std::move (*tip));

        // noticeKey is asked before the titles are filled in below, so it sees a title only where
        // the notice was built with one.
        list.erase (std::remove_if (list.begin(), list.end(),
                                    [&] (const Notice& notice)
                                    {
                                        if (notice.canPutAway && f.putAwayKeys.contains (noticeKey (notice)))
                                            return true;

                                        return notice.minor && (notice.id == 65 || notice.id == 34) && !f.tipsOn;
                                    }),
                    list.end());

        const auto dawName = f.noDaw ? juce::String() : f.dawName;

        for (auto& notice : list)
        {
            // A title set while the notice was built, such as "Take printed", is kept.
            if (notice.title.isEmpty())
                notice.title = noticeTitles (notice, dawName);

            shortTextOf (notice);
        }

        // The stable form matters: the order worked out above survives among the notices behind id
        // 64.
        std::stable_partition (list.begin(), list.end(), [] (const Notice& notice) { return notice.id == 64; });
    }

} // namespace notices

} // namespace quorlin::tolven
