/*
 * Assembles everything the window says from one set of facts. windowTexts takes the page's basic
 * texts, then adds to that same record: row notes as notices and tab notes, set-up steps while a
 * try runs, the header, the marks on pills, and the list rows. The order matters, because the
 * header and the marks read the first notice, and the header also reads the page, headline and
 * delay already filled in.
 */
#include "ui/windowtexts/WindowTextsBuild.h"

#include "ui/windowtexts/LanePills.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    using Id = SetUpStep::Id;

    // The name a pill goes by in a notice's text.
    juce::String pillName (const Pill& pill)
    {
        // A send's title may carry more after the separator, and only the part before it is the
        // name. A title without a separator is used whole.
        return pill.isSend ? pill.title.upToFirstOccurrenceOf (ui::dotSeparator, false, false) : pill.dawDeviceName;
    }

    void markPillsInFirstNotice (std::vector<Pill>& pills, const juce::String& firstText)
    {
        for (auto& pill : pills)
        {
            const auto name = pillName (pill);
            // State 1 counts only for a pill without a row of its own, and the marked flag only
            // for sends.
            const bool flagged = pill.state == 2 || (pill.state == 1 && pill.row < 0) || (pill.isSend && pill.marked);
            // An empty name is ruled out because it would be found in any text.
            pill.inFirstNotice = flagged && name.isNotEmpty() && firstText.contains (name);
        }
    }

    // "1 device", "2 devices"; "1 plug-in", "2 plug-ins" where the lane plays a preset.
    juce::String laneCountText (const LaneFacts& lane, int n)
    {
        // All three conditions on the preset must hold: a lane of kind 2 whose entry isn't loaded
        // reads "2 devices", not "2 plug-ins".
        const bool playsPreset = lane.entryLoaded && lane.presetKind >= 1 && lane.presetKind <= 3;
        return juce::String (n) +
               (playsPreset ? (n == 1 ? " plug-in" : " plug-ins") : (n == 1 ? " device" : " devices"));
    }

    // Every lane's rows: its header, where its chain comes from, a row per device, the offer to
    // keep own effects as a preset, then its returns.
    void addChainList (WindowTexts& t, const TolvenWindowFacts& facts)
    {
        const auto words = dawWordsOf (facts);

        for (int i = 0; i < (int)facts.lanes.size(); ++i)
        {
            const auto& lane = facts.lanes[(size_t)i];
            const auto pills = chainRowPills (lane, i, facts.ability7, words);
            const auto sends = sendPills (lane, i, words);
            const auto note = chainSourceNote (facts, lane);

            // A lone lane with nothing to show gets no header. With two or more lanes an empty one
            // still gets its "0 devices" header.
            if (pills.empty() && sends.empty() && facts.lanes.size() == 1 && note.isEmpty())
                continue;

            // Row kinds as built here: 1 is a heading, 2 a gap, 3 the chain's source, 4 the offer
            // to save, and 5 a mix row. The count in the heading leaves out the sends.
            ListRow header;
            header.kind = 1;
            header.title = lane.label;
            header.text = laneCountText (lane, (int)pills.size());
            t.listRows.push_back (header);

            if (note.isNotEmpty())
            {
                ListRow source;
                source.kind = 3;
                source.title = note;
                // This row comes from no pill, so the lane index is set by hand to tie it to its
                // lane.
                source.pill.laneIndex = i;
                t.listRows.push_back (source);
            }

            for (const auto& pill : pills)
                t.listRows.push_back (pillRow (pill));

            if (lane.anyOwnEffectOutside)
            {
                ListRow save;
                save.kind = 4;
                save.title = "Save this chain as a preset";
                save.action = 1;
                save.pill.laneIndex = i;
                t.listRows.push_back (save);
            }

            if (!sends.empty())
            {
                ListRow gap;
                gap.kind = 2;
                t.listRows.push_back (gap);

                ListRow returns;
                returns.kind = 1;
                returns.title = "Returns";
                returns.isSend = true;
                t.listRows.push_back (returns);

                for (const auto& send : sends)
                    t.listRows.push_back (pillRow (send));
            }
        }
    }

    void addMixRows (WindowTexts& t)
    {
        // Uses the titles and values already in t, so those must be filled in before this runs.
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

// A dropout may come from the rows the notes are about, so they follow its notice.
void addRowNoteNotices (WindowTexts& t)
{
    // Row notes become notices only when notice 75 is present. They go in behind it, so the first
    // notice never changes here.
    auto at = std::find_if (t.notices.begin(), t.notices.end(), [] (const Notice& n) { return n.id == 75; });

    if (at == t.notices.end())
        return;

    for (const auto& note : t.rowNotes)
    {
        Notice n;
        n.id = 76;
        n.minor = true;
        n.title = note.summary;
        n.text = note.rowText.isNotEmpty() ? note.rowText : note.pageText;
        n.putAwayKey = note.putAwayKey;
        n.canPutAway = note.putAwayKey.isNotEmpty();

        // The button that turns rows on wins over "Got it", but needs rows to act on. The note can
        // still be put away if it has a key, as canPutAway is set apart from the button.
        if (note.turnOnAll.isNotEmpty() && !note.rows.empty())
        {
            n.action = 21;
            n.button = note.turnOnAll;
            n.track = note.laneIndex;
            n.rows = note.rows;
        }
        else if (note.putAwayKey.isNotEmpty())
        {
            n.action = 6;
            n.button = "Got it";
        }

        if (n.text.isEmpty())
            continue;

        // Inserting may move the vector's storage, so the returned iterator replaces the old one.
        // It points at the new notice, which keeps the notes in their own order. With three
        // notices in all, the line reads "and 2 more".
        at = t.notices.insert (at + 1, std::move (n));
        t.moreNotices = "and " + juce::String ((int)t.notices.size() - 1) + " more";
    }
}

// Without a notice the card shows the tab's note, so a row note and its Turn it on reach the
// musician where the rows are.
void addTabNotes (WindowTexts& t)
{
    for (const auto& note : t.rowNotes)
    {
        TabNote tab;
        // Kinds 1 and 2 name their own tab, and any other kind goes to tab 0.
        tab.tab = note.kind == 1 || note.kind == 2 ? note.kind : 0;
        tab.faceText = note.rowText;
        tab.windowText = note.pageText;
        tab.title = note.summary;
        tab.text = note.rowText.isNotEmpty() ? note.rowText : note.pageText;
        // A button without rows would have nothing to turn on, so its label is left empty.
        tab.button = note.rows.empty() ? juce::String() : note.turnOnAll;
        tab.key = note.putAwayKey;
        tab.number = note.laneIndex;
        tab.numbers = note.rows;
        if (tab.title.isNotEmpty() && tab.text.isNotEmpty())
            t.tabNotes.push_back (std::move (tab));
    }
}

// Cuts the walk to three steps, not counting the DAW guide, which is never removed. A done
// microphone step goes first, then the earliest other done step, then the last unfinished one.
// Five steps with the microphone and one more done lose just those two. The rest keep their order.
std::vector<SetUpStep> trimSetUpSteps (std::vector<SetUpStep> steps, std::vector<SetUpStep>* doneLeftOut)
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

        // More than three counted steps remain at this point, so this backward search is sure to
        // find one and victim is valid below.
        if (victim == steps.end())
            for (auto it = steps.end(); it != steps.begin();)
                if ((--it)->id != Id::DawGuide)
                {
                    victim = it;
                    break;
                }

        // The walk still says a step it took out got done (the face's "Done: …").
        if (doneLeftOut != nullptr && victim->done)
            doneLeftOut->push_back (*victim);
        // Must come after the copy into doneLeftOut, as erasing makes victim invalid.
        steps.erase (victim);
    }

    return steps;
}

