/*
 * Keeps a record of which plug-in is in which step, so that it outlives a crash of the process.
 * Each change to the step list goes through saveSteps, which refreshes a text in static memory and
 * then a small JSON record in the data folder; the record is deleted when no step is left.
 * beginStep hands out an id that setStep and endStep take back. The step list, the recent list and
 * the build text share one mutex, while the step texts and module slots are published through
 * atomic indexes. Module address ranges are collected separately and labelled with the plug-in's
 * key and name.
 */
#include "app/CrashMemory.h"

#include "app/JsonWriter.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <link.h>
#include <mutex>

namespace quorlin::tolven::crashmemory
{
namespace
{
    constexpr juce::int64 readLimitBytes = 65536;
    constexpr size_t recentLimit = 16;

    //==============================================================================
    // Storage the crash handler reads. Plain static memory, filled before a crash; the handler
    // reads it without the mutex and without allocating.

    constexpr size_t stepsTextCapacity = 4096;
    constexpr size_t buildLineCapacity = 1024;
    constexpr size_t crashPathCapacity = 4096;
    constexpr size_t labelCapacity = 320;
    constexpr int moduleSlots = 64;

    // A slot is filled before moduleCount grows to include it, and slots below the count are not
    // changed again.
    struct ModuleRange
    {
        std::uint64_t start = 0, end = 0; // end exclusive
        char label[labelCapacity] = {};
    };

    // The two buffers take turns: the text in force is left alone while saveSteps builds the next
    // one in the other.
    char stepsTexts[2][stepsTextCapacity] = {};
    std::atomic<int> currentStepsText{0};
    char buildLine[buildLineCapacity] = {};
    char crashPath[crashPathCapacity] = {};
    ModuleRange modules[moduleSlots];
    std::atomic<int> moduleCount{0};

    //==============================================================================
    // The state of the run, under the one mutex.

    struct State
    {
        std::mutex mutex;
        juce::String build;
        juce::File dataFolder;
        juce::int64 startTime = 0;
        std::vector<StepEntry> steps;
        std::vector<RecentEntry> recent;
        juce::int32 nextId = 1;
    };

    // Built at the first call, so its use does not depend on the order in which static objects are
    // set up. The mutex is not recursive: the helpers that take a State run under their caller's
    // lock and must not call the public functions that lock it again.
    State& state()
    {
        static State s;
        return s;
    }

    juce::int64 now()
    {
        return juce::Time::currentTimeMillis();
    }

    // Tabs and line breaks separate the fields and lines of the records, so each one inside a
    // value becomes a blank; a name can't add a field or a line of its own.
    juce::String flattened (const juce::String& text)
    {
        return text.replaceCharacters ("\t\r\n", "   ");
    }

