#pragma once

#include <cstdint>
#include <string>

namespace quorlin::tolven
{

/** The driver's settings as HALVERIN leaves them in the user's key "Software\Quorlin\TOLVEN\Driver".
    A value type: each driver object keeps one (read by init under its call lock) and the
    settings watch reads into a fresh copy. */
struct DriverSettings
{
    std::string target;        // "Target": the ASIO driver list name of the real interface
    int32_t monitorBlock = 64; // the real driver's buffer size in force
    int32_t dawBuffer = 1024;  // the DAW buffer in force
    int32_t offeredDawBuffer = 1024;
    bool threaded = true; // full DAW buffers go to the DAW through the host thread
    bool tap = false;     // logged only; no value sets it
    bool selfTest = false;
    bool hostLink = true;  // attach the app link
    bool dryOnMiss = true; // play the dry input when the app misses a block
    double tapGain = 0.5;  // logged only
    double monitorGain = 1.0;
    int32_t askedBlock = 64;       // SmallBuffer as read, normalised
    int32_t askedDawBuffer = 1024; // DawBuffer as read, normalised
};

namespace driverKey
{
    constexpr const char* path = "Software\\Quorlin\\TOLVEN\\Driver";
    constexpr const char* lastGood = "Software\\Quorlin\\TOLVEN\\Driver\\LastGood";
    constexpr const char* productMachineKey = "SOFTWARE\\Quorlin\\TOLVEN";
} // namespace driverKey

/** Reads the key into settings and normalises the buffer sizes. A missing value, or one of
    another type, leaves its field as it was, so the caller sets the defaults first. */
void readDriverSettings (DriverSettings& settings);

/** Reads one REG_SZ value of the key (at most 511 bytes, else it fails); on success replaces text. */
bool readTargetValue (const std::string& name, std::string& text);

/** The monitor block into 16..256 (else 64), then the DAW buffer rule below. */
void normaliseBufferSizes (DriverSettings& settings);

/** The DAW buffer: at least two blocks, a multiple of the block, at most the largest multiple
    not above 4096; `offeredDawBuffer` follows it. */
void normaliseDawBuffer (DriverSettings& settings);

/** FNV-1a 64 over the target's bytes with the lowest bit set, so it is never 0: names the
    interface that went away, without keeping its name. */
uint64_t targetHash (const DriverSettings& settings);

/** Whether "OpenWithDaw" lets the driver start HALVERIN with the DAW: absent or non-zero. */
bool openWithDawAllowed();

} // namespace quorlin::tolven
