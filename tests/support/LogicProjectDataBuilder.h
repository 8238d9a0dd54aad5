#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorlin::tolven::test
{

/** Writes Logic Pro "ProjectData" bytes chunk by chunk, from the file's own tables: the header,
    channel strips ("AuCO"), their sends and plug-in slots ("AuCU"), environment objects ("Envi")
    and tracks ("Trak"). Every field has the value of an ordinary project unless a test sets it. */
class LogicProjectDataBuilder
{
public:
    /** A four-character code as Logic Pro keeps it: the first letter in the top byte. */
    static std::uint32_t code (const char* letters);

    struct Strip
    {
        int number = 0;
        int kind = 64;
        int coarseFader = 90;
        std::optional<std::uint32_t> fineFader; // default: the coarse position exactly
        int pan = 64;
        bool mute = false;
        int inputIndex = 0xFFFF;
        int inputFamily = 0;
        size_t payloadBytes = 124;
    };

    struct Send
    {
        int strip = 0;
        int sendSlot = 0;
        int destination = 0;
        std::uint32_t level = 90u << 24;
        bool preFader = false;
        bool switchedOff = false;
        size_t payloadBytes = 28;
    };

    struct Slot
    {
        int strip = 0;
        int area = 1;
        int slotNumber = 0;
        bool front = false;
        int bypass = 0;
        std::string name = "Plug";
        std::uint32_t manufacturer = code ("Appl");
        std::uint32_t type = code ("aufx");
        std::uint32_t subtype = code ("dely");
        juce::MemoryBlock state;
        juce::MemoryBlock after;                  // bytes after the state, inside the payload
        std::optional<std::uint32_t> stateLength; // default: the state's size
        std::optional<size_t> payloadBytes;       // default: 172 + state + after
    };

    struct EnvObject
    {
        int layer = 1;
        std::uint32_t objectId = 0;
        std::string name;
        int strip = -1; // -1 writes no strip number
        std::optional<int> nameLength;
        size_t payloadBytes = 0; // 0: just long enough
    };

    struct Track
    {
        int order = 0;
        std::uint32_t objectId = 0;
        std::int32_t classWord = 0x40000;
        size_t payloadBytes = 12;
    };

    explicit LogicProjectDataBuilder (int formatNumber = 2500);

    LogicProjectDataBuilder& strip (const Strip& strip);
    LogicProjectDataBuilder& send (const Send& send);
    LogicProjectDataBuilder& slot (const Slot& slot);
    LogicProjectDataBuilder& envObject (const EnvObject& object);
    LogicProjectDataBuilder& track (const Track& track);

    /** Any chunk, stored tag given in reading order ("AuCO"). */
    LogicProjectDataBuilder& chunk (const char* tag, const juce::MemoryBlock& payload, int objectNumber = 0,
                                    int orderNumber = 0, std::int32_t classWord = 0);

    /** A named track on a strip: the strip, an environment object naming it and its track. */
    LogicProjectDataBuilder& namedTrack (const Strip& strip, const std::string& name, int order);

    juce::MemoryBlock build() const;

private:
    int format;
    juce::MemoryBlock body;
    std::uint32_t nextObjectId = 0x1000;
};

} // namespace quorlin::tolven::test