    const juce::String& programPath()
    {
        static const juce::String path =
            flattened (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
        return path;
    }

    // Needs the caller's lock. Both halves are flattened, so the tab between them is the only one
    // and sameBuild can split there.
    juce::String buildTextLocked (const State& s)
    {
        return flattened (s.build) + "\t" + programPath();
    }

    /** Copies as many whole UTF-8 characters as fit (capacity counts the terminating zero). */
    size_t copyCut (char* target, size_t capacity, const char* source, size_t length)
    {
        // With capacity 4 and the four bytes of "abé", n starts at 3; byte 3 continues the "é", so
        // n drops to 2 and "ab" is copied. Reading source[n] is in range because n is below length
        // in that branch.
        size_t n = std::min (length, capacity - 1);

        // Never end inside a character: back up over continuation bytes.
        if (n < length)
            while (n > 0 && (static_cast<unsigned char> (source[n]) & 0xc0) == 0x80)
                --n;

        std::memcpy (target, source, n);
        target[n] = 0;
        return n;
    }

    /** Copies the lines that fit whole: a line cut short could name another plug-in. */
    void copyWholeLines (char* target, size_t capacity, const juce::String& text)
    {
        const char* bytes = text.toRawUTF8();
        size_t length = text.getNumBytesAsUTF8();

        if (length >= capacity)
        {
            // One byte is kept for the zero. A text of 5000 bytes for a capacity of 4096 starts at
            // 4095 and backs up to just behind the nearest line break; with no break in reach the
            // target becomes empty.
            length = capacity - 1;

            while (length > 0 && bytes[length - 1] != '\n')
                --length;
        }

        std::memcpy (target, bytes, length);
        target[length] = 0;
    }

    /** Replaces the file's content through a hidden sibling, without waiting for the disk: a
        crash of the process loses nothing that was written, and a half-written record never
        stands in the file's place. */
    bool replaceFile (const juce::File& file, const juce::String& text)
    {
        juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

        {
            // The stream has a block of its own so that it is closed before the rename.
            juce::FileOutputStream out (temporary.getFile());

            if (!out.openedOk() || !out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
                return false;

            out.flush();

            // Buffered bytes may reach the disk only at the flush, so a full disk can show here
            // rather than in write().
            if (out.getStatus().failed())
                return false;
        }

        // The hidden file lies in the same folder, so the rename stays within one file system and
        // swaps the name in a single step. On the failing paths the TemporaryFile removes what was
        // written.
        return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    }

    juce::var object()
    {
        return juce::var (new juce::DynamicObject());
    }

    // Keeps the list oldest first with one entry per class: a repeated class moves to the end with
    // a new time, and a seventeenth entry pushes out the first. classKey must not refer into
    // s.recent, because the erase could invalidate it before it is copied.
    void addRecent (State& s, const juce::String& classKey, const juce::String& name)
    {
        std::erase_if (s.recent, [&] (const RecentEntry& e) { return e.classKey == classKey; });
        s.recent.push_back ({classKey, name, now()});

        if (s.recent.size() > recentLimit)
            s.recent.erase (s.recent.begin());
    }

    // Steps come before recent entries because copyWholeLines cuts at the end: a text that is too
    // long loses its recent lines first.
    juce::String stepsText (const State& s)
    {
        juce::String text;

        for (auto& e : s.steps)
            text << "in " << flattened (e.classKey) << "\t" << flattened (e.name) << "\t" << stepWord (e.step) << "\t"
                 << juce::String (e.since) << "\n";

        for (auto& e : s.recent)
            text << "recent " << flattened (e.classKey) << "\t" << flattened (e.name) << "\t" << juce::String (e.time)
                 << "\n";

        return text;
    }

    // Needs at least one step, since it reads front(); saveSteps calls it only then. The step that
    // began first among those still running is repeated at the top level, beside the full list.
    juce::String loadingRecord (const State& s)
    {
        auto record = object();
        auto* members = record.getDynamicObject();
        const auto& first = s.steps.front();
        members->setProperty ("class", first.classKey);
        members->setProperty ("name", first.name);
        members->setProperty ("step", stepWord (first.step));

        juce::Array<juce::var> steps;

        for (auto& e : s.steps)
        {
            auto entry = object();
            entry.getDynamicObject()->setProperty ("class", e.classKey);
            entry.getDynamicObject()->setProperty ("name", e.name);
            entry.getDynamicObject()->setProperty ("step", stepWord (e.step));
            entry.getDynamicObject()->setProperty ("since", e.since);
            steps.add (entry);
        }

        members->setProperty ("steps", steps);
        members->setProperty ("build", buildTextLocked (s));
        return JsonWriter::compact (record);
    }

    // Runs under the caller's lock after a change to the lists. The text in memory is renewed
    // first, and even without a data folder; a failed write of the record is not reported, so the
    // steps go on regardless.
    void saveSteps (State& s)
    {
        // The lock admits one writer at a time, so a relaxed load is enough to learn the index: 0
        // gives 1 and 1 gives 0.
        const int spare = 1 - currentStepsText.load (std::memory_order_relaxed);
        copyWholeLines (stepsTexts[spare], stepsTextCapacity, stepsText (s));
        // Release: the handler that sees the new index sees the whole text.
        currentStepsText.store (spare, std::memory_order_release);

        if (s.dataFolder == juce::File())
            return;

        const auto file = s.dataFolder.getChildFile (loadingFileName);

        if (s.steps.empty())
            file.deleteFile();
        else if (s.dataFolder.isDirectory())
            replaceFile (file, loadingRecord (s));
    }

    // Passing one less than the capacity leaves room for the line break: of 1024 bytes at most
    // 1022 are text, followed by the break and the zero.
    void prepareBuildLine (const State& s)
    {
        const auto line = "build " + buildTextLocked (s);
        const auto length = copyCut (buildLine, buildLineCapacity - 1, line.toRawUTF8(), line.getNumBytesAsUTF8());
        buildLine[length] = '\n';
        buildLine[length + 1] = 0;
    }

    //==============================================================================
    // Modules.

    struct LoadedModule
    {
        juce::String file;
        std::uint64_t start = 0, end = 0;
    };

    // Gives each object loaded into the process a single range, from its lowest to its highest
    // PT_LOAD byte. With segments at 0x0 of size 0x1000 and at 0x2000 of size 0x500, the range
    // runs from the load address up to, but not including, the load address plus 0x2500.
    std::vector<LoadedModule> loadedModules()
    {
        std::vector<LoadedModule> list;

        dl_iterate_phdr (
            [] (dl_phdr_info* info, size_t, void* context) -> int
            {
                // The lambda has no captures because the C function takes a plain function
                // pointer; the list comes in through the context pointer instead.
                auto& found = *static_cast<std::vector<LoadedModule>*> (context);

                // A result other than zero ends the walk, which limits the list to 1024 entries.
                if (found.size() >= 1024)
                    return 1;

                // An object without a PT_LOAD segment leaves low above high and is therefore not
                // listed.
                std::uint64_t low = UINT64_MAX, high = 0;

                for (int i = 0; i < info->dlpi_phnum; ++i)
                {
                    const auto& segment = info->dlpi_phdr[i];

                    if (segment.p_type != PT_LOAD)
                        continue;

                    low = std::min<std::uint64_t> (low, segment.p_vaddr);
                    high = std::max<std::uint64_t> (high, segment.p_vaddr + segment.p_memsz);
                }

                if (high > low)
                    found.push_back ({juce::String::fromUTF8 (info->dlpi_name != nullptr ? info->dlpi_name : ""),
                                      info->dlpi_addr + low, info->dlpi_addr + high});

                return 0;
            },
            &list);

        return list;
    }

    // True when the module is the path itself or lies below it, as a library inside a plug-in
    // bundle does. Trailing separators are dropped and one "/" is added, so "/p/A.vst3" takes
    // "/p/A.vst3/x.so" but not "/p/A.vst32/x.so".
    bool belongsTo (const juce::String& moduleFile, const juce::String& path)
    {
        if (moduleFile.isEmpty())
            return false;

        if (moduleFile == path)
            return true;

        auto folder = path;

        while (folder.endsWithChar ('/') || folder.endsWithChar ('\\'))
            folder = folder.dropLastCharacters (1);

        return folder.isNotEmpty() && moduleFile.startsWithIgnoreCase (folder + "/");
    }

    // The label must fit labelCapacity with its zero, as noteModule's buffer does. A module
    // already listed at the same start keeps its first label, and once all 64 slots are taken
    // further modules are left out.
    void addModuleRange (std::uint64_t start, std::uint64_t end, const char* label)
    {
        const int count = moduleCount.load (std::memory_order_relaxed);

        for (int i = 0; i < count; ++i)
            if (modules[i].start == start)
                return;

        if (count >= moduleSlots)
            return;

        auto& slot = modules[count];
        slot.start = start;
        slot.end = end;
        std::strcpy (slot.label, label);
        // Release: a handler that sees the new count sees the whole slot.
        moduleCount.store (count + 1, std::memory_order_release);
    }
} // namespace

//==============================================================================
juce::String stepWord (Step step)
{
    // stepFromWord matches these words, so after a change to one of them, records with the former
    // word are read as create.
    switch (step)
    {
    case Step::create:
        return "create";
    case Step::settings:
        return "settings";
    case Step::prepare:
        return "prepare";
    case Step::firstBlocks:
        return "firstBlocks";
    case Step::editor:
        return "editor";
    case Step::close:
        return "close";
    }

    return "create";
}

// Tries each value from 0 up to Step::close, so close must stay the highest one for every step to
// be found. A word that matches none gives create.
Step stepFromWord (const juce::String& word)
{
    for (int i = 0; i <= static_cast<int> (Step::close); ++i)
        if (word == stepWord (static_cast<Step> (i)))
            return static_cast<Step> (i);

    return Step::create;
}

void noteBuild (const juce::String& build)
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.build = build;

    // A line that is not empty was prepared by installCrashHandler and has to be rebuilt for the
    // new text. Before that call nothing is needed, as installCrashHandler prepares the line from
    // s.build itself.
    if (buildLine[0] != 0)
        prepareBuildLine (s);
}

juce::String buildText()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return buildTextLocked (s);
}

// Build and program path must both match, so the same build started from another place counts as
// different. A stored text without a tab matches nothing.
bool sameBuild (const juce::String& stored)
{
    if (!stored.containsChar ('\t'))
        return false;

    const auto current = buildText();
    return stored.upToFirstOccurrenceOf ("\t", false, false) == current.upToFirstOccurrenceOf ("\t", false, false) &&
           stored.fromFirstOccurrenceOf ("\t", false, false) == current.fromFirstOccurrenceOf ("\t", false, false);
}

void installCrashHandler (const juce::File& dataFolder, bool installHandlers)
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.dataFolder = dataFolder;

