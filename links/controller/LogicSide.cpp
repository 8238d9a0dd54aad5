/*
 * Follows Logic Pro's side of a ControllerDawLink, working on the owner's units, timers, strip
 * names and swap tracker. Messages and lamp changes update the recording state and the watch on
 * steadily lit REC/RDY lamps, while feedArms passes the strips to the tracker that keeps an arm
 * through an interface swap. What depends on time passing comes back through takeTimer. Findings
 * reach the window through owner.reviewNow(); since a review may end or restart the link, steps
 * that follow one first check the run taken before it. start() must run first, as it clears what
 * an earlier run left.
 */
#include "links/controller/LogicSide.h"

#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int mostRememberedSetUps = 16;

    // blankSince, lastMeterAt and nameValuePressAt read 0 as "no time noted", so a clock at 0 is
    // stored as 1.
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }

    const juce::String& setUpPath()
    {
        static const juce::String path = "In Logic Pro" + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) +
                                         "Control Surfaces" + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) +
                                         "Setup";
        return path;
    }

    // Gives "3" for 3000 and "1.5" for 1500; a negative time counts as 0.
    juce::String waitSecondsText (int ms)
    {
        const double seconds = juce::jmax (0, ms) / 1000.0;
        return seconds == std::floor (seconds) ? juce::String ((int)seconds) : juce::String (seconds, 1);
    }
} // namespace

// The first match wins, so {old 2, other 1} gives only the text about another controller.
// afterRefusedPress changes the wording of that case alone. An empty result means no advice.
juce::String ControllerDawLink::LogicSide::setUpAdviceText (std::pair<int, int> counts, bool orderTextPresent,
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

// Serves for the log and as the key of a remembered set-up, so a changed format would orphan the
// entries already in the file.
juce::String ControllerDawLink::LogicSide::currentUnitsText() const
{
    return logicUnitsText (prefsUnits, owner.builtUnitCount());
}

// Call it only when logicPrefsFile is set. All three fields change together: orderTextAtRead tells
// under which order text prefsUnits was read.
void ControllerDawLink::LogicSide::readPrefs (const juce::String& orderText)
{
    prefsUnits = readLogicSurfacePrefsFile (owner.theOptions.logicPrefsFile());
    prefsRead = true;
    orderTextAtRead = orderText;
}

// Also resets the owner's armedThisRun, so the next arm counts as the first again.
// currentSetUpLine isn't touched; start() clears that itself.
void ControllerDawLink::LogicSide::forgetSetUp()
{
    owner.armedThisRun = false;
    prefsRead = false;
    prefsUnits.clear();
    orderTextAtRead.clear();
    saidLine.clear();
    unitsTextAtSay.clear();
    blankSince = 0;
    owner.stopTimer (setUpTimer);
}

bool ControllerDawLink::LogicSide::setUpRemembered() const
{
    // prefsRead guards against matching the text of an empty, never read prefsUnits.
    return prefsRead && remembered.contains (currentUnitsText());
}

void ControllerDawLink::LogicSide::loadRememberedSetUps()
{
    remembered.clear();
    const auto& file = owner.theOptions.setUpsFile;

    if (file == juce::File() || !file.existsAsFile())
        return;

    const auto list = parseJson (quorlin::tolven::textOfUtf8File (file)).getProperty ("setUps", {});

    // Entries that aren't strings, are empty or come twice are skipped. The count isn't limited
    // here; the next write does that.
    if (auto* entries = list.getArray())
        for (const auto& entry : *entries)
            if (entry.isString() && entry.toString().isNotEmpty())
                remembered.addIfNotAlreadyThere (entry.toString());
}

// Called at the first arm of a run. Without a file or a read of the preferences there is nothing
// to keep.
void ControllerDawLink::LogicSide::rememberSetUp()
{
    const auto& file = owner.theOptions.setUpsFile;

    if (file == juce::File() || !prefsRead)
        return;

    const auto units = currentUnitsText();

    // A file taken away since is written again, so the next start still knows the set-up.
    if (remembered.contains (units) && file.existsAsFile())
        return;

    auto next = remembered;
    // A known set-up gets here too when its file is gone, so a plain add would store it twice.
    next.addIfNotAlreadyThere (units);

    // Entry 0 is the one added first. Arming again with a known set-up doesn't move it up, so age
    // counts here, not use.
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
        juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                                  "'s control surface set-up delivered an arm, but it couldn't be kept in " +
                                  file.getFullPathName() + " (" + units + ")");
        return;
    }

    remembered = next;
    juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                              "'s control surface set-up delivered an arm: remembered, so its set-up line isn't "
                              "said for it again (" +
                              units + ")");
}

