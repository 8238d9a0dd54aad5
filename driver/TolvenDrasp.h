#pragma once

#include "driver/AsioShapes.h"
#include "driver/BufferPlan.h"
#include "driver/DriverSettings.h"
#include "driver/InterfaceWatch.h"

#include <atomic>
#include <optional>
#include <string>

namespace quorlin::tolven
{

/** The driver object a DAW gets when it opens the ASIO driver "HALVERIN": it implements IASIO
    for the DAW and itself hosts the user's real ASIO driver, chosen by the settings' Target.
    Made by the class factory, deleted by its last Release. The DAW calls it on its own
    threads; init and the buffer calls serialise on `watch.callLock`. */
class TolvenDrasp final : public asio::IASIO
{
public:
    TolvenDrasp();

    // IUnknown
    com::HRESULT QueryInterface (const com::IID& interfaceId, void** out) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    // IASIO
    asio::ASIOBool init (void* sysHandle) override;
    void getDriverName (char* name) override;
    int32_t getDriverVersion() override { return 1; }
    void getErrorMessage (char* text) override;
    asio::ASIOError start() override;
    asio::ASIOError stop() override;
    asio::ASIOError getChannels (int32_t* inputs, int32_t* outputs) override;
    asio::ASIOError getLatencies (int32_t* input, int32_t* output) override;
    asio::ASIOError getBufferSize (int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                   int32_t* granularity) override;
    asio::ASIOError canSampleRate (asio::ASIOSampleRate rate) override;
    asio::ASIOError getSampleRate (asio::ASIOSampleRate* rate) override;
    asio::ASIOError setSampleRate (asio::ASIOSampleRate rate) override;
    asio::ASIOError getClockSources (asio::ASIOClockSource* clocks, int32_t* count) override;
    asio::ASIOError setClockSource (int32_t reference) override;
    asio::ASIOError getSamplePosition (asio::ASIOSamples* position, asio::ASIOTimeStamp* timeStamp) override;
    asio::ASIOError getChannelInfo (asio::ASIOChannelInfo* info) override;
    asio::ASIOError createBuffers (asio::ASIOBufferInfo* infos, int32_t count, int32_t size,
                                   asio::ASIOCallbacks* callbacks) override;
    asio::ASIOError disposeBuffers() override;
    asio::ASIOError controlPanel() override;
    asio::ASIOError future (int32_t selector, void* option) override;
    asio::ASIOError outputReady() override;

    /** What the DAW sees of the real interface now, at the block, buffer and mode in force;
        all zero without a real driver. */
    tolven_asio::DawView currentDawView();

    /** The settings in force (tests and the watches look). */
    const DriverSettings& currentSettings() const noexcept { return settings; }
    int32_t referenceCount() const noexcept { return refCount.load (std::memory_order_acquire); }
    bool isGone();
    /** The code of the last refusal this object shared with the app (0: none, or success). */
    int32_t lastSharedRefusal() const noexcept { return sharedRefusal.load (std::memory_order_acquire); }

    /** Opens with the last view of the target's interface, when this process saw that very
        interface go; true when it did. */
    bool readLastGood (const std::string& reason);

    static std::string inUseText (const std::string& name);
    static std::string startFailedText (int32_t size, const std::string& name);
    static std::string freeOutputsText (int32_t outputs, const std::string& name);

    /** The driver version init logs. */
    static constexpr const char* driverVersion = "0.5.12";

private:
    ~TolvenDrasp();

    asio::ASIOBool refuseInit (int32_t code, const std::string& text);
    bool chooseMonitorBlock();
    void shareRefusal (int32_t code);
    void openWithDaw();

    /** Runs a call into the real driver outside the audio path, counted so that the release
        and loss paths can wait for it; nothing when there is no driver or calls are blocked. */
    template <typename Call>
    std::optional<asio::ASIOError> callReal (Call&& call);

    /** Blocks new calls into the real driver and waits for those inside; false after limitMs. */
    bool waitCallsOut (int limitMs);

    BufferSizeRange realBufferSizes;
    std::atomic<int32_t> refCount{1};
    asio::IASIO* realDriver = nullptr;
    DriverSettings settings;
    char errorText[256] = {};
    asio::ASIOCallbacks* dawCallbacks = nullptr;
    bool buffersMade = false;
    bool running = false;
    double sampleRate = 48000.0;
    InterfaceWatch watch;
    std::atomic<int32_t> callsInDriver{0};
    std::atomic<bool> callsBlocked{false};
    int32_t cachedSampleType = asio::ASIOSTInt32LSB;
    GoneTally* tally = &goneTally();
    std::atomic<bool> countedGone{false};
    std::atomic<bool> releasing{false};
    int64_t samplePosition = 0;
    int64_t systemTime = 0;
    std::atomic<int32_t> sharedRefusal{0};
};

} // namespace quorlin::tolven
