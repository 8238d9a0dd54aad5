/*
 * Tags a plug-in id, so "com.example.eq" becomes "CLAP:com.example.eq".
 */
#include "hosting/ClapPluginKey.h"

namespace quorlin::tolven
{

juce::String clapPluginKey (const juce::String& clapId)
{
    return clapId.isEmpty() ? juce::String() : "CLAP:" + clapId;
}

} // namespace quorlin::tolven
