/*
 * Holds the fixed list of DAWs and answers lookups by id, process name and display name. Literal
 * rows with packed flags are turned once into ControllerDaw values, on the first call of dawTable,
 * and every other function reads that one table. Live and no DAW have no row, so the functions
 * that must cover them handle their ids themselves.
 */
#include "follow/DawTable.h"

namespace quorlin::tolven
{

namespace
{
    // The control-surface link's facts of a row.
    enum : unsigned
    {
        // Each value is a separate bit, so a row can combine them with |. Logic's four flags give
        // 1 + 2 + 4 + 8 = 15, and FL Studio's three give 1 + 16 + 32 = 49.
        keepsMutes = 1,
        pressesMute = 2,
        sharesPorts = 4,
        cutsNames = 8,
        oneUnitOnly = 16,
        unarmsNoInput = 32,
        showsNoStrips = 64,
    };

    // The rows below fill these fields by position, so a field added or moved here must be added
    // or moved in every row.
    struct DawRow
    {
        const char* id;
        const char* name;
        const char* shortName;
        const char* actionName;
        bool nameRowsByDefault;
        std::initializer_list<const char*> processNames;
        bool needsCellGaps;
        bool hui;
        unsigned links;
    };

    std::vector<ControllerDaw> buildTable()
    {
        // "mackie" has no process names: any DAW that drives a Mackie Control, never seen running.
        static const DawRow rows[] = {
            {"logic",
             "Logic Pro",
             "Logic Pro",
             "Logic",
             false,
             {"Logic Pro"},
             true,
             false,
             keepsMutes | pressesMute | sharesPorts | cutsNames},
            {"cubase", "Cubase / Nuendo", "Cubase", "Cubase", true, {"Cubase", "Nuendo"}, false, false, 0},
            {"studio-one",
             "Fender Studio Pro / Studio One",
             "Studio Pro",
             "Studio Pro",
             false,
             {"Studio Pro", "Studio One", "Fender Studio"},
             false,
             false,
             keepsMutes | pressesMute | sharesPorts | cutsNames | showsNoStrips},
            {"reaper", "REAPER", "REAPER", "REAPER", false, {"REAPER"}, false, false, 0},
            {"bitwig", "Bitwig Studio", "Bitwig Studio", "Bitwig", false, {"Bitwig", "BitwigStudio"}, false, false, 0},
            {"fl-studio",
             "FL Studio",
             "FL Studio",
             "FL Studio",
             false,
             {"FL Studio", "OsxFL", "FL64", "FL.exe"},
             false,
             false,
             keepsMutes | oneUnitOnly | unarmsNoInput},
            {"pro-tools",
             "Pro Tools",
             "Pro Tools",
             "Pro Tools",
             false,
             {"Pro Tools", "ProTools"},
             false,
             true,
             sharesPorts},
            {"mackie", "Another DAW (Mackie Control)", "your DAW", "your DAW", false, {}, false, false, 0},
        };

        std::vector<ControllerDaw> table;
        table.reserve (std::size (rows));

        // Row order is kept, and the choice list shows it.
        for (const auto& row : rows)
        {
            ControllerDaw daw;
            daw.id = row.id;
            daw.name = row.name;
            daw.shortName = row.shortName;
            daw.actionName = row.actionName;
            daw.nameRowsByDefault = row.nameRowsByDefault;
            for (const auto* processName : row.processNames)
                daw.processNames.add (processName);
            daw.needsCellGaps = row.needsCellGaps;
            daw.hui = row.hui;
            // Unpacks the bits into separate bools, so code outside this file never sees the
            // flags. A new flag needs its own line here to have an effect.
            daw.usesMuteLedger = (row.links & keepsMutes) != 0;
            daw.pressesMuteOnUnits = (row.links & pressesMute) != 0;
            daw.sharesSurfacePorts = (row.links & sharesPorts) != 0;
            daw.cutsStripNames = (row.links & cutsNames) != 0;
            daw.oneUnit = (row.links & oneUnitOnly) != 0;
            daw.unarmsWithoutInput = (row.links & unarmsNoInput) != 0;
            daw.mayShowNoStrips = (row.links & showsNoStrips) != 0;
            table.push_back (std::move (daw));
        }

        return table;
    }
} // namespace

// Compares beginnings, so one entry covers longer file names: "FL64.exe" matches "FL64". A DAW
// without process names never matches.
bool ControllerDaw::isProcessName (const juce::String& executableFileName) const
{
    // The test for empty matters because every string starts with an empty one.
    for (const auto& beginning : processNames)
        if (beginning.isNotEmpty() && executableFileName.startsWithIgnoreCase (beginning))
            return true;

    return false;
}

const std::vector<ControllerDaw>& dawTable()
{
    // A function-local static is built once, even when several threads make the first call
    // together.
    static const std::vector<ControllerDaw> table = buildTable();
    return table;
}

// The pointer leads into the static table, so callers may keep it and must not delete it. "live"
// and "none" give null.
const ControllerDaw* findControllerDaw (const juce::String& dawId)
{
    for (const auto& daw : dawTable())
        if (daw.id == dawId)
            return &daw;

    return nullptr;
}

// With the eight rows this gives ten entries, or nine without Logic.
std::vector<DawChoice> dawChoices (bool withLogic)
{
    std::vector<DawChoice> choices{{"live", "Ableton Live"}};

    for (const auto& daw : dawTable())
        if (withLogic || daw.id != "logic")
            choices.push_back ({daw.id, daw.name});

    choices.push_back ({"none", "No DAW"});
    return choices;
}

// "none" and unknown ids both give an empty string, so a caller cannot tell them apart from the
// result.
juce::String dawShortName (const juce::String& dawId)
{
    if (dawId == "live")
        return "Live";

    const auto* daw = findControllerDaw (dawId);
    return daw != nullptr ? daw->shortName : juce::String();
}

// For Logic this gives "Logic", where the short name is "Logic Pro".
juce::String dawActionName (const ControllerDaw& daw)
{
    return daw.actionName.isNotEmpty() ? daw.actionName : daw.shortName;
}

} // namespace quorlin::tolven