    if (dataFolder == juce::File())
        return;

    dataFolder.createDirectory();

    // A path that does not fit is left empty rather than cut: a cut path names another file.
    const auto path = dataFolder.getChildFile (crashFileName).getFullPathName();

    if ((size_t)path.getNumBytesAsUTF8() < crashPathCapacity)
        std::strcpy (crashPath, path.toRawUTF8());
    else
        crashPath[0] = 0;

    prepareBuildLine (s);
    // With no step running, this deletes a loading record that an earlier run left in the folder,
    // so whoever needs that record has to read it before this call.
    saveSteps (s);
}

void markCleanExit()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.steps.clear();
    s.recent.clear();
    saveSteps (s);
}

// An empty key records nothing and returns 0, which setStep and endStep ignore, so a caller can
// pass the id on unchecked.
juce::int32 beginStep (const juce::String& classKey, const juce::String& name, Step step)
{
    if (classKey.isEmpty())
        return 0;

    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    const auto id = s.nextId++;

    // The counter never hands out 0, which means "no step".
    if (s.nextId <= 0)
        s.nextId = 1;

    const auto shownName = name.isNotEmpty() ? name : juce::String ("A plug-in");
    s.steps.push_back ({id, classKey, shownName, step, now()});

    // A plug-in that begins with firstBlocks is listed as recent at once instead of at endStep.
    if (step == Step::firstBlocks)
        addRecent (s, classKey, shownName);

    saveSteps (s);
    return id;
}

