#pragma once

#include "links/controller/ControllerDawLink.h"
#include "links/scripts/FlScriptSysEx.h"
#include "links/scripts/ScriptDawLink.h"

#include <map>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The Cubase side of the control-surface link: the program's own script inside Cubase, whose
    JSON messages travel as SysEx parts on the first unit's port pair. Message thread. */
struct ControllerDawLink::CubaseSide
{
    std::unique_ptr<ScriptDawLink> link;
    SysExJsonAssembler assembler{cubaseSysExUnit, {}, {}};
    std::vector<juce::var> inbox; // complete messages the script link has not taken yet
    int sendId = 0;
    LiveLinkState state = LiveLinkState::off;
    LiveArmReport report;
    bool hasReport = false;
    juce::StringArray names;                      // every track name of the script's last state
    std::map<juce::String, juce::String> mixTexts; // track id to "volume text|pan", as last sent
};

/** The signature of a Cubase report: what a new report must differ in; the serial is left out. */
juce::String cubaseReadingText (const LiveArmReport& report);

} // namespace quorlin::tolven
