/*
 * Carries MUTE presses between the ledger that decides on them and the surface that sends them,
 * and remembers which ones a stop still has to see answered. The ledger and its file are set up
 * before the kept mutes are loaded, which happens once. Each review then compares the strips with
 * the previous look, passes a rename on, lets the ledger act and saves the result. A stop sets a
 * collecting flag while the ledger presses, then waits for the MUTE lamps of the presses
 * collected.
 */
#include "links/controller/StripMutes.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "links/controller/FlMuteLedger.h"

namespace quorlin::tolven
{
namespace
{
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }
} // namespace

StripMutes::StripMutes (Surface& s, juce::String name) : surface (s), dawName (std::move (name)) {}

void StripMutes::log (const juce::String& text) const
{
    juce::Logger::writeToLog ("HALVERIN: " + dawName + text);
}

// The callbacks hold this object's address, so it must stay where it is for as long as the ledger
// can press.
void StripMutes::makeLedger (const MuteLedgerSettings& settings, bool mutesTracks)
{
    book = std::make_unique<MuteLedger> (settings);
    book->mutesTracks = mutesTracks;
    book->pressMute = [this] (int position, const juce::String& name, bool mute) { press (position, name, mute); };
    book->expectAnswer = [this] (int position, const juce::String& name, bool mute)
    {
        if (collecting && position >= 0 && position < surface.stripPositions())
        {
            const auto [unit, strip] = surface.unitAndStripAt (position);
            giveBacks.push_back ({unit, strip, mute, name});
        }
    };
    book->log = [this] (const juce::String& text) { log (": " + text); };
}

// The FL ledger is borrowed: each later save reads its rows through this pointer, so it has to
// outlive the last save.
void StripMutes::keepIn (const juce::File& file, const juce::String& dawId, const FlMuteLedger* flLedger)
{
    heldFile = std::make_unique<MuteHeldFile> (file, dawId);
    flRows = flLedger;
}

// The first call uses up the one load, even with no file or no ledger there yet, so keepIn and
// makeLedger come before it.
void StripMutes::loadHeld (FlMuteLedger* flLedger)
{
    if (!heldLoaded && heldFile != nullptr && (book != nullptr || flLedger != nullptr))
    {
        const auto rows = heldFile->read();

        if (book != nullptr)
            book->loadKept (rows.ledgerRows);

        if (flLedger != nullptr)
            flLedger->loadRows (rows.flRows);
    }

    heldLoaded = true;
}

void StripMutes::saveHeld()
{
    if (heldFile == nullptr || (book == nullptr && flRows == nullptr))
        return;

    HeldFileRows rows;

    if (book != nullptr)
        rows.ledgerRows = book->keptToSave();

    if (flRows != nullptr)
        rows.flRows = flRows->rowsToSave();
    heldFile->write (rows);
}

void StripMutes::press (int position, const juce::String& name, bool mute)
{
    const auto [unit, strip] = surface.pressMuteAt (position, name, mute);

    // Unit -1 means that nothing was sent, so there is no lamp to wait for.
    if (unit >= 0 && collecting)
        giveBacks.push_back ({unit, strip, mute, name});
}

StripMutes::Review StripMutes::review (const juce::String& projectPath, juce::int64 projectTime, juce::uint32 now)
{
    Review result;
    const bool wasTripped = book->isTripped();
    book->setProject (projectPath, projectTime);

    auto look = surface.look();
    // Renames go in before the ledger looks, so it meets a held mute under the track's new key
    // instead of missing the old one.
    carryRenames (previousLook, look);
    previousLook = look;

    // Taken after the project and the renames are in, so factsChanged tells only what the ledger's
    // own look changed.
    const auto before = book->facts();
    book->review (look, now);
    saveHeld();
    result.factsChanged = book->facts() != before;

    if (book->isTripped() && !wasTripped)
    {
        const auto f = book->facts();
        const auto reason = f.tripTrack.isEmpty() ? " didn't take the MUTE press on " + f.tripStrip
                            : f.tripArmChanged
                                ? " changed the arm of " + f.tripTrack + " when HALVERIN pressed its MUTE"
                                : " kept changing " + f.tripTrack + " while HALVERIN muted it";
        log (reason + "; no more presses this run");

        for (const auto& text : surface.unitTexts())
            juce::Logger::writeToLog ("HALVERIN: " + text);
        result.trippedNow = true;
    }

    result.compareTripped = book->takeCompareTrip();

    return result;
}

void StripMutes::answersAgain()
{
    // With an empty last look the next review compares no strips, so tracks that changed during
    // the silence aren't taken for a rename.
    previousLook = {};

    if (book != nullptr && book->clearRecoverableTrip())
        log (" answers again: HALVERIN presses MUTE there again");
}

void StripMutes::silence (bool hostRuns)
{
    if (book == nullptr)
        return;

    book->releaseAll (hostRuns, !hostRuns);
    saveHeld();
}