// Uses its own read of the file, so prefsUnits and the order text that belongs to it stay as they
// were.
bool ControllerDawLink::LogicSide::listsOwnUnits() const
{
    if (!owner.theOptions.logicPrefsFile)
        return false;

    return listsOwnUnit (readLogicSurfacePrefsFile (owner.theOptions.logicPrefsFile()));
}

// Advice after a refused press. It reads the file again when it can, so the answer rests on the
// set-up of this moment, and it leaves saidLine and the window's line alone.
juce::String ControllerDawLink::LogicSide::setUpAdvice()
{
    const auto orderText = owner.unitOrderFacts().second;

    if (owner.theOptions.logicPrefsFile)
        readPrefs (orderText);

    return setUpAdviceText (logicSurfaceCounts (prefsUnits, owner.builtUnitCount()), orderText.isNotEmpty(), true);
}

// Returns false only for HUI, where nothing is checked and armedThisRun isn't set here; true means
// the report was handled. The order of steps matters: blank time, file read, arm, timer, then the
// line that rests on them all.
bool ControllerDawLink::LogicSide::checkSetUp (const LiveArmReport& report)
{
    if (owner.row.hui)
        return false;

    const bool armedNow =
        std::any_of (report.tracks.begin(), report.tracks.end(), [] (const LiveTrack& t) { return t.armed; });

    const bool confirmed = owner.portSharing().state == PortSharing::confirmed;
    const auto now = owner.nowMs();
    const int wait = juce::jmax (0, owner.theOptions.setUpAdviceAfterMs);

    // Only an unbroken blank stretch counts: the first time is kept, and text on the first unit or
    // unconfirmed sharing clears it.
    if (confirmed && owner.builtUnitCount() > 0 && owner.firstUnitBlank())
        blankSince = blankSince != 0 ? blankSince : atLeastOne (now);
    else
        blankSince = 0;

    const auto orderText = owner.unitOrderFacts().second;

    // Spares a file read at each report: it is repeated only when the order text has changed, and
    // no longer after an arm.
    if (confirmed && !owner.armedThisRun && owner.theOptions.logicPrefsFile &&
        (!prefsRead || orderText != orderTextAtRead))
        readPrefs (orderText);

    // Runs once per run, since the flag is set at once and only forgetSetUp in this class clears
    // it.
    if (armedNow && !owner.armedThisRun)
    {
        owner.armedThisRun = true;

        if (owner.theOptions.logicPrefsFile)
            readPrefs (orderText);

        // If the file still reads as it did when the line was said, the arm may be due to a change
        // that isn't saved yet. Storing the text now would mark the faulty set-up as one that
        // works.
        if (saidLine.isNotEmpty() && unitsTextAtSay == currentUnitsText())
            juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                                      "'s set-up isn't remembered at this arm: it reads as when its line was said, "
                                      "and a fix may not be in Logic's file yet");
        else
            rememberSetUp();
    }

    const bool waited = blankSince != 0 && (int)(now - blankSince) >= wait;

    // Nothing else may arrive while the display stays blank, so a timer ends the wait. With a wait
    // of 6000, blank since 1000 and now 3000, it fires after 4020 ms, just past the limit.
    if (!confirmed || owner.armedThisRun || saidLine.isNotEmpty() || blankSince == 0 || waited)
        owner.stopTimer (setUpTimer);
    else if (owner.running && !owner.isTimerRunning (setUpTimer))
        owner.startTimer (setUpTimer, juce::jmax (1, (int)(blankSince + (juce::uint32)wait - now) + 20));

    juce::String line;

    if (owner.running && owner.currentState == LiveLinkState::connected && !owner.armedThisRun && confirmed)
    {
        // A said line returns word for word after a lost connection, as long as the run's state is
        // kept; it isn't worked out again from newer facts.
        if (saidLine.isNotEmpty())
            line = saidLine;
        else if (waited && !setUpRemembered())
            line = setUpAdviceText (logicSurfaceCounts (prefsUnits, owner.builtUnitCount()), orderText.isNotEmpty(),
                                    false);
    }

    if (line.isNotEmpty())
    {
        // Fixed when the line is first said: the comparison at the arm needs the set-up that the
        // line was about.
        if (saidLine.isEmpty())
            unitsTextAtSay = currentUnitsText();

        saidLine = line;
    }

    // Keeps the log to one entry per change, however often reports come.
    if (line == currentSetUpLine)
        return true;

    if (line.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                                  "'s strips count, nothing was armed and HALVERIN's first unit showed nothing for " +
                                  waitSecondsText (wait) + " s, and its control surface set-up (" + currentUnitsText() +
                                  (orderText.isNotEmpty() ? "; " + orderText : juce::String()) +
                                  ") reads wrong: said in the window: " + line);
    else if (currentSetUpLine.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName + "'s set-up line is no longer said (" +
                                  (owner.armedThisRun ? "a track was armed"
                                   : confirmed        ? "it connected again"
                                                      : "its strips don't count now") +
                                  ")");

    currentSetUpLine = line;
    return true;
}

