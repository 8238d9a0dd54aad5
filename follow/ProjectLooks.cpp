/*
 * Keeps one fixed table of what differs between the DAWs when their saved projects are looked for,
 * as rows of plain function pointers, and finds a row by DAW id or project kind. The functions
 * above the table only build paths, list folders or judge names. A row leaves a pointer null where
 * the DAW has no such step, so callers test it before the call. The rows live in a static table
 * that is not changed after it is built, so a returned pointer stays valid while the program runs.
 */
#include "follow/ProjectLooks.h"

namespace quorlin::tolven
{

namespace
{
    juce::Array<juce::File> subfoldersOf (const juce::File& parent)
    {
        // A folder listing comes in whatever order the file system gives; sorting makes the order
        // of the list files repeatable. A missing parent gives an empty array.
        auto found = parent.findChildFiles (juce::File::findDirectories, false, "*");
        found.sort();
        return found;
    }

    //==============================================================================
    juce::Array<juce::File> studioOneFolders (const juce::File& documents, const juce::File&)
    {
        return {documents.getChildFile ("Studio Pro/Songs"), documents.getChildFile ("Studio One/Songs")};
    }

    juce::Array<juce::File> studioOneLists (const juce::File& base, bool)
    {
        // The second text is compared with a lowercased folder name, so it must be lowercase
        // itself: "Studio One 6" becomes "studio one 6" and passes.
        const std::pair<const char*, const char*> makers[] = {{"Fender", "studio pro"}, {"PreSonus", "studio one"}};
        juce::Array<juce::File> files;

        for (const auto& [maker, start] : makers)
            for (const auto& folder : subfoldersOf (base.getChildFile (maker)))
                if (folder.getFileName().toLowerCase().startsWith (start))
                    if (const auto file = folder.getChildFile ("RecentDocuments.settings"); file.existsAsFile())
                        files.addIfNotAlreadyThere (file);

        return files;
    }

    //==============================================================================
    juce::Array<juce::File> cubaseFolders (const juce::File& documents, const juce::File&)
    {
        return {documents.getChildFile ("Cubase Projects"), documents.getChildFile ("Nuendo Projects")};
    }

    juce::Array<juce::File> cubaseLists (const juce::File& base, bool baseGiven)
    {
        // A given base may be the folder that holds "Steinberg" or that folder itself, so both are
        // searched.
        juce::Array<juce::File> parents{base.getChildFile ("Steinberg")};
        if (baseGiven)
            parents.add (base);

        juce::Array<juce::File> files;

        for (const auto& parent : parents)
            for (const auto& folder : subfoldersOf (parent))
            {
                const auto name = folder.getFileName();

                // The digit keeps out folders without a version: "Cubase 13" passes, "Cubase
                // Projects" does not.
                if ((name.startsWith ("Cubase ") || name.startsWith ("Nuendo ")) && name.containsAnyOf ("0123456789"))
                    if (const auto file = folder.getChildFile ("Defaults.xml"); file.existsAsFile())
                        files.addIfNotAlreadyThere (file);
            }

        return files;
    }

    juce::File cubaseFileToUse (const juce::File& changed)
    {
        return isProjectFileName (changed.getFileName(), ProjectKind::Cubase) ? changed : juce::File();
    }

    //==============================================================================
    juce::Array<juce::File> logicFolders (const juce::File&, const juce::File& music)
    {
        return {music.getChildFile ("Logic")};
    }

    // The ".logicx" package around the file; none inside its auto-save or undo folders.
    juce::File logicFileToUse (const juce::File& changed)
    {
        juce::File package;

        // Does not stop at the first hit: the last one assigned is the outermost package, so a
        // package nested in another gives the outer one. A path without any package runs to the
        // top folder and leaves it empty.
        for (auto f = changed; !isTopFolder (f); f = f.getParentDirectory())
            if (f.getFileExtension().equalsIgnoreCase (".logicx"))
                package = f;

        // A skipped folder counts only between the file and its outermost package.
        if (package == juce::File())
            return {};

        // The package is the file itself or a folder above it, so the walk reaches it and ends.
        // With /m/Autosave/A.logicx/ProjectData it stops at A.logicx and does not see the Autosave
        // above.
        for (auto f = changed; f != package; f = f.getParentDirectory())
        {
            const auto name = f.getFileName();
            if (name.equalsIgnoreCase ("Autosave") || name.equalsIgnoreCase ("Undo Data.nosync"))
                return {};
        }

        return package;
    }

    //==============================================================================
    juce::Array<juce::File> flFolders (const juce::File& documents, const juce::File&)
    {
        return {documents.getChildFile ("Image-Line/FL Studio/Projects")};
    }

    bool flBackupFolder (const juce::String& name)
    {
        // Case counts here, while the Bitwig test below takes its name in any case.
        return name == "Backup";
    }

    //==============================================================================
    juce::Array<juce::File> bitwigFolders (const juce::File& documents, const juce::File&)
    {
        return {documents.getChildFile ("Bitwig Studio/Projects")};
    }

    bool bitwigBackupFolder (const juce::String& name)
    {
        return name.toLowerCase() == "auto-backups";
    }

    //==============================================================================
    const std::vector<DawProjectLook>& looks()
    {
        // Built once, at the first call. Designated initializers must follow the order of the
        // struct's fields, and a field left out keeps its default: without fileToUse the kind's
        // folders are not watched, without recentLists no list is read.
        static const std::vector<DawProjectLook> table{
            {.dawId = "studio-one",
             .kind = ProjectKind::StudioOneSong,
             .folders = studioOneFolders,
             .recentLists = studioOneLists},
            {.dawId = "cubase",
             .kind = ProjectKind::Cubase,
             .folders = cubaseFolders,
             .recentLists = cubaseLists,
             .fileToUse = cubaseFileToUse,
             .openedEndings = {".cpr", ".npr"}},
            {.dawId = "logic",
             .kind = ProjectKind::LogicPackage,
             .folders = logicFolders,
             .fileToUse = logicFileToUse,
             .openedEndings = {".logicx"}},
            {.dawId = "fl-studio",
             .kind = ProjectKind::FlStudio,
             .folders = flFolders,
             .isBackupFolder = flBackupFolder},
            {.dawId = "bitwig",
             .kind = ProjectKind::Bitwig,
             .folders = bitwigFolders,
             .isBackupFolder = bitwigBackupFolder},
        };
        return table;
    }
} // namespace

const DawProjectLook* projectLookOf (const juce::String& dawId)
{
    // The id is compared exactly, case included; an unknown one gives null.
    for (const auto& look : looks())
        if (dawId == look.dawId)
            return &look;

    return nullptr;
}

const DawProjectLook* projectLookOf (ProjectKind kind)
{
    for (const auto& look : looks())
        if (kind == look.kind)
            return &look;

    return nullptr;
}

bool watchesFolders (ProjectKind kind)
{
    const auto* look = projectLookOf (kind);
    return look != nullptr && look->fileToUse != nullptr;
}

bool isTopFolder (const juce::File& folder)
{
    // JUCE gives the root, and an empty File, as its own parent. Loops that climb through parents
    // rely on this to end.
    return folder.getParentDirectory() == folder;
}

} // namespace quorlin::tolven
