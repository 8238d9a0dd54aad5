// The exported entry points of the simulated interface's driver module.

#include "driver/InProcessServer.h"
#include "driver/simulated/SimulatedInterface.h"

#include <dlfcn.h>

using namespace quorlin::tolven;
using quorlin::tolven::com::HRESULT;

namespace
{
// dladdr looks up which loaded module holds this function's own address, so the path is that of
// this module and not of the program that loaded it. Empty when the lookup fails.
std::string modulePath()
{
    Dl_info info{};
    if (::dladdr (reinterpret_cast<void*> (&modulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllGetClassObject (const com::CLSID& classId,
                                                                               const com::IID& interfaceId, void** out)
{
    if (out == nullptr)
        return com::E_POINTER;
    *out = nullptr;
    // One class is served here; for another id the caller's pointer is already null.
    if (!(classId == SimulatedInterface::classId))
        return com::CLASS_E_CLASSNOTAVAILABLE;
    return SimulatedInterface::factory().QueryInterface (interfaceId, out);
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllCanUnloadNow()
{
    // A count of 1 answers S_FALSE and keeps the module loaded; 0 answers S_OK.
    return SimulatedInterface::liveCount().load (std::memory_order_acquire) != 0 ? com::S_FALSE : com::S_OK;
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllRegisterServer()
{
    // Named so that it lives until the return and spans both writes.
    const com::inProcessServer::MachineWrites allowed;
    const auto text = com::guidText (SimulatedInterface::classId);
    // The ASIO entry is written only once the class entry has succeeded.
    if (!com::inProcessServer::writeClassEntry (text, SimulatedInterface::listName, modulePath()) ||
        !com::inProcessServer::writeAsioEntry (SimulatedInterface::listName, text, SimulatedInterface::listName))
        return com::E_FAIL;
    return com::S_OK;
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllUnregisterServer()
{
    const com::inProcessServer::MachineWrites allowed;
    // Class id text and list name must stay the ones DllRegisterServer wrote, or its entries
    // remain.
    com::inProcessServer::deleteClassEntry (com::guidText (SimulatedInterface::classId));
    com::inProcessServer::deleteAsioEntry (SimulatedInterface::listName);
    return com::S_OK;
}