// True while Logic Pro ran at the start with HALVERIN's units in its set-up, yet never answered.
// hostRuns comes last, so it is asked only when the rest holds, and asked anew because Logic may
// have quit since.
bool ControllerDawLink::LogicSide::runsUnanswered() const
{
    return owner.running && owner.hostWatch.ranAtStart() && listsUnitsMark && !answeredOnce &&
           owner.currentState != LiveLinkState::connected && owner.theOptions.hostRuns && owner.theOptions.hostRuns();
}

// With a limit of 8000 and 3000 ms gone the result is 5000; at 8000 it is empty. It is empty as
// well when runsUnanswered is false, so use runsUnansweredFor to tell the two apart.
std::optional<int> ControllerDawLink::LogicSide::unansweredLeftMs() const
{
    if (!runsUnanswered())
        return std::nullopt;

    const int left = owner.theOptions.unansweredLimitMs - (int)(owner.nowMs() - startedAt);
    return left > 0 ? std::optional<int> (left) : std::nullopt;
}

// The flag picks the side of the limit: true asks whether it has been reached, false whether time
// is left. When runsUnanswered is false, both answers are false.
bool ControllerDawLink::LogicSide::runsUnansweredFor (bool atLeastTheLimit) const
{
    return runsUnanswered() &&
           ((int)(owner.nowMs() - startedAt) >= owner.theOptions.unansweredLimitMs) == atLeastTheLimit;
}

bool ControllerDawLink::LogicSide::anyLitSteady() const
{
    for (const auto& unit : owner.units)
        for (const auto& blink : unit.blinks)
            if (blink.lit && !blink.flashing && !blink.blinking)
                return true;

    return false;
}

// Finds a selected strip whose REC/RDY is lit steadily for long enough, and returns its name and
// whether it is muted. An empty name means there is nothing to say.
std::pair<juce::String, bool> ControllerDawLink::LogicSide::litWithoutBlinkFact() const
{
    if (!timingOn() || !owner.running || owner.currentState != LiveLinkState::connected || keptArmedName().isNotEmpty())
        return {};

    // Lamps 0 to 7 are the strips that count as armed: one on any unit is enough to end the
    // search, as the message says that no track is armed.
    for (const auto& unit : owner.units)
        for (size_t k = 0; k < 8; ++k)
            if (unit.lamps[k] != 0)
                return {};

    const auto now = owner.nowMs();

    // Goes by place, not by unit index, so the strips come in the order in which Logic shows them.
    for (int place = 0; place < (int)owner.units.size(); ++place)
    {
        const int u = owner.unitAtPlace (place);
        const auto& unit = owner.units[(size_t)u];

        for (size_t k = 0; k < 8; ++k)
        {
            const auto& blink = unit.blinks[k];

            // Lamp 24 + k is the strip's selection; a steady light on a strip that isn't selected
            // is passed over.
            if (!blink.lit || blink.flashing || blink.blinking || unit.lamps[24 + k] == 0)
                continue;

            const auto age = juce::jmax<juce::uint32> (now - blink.lastChange, 1);
            const bool muted = unit.lamps[16 + k] != 0;
            const bool meterRecent = lastMeterAt != 0 && (int)(now - lastMeterAt) <= owner.theOptions.meterRecentMs;
            // A muted strip needs only the time, an unmuted one also a meter message within
            // meterRecentMs. A limit of 0 switches its case off. With litMutedMs at 3000, a muted
            // strip lit for 2900 ms isn't told yet.
            const bool says =
                muted ? owner.theOptions.litMutedMs > 0 && (int)age >= owner.theOptions.litMutedMs
                      : meterRecent && owner.theOptions.litUnmutedMs > 0 && (int)age >= owner.theOptions.litUnmutedMs;

            // The first candidate decides: if it isn't due yet, the strips after it aren't tried.
            if (!says)
                return {};

            const auto& name = owner.stripNames.nameAt (u, (int)k);
            // Numbers count from 1 across places: the nameless strip 2 at place 1 becomes "Track
            // 11".
            return {name.isNotEmpty() ? name : "Track " + juce::String (8 * place + (int)k + 1), muted};
        }
    }

    return {};
}

