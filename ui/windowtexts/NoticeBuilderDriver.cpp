// The program's own driver and the DAW that opened it, a DAW that doesn't play through it, and
// outputs that moved.

#include "app/base/Possessive.h"
#include "model/records/TrackNameTokens.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/NoticeBuild.h"
#include "ui/windowtexts/SetUpWords.h"

namespace quorlin::tolven
{

namespace
{
    bool driverBlockHolds (const TolvenWindowFacts& f)
    {
        if (f.driverProblem == 0)
            return false;
        if (!f.viaDriver || !f.lanes.empty())
            return true;
        if (f.driverProblem == 1 && f.interfaceName.isNotEmpty())
            return true;
        if (f.noDaw)
            return false;
        if (f.driverDawId.isEmpty())
            return true;

        return f.driverDawId == (f.dawId.isEmpty() ? juce::String ("live") : f.dawId);
    }

    juce::String yourInterface (const TolvenWindowFacts& f)
    {
        return f.interfaceName.isNotEmpty() ? "Your interface (" + f.interfaceName + ")"
                                            : juce::String ("Your interface");
    }
} // namespace

bool dawSkipsDriver (const TolvenWindowFacts& f)
{
    return !f.lanes.empty() && f.viaDriver && !f.dawUsedDriverLately && !f.dawNotRunning && !f.dawClosing &&
           !f.dawMayBeClosing;
}

juce::String canOpenAgainText (const juce::String& dawId, const juce::String& dawName)
{
    const auto& path = ui::pathSeparator;

    if (dawId == "reaper")
        return "REAPER can open HALVERIN now. Press Retry in REAPER, or switch to another window and back.";
    if (dawId == "fl-studio")
        return "FL Studio can open HALVERIN now. In FL Studio, open Options" + path +
               "Audio Settings, choose another device and then HALVERIN again.";
    if (dawId == "bitwig")
        return "Bitwig Studio can open HALVERIN now. In Bitwig Studio, open Settings" + path +
               "Audio, rescan the devices in the device list and choose HALVERIN.";
    if (dawId == "live")
        return "Live can open HALVERIN now. In Live, open Settings" + path +
               "Audio and choose HALVERIN as the Audio Device again.";
    if (dawName.isNotEmpty())
        return dawName + " can open HALVERIN now. Choose HALVERIN again in " + possessive (dawName) +
               " audio settings.";

    return "Your DAW can open HALVERIN now. Choose HALVERIN again in your DAW's audio settings.";
}

juce::String driverTakenText (const TolvenWindowFacts& f)
{
    const auto id = f.driverDawId.isNotEmpty() ? f.driverDawId : f.dawId;
    const auto name = f.driverDawName.isNotEmpty()       ? f.driverDawName
                      : (f.noDaw || f.dawName.isEmpty()) ? juce::String()
                                                         : f.dawName;
    const auto taker = f.driverTakerName.isNotEmpty() ? f.driverTakerName : juce::String ("another program");
    const juce::String result = id == "bitwig" ? "so it moved to another audio device."
                                : id == "live" ? "so it has no audio device now."
                                               : "so nothing plays here.";
    const auto head = (name.isNotEmpty() ? name : juce::String ("Your DAW")) + " couldn't use HALVERIN while " + taker +
                      " had it, " + result;
    const auto again = canOpenAgainText (id, name);

    if (f.driverTakerName.isEmpty() || f.driverTakerHolds)
    {
        auto rest = again.fromFirstOccurrenceOf (" now. ", false, false);

        if (rest.isNotEmpty())
            rest = juce::String::charToString (lowerLetter (rest[0])) + rest.substring (1);

        const auto program = f.driverTakerName.isNotEmpty() ? f.driverTakerName : juce::String ("the other program");
        return head + " Close " + program + ", then " + rest;
    }

    return head + " " + again;
}

juce::String outputsMissingText (const TolvenWindowFacts& f)
{
    const auto daw = f.noDaw || f.dawName.isEmpty() ? juce::String ("your DAW") : f.dawName;
    return outputWords (f.outputChannel, false) + " aren't on the interface " + daw +
           " uses now, so HALVERIN plays on outputs 1 + 2. If those are your speakers, turn them down. Then choose "
           "your headphone outputs in Settings.";
}

namespace notices
{

