// The installed plug-in list: the index of VST3 modules, grown by probe passes on the session's
// workers, and what the window offers of it.

#include "session/TolvenSession.h"

#include "hosting/ProbeScan.h"
#include "model/records/PluginIdentity.h"
#include "model/records/PluginStateHelpers.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* checkingText = "Checking the plug-ins on this PC";
    constexpr const char* probeMissingText = "Quorlin's plug-in probe is missing, so no plug-in could be checked.";
    constexpr int probeTimeoutMs = 20000;
} // namespace

// May give an empty File, which loadInstalledIndex takes to mean there is no copy to fall back on.
juce::File TolvenSession::probeCacheIndexFile()
{
    return privateProbeIndexFile (installedIndexFileName);
}

// The index saved in the data folder comes first; the probe's copy is read only if that load
// returns false.
void TolvenSession::loadInstalledIndex()
{
    // The probe leaves its own copy behind when the program has not saved one yet; only the
    // copy in this user's private folder counts, and looking for it makes nothing.
    if (!installed.load (theSetup.dataFolder.getChildFile (installedIndexFileName)))
        if (const auto probeCopy = probeCacheIndexFile(); probeCopy != juce::File())
            installed.load (probeCopy);
}

// Called after each merge of probe results, and writes nothing when writes() is false, so the
// merged index then lives in memory alone.
void TolvenSession::saveInstalledIndex()
{
    if (!writes())
        return;

    // A failed write keeps the index in memory; the next change writes it again.
    theSetup.dataFolder.createDirectory();
    installed.save (theSetup.dataFolder.getChildFile (installedIndexFileName));
}

// Pairs with endPluginCheck. While busy is set, findInstalledPlugins returns at once and progress
// messages may rewrite busyLine.
void TolvenSession::beginPluginCheck (const juce::String& text)
{
    busy = true;
    busyLine = text;
    changed();
}

void TolvenSession::endPluginCheck (const juce::String& text)
{
    // Cleared before changed() runs, so whoever reads the session then sees the check as over, and
    // progress messages that arrive late are dropped.
    busy = false;
    busyLine.clear();
    resultLine = text;
    changed();
}

// Both the check the user starts and the quiet completing pass run through here. The scan runs on
// the worker of the given slot, and done gets the modules examined plus whether the pass was left
// to finish.
void TolvenSession::runProbePass (WorkerSlot slot, int atOnce, bool withProgress,
                                  std::function<void (const std::vector<InstalledVst3Module>&, bool)> done)
{
    // The job works on its own copy; only the message thread touches the session's index.
    auto list = std::make_shared<InstalledVst3Index> (installed);
    const auto post = resultPoster();

    // The probe's path is copied into the job here, so the worker need not read theSetup while it
    // runs.
    postJob (slot,
             [this, list, post, atOnce, withProgress, done = std::move (done),
              program = theSetup.probeProgram] (Worker& thread)
             {
                 ProbeScanJob scan;
                 scan.probeProgram = program;
                 scan.scanAll = true;
                 scan.timeoutMs = probeTimeoutMs;
                 scan.maxAtOnce = atOnce;
                 // Lets the scan notice that its worker has been asked to exit, instead of running
                 // on to the end.
                 scan.shouldStop = [&thread] { return thread.threadShouldExit(); };

                 if (withProgress)
                     scan.onProgress = [this, post] (int examined, int total)
                     {
                         post (
                             [this, examined, total]
                             {
                                 // A message posted before the check ended can arrive after it;
                                 // without this test it would put a progress line back into an
                                 // idle session.
                                 if (!busy)
                                     return;

                                 // With 12 of 80 examined the line reads "Checking the plug-ins on
                                 // this PC: 12 of 80".
                                 busyLine = juce::String (checkingText) + ": " + juce::String (examined) + " of " +
                                            juce::String (total);
                                 changed();
                             });
                     };

                 // Only what this pass examined goes back: the rest of its copy may be older by
                 // then than what the other pass or a chain read put meanwhile.
                 auto taken = std::make_shared<std::vector<InstalledVst3Module>>();
                 runProbeScan (*list, scan, taken.get());
                 // Read after the scan, so a stop at any time during it gives false. What was
                 // examined up to then is still handed to done.
                 const auto ranThrough = !thread.threadShouldExit();
                 post ([taken, ranThrough, done] { done (*taken, ranThrough); });
             });
}