void ControllerDawLink::LogicSide::checkLitWithoutBlink()
{
    if (!timingOn() || !owner.running)
        return;

    // The fact comes true by time alone, without a new message, so a timer has to look again. One
    // that runs already isn't restarted, as that would put off its tick.
    if (anyLitSteady() && !owner.isTimerRunning (litTimer))
        owner.startTimer (litTimer, 500);

    noteLitWithoutBlink();
}

void ControllerDawLink::LogicSide::noteLitWithoutBlink()
{
    const auto [name, muted] = litWithoutBlinkFact();
    // The suffix makes a change of mute alone count as a new text, so it is logged and reviewed
    // too.
    const auto text = name.isNotEmpty() ? name + (muted ? "|muted" : "") : juce::String();

    // Comes before the early return below; otherwise the timer would run on whenever the text
    // stayed the same.
    if (!anyLitSteady())
        owner.stopTimer (litTimer);

    if (text == litText)
        return;

    litText = text;

    if (name.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName + " shows " + name +
                                  "'s REC/RDY lit without blinking" + (muted ? ", muted," : "") +
                                  " and no track armed: said in the window, nothing played");

    if (owner.running && owner.currentState == LiveLinkState::connected)
        owner.reviewNow();
}

// Resets the state of a run. forgetSetUp leaves the shown line and the list on disk to this
// method, so both are handled here. namesAfterNameValueSaid isn't reset here, so a restart alone
// doesn't repeat that message.
void ControllerDawLink::LogicSide::start()
{
    forgetSetUp();
    currentSetUpLine.clear();
    loadRememberedSetUps();
    litText.clear();
    pressAdvice.clear();
    nameValuePressed = false;
    stillValuesSaid = false;
    nameValuePressAt = 0;
    helloRetries = 0;

    // Logic Pro may miss the first hello while it starts its surfaces.
    if (owner.theOptions.helloRetryMs > 0 && owner.ports != nullptr)
        owner.startTimer (helloRetryTimer, owner.theOptions.helloRetryMs);
}

// Returns true for each timer id of this class, even when its tick had nothing to do, and false
// for an id that isn't one of them.
bool ControllerDawLink::LogicSide::takeTimer (int timerId)
{
    if (timerId == nameValueTimer)
    {
        const bool valuesOnly = owner.stripNames.displaysShowValuesOnly();

        // A tick has three outcomes: past the wait with values still shown, it is said once; if
        // there is nothing left to wait for, the timer stops; otherwise it ticks on.
        if (nameValuePressed && !stillValuesSaid && valuesOnly &&
            (int)(owner.nowMs() - nameValuePressAt) >= owner.theOptions.nameValueWaitMs)
        {
            owner.stopTimer (nameValueTimer);
            stillValuesSaid = true;
            juce::Logger::writeToLog (
                "HALVERIN: " + owner.row.shortName +
                " still shows values instead of track names after NAME/VALUE: said in the window");

            if (owner.running && owner.currentState == LiveLinkState::connected)
                owner.reviewNow();
        }
        else if (!(nameValuePressed && !stillValuesSaid && valuesOnly))
        {
            owner.stopTimer (nameValueTimer);
        }
        return true;
    }

    if (timerId == swapTrackerTimer)
    {
        owner.tracker.expire (owner.nowMs());

        if (owner.tracker.changed())
        {
            // The run is noted before the review and the change mark cleared before it too:
            // clearing afterwards would wipe a change made during the review.
            const auto run = owner.watchRun();
            owner.tracker.clearChanged();
            owner.reviewNow();

            // When the review ended or restarted the link, noteKeptArmed would act on a run that
            // is over.
            if (!run.holds())
                return true;
        }

        noteKeptArmed();
        return true;
    }

    if (timerId == helloRetryTimer)
    {
        // JUCE timers repeat, so this one is stopped first and started again below only if another
        // try is left.
        owner.stopTimer (helloRetryTimer);

        if (!owner.running || owner.ports == nullptr || owner.currentState == LiveLinkState::connected ||
            helloRetries >= 2)
            return true;

        ++helloRetries;
        owner.traceLine ("no answer yet: hello again (" + juce::String (helloRetries) + " of 2)");

        for (size_t i = 0; i < owner.units.size(); ++i)
            owner.sendToUnit ((int)i, owner.units[i].connectionQuery());

        // The second wait is twice as long: with helloRetryMs at 2000, the hellos go out about 2
        // and 6 seconds after the start. After the second none follows.
        if (helloRetries < 2 && owner.theOptions.helloRetryMs > 0)
            owner.startTimer (helloRetryTimer, 2 * owner.theOptions.helloRetryMs);
        return true;
    }

    if (timerId == litTimer)
    {
        noteLitWithoutBlink();
        return true;
    }

    if (timerId != setUpTimer)
        return false;

    // Stopped so that it fires once per wait; checkSetUp starts it again if a new wait opens.
    owner.stopTimer (setUpTimer);

    if (owner.running && owner.currentState == LiveLinkState::connected)
        owner.reviewNow();

    return true;
}