void StripMutes::carryRenames (const StripsLook& before, const StripsLook& after)
{
    const int count = juce::jmin (before.keys.size(), after.keys.size());
    int changed = 0;

    for (int i = 0; i < count; ++i)
        changed += before.keys[i] != after.keys[i] ? 1 : 0;

    // A rename changes one strip's name; a bank switch or a reorder changes more than one, and
    // the armed, muted track that a bank brings onto the strip is not the one pressed.
    if (changed != 1)
        return;

    // Say strip 0 goes from key "mc:Bas" to "mc:Bass" and the rest stay: changed is 1. If the
    // strip is armed in both looks, its lamp is the same and neither key appears in the other
    // look, the mute moves to the new key. With no name shown, the name becomes "Bass", the part
    // after "mc:".
    for (int i = 0; i < count; ++i)
    {
        const auto& oldKey = before.keys[i];
        const auto& newKey = after.keys[i];

        if (oldKey.isEmpty() || newKey.isEmpty() || oldKey == newKey || !before.isArmed (i) || !after.isArmed (i) ||
            before.lit (i) != after.lit (i) || before.keys.contains (newKey) || after.keys.contains (oldKey))
            continue;

        auto newName = after.names[i];

        if (newName.isEmpty())
            newName = newKey.fromFirstOccurrenceOf ("mc:", false, false);

        // Both moves run before the test: joined in one || expression, a moved guard would skip
        // the ledger.
        const bool guardMoved = surface.renameGuarded (oldKey, {i, newName, newKey, false});
        const bool ledgerMoved = book->renameTrack (oldKey, newKey, newName);

        if (guardMoved || ledgerMoved)
            log (" renamed the armed track on strip " + juce::String (i + 1) + " to " + newName +
                 ": the same track, so its mute stays as it is");
    }
}

bool StripMutes::answered (const GiveBack& press) const
{
    return surface.muteLampShows (press.unit, press.strip, press.mute);
}

void StripMutes::giveBackAtStop (bool connected, bool confirmed, const juce::String& sharingText, juce::uint32 now,
                                 int waitMs)
{
    // What an earlier stop left unanswered was told then: a stop names only its own.
    leftMuted.clear();

    if (book == nullptr)
        return;

    if (connected)
    {
        if (confirmed)
        {
            // Presses made while collecting is set land in giveBacks through press and
            // expectAnswer; those from before the stop aren't waited for.
            giveBacks.clear();
            collecting = true;
            book->giveBackOnStop (surface.look(), atLeastOne (now));
            collecting = false;

            // The message thread waits here on purpose: the ports close right after, and a
            // give-back whose answer is never seen must be named, not assumed.
            const auto start = juce::Time::getMillisecondCounter();

            while (!giveBacks.empty())
            {
                // This loop holds the message thread, so it takes the received messages itself.
                // The lamps are tested before the time, so even a wait of 0 ms gets one look.
                surface.takeAnswers();

                if (std::all_of (giveBacks.begin(), giveBacks.end(),
                                 [this] (const GiveBack& g) { return answered (g); }))
                    break;

                // The unsigned difference stays right when the counter wraps: from 4294967290 to 4
                // is 10 ms.
                if ((int)(juce::Time::getMillisecondCounter() - start) >= waitMs)
                    break;

                juce::Thread::sleep (5);
            }

            juce::StringArray unanswered;

            for (const auto& g : giveBacks)
                if (!answered (g))
                    unanswered.addIfNotAlreadyThere (g.name);

            leftMuted = unanswered;

            if (!unanswered.isEmpty())
            {
                book->giveBackNamed (unanswered);
                log ("'s MUTE LED didn't answer the press that gives back " + unanswered.joinIntoString (", ") +
                     " within " + juce::String (waitMs) + " ms, before HALVERIN closed its ports");
            }

            giveBacks.clear();
        }
        else
        {
            const auto heldNames = book->facts().heldNames;

            if (!heldNames.isEmpty())
                log (": doesn't press MUTE to give " + heldNames.joinIntoString (", ") + " back (ports " + sharingText +
                     "); unmute it there by hand");

            book->releaseAll (true, false);
        }
    }

    // Connected or not, a stop ends here with Compare off and no strips, and saves last so that
    // the file holds what is left after the release.
    book->releaseAll (false, false);
    book->compare = false;
    book->takeStrips ({});
    saveHeld();
}

void StripMutes::lines (juce::StringArray& names, bool running, juce::uint32 now) const
{
    if (book != nullptr)
        names.addArray (book->lines (running, surface.look(), now));
}

StripMutes::HeldPresses StripMutes::heldPresses() const
{
    // A link without a ledger hands on the lines it was given, so they reach the next link
    // unchanged.
    if (book == nullptr)
        return held;

    HeldPresses presses;

    for (const auto& item : book->leftMutedList())
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("key", item.key);
        object->setProperty ("name", item.name);
        object->setProperty ("project", item.project);
        object->setProperty ("strip", item.strip);
        presses.add (JsonWriter::compact (juce::var (object)));
    }

    return presses;
}

void StripMutes::takeHeldPresses (const HeldPresses& presses)
{
    held = presses;

    if (book == nullptr)
        return;

    std::vector<LeftMutedItem> items;

    for (const auto& text : presses)
    {
        const auto object = parseJson (text);
        const auto key = object.getProperty ("key", {}).toString();

        if (!object.isObject() || key.isEmpty())
            continue;

        // A strip that is missing or not a whole number becomes -1 and the track is still taken;
        // only a line without a key is dropped.
        const auto strip = object.getProperty ("strip", -1);
        items.push_back ({key, object.getProperty ("name", {}).toString(),
                          object.getProperty ("project", {}).toString(),
                          strip.isInt() || strip.isInt64() ? (int)strip : -1});
    }

    book->addLeftMuted (items);
}

} // namespace quorlin::tolven
