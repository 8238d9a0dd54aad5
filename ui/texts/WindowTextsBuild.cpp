/*
 * Finishes the window's texts for one set of facts. windowTexts starts from what pageTexts wrote,
 * may add the set-up steps shown during a try, then derives the header, the pill marks and the mix
 * rows from the filled result. That order matters: pageHeader reads the page, headline, delay and
 * notices already in the texts, and the pill marks need the first notice.
 */
#include "ui/texts/WindowTextsBuild.h"

#include "ui/texts/SetUpWalk.h"
#include "ui/words/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    using Id = SetUpStep::Id;

    // The name a pill goes by in a notice's text.
    juce::String pillName (const Pill& pill)
    {
        // A send's title is cut at the first separator, so only the part before it has to occur in
        // the notice; a title without one stays whole.
        return pill.isSend ? pill.title.upToFirstOccurrenceOf (ui::dotSeparator, false, false) : pill.dawDeviceName;
    }

    // Marks a pill in state 2, one in state 1 with a negative row, or a marked send, provided its
    // name occurs in the text. An empty name is ruled out because every string contains it.
    void markPillsInFirstNotice (std::vector<Pill>& pills, const juce::String& firstText)
    {
        for (auto& pill : pills)
        {
            const auto name = pillName (pill);
            const bool flagged = pill.state == 2 || (pill.state == 1 && pill.row < 0) || (pill.isSend && pill.marked);
            pill.inFirstNotice = flagged && name.isNotEmpty() && firstText.contains (name);
        }
    }

    void addMixRows (WindowTexts& t)
    {
        ListRow moreMe;
        moreMe.kind = 5;
        moreMe.title = t.moreMeTitle;
        moreMe.value = t.moreMeValue;
        moreMe.action = 11;

        ListRow reverb;
        reverb.kind = 5;
        reverb.title = t.reverbTitle;
        reverb.value = t.reverbValue;
        reverb.action = 12;

        ListRow gap;
        gap.kind = 2;

        t.mixRows = {moreMe, reverb, gap};
    }
} // namespace

// Keeps at most three steps besides DawGuide, which is neither counted nor removed. Each pass
// drops a done Microphone, else the first done step, else the last one. With five counted steps,
// Microphone and one other done, those two go in that order and the three undone ones stay.
std::vector<SetUpStep> trimSetUpSteps (std::vector<SetUpStep> steps)
{
    const auto counted = [&steps]
    { return std::count_if (steps.begin(), steps.end(), [] (const SetUpStep& s) { return s.id != Id::DawGuide; }); };

    while (counted() > 3)
    {
        auto victim = std::find_if (steps.begin(), steps.end(),
                                    [] (const SetUpStep& s) { return s.done && s.id == Id::Microphone; });

        if (victim == steps.end())
            victim = std::find_if (steps.begin(), steps.end(),
                                   [] (const SetUpStep& s) { return s.done && s.id != Id::DawGuide; });

        if (victim == steps.end())
            for (auto it = steps.end(); it != steps.begin();)
                if ((--it)->id != Id::DawGuide)
                {
                    victim = it;
                    break;
                }

        steps.erase (victim);
    }

    return steps;
}

PageHeader pageHeader (const TolvenWindowFacts& facts, const WindowTexts& texts)
{
    PageHeader header;

    if (!texts.notices.empty())
        header.firstNotice = texts.notices.front().text;

    if (texts.page == 0)
    {
        header.title = "Finish set-up";
        header.titleIsWord = header.notPlaying = header.needsStart = true;
        return header;
    }

    const auto& lanes = facts.lanes;

    if (texts.page == 3)
    {
        header.title = lanes.size() == 1 ? lanes.front().label : juce::String ((int)lanes.size()) + " tracks";
        header.titleIsWord = lanes.size() != 1;
        header.delayNumber = texts.delayNumber;
        header.delayUnit = texts.delayUnit;
        header.delayShown = true;
        return header;
    }

    if (texts.page == 2)
    {
        header.notPlaying = header.titleIsWord = true;
        header.title = "Getting ready";

        for (const auto& lane : lanes)
            if (lane.label == texts.headline)
            {
                if (lane.rowCount > 0 && lane.state != 2)
                {
                    // A negative count reads as 0 and a count above the rows is cut to them: of 8
                    // rows, -1 gives "0 of 8" and 9 gives "8 of 8".
                    const int k = lane.loadedCount < 0 ? 0 : juce::jmin (lane.rowCount, lane.loadedCount);
                    header.title = "Getting ready, " + juce::String (k) + " of " + juce::String (lane.rowCount);
                }

                break;
            }

        return header;
    }

    header.notPlaying = true;

    if (lanes.empty())
    {
        if (facts.noDaw)
            header.title = "Monitor is off";
        else if (facts.reportTrackCount > 0 && facts.instrumentTracks.isEmpty())
            header.title = "Not playing";
        else
            header.title = "Arm a track in " + facts.dawNameShown;

        header.titleIsWord = true;
        header.needsStart = facts.noDaw;
    }
    else
    {
        header.title = lanes.front().label;
    }

    return header;
}

WindowTexts windowTexts (const TolvenWindowFacts& facts)
{
    auto t = pageTexts (facts);

    // Set-up steps after set-up: the walk's last word while a try runs.
    auto steps = setUpSteps (facts);
    // An undone Microphone or StartAtLogin step must not hold back the check below. If no steps
    // are left, allDone is true and a try still gets its own step.
    steps.erase (std::remove_if (steps.begin(), steps.end(),
                                 [] (const SetUpStep& s)
                                 { return !s.done && (s.id == Id::Microphone || s.id == Id::StartAtLogin); }),
                 steps.end());

    const bool allDone = std::all_of (steps.begin(), steps.end(), [] (const SetUpStep& s) { return s.done; });

    if (facts.tryItRunning && t.page != 0 && allDone)
    {
        // Trimmed before the try step is added, so that step is never the one cut.
        t.steps = trimSetUpSteps (std::move (steps));
        auto tryIt = tryItStep (facts);
        tryIt.number = 1;
        tryIt.primary = tryIt.button != "Play anyway";
        t.steps.push_back (tryIt);
    }

    t.header = pageHeader (facts, t);

    // Without notices the detail is searched for pill names instead, while header.firstNotice
    // stays empty.
    const auto firstText = t.notices.empty() ? t.detail : t.notices.front().text;
    markPillsInFirstNotice (t.chainPillList, firstText);
    markPillsInFirstNotice (t.sendPillList, firstText);

    if (t.mixShown)
        addMixRows (t);

    return t;
}

} // namespace quorlin::tolven