void ControllerDawLink::LogicSide::describeSurface (juce::StringArray& lines) const
{
    if (owner.row.hui)
        return;

    const auto order = owner.unitOrderFacts().second;
    lines.add ("Logic Pro's layout: " +
               (order.isNotEmpty() ? order : juce::String ("its tracks on HALVERIN's units in their order")));

    // The set-up as last read and the one in the file now are both listed, so a change made
    // between the two can be seen.
    if (prefsRead)
        lines.add ("Logic Pro's control surfaces, as the window read them: " + currentUnitsText() +
                   (setUpRemembered() ? " (this set-up delivered an arm before)" : ""));

    if (owner.theOptions.logicPrefsFile)
        lines.add (
            "Logic Pro's control surfaces now: " +
            logicUnitsText (readLogicSurfacePrefsFile (owner.theOptions.logicPrefsFile()), owner.builtUnitCount()));

    if (currentSetUpLine.isNotEmpty())
        lines.add ("the window says about it: " + currentSetUpLine);
}

// Works out which unit shows Logic's first tracks from how full the units are: full ones first,
// then partly filled, then empty. If unit 0 has three names and unit 1 has eight, the order is {1,
// 0}. With fewer than two units there is nothing to order.
void ControllerDawLink::LogicSide::orderPlaces()
{
    if (owner.row.hui || owner.builtUnitCount() < 2)
        return;

    std::vector<int> full, partly, empty;

    for (int u = 0; u < owner.builtUnitCount(); ++u)
    {
        bool any = false;

        for (int k = 0; k < 8; ++k)
            any = any || owner.stripNames.nameAt (u, k).isNotEmpty();

        // A name on the last strip means the tracks go on to another unit. A blank master there
        // means they end here, so that unit counts as partly filled.
        if (owner.stripNames.nameAt (u, 7).isNotEmpty() && !owner.stripNames.isBlankMaster (u, 7))
            full.push_back (u);
        else if (!any)
            empty.push_back (u);
        else
            partly.push_back (u);
    }

    // Units of the same kind keep their build order, so equal units never swap places.
    std::vector<int> order = full;
    order.insert (order.end(), partly.begin(), partly.end());
    order.insert (order.end(), empty.begin(), empty.end());

    bool inBuildOrder = true;

    for (size_t i = 0; i < order.size(); ++i)
        inBuildOrder = inBuildOrder && order[i] == (int)i;

    if (!inBuildOrder)
        owner.unitOrder = order;

    // Asked for after the order is stored, and logged only when it differs from the text logged
    // last.
    const auto text = owner.unitOrderFacts().second;

    if (text != loggedOrderText)
    {
        loggedOrderText = text;
        juce::Logger::writeToLog (
            "HALVERIN: " + (text.isNotEmpty()
                                ? text
                                : owner.row.shortName + " shows its tracks on HALVERIN's units in their order again"));
    }
}

// An empty text means that nothing is out of place. checkSetUp and setUpAdvice treat order text as
// a sign of a mismatched set-up, so a line added here can bring up advice in the window.
juce::String ControllerDawLink::LogicSide::placeOrderText() const
{
    if (owner.row.hui)
        return {};

    juce::StringArray lines;

    if (!owner.unitOrder.empty())
        lines.add (owner.row.shortName + " shows its first tracks on " + controllerUnitName (owner.unitOrder[0]) +
                   ", not on HALVERIN");

    for (int u = 0; u < (int)owner.units.size(); ++u)
    {
        const int model = owner.units[(size_t)u].displayModel;

        if (model == 0)
            continue;

        // Unit 0 should be addressed as a Mackie Control and the others as Extenders; only a
        // mismatch adds a line. Model 0x15 on unit 1 adds none, on unit 0 it does. Model 0 is
        // skipped above.
        const bool asExtender = model == 0x11 || model == 0x15;

        if (asExtender && u == 0)
            lines.add (owner.row.shortName + " writes to " + controllerUnitName (u) +
                       " as an Extender, not as a Mackie Control");
        else if (!asExtender && u > 0)
            lines.add (owner.row.shortName + " writes to " + controllerUnitName (u) +
                       " as a Mackie Control, not as an Extender");
    }

    return lines.joinIntoString ("; ");
}

