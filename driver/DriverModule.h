#pragma once

#include "driver/ComShapes.h"

#include <string>

namespace quorlin::tolven
{

/** The module around the driver object: its class id and names, the static class factory,
    the unload rule and the registration. The exported entry points of TolvenAsio call these;
    tests call them directly. Any thread. */
namespace driverModule
{
    /** {814F5E1F-5CF3-4617-AB60-50CCD19D320B}; also the interface id under which a host asks
        for the driver's IASIO, as ASIO hosts do. */
    constexpr com::CLSID classId{0x814F5E1F, 0x5CF3, 0x4617, {0xAB, 0x60, 0x50, 0xCC, 0xD1, 0x9D, 0x32, 0x0B}};
    constexpr const char* driverName = "HALVERIN";
    constexpr const char* earlierNames[] = {"TOLVEN", "FENWIX"};

    std::string classIdText();

    /** The static factory; never deleted, it counts no references. */
    com::IClassFactory& factory();

    com::HRESULT getClassObject (const com::CLSID& classId, const com::IID& interfaceId, void** out);

    /** S_FALSE while a server lock or a driver object is alive, else S_OK. */
    com::HRESULT canUnloadNow();

    /** Writes the class entry with the module's path and the ASIO list entry "HALVERIN", and
        removes list entries of the earlier names that carry this class id. E_FAIL when the
        class key or the list entry can't be written; what was written before stays. */
    com::HRESULT registerServer (const std::string& modulePath);

    /** Removes the class entry, the list entry "HALVERIN" and this driver's earlier entries. */
    com::HRESULT unregisterServer();

    /** Whether the ASIO list entry of this name carries this driver's class id (any case). */
    bool isOurAsioEntry (const std::string& name);

    /** The host program's path (the process's own executable). */
    std::string hostProgramPath();
} // namespace driverModule

} // namespace quorlin::tolven
