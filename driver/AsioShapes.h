/*
 * Declares the binary contract between a DAW and an ASIO driver: codes, message selectors, time
 * flags, the structures exchanged, the callbacks and the driver's vtable. A host calls init, asks
 * for channels, sizes and rate, hands buffer infos and callbacks to createBuffers, and after start
 * is called back for each buffer half until stop and disposeBuffers. Values, field order and
 * method order must match separately built binaries, so none can be rearranged.
 */
#pragma once

#include "driver/ComShapes.h"

#include <cstdint>

namespace quorlin::tolven::asio
{

/** The project's own declarations of the ASIO driver interface shape: the IASIO vtable that
    TolvenAsio implements for the DAW and calls on the user's real driver, the callbacks and
    the structures passed through it. The ASIO `long` is 32 bits wide, as on 64-bit Windows. */

using ASIOBool = int32_t;
using ASIOError = int32_t;
using ASIOSampleRate = double;
using ASIOSampleType = int32_t;

constexpr ASIOBool ASIOFalse = 0;
constexpr ASIOBool ASIOTrue = 1;

constexpr ASIOError ASE_OK = 0;
// A second success value, which is not zero: future answers with it, so testing that result
// against ASE_OK would read success as failure.
constexpr ASIOError ASE_SUCCESS = 0x3f4847a0;
constexpr ASIOError ASE_NotPresent = -1000;
constexpr ASIOError ASE_HWMalfunction = -999;
constexpr ASIOError ASE_InvalidParameter = -998;
constexpr ASIOError ASE_InvalidMode = -997;
constexpr ASIOError ASE_SPNotAdvancing = -996;
constexpr ASIOError ASE_NoClock = -995;
constexpr ASIOError ASE_NoMemory = -994;

constexpr ASIOSampleType ASIOSTInt16LSB = 16;
// Packed in three bytes per sample, so the stride differs from that of the 32-bit types.
constexpr ASIOSampleType ASIOSTInt24LSB = 17;
constexpr ASIOSampleType ASIOSTInt32LSB = 18;
constexpr ASIOSampleType ASIOSTFloat32LSB = 19;
constexpr ASIOSampleType ASIOSTFloat64LSB = 20;

// asioMessage selectors
constexpr int32_t kAsioSelectorSupported = 1;
constexpr int32_t kAsioEngineVersion = 2;
constexpr int32_t kAsioResetRequest = 3;
constexpr int32_t kAsioBufferSizeChange = 4;
constexpr int32_t kAsioResyncRequest = 5;
constexpr int32_t kAsioLatenciesChanged = 6;
constexpr int32_t kAsioSupportsTimeInfo = 7;
constexpr int32_t kAsioSupportsTimeCode = 8;
constexpr int32_t kAsioOverload = 15;

// AsioTimeInfo flags
constexpr uint32_t kSystemTimeValid = 1;
// The flags are bits and combine: 7 means that all three fields are valid. A field whose bit is
// clear must not be relied on.
constexpr uint32_t kSamplePositionValid = 2;
constexpr uint32_t kSampleRateValid = 4;

/** A 64-bit count split into halves, as ASIO passes sample positions and time stamps. */
struct ASIOSamples
{
    // The count is hi * 2^32 + lo: hi 1 and lo 5 make 4294967301. The upper half comes first, so
    // on a little-endian machine the pair can't be read as one uint64_t.
    uint32_t hi;
    uint32_t lo;
};

using ASIOTimeStamp = ASIOSamples;

struct ASIOClockSource
{
    // The value to pass to setClockSource to select this clock.
    int32_t index;
    int32_t associatedChannel;
    int32_t associatedGroup;
    ASIOBool isCurrentSource;
    char name[32];
};

struct ASIOChannelInfo
{
    // The caller sets channel and isInput before getChannelInfo; the driver fills in the rest.
    int32_t channel;
    ASIOBool isInput;
    ASIOBool isActive;
    int32_t channelGroup;
    ASIOSampleType type;
    char name[32];
};

struct ASIOBufferInfo
{
    ASIOBool isInput;
    int32_t channelNum;
    // Filled by createBuffers with the two halves of the channel's double buffer;
    // doubleBufferIndex 0 or 1 in the callbacks picks between them.
    void* buffers[2];
};

struct AsioTimeInfo
{
    double speed;
    ASIOTimeStamp systemTime;
    ASIOSamples samplePosition;
    ASIOSampleRate sampleRate;
    uint32_t flags;
    char reserved[12];
};

struct ASIOTimeCode
{
    double speed;
    ASIOSamples timeCodeSamples;
    uint32_t flags;
    char future[64];
};

/** Passed through bufferSwitchTimeInfo. */
struct ASIOTime
{
    int32_t reserved[4];
    AsioTimeInfo timeInfo;
    ASIOTimeCode timeCode;
};

// Plain function pointers with no context argument, so whoever receives a call must find its own
// object through shared state.
struct ASIOCallbacks
{
    void (*bufferSwitch) (int32_t doubleBufferIndex, ASIOBool directProcess);
    void (*sampleRateDidChange) (ASIOSampleRate rate);
    // With kAsioSelectorSupported, value holds the selector being asked about: selector 1 with
    // value 7 asks whether time info is supported.
    int32_t (*asioMessage) (int32_t selector, int32_t value, void* message, double* option);
    ASIOTime* (*bufferSwitchTimeInfo) (ASIOTime* params, int32_t doubleBufferIndex, ASIOBool directProcess);
};

// The slots follow the three of IUnknown in declaration order, so inserting or moving a method
// would make callers reach the wrong one. The protected, non-virtual destructor adds no slot and
// prevents deletion through this interface; lifetime goes through Release.
class IASIO : public com::IUnknown
{
public:
    // Returns an ASIOBool, so 0 is failure here, the reverse of the ASIOError methods.
    virtual ASIOBool init (void* sysHandle) = 0;
    virtual void getDriverName (char* name) = 0;
    virtual int32_t getDriverVersion() = 0;
    virtual void getErrorMessage (char* text) = 0;
    virtual ASIOError start() = 0;
    virtual ASIOError stop() = 0;
    virtual ASIOError getChannels (int32_t* inputs, int32_t* outputs) = 0;
    virtual ASIOError getLatencies (int32_t* input, int32_t* output) = 0;
    virtual ASIOError getBufferSize (int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                     int32_t* granularity) = 0;
    virtual ASIOError canSampleRate (ASIOSampleRate rate) = 0;
    virtual ASIOError getSampleRate (ASIOSampleRate* rate) = 0;
    virtual ASIOError setSampleRate (ASIOSampleRate rate) = 0;
    // count goes in as the room in clocks and comes back as the number written.
    virtual ASIOError getClockSources (ASIOClockSource* clocks, int32_t* count) = 0;
    virtual ASIOError setClockSource (int32_t reference) = 0;
    virtual ASIOError getSamplePosition (ASIOSamples* position, ASIOTimeStamp* timeStamp) = 0;
    virtual ASIOError getChannelInfo (ASIOChannelInfo* info) = 0;
    virtual ASIOError createBuffers (ASIOBufferInfo* infos, int32_t count, int32_t size, ASIOCallbacks* callbacks) = 0;
    virtual ASIOError disposeBuffers() = 0;
    virtual ASIOError controlPanel() = 0;
    virtual ASIOError future (int32_t selector, void* option) = 0;
    virtual ASIOError outputReady() = 0;

protected:
    ~IASIO() = default;
};

} // namespace quorlin::tolven::asio