// Counts the strips at the end that aren't tracks: 0 when the last named strip isn't a blank
// master, 1 for the master alone, 2 when "St Out" stands just before it.
int ControllerDawLink::LogicSide::masterAtEnd() const
{
    int lastPlace = -1, lastStrip = -1;

    for (int place = 0; place < owner.builtUnitCount(); ++place)
        for (int k = 0; k < 8; ++k)
            if (owner.stripNames.nameAt (owner.unitAtPlace (place), k).isNotEmpty())
            {
                // There is no early exit: later strips overwrite earlier ones, so the last named
                // strip remains.
                lastPlace = place;
                lastStrip = k;
            }

    if (lastPlace < 0 || !owner.stripNames.isBlankMaster (owner.unitAtPlace (lastPlace), lastStrip))
        return 0;

    // The strip before may lie on the previous place: a master at place 1, strip 0 gives position
    // 7, which is place 0, strip 7.
    const int position = 8 * lastPlace + lastStrip - 1;

    if (position < 0)
        return 1;

    return owner.stripNames.nameAt (owner.unitAtPlace (position / 8), position % 8) == "St Out" ? 2 : 1;
}

// Presses NAME/VALUE for the user when the displays show values only, at most once per start, and
// follows up when names appear. A wait of 0 or less turns all of it off.
void ControllerDawLink::LogicSide::checkNameValue()
{
    if (owner.row.hui || owner.theOptions.nameValueWaitMs <= 0 || !owner.running || owner.ports == nullptr)
        return;

    const bool valuesOnly = owner.stripNames.displaysShowValuesOnly();
    // A review's callbacks may end the link or start it again: the rest was this run's.
    const auto run = owner.watchRun();

    if (!valuesOnly)
    {
        if (nameValuePressed && !namesAfterNameValueSaid && nameValuePressAt != 0)
        {
            namesAfterNameValueSaid = true;
            namesShownToTell = true;
            // Clearing the time marks this press as answered, so names that appear later aren't
            // put down to it again.
            nameValuePressAt = 0;
            juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                                      " shows track names after NAME/VALUE: its Display Mode for HALVERIN is Name now; "
                                      "said in the window once");
            if (owner.currentState == LiveLinkState::connected)
                owner.reviewNow();

            if (!run.holds())
                return;
        }

        // Takes back the "still values" message once names show, however they came back.
        if (stillValuesSaid)
        {
            stillValuesSaid = false;
            juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                                      " shows track names on HALVERIN's displays again");
            if (owner.currentState == LiveLinkState::connected)
                owner.reviewNow();

            if (!run.holds())
                return;
        }

        owner.stopTimer (nameValueTimer);
        return;
    }

    // A second press could switch the display back, so one is all it gets. Until sharing is
    // confirmed no button is pressed.
    if (nameValuePressed || owner.portSharing().state != PortSharing::confirmed)
        return;

    const int first = owner.unitAtPlace (0);
    // Press and release go out as a pair; without the second message Logic would see the button
    // held down.
    owner.sendToUnit (first, noteOnMessage (0x34, true));
    owner.sendToUnit (first, noteOnMessage (0x34, false));
    nameValuePressed = true;
    nameValuePressAt = atLeastOne (owner.nowMs());
    juce::Logger::writeToLog ("HALVERIN: " + owner.row.shortName +
                              " shows values instead of track names on HALVERIN's displays: pressed NAME/VALUE on " +
                              controllerUnitName (first) + " once");
    // Looks four times per wait: 2000 gives a tick every 500 ms, and never less than 10 ms apart.
    owner.startTimer (nameValueTimer, juce::jmax (10, owner.theOptions.nameValueWaitMs / 4));
}

// Sets the starting point for runsUnanswered: the clock, the answer flag and whether Logic lists
// HALVERIN's units. The preferences file is read only when Logic runs.
bool ControllerDawLink::LogicSide::hostRanAtStart()
{
    const bool runs = owner.theOptions.hostRuns && owner.theOptions.hostRuns();
    startedAt = atLeastOne (owner.nowMs());
    lastMeterAt = 0;
    answeredOnce = false;
    listsUnitsMark = runs && listsOwnUnits();
    return runs;
}

