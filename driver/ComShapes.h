#pragma once

#include <cstdint>
#include <string>

namespace quorlin::tolven::com
{

/** The project's own declarations of the COM in-process server shape that TolvenAsio and the
    drivers it hosts speak: GUIDs, result codes and the IUnknown and IClassFactory vtables.
    Interfaces have no virtual destructor, so their vtables hold exactly the COM slots. */

using HRESULT = int32_t;
using ULONG = uint32_t;

struct GUID
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    bool operator== (const GUID& other) const noexcept;
};

using CLSID = GUID;
using IID = GUID;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT> (0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT> (0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT> (0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT> (0x8007000Eu);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT> (0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT> (0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT> (0x80040154u);

// {00000000-0000-0000-C000-000000000046}
constexpr GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000001-0000-0000-C000-000000000046}
constexpr GUID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown
{
public:
    virtual HRESULT QueryInterface (const IID& interfaceId, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance (IUnknown* outer, const IID& interfaceId, void** out) = 0;
    virtual HRESULT LockServer (int32_t lock) = 0;

protected:
    ~IClassFactory() = default;
};

/** The exported entry points of an in-process server, as found by name with dlsym. */
using DllGetClassObjectFunction = HRESULT (*) (const CLSID& classId, const IID& interfaceId, void** out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

/** "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal, 38 characters, as
    StringFromGUID2 writes it. */
std::string guidText (const GUID& guid);

/** Reads a GUID in that form (either case), as CLSIDFromString does; false for anything else. */
bool guidFromText (const std::string& text, GUID& guid);

/** The result code as "0x%08lx" writes it. */
std::string resultText (HRESULT result);

} // namespace quorlin::tolven::com
