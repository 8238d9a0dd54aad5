/*
 * Decides when the window tells the user that Logic Pro's control surface set-up hides armed
 * tracks, and what it advises. checkLogicSetUp takes a report, times how long the first unit has
 * been blank, reads Logic's preferences file and picks a line once the wait is over. The first arm
 * of a run ends the advice and, unless a line was said for the same set-up, stores that set-up's
 * text on disk, so the line isn't said for it later. forgetLogicSetUp clears the state of a run,
 * while the remembered list stays.
 */
#include "app/base/Utf8Text.h"
#include "links/controller/ControllerDawLink.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int mostRememberedSetUps = 16;

    // blankSince uses 0 for "not blank", so a clock that reads exactly 0 is stored as 1.
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }

    const juce::String& setUpPath()
    {
        // The separators go through CharPointer_UTF8 because juce::String takes a plain char
        // literal as ASCII.
        static const juce::String path = "In Logic Pro" + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) +
                                         "Control Surfaces" + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) +
                                         "Setup";
        return path;
    }

    // Whole seconds get no decimals: 10000 gives "10", 2500 gives "2.5", and a negative time gives
    // "0".
    juce::String waitSecondsText (int ms)
    {
        const double seconds = juce::jmax (0, ms) / 1000.0;
        return seconds == std::floor (seconds) ? juce::String ((int)seconds) : juce::String (seconds, 1);
    }
} // namespace

// The order of the tests is the priority: a foreign controller comes before an old one, and that
// before a mismatched order. Counts of {1, 1} thus give the text about another Mackie Control. An
// empty result means there is nothing to advise.
juce::String ControllerDawLink::logicSetUpAdviceText (std::pair<int, int> counts, bool orderTextPresent,
                                                      bool afterRefusedPress)
{
    const auto [old, other] = counts;

    if (other > 0)
        return afterRefusedPress
                   ? "Another Mackie Control in Logic Pro may take the press. " + setUpPath() +
                         ", drag HALVERIN's two to the left of it."
                   : "Another Mackie Control may show your first tracks, so HALVERIN never sees them armed. " +
                         setUpPath() + ", drag HALVERIN's two controllers to the far left.";

    if (old > 0)
        return "An old HALVERIN controller is still set up in Logic Pro. " + setUpPath() +
               ", delete every Mackie Control and Extender, then reopen Logic Pro.";

    if (orderTextPresent)
        return "Logic Pro's controller set-up doesn't match HALVERIN's. " + setUpPath() +
               ", delete every Mackie Control and Extender, then reopen Logic Pro.";

    return {};
}

bool ControllerDawLink::firstUnitBlank() const
{
    // Without a built unit there is no surface (0) to read, and the answer is "not blank", so no
    // wait starts.
    if (builtUnitCount() == 0)
        return false;

    const auto& display = surface (0).display;

    for (int r = 0; r < 2; ++r)
        if (displayRow (display, r).trim().isNotEmpty())
            return false;

    return true;
}

// This text is also the key by which set-ups are remembered and compared: if its format changes,
// the entries in the file stop matching.
juce::String ControllerDawLink::currentUnitsText() const
{
    return logicUnitsText (prefsUnits, builtUnitCount());
}

// Callers test logicPreferencesFile first, as it is called here untested. The order text is kept
// beside the units so that a later change of it asks for a new read.
void ControllerDawLink::readLogicPrefs (const juce::String& orderText)
{
    prefsUnits = readLogicSurfacePrefsFile (theOptions.logicPreferencesFile());
    prefsRead = true;
    orderTextAtRead = orderText;
}

// currentSetUpLine is left as it is, so the next check can still log that a shown line has ended.
void ControllerDawLink::forgetLogicSetUp()
{
    armedThisRun = false;
    prefsRead = false;
    prefsUnits.clear();
    orderTextAtRead.clear();
    saidLine.clear();
    unitsTextAtSay.clear();
    blankSince = 0;
    stopTimer (setUpTimer);
}

bool ControllerDawLink::setUpRemembered() const
{
    // Before a read, prefsUnits is empty and its text describes no real set-up, so it must not
    // match.
    return prefsRead && remembered.contains (currentUnitsText());
}

// The list ends up empty when no file is set, when it doesn't exist, or when "setUps" isn't an
// array.
void ControllerDawLink::loadRememberedSetUps()
{
    remembered.clear();
    const auto& file = theOptions.logicSetUpsFile;

    if (file == juce::File() || !file.existsAsFile())
        return;

    const auto list = parseJson (quorlin::tolven::textOfUtf8File (file)).getProperty ("setUps", {});

    if (auto* entries = list.getArray())
        for (const auto& entry : *entries)
            if (entry.isString() && entry.toString().isNotEmpty())
                remembered.addIfNotAlreadyThere (entry.toString());
}

void ControllerDawLink::rememberSetUp()
{
    const auto& file = theOptions.logicSetUpsFile;

    if (file == juce::File() || !prefsRead)
        return;

    const auto units = currentUnitsText();

    if (remembered.contains (units))
        return;

    auto next = remembered;
    next.add (units);

    // New entries go to the end, so the one added first is dropped: with 16 kept, a 17th removes
    // entry 0. The loop also shortens a longer list loaded from the file.
    while (next.size() > mostRememberedSetUps)
        next.remove (0);

    juce::Array<juce::var> list;

    for (const auto& text : next)
        list.add (text);

    juce::DynamicObject::Ptr top = new juce::DynamicObject();
    top->setProperty ("setUps", list);

    // The list in memory changes only with the file, so a failed write is tried again at the next arm.
    if (!file.getParentDirectory().createDirectory() ||
        !writeTextFileSafely (file, JsonWriter::indented (juce::var (top.get())), true))
    {
        juce::Logger::writeToLog ("HALVERIN: " + row.shortName +
                                  "'s control surface set-up delivered an arm, but it couldn't be kept in " +
                                  file.getFullPathName() + " (" + units + ")");
        return;
    }

    remembered = next;
    juce::Logger::writeToLog ("HALVERIN: " + row.shortName +
                              "'s control surface set-up delivered an arm: remembered, so its set-up line isn't "
                              "said for it again (" +
                              units + ")");
}