// Returns true only for the message that first brings a Logic query; later queries change nothing
// once logicQueryCame() is set. Meter times are noted for all messages.
bool ControllerDawLink::LogicSide::messageSeen (const MidiBytes& bytes)
{
    static const uint8_t logicQuery[] = {0xf0, 0x00, 0x00, 0x66, 0x10, 0x00, 0xf7};
    static const uint8_t logicXtQuery[] = {0xf0, 0x00, 0x00, 0x66, 0x11, 0x00, 0xf7};
    bool due = false;

    // The size is compared first because std::equal would otherwise read past the arrays for a
    // longer message. Both have the same length, so one test serves them.
    if (!owner.sharingWatch.logicQueryCame() && bytes.size() == sizeof (logicQuery) &&
        (std::equal (bytes.begin(), bytes.end(), logicQuery) || std::equal (bytes.begin(), bytes.end(), logicXtQuery)))
    {
        owner.sharingWatch.noteLogicQuery();
        due = true;
        owner.traceLine ("a Logic Control query came: Logic Pro talks on these ports too");
    }

    // 0xd0 is MIDI channel pressure, which carries the meters here; the mask drops the channel.
    if (!bytes.empty() && (bytes[0] & 0xf0) == 0xd0)
        lastMeterAt = atLeastOne (owner.nowMs());

    return due;
}

// Has to run whenever units are built, as new ones don't have the owner's timing yet.
void ControllerDawLink::LogicSide::unitsMade()
{
    if (timingOn())
        for (auto& unit : owner.units)
        {
            unit.blinkHold = owner.theOptions.logicTimingMs;
            unit.shortestGap = owner.theOptions.logicToggleMinMs;
            unit.longestGap = owner.theOptions.logicToggleMaxMs;
        }

    recording = false;
}

void ControllerDawLink::LogicSide::lampsTaken (int unit, const std::array<int, 32>& before)
{
    if (!timingOn())
        return;

    // The recording hold is brought up to date before the changes are traced.
    noteRecording();
    owner.traceRecRdyChanges (unit, before);

    // A REC/RDY lit steadily changes no lamp the unit tells (it reads as off), so no display or
    // lamp change starts its watch: the message that lit it does.
    if (owner.running && anyLitSteady() && !owner.isTimerRunning (litTimer))
        owner.startTimer (litTimer, 500);
}

void ControllerDawLink::LogicSide::noteRecording()
{
    bool now = false;

    // One unit with its record lamp on is enough to count for the whole surface.
    for (const auto& unit : owner.units)
        now = now || unit.record;

    if (now == recording)
        return;

    recording = now;

    // The hold goes to all units, since an armed strip may sit on another unit than the one that
    // shows recording. Only a change gets here, so a hold isn't begun anew at each message.
    for (auto& unit : owner.units)
        unit.setHoldAll (now, owner.nowMs());

    owner.traceLine (now ? juce::String ("Logic Pro records: an armed strip stays armed until it stops")
                         : "Logic Pro stopped recording: an armed strip that doesn't blink again within " +
                               juce::String (owner.theOptions.logicTimingMs) + " ms isn't armed");
}

// True when no unit shows text or a selected strip, as on a surface that Logic has cleared.
// Without units, or with timing off, it is false.
bool ControllerDawLink::LogicSide::showsNothing() const
{
    if (!timingOn() || owner.units.empty())
        return false;

    for (const auto& unit : owner.units)
    {
        if (unit.display.trim().isNotEmpty())
            return false;

        for (int k = 0; k < 8; ++k)
            if (unit.lamps[(size_t)(24 + k)] != 0)
                return false;
    }

    return true;
}

// A strip counts as the kept one by position and name. An empty name is accepted while the surface
// shows something, as names may be missing for a moment; a different name at that position is
// refused.
bool ControllerDawLink::LogicSide::keptArmedAt (int unit, int strip, int position) const
{
    const auto& kept = owner.tracker.chosen();

    if (!kept || kept->number != position)
        return false;

    const auto& name = owner.stripNames.nameAt (unit, strip);
    return name == kept->name || (name.isEmpty() && !showsNothing());
}

juce::String ControllerDawLink::LogicSide::keptArmedName() const
{
    return owner.tracker.chosen() ? owner.tracker.chosen()->name : juce::String();
}

