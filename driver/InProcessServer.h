#pragma once

#include "driver/ComShapes.h"

#include <string>

namespace quorlin::tolven::com
{

/** The in-process server plumbing of COM, on the registry stand-in: where a class is
    registered, how a host makes an object of it, and the entries an in-process ASIO driver
    writes when it registers. HKEY_CLASSES_ROOT is the machine's "SOFTWARE\Classes", where
    Windows writes it too. Stateless; any thread. A loaded module is never unloaded again,
    so an object made here stays valid for the life of the process. */
namespace inProcessServer
{
    constexpr const char* classesRoot = "SOFTWARE\\Classes";
    constexpr const char* asioList = "SOFTWARE\\ASIO";

    /** "SOFTWARE\Classes\CLSID\{...}" under HKEY_LOCAL_MACHINE. */
    std::string classKey (const std::string& classIdText);

    /** The module registered for the class (its InprocServer32 default value); empty when the
        class isn't registered. */
    std::string modulePathOf (const CLSID& classId);

    /** CoCreateInstance for an in-process server: loads the registered module (dlopen), asks
        its DllGetClassObject for the class factory and makes one object for interfaceId. On
        failure the result says why (REGDB_E_CLASSNOTREG, E_FAIL for a module that doesn't
        load or isn't a server, or the server's own code) and the error text gives details. */
    HRESULT createInstance (const CLSID& classId, const IID& interfaceId, void** out, std::string& error);

    /** The class entry: default value = name, InprocServer32 = module path, ThreadingModel
        "Apartment". False when the class key itself can't be written. */
    bool writeClassEntry (const std::string& classIdText, const std::string& name, const std::string& modulePath);

    /** The ASIO driver list entry: "CLSID" and "Description". False when "CLSID" can't be written. */
    bool writeAsioEntry (const std::string& entryName, const std::string& classIdText, const std::string& description);

    void deleteClassEntry (const std::string& classIdText);
    void deleteAsioEntry (const std::string& entryName);

    /** The "CLSID" text of an ASIO list entry (at most 127 characters); empty when missing. */
    std::string asioEntryClassId (const std::string& entryName);

    /** Allows writes into HKEY_LOCAL_MACHINE while it lives: only registration writes there. */
    class MachineWrites
    {
    public:
        MachineWrites();
        ~MachineWrites();
        MachineWrites (const MachineWrites&) = delete;
        MachineWrites& operator= (const MachineWrites&) = delete;
    };
} // namespace inProcessServer

} // namespace quorlin::tolven::com
