/*
 * Turns a class id into a live object as COM does for an in-process server: createInstance takes
 * the module path from the class entry, loads the module, asks its exported function for a factory
 * and has that make the object. The other functions write, read and delete the class entry and the
 * ASIO list entry, which carries the class id as text and so leads a host to the class. Both
 * entries lie in the local machine hive, where MachineWrites switches writing on and off.
 */
#include "driver/InProcessServer.h"

#include "driver/platform/Registry.h"

#include <dlfcn.h>

namespace quorlin::tolven::com::inProcessServer
{

namespace registry = quorlin::platform::registry;

namespace
{
    constexpr size_t classIdTextLimit = 127;

    std::string asioKey (const std::string& entryName)
    {
        return std::string (asioList) + "\\" + entryName;
    }
} // namespace

std::string classKey (const std::string& classIdText)
{
    return std::string (classesRoot) + "\\CLSID\\" + classIdText;
}

std::string modulePathOf (const CLSID& classId)
{
    // The path is the unnamed default value of the subkey. A missing entry and an empty value look
    // the same to the caller.
    std::string path;
    if (registry::readString (registry::Hive::localMachine, classKey (guidText (classId)) + "\\InprocServer32", "",
                              path) != registry::Status::ok)
        return {};
    return path;
}

HRESULT createInstance (const CLSID& classId, const IID& interfaceId, void** out, std::string& error)
{
    // Without a place for the object there is nothing to do, and error stays as it was. From the
    // next line on, a failure leaves *out null.
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;

    const auto path = modulePathOf (classId);
    if (path.empty())
    {
        error = "class " + guidText (classId) + " isn't registered";
        return REGDB_E_CLASSNOTREG;
    }

    // RTLD_LOCAL: every driver keeps its own copy of what it links, as a DLL does.
    void* module = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        // dlerror gives its text once and may give null, so it is read a single time, right after
        // the failure.
        const char* why = ::dlerror();
        error = "the module " + path + " didn't load (" + (why != nullptr ? why : "no reason given") + ")";
        return E_FAIL;
    }

    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction> (::dlsym (module, "DllGetClassObject"));
    if (getClassObject == nullptr)
    {
        error = "the module " + path + " isn't an in-process server (no DllGetClassObject)";
        return E_FAIL;
    }

    IClassFactory* factory = nullptr;
    HRESULT result = getClassObject (classId, IID_IClassFactory, reinterpret_cast<void**> (&factory));
    if (result != S_OK || factory == nullptr)
    {
        error = "the module " + path + " gave no class factory (" + resultText (result) + ")";
        // A factory that is missing despite S_OK must not be reported as success, so it becomes
        // E_FAIL; any other code goes to the caller unchanged.
        return result != S_OK ? result : E_FAIL;
    }

    result = factory->CreateInstance (nullptr, interfaceId, out);
    // The factory is needed for one object only. Its reference is given back before the result is
    // looked at, so the failing path doesn't keep it either.
    factory->Release();
    if (result != S_OK || *out == nullptr)
    {
        *out = nullptr;
        error = "the module " + path + " made no object (" + resultText (result) + ")";
        return result != S_OK ? result : E_FAIL;
    }
    return S_OK;
}

bool writeClassEntry (const std::string& classIdText, const std::string& name, const std::string& modulePath)
{
    const auto key = classKey (classIdText);
    if (registry::writeValue (registry::Hive::localMachine, key, registry::Value::makeString ("", name)) !=
        registry::Status::ok)
        return false;

    registry::writeValue (registry::Hive::localMachine, key + "\\InprocServer32",
                          registry::Value::makeString ("", modulePath));
    registry::writeValue (registry::Hive::localMachine, key,
                          registry::Value::makeString ("ThreadingModel", "Apartment"));
    return true;
}

bool writeAsioEntry (const std::string& entryName, const std::string& classIdText, const std::string& description)
{
    const auto key = asioKey (entryName);
    // The class id goes first, as an entry without it leads to no class; when it can't be written,
    // no description is left behind alone.
    if (registry::writeValue (registry::Hive::localMachine, key, registry::Value::makeString ("CLSID", classIdText)) !=
        registry::Status::ok)
        return false;

    registry::writeValue (registry::Hive::localMachine, key, registry::Value::makeString ("Description", description));
    return true;
}

void deleteClassEntry (const std::string& classIdText)
{
    registry::deleteKey (registry::Hive::localMachine, classKey (classIdText));
}

void deleteAsioEntry (const std::string& entryName)
{
    registry::deleteKey (registry::Hive::localMachine, asioKey (entryName));
}

std::string asioEntryClassId (const std::string& entryName)
{
    std::string text;
    // A text of 127 characters is returned, one of 128 counts as missing; it is never cut, as a
    // cut id would match nothing.
    if (registry::readString (registry::Hive::localMachine, asioKey (entryName), "CLSID", text) !=
            registry::Status::ok ||
        text.size() > classIdTextLimit)
        return {};
    return text;
}

MachineWrites::MachineWrites()
{
    registry::allowMachineWrites (true);
}

MachineWrites::~MachineWrites()
{
    registry::allowMachineWrites (false);
}

} // namespace quorlin::tolven::com::inProcessServer