// Reads the file afresh and leaves prefsUnits alone. An own entry marked old doesn't count.
bool ControllerDawLink::logicListsOwnUnits() const
{
    if (row.id != "logic" || !theOptions.logicPreferencesFile)
        return false;

    const auto entries = readLogicSurfacePrefsFile (theOptions.logicPreferencesFile());
    return std::any_of (entries.begin(), entries.end(), [] (const LogicSurfaceEntry& e) { return e.ours && !e.old; });
}

juce::String ControllerDawLink::logicSetUpAdvice()
{
    if (row.id != "logic")
        return {};

    const auto orderText = unitOrderFacts().second;

    if (theOptions.logicPreferencesFile)
        readLogicPrefs (orderText);

    return logicSetUpAdviceText (logicSurfaceCounts (prefsUnits, builtUnitCount()), orderText.isNotEmpty(), true);
}

void ControllerDawLink::checkLogicSetUp (const LiveArmReport& report)
{
    const bool armedNow =
        std::any_of (report.tracks.begin(), report.tracks.end(), [] (const LiveTrack& t) { return t.armed; });

    if (row.id != "logic" || row.hui)
    {
        // For other DAWs and HUI only this flag is kept; no advice, timer or file read follows.
        armedThisRun = armedThisRun || armedNow;
        return;
    }

    const bool confirmed = portSharing().state == PortSharing::confirmed;
    const auto now = nowMs();
    const int wait = juce::jmax (0, theOptions.setUpAdviceAfterMs);

    // The start of the blank stretch is kept while it lasts. Text on the first unit or a lost
    // confirmation sets it to 0, and the wait begins anew.
    if (confirmed && builtUnitCount() > 0 && firstUnitBlank())
        blankSince = blankSince != 0 ? blankSince : atLeastOne (now);
    else
        blankSince = 0;

    const auto orderText = unitOrderFacts().second;

    // The file is read once, and again only when the order text differs from that at the last
    // read, not at each report.
    if (confirmed && !armedThisRun && theOptions.logicPreferencesFile && (!prefsRead || orderText != orderTextAtRead))
        readLogicPrefs (orderText);

    if (armedNow && !armedThisRun)
    {
        armedThisRun = true;

        // Read again at the arm, so that what is remembered is the set-up as the file has it now.
        if (theOptions.logicPreferencesFile)
            readLogicPrefs (orderText);

        // Remembering the faulty text here would silence the advice for that very set-up in later
        // runs.
        if (saidLine.isNotEmpty() && unitsTextAtSay == currentUnitsText())
            juce::Logger::writeToLog ("HALVERIN: " + row.shortName +
                                      "'s set-up isn't remembered at this arm: it reads as when its line was said, "
                                      "and a fix may not be in Logic's file yet");
        else
            rememberSetUp();
    }

    const bool waited = blankSince != 0 && (int)(now - blankSince) >= wait;

    // The timer runs only while the wait is open. With a wait of 10000, blank since 5000 and now
    // 8000, it is set to 7020 ms; the extra 20 lets the limit pass before it fires.
    if (!confirmed || armedThisRun || saidLine.isNotEmpty() || blankSince == 0 || waited)
        stopTimer (setUpTimer);
    else if (running && !isTimerRunning (setUpTimer))
        startTimer (setUpTimer, juce::jmax (1, (int)(blankSince + (juce::uint32)wait - now) + 20));

    juce::String line;

    if (running && currentState == LiveLinkState::connected && !armedThisRun && confirmed)
    {
        // A line once said keeps its wording, even if the display fills or the file changes, until
        // an arm or forgetLogicSetUp.
        if (saidLine.isNotEmpty())
            line = saidLine;
        else if (waited && !setUpRemembered())
            line =
                logicSetUpAdviceText (logicSurfaceCounts (prefsUnits, builtUnitCount()), orderText.isNotEmpty(), false);
    }

    if (line.isNotEmpty())
    {
        // Taken only when the line is first said, because the arm above compares against the
        // set-up of that moment.
        if (saidLine.isEmpty())
            unitsTextAtSay = currentUnitsText();

        saidLine = line;
    }

    if (line == currentSetUpLine)
        return;

    if (line.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + row.shortName +
                                  "'s strips count, nothing was armed and HALVERIN's first unit showed nothing for " +
                                  waitSecondsText (wait) + " s, and its control surface set-up (" + currentUnitsText() +
                                  (orderText.isNotEmpty() ? "; " + orderText : juce::String()) +
                                  ") reads wrong: said in the window: " + line);
    else if (currentSetUpLine.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + row.shortName + "'s set-up line is no longer said (" +
                                  (armedThisRun ? "a track was armed"
                                   : confirmed  ? "it connected again"
                                                : "its strips don't count now") +
                                  ")");

    // Set after the logging, which needs the former line to tell one that ended.
    currentSetUpLine = line;
}

} // namespace quorlin::tolven
