/*
 * Matches the names of mixer strips with the track names in candidate Logic projects, and turns
 * the outcome into facts for choosing a project. matchLogicProjects reads each file, has
 * logicStripsFit decide whether the strips can each have a track of their own, and counts the
 * named strips that no track matches. logicProjectFacts grades the project in use from that and
 * weighs the others that fit. Default names such as "Audio 1" are weak evidence throughout: they
 * can match a track, but neither rule a project out nor count as named strips. The current project
 * and the later-save rule are shared with the Cubase matching.
 */
#include "readers/matching/LogicProjectMatching.h"

#include "follow/ProjectWatch.h"
#include "model/records/TrackNameMatching.h"
#include "readers/LogicProjectReader.h"
#include "readers/ProjectFiles.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace quorlin::tolven
{

namespace
{
    constexpr juce::int64 dayMs = 24 * 60 * 60 * 1000;

    bool isSet (juce::Time t)
    {
        return t.toMilliseconds() != 0;
    }

    // The base letters of U+00C0..U+00FF, one text each; × and ÷ give none.
    constexpr std::array<const char*, 64> latin1Letters{
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", //
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

    // The base letter of each of U+0100..U+017F.
    constexpr std::string_view extendedALetters = "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllllln"
                                                  "nnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuu"
                                                  "uuuuwwyyyzzzzzzs";
    // letterKey indexes this text with c - 0x100 for characters up to 0x17F, so it needs exactly
    // 128 letters. The assert checks the length only; a letter out of place would still give wrong
    // keys.
    static_assert (extendedALetters.size() == 0x80);

    // Entries are written as letterKey returns them, in lower case without spaces, digits or
    // accents: "Audio 12" is looked up as "audio". An entry in any other form would never be
    // found.
    constexpr const char* defaultKeys[] = {"audio",     "inst",         "instrument", "softwareinstrument",
                                           "sftwrinst", "sftwrin",      "softwr",     "drummer",
                                           "midi",      "externalmidi", "extmidi",    "aux",
                                           "bus",       "track",        "output",     "stereoout",
                                           "master",    "stout",        "instout"};

    // Default names in other languages count only with a number after them ("Spur 3").
    constexpr const char* numberedDefaultKeys[] = {"spur",
                                                   "ausgang",
                                                   "stereoausgang",
                                                   "externesmidi",
                                                   "instr",
                                                   "instrumentlogiciel",
                                                   "piste",
                                                   "sortie",
                                                   "sortiestereo",
                                                   "midiexterne",
                                                   "sortieinst",
                                                   "instrumentodesoftware",
                                                   "pista",
                                                   "salida",
                                                   "salidaestereo",
                                                   "midiexterno",
                                                   "salidadeinst",
                                                   "strum",
                                                   "strumentosoftware",
                                                   "traccia",
                                                   "uscita",
                                                   "uscitastereo",
                                                   "midiesterno",
                                                   "uscitastrumento",
                                                   "instrumento",
                                                   "saida",
                                                   "saidaestereo",
                                                   "saidainst"};

    bool isAmong (const juce::String& key, std::span<const char* const> keys)
    {
        return std::any_of (keys.begin(), keys.end(), [&] (const char* k) { return key == juce::String (k); });
    }

    bool stripMatchesTrack (const juce::String& strip, const juce::String& track)
    {
        return sameTrackName (strip, track) || similarTrackName (strip, track);
    }

    bool isNamedStrip (const juce::String& strip)
    {
        // Only strips that pass this test count as evidence; blank and default names say little
        // about which project is open.
        const auto trimmed = strip.trim();
        return trimmed.isNotEmpty() && !isDefaultStripName (trimmed);
    }
} // namespace

bool LogicTrackMatch::fitsByNames (const juce::File& file) const
{
    const auto* candidate = candidateWithFile (candidates, file);
    // A project can fit through default names alone, so at least one named strip is required as
    // well.
    return candidate != nullptr && candidate->fits && namedCount > 0;
}

ReadResult readLogicProject (const juce::File& file)
{
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    return LogicProjectReader::readFile (file, options);
}

juce::String letterKey (const juce::String& name)
{
    juce::String key;

    // Keeps Latin letters only, reduced to lower-case base letters: "Straße 7" gives "strasse".
    // Digits, spaces, punctuation and letters of other scripts are dropped, so a name made of
    // those gives an empty key.
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = (juce::uint32)p.getAndAdvance();

        if (c >= 'a' && c <= 'z')
            key += (juce::juce_wchar)c;
        else if (c >= 'A' && c <= 'Z')
            key += (juce::juce_wchar) (c - 'A' + 'a');
        else if (c >= 0xC0 && c <= 0xFF)
            key += latin1Letters[c - 0xC0];
        else if (c >= 0x100 && c <= 0x17F)
            key += (juce::juce_wchar)extendedALetters[c - 0x100];
    }

    return key;
}

bool isDefaultStripName (const juce::String& name)
{
    const auto key = letterKey (name);

    // An empty key counts as a default name, so "12" does, and so does a name written wholly in
    // another script.
    if (key.isEmpty() || isAmong (key, defaultKeys))
        return true;

    // The key has lost its digits, so the number is looked for in the name itself. "Spur 3" ends
    // in a digit and has the key "spur", which makes it a default name; "Spur" alone isn't one.
    const auto trimmed = name.trim();
    return trimmed.isNotEmpty() && juce::CharacterFunctions::isDigit (trimmed.getLastCharacter()) &&
           isAmong (key, numberedDefaultKeys);
}

bool similarTrackName (const juce::String& a, const juce::String& b)
{
    return isAbbreviatedName (a, b);
}

// Returns the first strip that can't be given a track even by moving earlier strips, or -1 when
// all are placed. With strip 0 allowed tracks 0 and 1 and strip 1 only track 0, strip 0 first
// takes 0, then moves to 1 to make room. If both are allowed only track 0, the result is 1.
int firstStripWithoutOwnTrack (const std::vector<std::vector<int>>& tracksOfStrip, int trackCount)
{
    // A strip takes a free track, or one whose owner can move to another of its own.
    std::vector<int> owner ((size_t)std::max (trackCount, 0), -1);
    std::vector<char> visited;

    // A std::function, because the search has to call itself by name to move another strip.
    std::function<bool (int)> findTrack = [&] (int s) -> bool
    {
        for (const auto t : tracksOfStrip[(size_t)s])
        {
            // Skipping visited tracks ends the recursion: each track is tried at most once per
            // search, even when strips compete in a circle.
            if (t < 0 || t >= trackCount || visited[(size_t)t])
                continue;

            visited[(size_t)t] = 1;

            if (owner[(size_t)t] < 0 || findTrack (owner[(size_t)t]))
            {
                // Reached only when the track was free or its former owner has already been given
                // another, so no strip loses its place.
                owner[(size_t)t] = s;
                return true;
            }
        }

        return false;
    };

    for (int s = 0; s < (int)tracksOfStrip.size(); ++s)
    {
        // The marks belong to one search. Left over from the strip before, they would hide tracks
        // that this strip may still take.
        visited.assign (owner.size(), 0);

        if (!findTrack (s))
            return s;
    }

    return -1;
}

bool logicStripsFit (const juce::StringArray& strips, const juce::StringArray& tracks, juce::String& why)
{
    why.clear();
    const juce::String noneNamed ("no strip with a name has a track");

    if (strips.isEmpty())
    {
        why = noneNamed;
        return false;
    }

    // A strip that at least one track matches, with the positions of those tracks in the project's
    // list.
    struct TakingPart
    {
        juce::String name;
        std::vector<int> tracks;
    };

    std::vector<TakingPart> taking;

    for (const auto& strip : strips)
    {
        const auto name = strip.trim();

        if (name.isEmpty())
            continue;

        TakingPart part{name, {}};

        for (int t = 0; t < tracks.size(); ++t)
            if (stripMatchesTrack (name, tracks[t]))
                part.tracks.push_back (t);

        // A default-named strip without a track is passed over, while a named one rules the
        // project out. With the strips "Audio 1" and "Bass" and no track matching either, the
        // first is skipped and the second gives "no track for Bass".
        if (!part.tracks.empty())
            taking.push_back (std::move (part));
        else if (!isDefaultStripName (name))
        {
            why = "no track for " + name;
            return false;
        }
    }

    // All strips were blank or unmatched default names, so nothing speaks for this project.
    if (taking.empty())
    {
        why = noneNamed;
        return false;
    }

    // Kept in the order of taking, so that the index returned below also finds the strip's name.
    std::vector<std::vector<int>> tracksOfStrip;

    for (const auto& part : taking)
        tracksOfStrip.push_back (part.tracks);

    // Matching one by one isn't enough: two strips "Vox" both match a single track "Vox", but only
    // one can have it.
    if (const auto failing = firstStripWithoutOwnTrack (tracksOfStrip, tracks.size()); failing >= 0)
    {
        why = "no track of its own for " + taking[(size_t)failing].name;
        return false;
    }

    return true;
}

LogicTrackMatch matchLogicProjects (const juce::StringArray& strips, const std::vector<juce::File>& candidates,
                                    const CandidateReader& reader)
{
    const auto read = reader ? reader : CandidateReader (readLogicProject);
    LogicTrackMatch match;

    // Depends on the strips alone, so the count is the same for every candidate. A name that
    // occurs twice counts twice, here and in missing.
    for (const auto& strip : strips)
        if (isNamedStrip (strip))
            ++match.namedCount;

    match.namedStrips = match.namedCount > 0;

    for (const auto& file : candidates)
    {
        LogicCandidate candidate;
        candidate.file = file;
        candidate.modified = projectModificationTime (file);

        const auto project = read (file);

        // The candidate keeps read false and is stored with its note, so an unreadable project
        // stays distinct from one that doesn't fit.
        if (!project.ok)
            candidate.note = project.error.isNotEmpty() ? project.error : juce::String ("couldn't be read");
        else
        {
            candidate.read = true;
            juce::StringArray trackNames;

            for (const auto& track : project.project.tracks)
                trackNames.add (track.name);

            // The note receives the reason for a misfit and is left empty on a fit.
            candidate.fits = logicStripsFit (strips, trackNames, candidate.note);

            // Counts only strips that no track matches at all. A strip that merely loses its track
            // to another isn't missing, so a project can fail to fit with missing at 0.
            for (const auto& strip : strips)
                if (isNamedStrip (strip) &&
                    std::none_of (trackNames.begin(), trackNames.end(),
                                  [&] (const juce::String& track) { return stripMatchesTrack (strip.trim(), track); }))
                    ++candidate.missing;
        }

        if (candidate.fits)
            match.matches.push_back ((int)match.candidates.size());

        match.candidates.push_back (std::move (candidate));
    }

    return match;
}

AlternativesTime newestAlternativeTime (const juce::File& package)
{
    AlternativesTime newest;
    const auto alternatives = package.getChildFile ("Alternatives");

    // Without the folder, known stays false, which the look-alike test below treats as "can't
    // tell" and not as "unchanged".
    if (!alternatives.isDirectory())
        return newest;

    auto folders =
        alternatives.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
    // The folder itself is looked at along with its direct subfolders, since its own time changes
    // when an entry is added or removed. Deeper levels aren't searched.
    folders.insert (0, alternatives);

    for (const auto& folder : folders)
    {
        const auto time = folder.getLastModificationTime();

        // The first time that is set is taken whatever it is; after that only a later one replaces
        // it.
        if (isSet (time) && (!newest.known || time > newest.time))
            newest = {time, true};
    }

    return newest;
}

ProjectChoiceInput logicProjectFacts (const LogicTrackMatch& match, const CurrentProject& current, bool seenMatching,
                                      juce::Time followStart, juce::Time now, bool strictPick, juce::Time pickedAt)
{
    auto facts = startingFacts (current, strictPick);

    const auto& currentFile = current.inUse.file;
    const bool hasCurrent = currentFile != juce::File();
    const auto* cur = candidateWithFile (match.candidates, currentFile);
    const int named = match.namedCount;

    // Grades as in the Cubase facts, but from strip names. With three named strips, a fit gives 2,
    // all three missing gives 4, one or two missing gives 3, and none missing without a fit gives
    // 5. Without named strips a readable project gets 5, even if its default names fit.
    if (hasCurrent)
    {
        if (cur == nullptr)
            facts.inUseFit = 4;
        else if (!cur->read)
        {
            // As with Cubase, a failed read soon after a change is taken for a save in progress.
            facts.inUseBeingSaved = isBeingSaved (cur->modified, now);
            facts.inUseFit = facts.inUseBeingSaved ? 1 : 4;
        }
        else if (cur->fits && named > 0)
            facts.inUseFit = 2;
        else if (named > 0)
            facts.inUseFit = cur->missing >= named ? 4 : (cur->missing > 0 ? 3 : 5);
        else
            facts.inUseFit = 5;

        facts.inUseSeenMatching = seenMatching;
    }

    // A partial match is enough: some named strip must have a track. Without named strips missing
    // < named can't hold, so the project must fit.
    facts.inUseSavedInRun = cur != nullptr && cur->read && isSet (followStart) && cur->modified > followStart &&
                            (cur->fits || cur->missing < named) && !(strictPick && isAutoSaveOrBackup (currentFile));

    // Points into match.candidates, which doesn't change while these facts are gathered.
    std::vector<const LogicCandidate*> others;

    for (const auto index : match.matches)
    {
        const auto& candidate = match.candidates[(size_t)index];

        if (hasCurrent && candidate.file == currentFile)
            continue;

        facts.matching.add (candidate.file);
        others.push_back (&candidate);
    }

    // With several other projects that fit, the names don't single one out, so the fact isn't set.
    if (others.size() == 1)
    {
        // A file unchanged for more than a day needs three named strips instead of one. With two
        // named strips, a save 2 hours ago is enough, but one 30 hours ago isn't.
        const bool old = others.front()->modified < now - juce::RelativeTime::milliseconds (dayMs);
        facts.matchTellsMuch = named >= (old ? 3 : 1);
    }

    // This rule takes its pick time from current.inUse.since; the pickedAt argument is used only
    // for the hand pick below.
    const LaterSaveRule later (current, followStart, cur != nullptr ? cur->modified : juce::Time(), strictPick);

    if (const auto* newest = later.newest (match.candidates, [] (const LogicCandidate& c) { return c.fits; }))
        facts.laterSave = newest->file;

    // Set only when the project was picked by hand at a known time.
    if (current.pick == ProjectPick::hand && hasCurrent && isSet (pickedAt))
    {
        facts.pickedAt = pickedAt;
        facts.savedSincePick = cur != nullptr && cur->read && cur->modified > pickedAt;

        // 1 while nothing else that fits is known to have changed since the pick, 2 once one
        // has, 0 when one can't be told.
        int lookAlikes = 1;

        for (const auto* other : others)
        {
            // Once 0, the answer stays 0, so a changed project later in the list can't hide one
            // that couldn't be judged.
            if (lookAlikes == 0)
                break;

            // Either time is enough, so a newer file time counts as a change even when the
            // alternatives' time isn't known.
            const bool changed =
                other->modified > pickedAt || (other->alternativesKnown && other->alternativesTime > pickedAt);

            // One changed project and one that can't be told give 0 in either order: the second
            // either turns 2 into 0 or is never reached.
            if (changed)
                lookAlikes = 2;
            else if (!other->alternativesKnown)
                lookAlikes = 0;
        }

        facts.lookAlikes = lookAlikes;
    }

    return facts;
}

ProjectChoice chooseLogicProject (const LogicTrackMatch& match, const CurrentProject& current, bool seenMatching,
                                  juce::Time followStart, juce::Time now, bool strictPick, juce::Time pickedAt)
{
    return chooseProjectFile (logicProjectFacts (match, current, seenMatching, followStart, now, strictPick, pickedAt));
}

} // namespace quorlin::tolven