// Hands the tracker one picture of all strips by place. It needs confirmed sharing, so that strips
// of unconfirmed ports never become a kept arm.
void ControllerDawLink::LogicSide::feedArms()
{
    if (!timingOn() || owner.portSharing().state != PortSharing::confirmed)
        return;

    std::vector<StripSighting> sightings;

    for (int place = 0; place < owner.builtUnitCount(); ++place)
    {
        const int u = owner.unitAtPlace (place);

        for (int k = 0; k < 8; ++k)
        {
            StripSighting sighting;
            sighting.number = 8 * place + k;
            sighting.name = owner.stripNames.nameAt (u, k);
            sighting.armed = owner.units[(size_t)u].lamps[(size_t)k] != 0;
            sighting.selected = owner.units[(size_t)u].lamps[(size_t)(24 + k)] != 0;

            // An armed strip needs a name to be kept by. The number counts from 0 and the name
            // from 1: place 1, strip 3 is number 11 and "Track 12".
            if (sighting.name.isEmpty() && sighting.armed)
                sighting.name = "Track " + juce::String (sighting.number + 1);

            if (sighting.name.isNotEmpty() || sighting.armed || sighting.selected)
                sightings.push_back (sighting);
        }
    }

    // A cleared surface must not reach the tracker as a list without strips, so it is reset
    // instead.
    if (showsNothing())
        owner.tracker.reset();
    else
        owner.tracker.update (owner.nowMs(), sightings);

    // No review is asked for here, unlike in takeTimer and interruption. The mark is cleared so
    // that those don't take this change for their own.
    owner.tracker.clearChanged();
    noteKeptArmed();
}

void ControllerDawLink::LogicSide::noteKeptArmed()
{
    const auto name = keptArmedName();
    auto& tracker = owner.tracker;

    if (name != loggedKeptName)
    {
        // Logged before loggedKeptName changes, because the second text names the strip that is no
        // longer kept.
        juce::Logger::writeToLog (name.isNotEmpty()
                                      ? "HALVERIN: " + owner.row.shortName + " swapped its interface: " + name +
                                            " is kept as armed, though its REC/RDY no longer blinks (1.1 2a)"
                                      : "HALVERIN: " + owner.row.shortName + ": " + loggedKeptName +
                                            " is no longer kept as armed (1.1 2a)");
        loggedKeptName = name;
    }

    if (name.isNotEmpty() && owner.running && (tracker.pending() || tracker.candidate() || tracker.chosen()))
    {
        // Keeps calling tracker.expire while a strip is kept, so the hold can end without a new
        // message. A running timer isn't restarted, or frequent calls would keep it from firing.
        if (!owner.isTimerRunning (swapTrackerTimer))
            owner.startTimer (swapTrackerTimer, 250);
    }
    else
    {
        owner.stopTimer (swapTrackerTimer);
    }
}

void ControllerDawLink::LogicSide::interruption()
{
    if (!timingOn())
        return;

    // Tells the tracker the time of the break, then reviews only if that changed something. The
    // run is checked before the kept name is logged and its timer set.
    owner.tracker.interruption (owner.nowMs());

    if (owner.tracker.changed())
    {
        const auto run = owner.watchRun();
        owner.tracker.clearChanged();
        owner.reviewNow();

        if (!run.holds())
            return;
    }

    noteKeptArmed();
}

// Replaces the advice of an earlier press, with an empty text if the ledger names no strip. The
// owner must have a mute ledger when this is called.
void ControllerDawLink::LogicSide::muteTripped()
{
    pressAdvice = owner.muteLedger()->facts().tripStrip.isNotEmpty() ? setUpAdvice() : juce::String();

    if (pressAdvice.isNotEmpty())
        juce::Logger::writeToLog ("HALVERIN: " + pressAdvice);
}

int ControllerDawLink::LogicSide::shortestLampMs (int offMs) const
{
    // The units also hold a blink for Logic Pro's time: the timer ticks for the shorter of the two.
    return timingOn() ? juce::jmin (offMs, owner.theOptions.logicTimingMs) : offMs;
}

// State 0 reads as not armed, 2 as flashing, and any other value as blinking. With timing off
// there is no line, as the blink then isn't what tells an arm.
std::optional<juce::String> ControllerDawLink::LogicSide::recRdyTraceLine (const juce::String& lamp, int state) const
{
    if (!timingOn())
        return std::nullopt;

    return lamp + (state == 0 ? juce::String (" doesn't blink: not armed in Logic Pro (only selected, or disarmed)")
                              : juce::String (state == 2 ? " flashes" : " blinks") + ": armed in Logic Pro");
}

} // namespace quorlin::tolven
