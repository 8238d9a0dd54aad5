/*
 * Decides which project file to follow from one set of findings, without touching the disk or
 * keeping state. chooseProjectFile asks its questions from the top and returns at the first that
 * answers, so their order is their priority: whose strips these are, a save under way, a hand pick
 * from an earlier run, a hand pick of this run, a confirmed project. What none of them settles
 * goes to byLaterSaveAndMatches, which weighs a later save and the exact matches. The small
 * builders above it fill the result, so a verdict, its rule number and its reason are set
 * together.
 */
#include "follow/ProjectChoice.h"

namespace quorlin::tolven
{
namespace
{
    // An empty file gives an empty name, so callers may build names before they know whether the
    // file is there.
    juce::String nameOf (const juce::File& file)
    {
        return file == juce::File() ? juce::String() : file.getFileName();
    }

    ProjectChoice decided (int verdict, int rule, juce::String reason)
    {
        ProjectChoice c;
        c.verdict = verdict;
        c.rule = rule;
        c.reason = std::move (reason);
        return c;
    }

    ProjectChoice taking (int verdict, int rule, const juce::File& file, juce::String reason)
    {
        auto c = decided (verdict, rule, std::move (reason));
        c.file = file;
        return c;
    }

    ProjectChoice offering (int rule, juce::Array<juce::File> offered, juce::String reason)
    {
        auto c = decided (ProjectChoice::takeNone, rule, std::move (reason));
        c.offered = std::move (offered);
        return c;
    }

    // Keeps the order and does not look for duplicates: the file named first heads the offer.
    juce::Array<juce::File> followedBy (const juce::File& first, const juce::Array<juce::File>& rest)
    {
        juce::Array<juce::File> all{first};
        all.addArray (rest);
        return all;
    }

    // Steps 6 and 7: the later save, then the exact matches.
    ProjectChoice byLaterSaveAndMatches (const ProjectChoiceInput& in, bool fromLaterSave, bool inUse)
    {
        const auto name = nameOf (in.inUse.file);
        const auto later = nameOf (in.laterSave);
        const auto match = nameOf (in.matching.isEmpty() ? juce::File() : in.matching.getFirst());

        if (fromLaterSave && in.laterSave != juce::File())
        {
            // A later save that fits exactly wins even when other projects match. An inexact one
            // wins only while nothing matches exactly; otherwise both are offered, the save first.
            if (!in.laterSaveInexact || in.matching.isEmpty())
                return taking (ProjectChoice::take, 15, in.laterSave, later + " was saved in this run");

            return offering (15, followedBy (in.laterSave, in.matching),
                             later + " was saved, but " + match + " matches exactly");
        }

        if (in.matching.size() == 1)
        {
            // Asked before strict, so a match that tells little gives rule 17 in either mode;
            // strict only turns the taking of a telling match into an offer.
            if (!in.matchTellsMuch)
                return offering (17, in.matching, match + " matches, but the match tells little");

            if (in.strict)
                return offering (16, in.matching, match + " matches (only offered)");

            return taking (ProjectChoice::take, 16, in.matching.getFirst(), match + " matches, and no other project");
        }

        if (in.matching.size() > 1)
            return offering (18, in.matching,
                             juce::String (in.matching.size()) + " projects match as well as each other");

        if (in.recentFirst != juce::File())
            return offering (19, {in.recentFirst}, nameOf (in.recentFirst) + " is only first in the DAW's recent list");

        return decided (ProjectChoice::takeNone, 20,
                        inUse ? name + " doesn't fit, and nothing else does" : juce::String ("nothing fits"));
    }

