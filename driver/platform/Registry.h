#pragma once

#include "driver/platform/RegistryValue.h"

#include <string>
#include <vector>

namespace quorlin::platform::registry
{

/** The registry stand-in that the program and its driver meet through: a folder per hive,
    one JSON file per key ("Software/Quorlin/TOLVEN/Driver.json"), subkeys as folders
    ("Software/Quorlin/TOLVEN/Driver/LastGood.json"). Key paths use "\" between their parts,
    as on Windows; parts and value names compare without regard to ASCII case.
    Every function is stateless and may be called from any thread and any process: a write
    replaces the key's file atomically under the hive's advisory lock. */

enum class Hive
{
    currentUser, // HKEY_CURRENT_USER: the user's own, read and written
    localMachine // HKEY_LOCAL_MACHINE: read-only, unless writes were allowed for registration
};

enum class Status
{
    ok,
    notFound,      // no such key or value
    wrongType,     // the value has another type than the one asked for
    accessDenied,  // the hive or the file may not be written
    untrustedRoot, // the hive's folder, or a folder or file in it, can be changed by other users
    badName,       // an empty, over-long or reserved part of a key path, or a bad value name
    badData,       // a text that is not UTF-8, or a DWORD over 32 bits
    badFile,       // the key's file is not a key file of this form
    ioError        // the file system refused
};

/** An English sentence for the status, for logs and error texts. */
std::string statusText (Status status);

/** The environment variable that moves both hives into one folder (for tests):
    "<folder>/HKEY_CURRENT_USER" and "<folder>/HKEY_LOCAL_MACHINE". */
inline constexpr const char* rootVariable = "QUORLIN_REGISTRY_ROOT";

/** Where the hive lives now: "$HOME/.config/quorlin-registry/HKEY_CURRENT_USER" and
    "/etc/quorlin-registry/HKEY_LOCAL_MACHINE", or under the folder of rootVariable. */
std::string hiveFolder (Hive hive);

/** Only the registration of the driver writes into HKEY_LOCAL_MACHINE; the program never
    does. Process-wide, off at first. */
void allowMachineWrites (bool allowed) noexcept;

bool keyExists (Hive hive, const std::string& keyPath);
Status readValue (Hive hive, const std::string& keyPath, const std::string& name, Value& value);

/** A REG_SZ value only, as RRF_RT_REG_SZ asks. */
Status readString (Hive hive, const std::string& keyPath, const std::string& name, std::string& text);

/** A REG_DWORD value only, as RRF_RT_REG_DWORD asks. */
Status readDword (Hive hive, const std::string& keyPath, const std::string& name, std::uint32_t& number);

/** The key's values in their stored order. */
Status readValues (Hive hive, const std::string& keyPath, std::vector<Value>& values);

/** The names of the key's subkeys, sorted without regard to case. */
Status readSubkeys (Hive hive, const std::string& keyPath, std::vector<std::string>& names);

/** Creates the key and the keys above it; an existing key is left as it is. */
Status createKey (Hive hive, const std::string& keyPath);

/** Sets the values in one replacement of the key's file (created when missing); a value of
    an existing name takes that value's place. */
Status writeValues (Hive hive, const std::string& keyPath, const std::vector<Value>& values);
Status writeValue (Hive hive, const std::string& keyPath, const Value& value);

/** Removes one value; notFound when the key or the value is not there. */
Status deleteValue (Hive hive, const std::string& keyPath, const std::string& name);

/** Removes the key with everything under it. */
Status deleteKey (Hive hive, const std::string& keyPath);

} // namespace quorlin::platform::registry