PageHeader pageHeader (const TolvenWindowFacts& facts, const WindowTexts& texts)
{
    PageHeader header;

    // The notices must be complete by now, since the first one's text is copied.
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
        // A single lane shows its own label, any other number a count such as "2 tracks".
        // titleIsWord tells the two apart.
        header.title = lanes.size() == 1 ? lanes.front().label : juce::String ((int)lanes.size()) + " tracks";
        header.titleIsWord = lanes.size() != 1;
        header.delayNumber = texts.delayNumber;
        header.delayUnit = texts.delayUnit;
        header.delayShown = true;

        // Only the pills' states count, so the words they're made with don't matter.
        int all = 0, playing = 0;

        for (int i = 0; i < (int)lanes.size(); ++i)
            for (const auto& pill : chainRowPills (lanes[(size_t)i], i, facts.ability7, liveDawWords()))
            {
                ++all;
                playing += pill.state == 0 ? 1 : 0;
            }

        // With no pills the count stays empty instead of reading "0 of 0".
        if (all > 0)
            header.playingCount = juce::String (playing) + " of " + juce::String (all);

        return header;
    }

    if (texts.page == 2)
    {
        header.notPlaying = header.titleIsWord = true;
        header.title = "Getting ready";

        // The headline picks the lane to report on, and the first lane with that label ends the
        // search. With no match, no rows or state 2, the plain title stands.
        for (const auto& lane : lanes)
            if (lane.label == texts.headline)
            {
                if (lane.rowCount > 0 && lane.state != 2)
                {
                    // Kept between 0 and rowCount: of 8 rows, a loadedCount of -1 shows "0 of 8"
                    // and 9 shows "8 of 8".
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
        // The order decides: noDaw wins over the track counts, and "Not playing" needs reported
        // tracks of which none is an instrument track.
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
    addRowNoteNotices (t);
    addTabNotes (t);

    // Set-up steps after set-up: the walk's last word while a try runs.
    auto steps = setUpSteps (facts);
    // An unfinished microphone or login step is taken out before the check, so it can't keep
    // allDone from being true. If no steps are left, allDone is true as well.
    steps.erase (std::remove_if (steps.begin(), steps.end(),
                                 [] (const SetUpStep& s)
                                 { return !s.done && (s.id == Id::Microphone || s.id == Id::StartAtLogin); }),
                 steps.end());

    const bool allDone = std::all_of (steps.begin(), steps.end(), [] (const SetUpStep& s) { return s.done; });

    if (facts.tryItRunning && t.page != 0 && allDone)
    {
        t.doneStepsLeftOut.clear();
        // Trimmed before the try step is added, so that step doesn't count towards the three and
        // can't be cut.
        t.steps = trimSetUpSteps (std::move (steps), &t.doneStepsLeftOut);
        auto tryIt = tryItStep (facts);
        tryIt.number = 1;
        tryIt.primary = tryIt.button != "Play anyway";
        t.steps.push_back (tryIt);
    }

    // Comes after the notices and the page's texts are settled, as pageHeader reads both from t.
    t.header = pageHeader (facts, t);

    // Without a notice the detail text stands in, so pills it names can be marked too.
    const auto firstText = t.notices.empty() ? t.detail : t.notices.front().text;
    markPillsInFirstNotice (t.chainPillList, firstText);
    markPillsInFirstNotice (t.sendPillList, firstText);

    if (t.page != 0)
        addChainList (t, facts);

    if (t.mixShown)
        addMixRows (t);

    return t;
}

} // namespace quorlin::tolven