    // Leaves the verdict and rule of the later step as they are and adds which rule looked first.
    // A confirmed project from an earlier run with one telling match, not strict, gives rule 16
    // with afterRule 9 and letGo true.
    ProjectChoice gaveWay (ProjectChoice choice, int afterRule, bool letGo)
    {
        choice.afterRule = afterRule;
        choice.letGo = letGo;
        return choice;
    }
} // namespace

ProjectChoice chooseProjectFile (const ProjectChoiceInput& in)
{
    const auto& inUse = in.inUse;
    const auto name = nameOf (inUse.file);
    const auto later = nameOf (in.laterSave);
    const auto match = nameOf (in.matching.isEmpty() ? juce::File() : in.matching.getFirst());
    // Both parts are needed: a certainty without a file, or a file with certainty 0, counts as
    // nothing in use.
    const bool hasInUse = inUse.certainty != 0 && inUse.file != juce::File();
    const bool sinceSet = inUse.since != juce::Time();

    if (!in.stripsFromThisDaw)
        return decided (ProjectChoice::takeNone, 1, "the strips may come from another DAW");

    if (in.inUseBeingSaved)
    {
        // During a save the file is kept only when it was taken in this run and was seen matching
        // before; otherwise the answer waits, with nothing taken.
        if (inUse.certainty == 0 || !sinceSet || !in.inUseSeenMatching)
            return decided (ProjectChoice::takeNone, 2, "can't tell yet: " + name + " is being saved");

        return taking (ProjectChoice::keep, 2, inUse.file,
                       name + " is being saved: seen matching, kept while it is read again");
    }

    if (hasInUse && inUse.certainty == 1 && !sinceSet)
    {
        const auto notShownOpen = [&] {
            return offering (8, {inUse.file},
                             name + " was chosen by hand before, and nothing shows yet that it is open");
        };
        const auto holds = [&] (juce::String reason)
        {
            // The verdict is take although the file stays the same; holdsByHand tells this case
            // from an ordinary take.
            auto c = taking (ProjectChoice::take, 6, inUse.file, std::move (reason));
            c.holdsByHand = true;
            return c;
        };

        if (in.inUseSavedInRun)
            return holds (name + " was saved in this run: chosen by hand before, and it holds");

        // Comes after the test for a save in this run, so such a save outweighs a poor fit. letGo
        // stays false here, unlike for a confirmed project that gives way.
        if (in.inUseFit == 4 || in.laterSave != juce::File())
            return gaveWay (byLaterSaveAndMatches (in, true, hasInUse), 7, false);

        if (in.inUseFit != 2)
            return notShownOpen();

        if (in.matching.isEmpty())
            return in.strict ? notShownOpen() : holds (name + " matches now: chosen by hand before, and it holds");

        // With other exact matches about, the old pick holds only when all of this is true;
        // lookAlikes must be exactly 1, so 0 or 2 leads to the offer below.
        if (!in.strict && in.pickedAt != juce::Time() && in.savedSincePick && in.lookAlikes == 1)
            return holds (name +
                          " was chosen by hand and saved since, and nothing else that fits was opened since: it holds");

        return offering (6, followedBy (inUse.file, in.matching),
                         name + " was chosen by hand before, and " + match + " fits as well");
    }

    // The block above returns on each of its paths, so the pick here was made in this run. A later
    // save is then only offered and does not replace it.
    if (hasInUse && inUse.certainty == 1)
    {
        if (in.laterSave != juce::File())
            return offering (5, {in.laterSave}, later + " was saved after " + name + " was chosen by hand");

        if (in.inUseFit == 4 && in.inUseSeenMatching && in.dawShowsNoneOfIt && !in.inUseKeptByPerson)
            return offering (4, in.matching.isEmpty() ? juce::Array<juce::File>{inUse.file} : in.matching,
                             name + " was chosen by hand, and the DAW now shows none of it");

        return taking (ProjectChoice::keep, 4, inUse.file, "chosen by hand");
    }

    if (hasInUse && inUse.certainty == 2)
    {
        // A confirmation restored from an earlier run does not count by itself: the project is let
        // go and has to win again by a save or a match.
        if (!sinceSet)
            return gaveWay (byLaterSaveAndMatches (in, true, hasInUse), 9, true);

        if (in.laterSave != juce::File())
            return taking (ProjectChoice::take, 10, in.laterSave, later + " was saved after " + name + " was taken");

        if (in.inUseFit == 2)
            return taking (ProjectChoice::keep, 11, inUse.file, name + " matches");

        if (in.inUseFit == 3 && (in.inUseSeenMatching || in.inUseSavedInRun))
        {
            // An exact match elsewhere turns keeping into an offer, except when savedInRunHolds is
            // set and the file was saved in this run.
            if (!in.matching.isEmpty() && !(in.savedInRunHolds && in.inUseSavedInRun))
                return offering (13, followedBy (inUse.file, in.matching),
                                 name + " with more put in, and " + match + " matches exactly");

            return taking (ProjectChoice::keep, 12, inUse.file, name + " with more put in since its save");
        }

        if (in.inUseFit == 3)
            return gaveWay (byLaterSaveAndMatches (in, false, hasInUse), 14, true);
    }

    // Also reached by a confirmed project of this run whose fit is neither 2 nor 3; afterRule then
    // stays 0 and letGo false.
    return byLaterSaveAndMatches (in, true, hasInUse);
}

} // namespace quorlin::tolven
