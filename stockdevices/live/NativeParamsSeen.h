#pragma once

#include "model/records/LiveParams.h"
#include "stockdevices/live/ParamRows.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The devices and parameters of Live's that the class table did not know or whose shown text
    it could not read, kept in "tolven-native-params-seen.json" in the data folder so the table
    can grow. Owned by the parameter follower; message thread only. */
class NativeParamsSeen
{
public:
    explicit NativeParamsSeen (const juce::File& dataFolder) : folder (dataFolder) {}

    /** Notes every row of a device whose class is not known; true when a row was added. */
    bool noteUnknownClasses (const juce::String& className, const juce::String& deviceName,
                             const std::vector<LiveParamRow>& rows);

    /** Notes the rows a translation found unknown or could not read; true when one was added. */
    bool noteUnknownParams (const juce::String& className, const juce::String& deviceName,
                            const std::vector<LiveParamRow>& rows, const NativeParamResult& result);

    bool noteParam (const juce::String& className, const juce::String& deviceName, const LiveParamRow& row,
                    const juce::String& why);

    /** Writes the file when a row was added since the last write; a failed write is tried
        again on the next call. */
    bool saveNativeParamsSeen();

    juce::File nativeParamsSeenFile() const;

    static constexpr int maxRows = 2000;

    juce::File folder;
    juce::StringArray keys;
    std::vector<juce::var> rows;
    bool dirty = false;
    bool loaded = false;

private:
    void loadOnce();
};

} // namespace quorlin::tolven
