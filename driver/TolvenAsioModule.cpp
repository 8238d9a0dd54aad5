// The exported entry points of TolvenAsio, the shared library a DAW loads; everything else in
// the library stays hidden, so two drivers in one process never share a symbol.

#include "driver/ComShapes.h"
#include "driver/DriverModule.h"

#include <dlfcn.h>

using quorlin::tolven::com::CLSID;
using quorlin::tolven::com::HRESULT;
using quorlin::tolven::com::IID;

namespace
{
// The module's own path, as GetModuleFileName of the kept module handle gives it on Windows.
std::string modulePath()
{
    Dl_info info{};
    if (::dladdr (reinterpret_cast<void*> (&modulePath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllGetClassObject (const CLSID& classId,
                                                                               const IID& interfaceId, void** out)
{
    return quorlin::tolven::driverModule::getClassObject (classId, interfaceId, out);
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllCanUnloadNow()
{
    return quorlin::tolven::driverModule::canUnloadNow();
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllRegisterServer()
{
    return quorlin::tolven::driverModule::registerServer (modulePath());
}

extern "C" __attribute__ ((visibility ("default"))) HRESULT DllUnregisterServer()
{
    return quorlin::tolven::driverModule::unregisterServer();
}
