/*
 * Does the work behind a COM server's entry points: handing out the class factory, saying whether
 * the module may unload, and writing or removing its registration. A host gets the one static
 * factory from getClassObject and calls its CreateInstance, which makes a driver object and
 * returns the interface asked for. The lock count and the live driver count together decide
 * whether unloading is allowed.
 */
#include "driver/DriverModule.h"

#include "driver/DriverLog.h"
#include "driver/InProcessServer.h"
#include "driver/ProcessShared.h"
#include "driver/TolvenDrasp.h"
#include "driver/platform/RegistryValue.h"

#include <new>

#include <climits>
#include <unistd.h>

namespace quorlin::tolven::driverModule
{

using namespace com;

namespace
{
    // One pointer serves both ids, because IClassFactory derives from IUnknown alone.
    bool isFactoryInterface (const IID& interfaceId)
    {
        return interfaceId == IID_IUnknown || interfaceId == IID_IClassFactory;
    }

    class Factory final : public IClassFactory
    {
    public:
        HRESULT QueryInterface (const IID& interfaceId, void** out) override
        {
            if (out == nullptr)
                return E_POINTER;
            if (isFactoryInterface (interfaceId))
            {
                *out = static_cast<IClassFactory*> (this);
                return S_OK;
            }
            *out = nullptr;
            return E_NOINTERFACE;
        }

        // Static: the counts only keep COM's contract, nothing is ever freed.
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }

        HRESULT CreateInstance (IUnknown* outer, const IID& interfaceId, void** out) override
        {
            if (out == nullptr)
                return E_POINTER;
            *out = nullptr;
            // The out pointer is already null here, so no failure from this point on leaves the
            // caller a stale one.
            if (outer != nullptr)
                return CLASS_E_NOAGGREGATION;

            // The nothrow form turns a failed allocation into a null pointer, which can be
            // reported as a result code instead of an exception reaching the host.
            auto* driver = new (std::nothrow) TolvenDrasp();
            if (driver == nullptr)
                return E_OUTOFMEMORY;

            // The query must come before the Release: on success it adds the caller's reference,
            // so the count goes from 1 to 2 and back to 1. The other way round, the object would
            // be gone before it was asked.
            const HRESULT result = driver->QueryInterface (interfaceId, out);
            driver->Release(); // the construction reference; deletes the object on failure
            driverLog ("CreateInstance: 0x%08lx", static_cast<unsigned long> (static_cast<uint32_t> (result)));
            return result;
        }

        HRESULT LockServer (int32_t lock) override
        {
            // Each lock must be matched by one unlock, or the count never returns to zero and
            // canUnloadNow keeps refusing.
            if (lock != 0)
                serverLockCount().fetch_add (1, std::memory_order_relaxed);
            else
                serverLockCount().fetch_sub (1, std::memory_order_relaxed);
            return S_OK;
        }
    };
} // namespace

std::string classIdText()
{
    return guidText (classId);
}

IClassFactory& factory()
{
    // Made on the first call and shared by every caller; Release never frees it.
    static Factory instance;
    return instance;
}

std::string hostProgramPath()
{
    char path[PATH_MAX + 1];
    // No terminator is written, so the length bounds the string; on failure the path is empty and
    // the log lines simply end without it.
    const auto length = ::readlink ("/proc/self/exe", path, PATH_MAX);
    return length > 0 ? std::string (path, static_cast<size_t> (length)) : std::string();
}

HRESULT getClassObject (const CLSID& asked, const IID& interfaceId, void** out)
{
    // The texts are made before any check so that refused requests can be logged with the same
    // details.
    const auto classText = guidText (asked);
    const auto interfaceText = guidText (interfaceId);
    const auto host = hostProgramPath();

    // The class is checked before out, so a foreign class id gets this answer even with a null
    // out.
    if (!(asked == classId))
    {
        driverLog ("DllGetClassObject: asked for class %s (not TOLVEN's), interface %s, in %s", classText.c_str(),
                   interfaceText.c_str(), host.c_str());
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    if (out == nullptr)
        return E_POINTER;

    if (isFactoryInterface (interfaceId))
    {
        *out = &factory();
        driverLog ("DllGetClassObject: 0x%08lx, interface %s, in %s", 0ul, interfaceText.c_str(), host.c_str());
        return S_OK;
    }

    *out = nullptr;
    driverLog ("DllGetClassObject: 0x%08lx, interface %s, in %s", 0x80004002ul, interfaceText.c_str(), host.c_str());
    return E_NOINTERFACE;
}

HRESULT canUnloadNow()
{
    // Either count alone blocks unloading: one lock and no drivers still gives S_FALSE. The static
    // factory itself is not counted.
    return serverLockCount().load (std::memory_order_acquire) != 0 ||
                   liveDriverCount().load (std::memory_order_acquire) != 0
               ? S_FALSE
               : S_OK;
}

bool isOurAsioEntry (const std::string& name)
{
    const auto text = inProcessServer::asioEntryClassId (name);
    // An empty class id never counts as ours. Case is ignored because hexadecimal digits may be
    // stored in either case.
    return !text.empty() && quorlin::platform::registry::sameNameIgnoringCase (text, classIdText());
}

HRESULT registerServer (const std::string& modulePath)
{
    // A named local lives until the function returns and so spans every registry call below; an
    // unnamed temporary would end at once.
    const inProcessServer::MachineWrites allowed;
    const auto text = classIdText();

    // The class entry is written first, so an ASIO entry never gets written for a class that
    // failed to register. If the second write fails, the class entry stays.
    if (!inProcessServer::writeClassEntry (text, driverName, modulePath))
        return E_FAIL;
    if (!inProcessServer::writeAsioEntry (driverName, text, driverName))
        return E_FAIL;

    // Earlier names go only once the new entries are in place, and only where they carry this
    // class id; another driver's entry under the same name is kept.
    for (const char* name : earlierNames)
        if (isOurAsioEntry (name))
            inProcessServer::deleteAsioEntry (name);
    return S_OK;
}

HRESULT unregisterServer()
{
    const inProcessServer::MachineWrites allowed;
    // The results of the deletions are not looked at, so unregistering reports S_OK even when
    // there was nothing to remove.
    inProcessServer::deleteClassEntry (classIdText());
    inProcessServer::deleteAsioEntry (driverName);
    for (const char* name : earlierNames)
        if (isOurAsioEntry (name))
            inProcessServer::deleteAsioEntry (name);
    return S_OK;
}

} // namespace quorlin::tolven::driverModule
