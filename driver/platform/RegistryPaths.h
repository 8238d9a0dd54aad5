#pragma once

#include "driver/platform/Registry.h"

#include <string>
#include <vector>

#include <sys/stat.h>

namespace quorlin::platform::registry
{

/** Where the registry stand-in's hives, keys and files lie, and whether they may be trusted.
    Used by the registry functions and the key watch; stateless, any thread. */
struct RegistryPaths
{
    /** Where one key's file and folder lie, with the spelling found on disk. */
    struct KeyPlace
    {
        std::string file;   // ".../Driver.json"
        std::string folder; // ".../Driver", the subkeys
        bool fileExists = false;
        bool folderExists = false;
    };

    static std::string hiveFolder (Hive hive);

    /** Splits "A\B\C" into its parts; an empty path is the hive's root. A part may not be
        empty, begin with ".", hold "/", end in ".json" or be longer than 255 bytes. */
    static Status split (const std::string& keyPath, std::vector<std::string>& parts);

    /** The hive's folder, created (current user only) when asked and missing, and checked. */
    static Status openHive (Hive hive, bool create, std::string& folder);

    /** Finds the key below the hive folder, each part matched without regard to case;
        creates the folders above it when asked. */
    static Status locate (Hive hive, const std::string& hiveFolder, const std::vector<std::string>& parts, bool create,
                          KeyPlace& place);

    /** Owned by this user (or, for the machine's hive, by root) and writable by no one else. */
    static bool trusted (const struct stat& info, Hive hive) noexcept;

    static mode_t fileMode (Hive hive) noexcept { return hive == Hive::currentUser ? 0600 : 0644; }
    static mode_t folderMode (Hive hive) noexcept { return hive == Hive::currentUser ? 0700 : 0755; }

    /** The subkeys held in a key's folder, sorted without regard to case. */
    static std::vector<std::string> subkeyNames (const std::string& keyFolder);

    /** The name of an entry of the folder that equals the name, exactly or else without
        regard to case; empty when there is none. */
    static std::string findEntry (const std::string& folder, const std::string& name);
};

} // namespace quorlin::platform::registry