void setStep (juce::int32 id, Step step)
{
    if (id == 0)
        return;

    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);

    for (auto& e : s.steps)
    {
        // Setting the same step again changes nothing, so the time in since stays that of the
        // step's start and no record is written.
        if (e.id == id && e.step != step)
        {
            e.step = step;
            e.since = now();
            saveSteps (s);
            return;
        }
    }
}

void endStep (juce::int32 id)
{
    if (id == 0)
        return;

    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    const auto before = s.steps.size();

    // Has to come before the erase, which removes the key and name read here. A plug-in whose last
    // step was editor or close is not added to the recent list.
    for (auto& e : s.steps)
        if (e.id == id && e.step != Step::editor && e.step != Step::close)
            addRecent (s, e.classKey, e.name);

    std::erase_if (s.steps, [id] (const StepEntry& e) { return e.id == id; });

    if (s.steps.size() < before)
        saveSteps (s);
}

StepScope endStepOnExit (juce::int32 id)
{
    return StepScope (id);
}

void noteModule (const juce::String& classKey, const juce::String& name, const juce::String& modulePath)
{
    if (classKey.isEmpty() || modulePath.isEmpty())
        return;

    // The label is read back as key and name: cut only the name, never the key.
    const auto key = flattened (classKey) + "\t";

    if ((size_t)key.getNumBytesAsUTF8() >= labelCapacity)
        return;

    char label[labelCapacity];
    const auto labelText = key + flattened (name);
    copyCut (label, labelCapacity, labelText.toRawUTF8(), labelText.getNumBytesAsUTF8());

    // Several loaded libraries can lie in one bundle; each gets a slot of its own under the same
    // label.
    for (auto& module : loadedModules())
        if (belongsTo (module.file, modulePath))
            addModuleRange (module.start, module.end, label);
}

LastRun readLastRun (const juce::File&, bool)
{
    return {};
}

std::vector<StartEntry> readStarts (const juce::File&)
{
    return {};
}

// Returns a copy made under the lock, so the caller can go through it while steps change.
std::vector<StepEntry> currentSteps()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return s.steps;
}

std::vector<RecentEntry> recentPlugins()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return s.recent;
}

// Reads the static text rather than the lists, so a cut made by copyWholeLines shows in the
// result. The lock keeps saveSteps from refilling this buffer while it is being copied.
juce::String preparedStepsText()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return juce::String::fromUTF8 (stepsTexts[currentStepsText.load (std::memory_order_acquire)]);
}

} // namespace quorlin::tolven::crashmemory