    // Block 4: the driver couldn't run the interface for the DAW that opened it.
    bool addDriverNotice (NoticeBuild& b)
    {
        const auto& f = b.facts;

        if (!driverBlockHolds (f))
            return false;

        const auto driverDaw = f.driverDawName.isNotEmpty() ? f.driverDawName : f.noDaw ? juce::String() : f.dawName;
        const auto driverDawId = f.driverDawName.isNotEmpty() ? f.driverDawId : f.dawId;
        const auto who = driverDaw.isNotEmpty() ? capitalFirst (driverDaw) : juce::String ("Your DAW");
        const auto whose = driverDaw.isNotEmpty() ? possessive (driverDaw) : juce::String ("your DAW's");
        const auto iface = f.interfaceName.isNotEmpty() ? f.interfaceName : juce::String ("Your interface");
        const auto dawOrYours = driverDaw.isNotEmpty() ? driverDaw : juce::String ("your DAW");
        const auto chooseAgain = " choose HALVERIN again in " + whose + " audio settings.";
        auto& list = b.list;

        switch (f.driverProblem)
        {
        case 1:
            if (f.interfaceName.isNotEmpty())
            {
                addNotice (list, 31, canOpenAgainText (driverDawId, driverDaw));
                return true;
            }
            [[fallthrough]];
        case 2:
            addNotice (
                list, 31,
                who +
                    " opened HALVERIN's driver before HALVERIN knew your interface, so nothing plays. Choose your "
                    "interface in Settings, then" +
                    chooseAgain,
                4, "Open Settings");
            return true;
        case 3:
            addNotice (list, 31,
                       "HALVERIN can't find " + iface + " on this PC, so " + dawOrYours +
                           " couldn't open HALVERIN and nothing plays. Install the interface's driver from its maker's "
                           "website, or choose another interface in Settings, then" +
                           chooseAgain,
                       4, "Open Settings");
            return true;
        case 4:
            if (f.driverHadStarted && f.viaDriver)
            {
                const juce::String again =
                    driverDawId == "reaper"
                        ? "click Retry in REAPER, or choose HALVERIN again in REAPER's audio settings."
                        : "choose HALVERIN again in " + whose + " audio settings.";
                addNotice (list, 31,
                           yourInterface (f) + " stopped or was unplugged, so nothing plays. When it's back, " + again);
                return true;
            }
            break;
        case 5:
            addNotice (list, 31, driverTakenText (f));
            return true;
        case 6:
            addNotice (list, 31,
                       iface +
                           " runs only at buffer sizes HALVERIN's driver can't use, so nothing plays. Set its buffer "
                           "to a size from 16 to 256 samples in its own control panel, then" +
                           chooseAgain);
            return true;
        case 7:
            addNotice (list, 2,
                       yourInterface (f) +
                           " stopped or was unplugged, so nothing plays here. HALVERIN plays again when it's back.");
            return true;
        default:
            break;
        }

        addNotice (
            list, 31,
            iface + " didn't start when " + dawOrYours +
                " opened HALVERIN, so nothing plays. Check that the interface is plugged in and that no other app "
                "uses it, then" +
                chooseAgain + " If it still doesn't start, install its driver again from the maker's website.");
        return true;
    }

    // Block 5: the DAW isn't open, or doesn't play through the driver.
    void addDawNotPlaying (NoticeBuild& b)
    {
        const auto& f = b.facts;

        if (b.dawNotOpenWait && !(f.processNote.isNotEmpty() && f.dawNotRunning))
        {
            const auto before = b.list.size();
            addNotice (b.list, 10, b.notOpenSentence);

            if (b.list.size() > before)
            {
                b.list.back().title = b.theDaw() + " isn't open";
                b.notOpenShown = true;
            }
            return;
        }

        if (dawSkipsDriver (f))
        {
            if (f.noDaw || f.dawName.isEmpty())
                addNotice (
                    b.list, 30,
                    "Your DAW isn't playing through HALVERIN's driver, so nothing plays here. In your DAW's audio "
                    "settings, choose HALVERIN as the audio device.");
            else
                addNotice (b.list, 30,
                           capitalFirst (f.dawName) +
                               " isn't playing through HALVERIN's driver, so nothing plays here. In " +
                               possessive (f.dawName) + " audio settings, choose HALVERIN as the audio device.");
        }
    }

    // Block 6: the headphone outputs are not on the DAW's interface.
    void addOutputsMoved (NoticeBuild& b)
    {
        if (b.facts.driverLinkFlag && !b.facts.oneOutputChannel)
            addNotice (b.list, 69, outputsMissingText (b.facts), 4, "Open Settings");
    }

} // namespace notices

} // namespace quorlin::tolven