void TolvenSession::findInstalledPlugins()
{
    if (busy)
        return;

    // The last check's result goes before the new one is announced, so the two lines are not shown
    // together.
    resultLine.clear();
    beginPluginCheck (checkingText);
    runProbePass (WorkerSlot::job, 4, true,
                  [this] (const std::vector<InstalledVst3Module>& taken, bool ranThrough)
                  {
                      const auto count = (int)taken.size();

                      if (count > 0)
                      {
                          // Merged and not replaced, because the index may have gained entries
                          // since the pass took its copy.
                          installed.merge (taken);
                          saveInstalledIndex();
                      }

                      // Set outright: a stopped check makes the list count as incomplete again,
                      // whatever it was before.
                      installedComplete = ranThrough;
                      endPluginCheck (theSetup.probeProgram.existsAsFile() ? juce::String() : juce::String (probeMissingText));
                  });
}

void TolvenSession::completeInstalledList()
{
    // A missing probe returns before completionStarted is set, so a later call can still start the
    // pass once the program is there.
    if (completionStarted || installedComplete || !theSetup.probeProgram.existsAsFile())
        return;

    completionStarted = true;
    // One module at a time, in a slot of its own and without touching busy, so the user can start
    // a full check while this runs.
    runProbePass (WorkerSlot::list, 1, false,
                  [this] (const std::vector<InstalledVst3Module>& taken, bool ranThrough)
                  {
                      const auto count = (int)taken.size();

                      if (count > 0)
                      {
                          installed.merge (taken);
                          saveInstalledIndex();
                      }

                      // Or-ed, so a stopped pass here cannot undo a full check that ran through in
                      // the meantime.
                      installedComplete = installedComplete || ranThrough;
                      juce::Logger::writeToLog ("TOLVEN: the list of installed VST3 plug-ins is complete: " +
                                                juce::String (count) + " more examined, " +
                                                juce::String (installed.classCount()) + " plug-ins known.");
                      changed();
                  });
}

// Gives either the instruments or everything else, never both, and leaves out names that
// isMakersPlugIn recognises.
std::vector<InstalledVst3Class> TolvenSession::installedPlugins (bool instruments) const
{
    std::vector<InstalledVst3Class> found;

    for (const auto& module : installed.modules())
        for (const auto& plugin : module.classes)
            if (plugin.subCategories.contains ("Instrument") == instruments && !isMakersPlugIn (plugin.name))
                found.push_back (plugin);

    // Effects only: the platform's Audio Units join them, in place of the same plug-in's other
    // formats where Logic Pro is followed.
    if (!instruments && theSetup.listAudioUnits)
    {
        std::vector<AudioUnitIdentity> units;

        for (const auto& unit : theSetup.listAudioUnits())
            units.push_back ({unit.type, unit.subtype, unit.manufacturer, unit.name, unit.maker, {}});

        found = mergeAudioUnits (found, units, dawNameText.containsIgnoreCase ("Logic"));
    }

    // Sorted by name and then by vendor, both without regard to case: "echo" from A comes before
    // "Echo" from B. Entries equal in both keep the order they had in the list.
    std::stable_sort (found.begin(), found.end(),
                      [] (const InstalledVst3Class& a, const InstalledVst3Class& b)
                      {
                          if (const auto byName = a.name.compareIgnoreCase (b.name); byName != 0)
                              return byName < 0;

                          return a.vendor.compareIgnoreCase (b.vendor) < 0;
                      });
    return found;
}

juce::StringArray TolvenSession::recentSwapsFor (const juce::String& kindId) const
{
    juce::StringArray texts;
    // An empty kind is looked up as "none", since a juce::Identifier must not be made from an
    // empty string. A missing entry is no array and gives an empty list.
    const auto* list = values.recentSwaps[juce::Identifier (kindId.isEmpty() ? juce::String ("none") : kindId)].getArray();

    if (list == nullptr)
        return texts;

    for (const auto& item : *list)
        if (item.isString() && texts.size() < 3)
            texts.add (item.toString());

    return texts;
}

// Keeps the newest swap first. With A, B, C stored, adding C gives C, A, B, while adding D gives
// D, A, B.
void TolvenSession::addRecentSwap (const juce::String& kindId, const juce::String& classIdText)
{
    if (kindId.isEmpty() || classIdText.isEmpty())
        return;

    auto texts = recentSwapsFor (kindId);
    // Removed before the insert, so a plug-in used again moves to the front and does not appear
    // twice.
    texts.removeString (classIdText);
    texts.insert (0, classIdText);

    juce::Array<juce::var> kept;

    for (int i = 0; i < std::min (3, texts.size()); ++i)
        kept.add (texts[i]);

    // setProperty needs an object to work on, and the setting may hold none before the first swap
    // is stored.
    if (values.recentSwaps.getDynamicObject() == nullptr)
        values.recentSwaps = juce::var (new juce::DynamicObject());

    values.recentSwaps.getDynamicObject()->setProperty (juce::Identifier (kindId), kept);
    saveSettings();
}

} // namespace quorlin::tolven
