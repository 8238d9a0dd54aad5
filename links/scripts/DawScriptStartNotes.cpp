/*
 * Runs the start's script moves and the FL Studio renewal and turns their outcomes into log lines.
 * dawScriptStartNotes drives it: a folder that is given goes to the move or the renewal, and the
 * result goes straight to cubaseMoveNote or flRenewalNote for its words. An outcome with nothing
 * to tell comes back as an empty string, and those are dropped at the end.
 */
#include "links/scripts/DawScriptStartNotes.h"

#include "app/base/Possessive.h"
#include "links/scripts/DawScriptInstall.h"

namespace quorlin::tolven
{
namespace
{
    // "Local/<maker>": the maker folder a script file lies under, as the note names it.
    juce::String localMakerFolder (const juce::File& scriptFile)
    {
        // The file's parent is the product folder and the one above it the maker's:
        // ".../Quorlin/Product/script.js" gives "Local/Quorlin".
        return "Local/" + scriptFile.getParentDirectory().getParentDirectory().getFileName();
    }
} // namespace

juce::String cubaseMoveNote (const juce::String& dawName, const juce::File& folder, const CubaseScriptMove& move)
{
    if (!move.found)
        return {};

    const auto current = localMakerFolder (cubaseScriptFile (folder));
    return "TOLVEN: " + possessive (dawName) + " script from " + localMakerFolder (olderCubaseScriptFile (folder)) +
           " " + (move.inPlace ? "is in " + current + " now" : "couldn't be put in " + current) +
           (move.removed ? ", the old one is gone" : ", the old one stayed (something else is beside it)");
}

juce::String flRenewalNote (const platform::FlScriptRenewal& renewal)
{
    const juce::String expected (platform::flScriptTag);

    // Asked first, because a newer script also differs from the expected tag and would otherwise
    // be called older below. Where the tag yields no version, the whole tag is shown.
    if (renewal.newerKept)
    {
        const auto version = platform::versionOfScriptTag (expected);
        return "HALVERIN: left FL Studio's script " + renewal.before + " in place: it is newer than this HALVERIN's " +
               (version.isNotEmpty() ? version : expected);
    }

    if (renewal.renewed)
        return "HALVERIN: FL Studio's script " + renewal.before + " replaced by " + expected;

    // An earlier script of the program that stays: the renewal failed, or the program's own
    // copy isn't the one it should be.
    if (renewal.before.startsWith (platform::flScriptPrefix) && renewal.before != expected)
        return "HALVERIN: FL Studio's script " + renewal.before + " is older than " + expected +
               " and couldn't be replaced";

    // Nothing to tell: no script, one without the family's prefix, or one that already has the
    // expected tag.
    return {};
}

juce::StringArray dawScriptStartNotes (const DawScriptStartPlaces& places)
{
    juce::StringArray notes;

    for (const auto& [name, folder] : {std::pair<const char*, juce::File>{"Cubase", places.cubaseFolder},
                                       std::pair<const char*, juce::File>{"Nuendo", places.nuendoFolder}})
        if (folder != juce::File())
            notes.add (cubaseMoveNote (name, folder, moveOlderCubaseScript (places.cubaseScript, folder)));

    if (places.flHardware != juce::File())
        notes.add (flRenewalNote (platform::renewEarlierFlScript (places.flScript, places.flHardware)));

    // A quiet outcome was added as an empty string, so this has to follow the last add.
    notes.removeEmptyStrings();
    return notes;
}

} // namespace quorlin::tolven
