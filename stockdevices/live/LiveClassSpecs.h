#pragma once

#include "effects/LiveDeviceStandIn.h"
#include "effects/OwnEffectKind.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

// The class table of the parameters that Live's script reports for its own devices: for each
// class the names its translation reads, with how each shown value is read, and the names it
// knows but does not follow. Used inside the Live device translation only. Built once on first
// use, from any thread, then only read.

class Known;

/** How the shown text of a reported parameter is read into a number. The numbers are fixed. */
enum class ParamRole : int
{
    frequency = 0,  // Hz, "k" multiplies by 1000, above 0
    decibels = 1,   // dB; "-inf dB" reads as -1000
    time = 2,       // ms; "s" and "sec" multiply by 1000
    percent = 3,    // stored as a fraction
    ratio = 4,      // "n : 1" as n
    plain = 5,      // a bare number
    sixteenths = 6, // a beat division in sixteenths
    onOff = 7,
    choice = 8,     // a menu index, with the shown text kept
    pan = 9,        // "C", "50L", "100R"
    ratioOneTo = 10 // "1 : n" as n
};

/** One parameter a translation reads. */
struct ParamSpec
{
    const char* name;
    ParamRole role;
};

/** One row of the class table. */
struct ClassSpec
{
    const char* className;
    const char* displayName;
    OwnEffectKind kind;
    const char* provenance;
    std::vector<ParamSpec> params;
    std::vector<const char*> unfollowed;
    std::function<void (LiveDeviceStandIn&, const Known&)> translate; // never empty
};

/** The 25 rows, built on the first call. */
const std::vector<ClassSpec>& specs();

/** The row of a class word (exact comparison), or nullptr. */
const ClassSpec* findClassSpec (const juce::String& className);

/** The row's parameter whose key equals the name's key, or nullptr; a blank name finds none. */
const ParamSpec* findParamSpec (const ClassSpec& spec, const juce::String& name);

/** Whether the name's key is one of the row's names known but not followed. */
bool isUnfollowedParam (const ClassSpec& spec, const juce::String& name);

} // namespace quorlin::tolven
