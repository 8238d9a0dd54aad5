/*
 * Keeps a record of which plug-in is in which step, so that a run that dies leaves its name
 * behind, and reads that record at the next start. The functions beginStep, setStep and endStep
 * change the lists in State under its mutex, and saveSteps publishes them twice: as text in static
 * memory for the crash handler, and as a JSON file for an end that no handler sees. On a crash
 * writeCrashText joins the prepared texts into one file. The next start calls readLastRun, which
 * merges both files, and markCleanExit empties the record so that a normal end blames nobody.
 */
#include "app/base/CrashMemory.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "app/base/OneShotTimer.h"
#include "app/base/platform/CrashSignals.h"
#include "driver/platform/FileReplace.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace quorlin::tolven::crashmemory
{
namespace
{
    constexpr juce::int64 readLimitBytes = 65536;
    // A 17th plug-in pushes out the one noted longest ago.
    constexpr size_t recentLimit = 16;
    constexpr size_t startsLimit = 4;
    constexpr int minuteMs = 60000;

    //==============================================================================
    // Storage the crash handler reads. Plain static memory, filled before a crash; the handler
    // reads it without the mutex and without allocating.

    constexpr size_t stepsTextCapacity = 4096;
    // Besides the terminating zero, one byte is kept for the line feed.
    constexpr size_t buildLineCapacity = 1024;
    constexpr size_t crashPathCapacity = 4096;
    constexpr size_t labelCapacity = 320;
    // Once all slots are taken, further modules are not noted and can't be named by address.
    constexpr int moduleSlots = 64;

    // One noted module in memory. Slots are only appended, and moduleCount grows after a slot is
    // filled, so the handler can read those below the count without a lock.
    struct ModuleRange
    {
        std::uint64_t start = 0, end = 0; // end exclusive
        char label[labelCapacity] = {};
    };

    // Two buffers: currentStepsText names the one that the handler reads, and saveSteps fills the
    // other, so a crash in the middle of a rewrite still finds a whole text.
    char stepsTexts[2][stepsTextCapacity] = {};
    std::atomic<int> currentStepsText{0};
    char buildLine[buildLineCapacity] = {};
    char crashPath[crashPathCapacity] = {};
    ModuleRange modules[moduleSlots];
    std::atomic<int> moduleCount{0};

    constexpr size_t crashTextCapacity = 8192;
    constexpr std::uint64_t stackSearchBytes = 32768;
    char crashText[crashTextCapacity] = {};
    // Only the thread that wins the exchange on written touches this and the two buffers around
    // it, so they need no lock.
    size_t crashTextLength = 0;
    std::uint64_t stackWords[stackSearchBytes / 8] = {};
    // Both 0 until the handlers are installed; moduleOnStack then searches without its stop at the
    // program's own code.
    std::uint64_t ownImageStart = 0, ownImageEnd = 0;

    std::atomic<bool> armed{false};    // the handlers write only while set
    std::atomic<bool> written{false};  // set by the first handler that writes; never cleared
    std::atomic<bool> finished{false}; // that handler's file is complete
    bool installed = false;            // under the mutex

    //==============================================================================
    // The state of the run, under the one mutex.

    struct State
    {
        // The functions here that take a State& expect the caller to hold this mutex. It isn't
        // recursive, so they must use buildTextLocked and not buildText.
        std::mutex mutex;
        juce::String build;
        juce::File dataFolder;
        juce::int64 startTime = 0;
        std::vector<StepEntry> steps;
        // Oldest first, each class key at most once.
        std::vector<RecentEntry> recent;
        juce::int32 nextId = 1;
    };

    State& state()
    {
        // Never destroyed: a thread that notes a step while the process exits finds it intact.
        static State* const s = new State();
        return *s;
    }

    juce::int64 now()
    {
        return juce::Time::currentTimeMillis();
    }

    // Tabs separate the fields and line ends the records of the crash text, so a name that
    // contained one would shift the fields when it is read back. Each becomes one space.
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

    // Both parts are flattened, so the tab between them is the only one and sameBuild can split
    // there.
    juce::String buildTextLocked (const State& s)
    {
        return flattened (s.build) + "\t" + programPath();
    }

    /** Copies as many whole UTF-8 characters as fit (capacity counts the terminating zero). */
    size_t copyCut (char* target, size_t capacity, const char* source, size_t length)
    {
        // With capacity 4 and the four bytes of "abé", n starts at 3; byte 3 continues the "é", so
        // n drops to 2 and "ab" is copied. The capacity must be at least 1.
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

        // With capacity 10 and two lines of 6 and 5 bytes, the length goes from 11 to 9 and then
        // back to 6, just after the first line feed. A first line that doesn't fit leaves an empty
        // text.
        if (length >= capacity)
        {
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
        // On the early returns the destructor deletes the sibling, and the old file stays as it
        // was.
        juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

        {
            // The inner block closes the stream before the rename, so the file that takes the
            // place is complete.
            juce::FileOutputStream out (temporary.getFile());

            if (!out.openedOk() || !out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
                return false;

            out.flush();

            // Buffered bytes reach the file only with the flush, so a full disk may show up here
            // and not at the write.
            if (out.getStatus().failed())
                return false;
        }

        return quorlin::platform::replaceFileByRename (temporary.getFile().getFullPathName().toRawUTF8(),
                                                       file.getFullPathName().toRawUTF8());
    }

    juce::var object()
    {
        return juce::var (new juce::DynamicObject());
    }

    void addRecent (State& s, const juce::String& classKey, const juce::String& name)
    {
        // A plug-in noted again moves to the end with a new time, which keeps the list in time
        // order and makes its front the oldest.
        std::erase_if (s.recent, [&] (const RecentEntry& e) { return e.classKey == classKey; });
        s.recent.push_back ({classKey, name, now()});

        if (s.recent.size() > recentLimit)
            s.recent.erase (s.recent.begin());
    }

    // Each line is a word, a space and tab-separated fields in the order that readCrashText
    // expects. Open steps come first, so when copyWholeLines has to cut, the recent lines, which
    // are weaker evidence, go before them.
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

    juce::String loadingRecord (const State& s)
    {
        auto record = object();
        auto* members = record.getDynamicObject();
        // The list must not be empty here; saveSteps deletes the file in that case and doesn't
        // call this. The first step also stands at the top level, where readLoadingRecord looks
        // when it finds no list.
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

    void saveSteps (State& s)
    {
        // The index is 0 or 1, so this is the buffer that the handler isn't pointed at.
        const int spare = 1 - currentStepsText.load (std::memory_order_relaxed);
        copyWholeLines (stepsTexts[spare], stepsTextCapacity, stepsText (s));
        // Release: the handler that sees the new index sees the whole text.
        currentStepsText.store (spare, std::memory_order_release);

        // The text in memory is prepared even without a folder; just the file is skipped.
        if (s.dataFolder == juce::File())
            return;

        const auto file = s.dataFolder.getChildFile (loadingFileName);

        // No open step means no file, so a file found at the next start tells that the run ended
        // inside a step.
        if (s.steps.empty())
            file.deleteFile();
        else if (s.dataFolder.isDirectory())
            replaceFile (file, loadingRecord (s));
    }

    void prepareBuildLine (const State& s)
    {
        const auto line = "build " + buildTextLocked (s);
        // The copy gets 1023 bytes of room and so writes at most 1022 of text, which leaves the
        // last two places for the line feed and the zero.
        const auto length = copyCut (buildLine, buildLineCapacity - 1, line.toRawUTF8(), line.getNumBytesAsUTF8());
        buildLine[length] = '\n';
        buildLine[length + 1] = 0;
    }

    //==============================================================================
    // Modules.

    bool belongsTo (const juce::String& moduleFile, const juce::String& path)
    {
        if (moduleFile.isEmpty())
            return false;

        if (moduleFile == path)
            return true;

        // The path may be a bundle folder. "/P/A.vst3/" loses its slash and gets one back, so
        // "/P/A.vst3/Contents/x" belongs to it and "/P/A.vst3x/y" does not.
        auto folder = path;

        while (folder.endsWithChar ('/') || folder.endsWithChar ('\\'))
            folder = folder.dropLastCharacters (1);

        return folder.isNotEmpty() && moduleFile.startsWithIgnoreCase (folder + "/");
    }

    void addModuleRange (std::uint64_t start, std::uint64_t end, const char* label)
    {
        const int count = moduleCount.load (std::memory_order_relaxed);

        // A module that is already noted keeps its first label, so a file that holds several
        // plug-ins goes by the first one noted.
        for (int i = 0; i < count; ++i)
            if (modules[i].start == start)
                return;

        if (count >= moduleSlots)
            return;

        auto& slot = modules[count];
        slot.start = start;
        slot.end = end;
        // The label must fit the slot with its zero; noteModule cuts it to labelCapacity before it
        // gets here.
        std::strcpy (slot.label, label);
        // Release: a handler that sees the new count sees the whole slot.
        moduleCount.store (count + 1, std::memory_order_release);
    }

    //==============================================================================
    // Inside the handler: static memory only, no allocation, no lock, no library formatting.

    void append (const char* text) noexcept
    {
        // Text beyond the buffer is dropped without notice. The steps, the build line and the
        // label together stay below 5440 bytes, which leaves over 2700 of the 8192 for the rest.
        while (*text != 0 && crashTextLength < crashTextCapacity - 1)
            crashText[crashTextLength++] = *text++;
    }

    void appendHex (std::uint64_t value) noexcept
    {
        static constexpr char digits[] = "0123456789ABCDEF";
        char reversed[17];
        int n = 0;

        // Digits come out lowest first: 1A3 is stored as 3, A, 1 and turned round below. The loop
        // runs at least once, so 0 prints as "0", and 64 bits need at most 16 digits plus the
        // zero.
        do
        {
            reversed[n++] = digits[value & 0xf];
            value >>= 4;
        } while (value != 0);

        char text[17];

        for (int i = 0; i < n; ++i)
            text[i] = reversed[n - 1 - i];

        text[n] = 0;
        append (text);
    }

    const ModuleRange* moduleHolding (std::uint64_t address, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (modules[i].start != 0 && address >= modules[i].start && address < modules[i].end)
                return &modules[i];

        return nullptr;
    }

    // Looks through the raw words of the crashed thread's stack, from the newest outwards, for one
    // that points into a noted module. Frames are not unwound, so any word in a range counts,
    // whatever it was put there for.
    const ModuleRange* moduleOnStack (std::uint64_t stackStart, int count) noexcept
    {
        if (stackStart == 0)
            return nullptr;

        auto stackEnd = platform::stackEndFor (stackStart);

        // Unknown end: the copy below stops at the first page that can't be read.
        if (stackEnd == 0)
            stackEnd = stackStart + stackSearchBytes;

        // Rounded up to a multiple of 8, as 1003 hex becomes 1008, so that whole aligned words are
        // read.
        const auto begin = (stackStart + 7) & ~std::uint64_t (7);
        // The limit is measured from stackStart and begin is never below that, so the span can't
        // be larger than stackWords.
        const auto stop = std::min (stackStart + stackSearchBytes, stackEnd);

        if (begin >= stop)
            return nullptr;

        // The copy may come back short, and only the whole words that arrived are looked at.
        const auto copied = platform::readOwnMemory (stackWords, begin, (size_t)(stop - begin));
        const bool ownImageKnown = ownImageEnd > ownImageStart;

        for (size_t i = 0; i < copied / 8; ++i)
        {
            const auto word = stackWords[i];

            // Each word is tested for a plug-in before the program's own image, so a plug-in's
            // code is named only when it was met before any of the program's.
            if (const auto* module = moduleHolding (word, count))
                return module;

            // The program's own code called whatever crashed: nothing deeper is to blame.
            if (ownImageKnown && word >= ownImageStart && word < ownImageEnd)
                return nullptr;
        }

        return nullptr;
    }

    // The line prefixes written here are the ones readCrashText looks for, so both must change
    // together.
    void composeCrashText (const platform::CrashFacts& facts) noexcept
    {
        crashTextLength = 0;
        append ("HALVERIN crash\ncode ");
        append (facts.code);
        append ("\naddress ");
        appendHex (facts.address);
        append ("\n");
        append (buildLine);
        append (stepsTexts[currentStepsText.load (std::memory_order_acquire)]);

        const int count = moduleCount.load (std::memory_order_acquire);
        const auto* blamed = moduleHolding (facts.address, count);

        // The crash address is the stronger evidence; the stack is searched only when that address
        // lies in no noted module, for example when a plug-in passed a bad pointer to a system
        // library.
        if (blamed == nullptr)
            blamed = moduleOnStack (facts.stackStart, count);

        if (blamed != nullptr)
        {
            append ("stack ");
            append (blamed->label);
            append ("\n");
        }
    }

    void writeCrashText (const platform::CrashFacts& facts) noexcept
    {
        // Before the paths are set up and after a clean exit there is nothing to write.
        if (!armed.load (std::memory_order_acquire))
            return;

        // The exchange gives false to one thread alone, the one that writes; each later crash
        // finds true and goes into the wait.
        if (written.exchange (true, std::memory_order_acq_rel))
        {
            // Another thread writes the text: let it finish before this crash ends the process.
            const timespec pause{0, 10 * 1000 * 1000};

            // 200 pauses of 10 ms make about two seconds at most. The limit matters when the
            // writing thread itself crashes, as finished would then never be set.
            for (int i = 0; i < 200 && !finished.load (std::memory_order_acquire); ++i)
                ::nanosleep (&pause, nullptr);

            return;
        }

        composeCrashText (facts);
        platform::writeCrashFile (crashPath, crashText, crashTextLength);
        // Set after the file is written, or a waiting thread could end the process halfway
        // through.
        finished.store (true, std::memory_order_release);
    }

    /** The text of a record we wrote as JSON, only when it is wholly UTF-8: bytes that aren't
        are damage, which no JSON reader takes, so the record reads as empty. */
    juce::String ownJsonText (const juce::File& file)
    {
        return quorlin::tolven::wholeUtf8TextOfFile (file).value_or (juce::String());
    }

    //==============================================================================
    // The starts.

    juce::Array<juce::var> readStartList (const juce::File& folder)
    {
        const auto file = folder.getChildFile (startsFileName);

        // A missing, oversized or damaged file reads as no starts, and the next noteStart begins a
        // new list.
        if (!file.existsAsFile() || file.getSize() >= readLimitBytes)
            return {};

        const auto record = parseJson (ownJsonText (file));

        if (auto* list = record.getProperty ("starts", {}).getArray())
            return *list;

        return {};
    }

    void writeStartList (const juce::File& folder, const juce::Array<juce::var>& list)
    {
        if (!folder.isDirectory())
            return;

        auto record = object();
        record.getDynamicObject()->setProperty ("starts", list);
        replaceFile (folder.getChildFile (startsFileName), JsonWriter::compact (record));
    }

    void setStartState (State& s, const juce::String& word)
    {
        // A start time of 0 means that this run noted no start, or has already ended it.
        if (s.dataFolder == juce::File() || s.startTime == 0)
            return;

        auto list = readStartList (s.dataFolder);

        if (list.isEmpty())
            return;

        auto* last = list.getReference (list.size() - 1).getDynamicObject();

        // The last entry must be this run's own: if another process has added a start since, its
        // entry is left alone.
        if (last == nullptr || (juce::int64)last->getProperty ("at") != s.startTime)
            return;

        // A start that ended cleanly stays clean.
        if (word == "minute" && last->getProperty ("state").toString() != "running")
            return;

        // The list holds this same object by reference, so writing the list stores the new word.
        last->setProperty ("state", word);
        writeStartList (s.dataFolder, list);
    }

    void startMinuteTimer (juce::int64 startTime)
    {
        // The timer carries its start time, so noteMinutePassed can tell a timer of an ended start
        // from one of the current start.
        auto start = [startTime] { OneShotTimer::callAfter (minuteMs, [startTime] { noteMinutePassed (startTime); }); };

        // Off the message thread, the timer is set up by a message instead, so it starts on that
        // thread either way.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            start();
        else
            juce::MessageManager::callAsync (start);
    }

    void noteStart (State& s)
    {
        auto list = readStartList (s.dataFolder);
        s.startTime = now();

        auto entry = object();
        entry.getDynamicObject()->setProperty ("at", s.startTime);
        // The entry goes to disk as "running" at once and is corrected later to "minute" or
        // "clean". A process that dies early can't correct it, and that is how the next start
        // knows.
        entry.getDynamicObject()->setProperty ("state", "running");
        list.add (entry);

        // The oldest starts go first, so the newest stay at the end, where setStartState looks.
        while ((size_t)list.size() > startsLimit)
            list.remove (0);

        writeStartList (s.dataFolder, list);
        startMinuteTimer (s.startTime);
    }

    //==============================================================================
    // Reading the last run.

    juce::StringArray tabFields (const juce::String& text)
    {
        // Empty fields keep their place: "a", two tabs and "b" give "a", "" and "b", so a missing
        // name doesn't move the step into its position. A text without tabs gives one field.
        juce::StringArray fields;
        int from = 0;

        for (;;)
        {
            const int tab = text.indexOfChar (from, '\t');

            if (tab < 0)
            {
                fields.add (text.substring (from));
                return fields;
            }

            fields.add (text.substring (from, tab));
            from = tab + 1;
        }
    }

    void addStep (LastRun& run, const juce::String& classKey, const juce::String& name, const juce::String& word,
                  juce::int64 since)
    {
        if (classKey.isEmpty())
            return;

        // An empty or unknown word counts as create, and a negative time becomes 0.
        const LastRunStep step{classKey, name, word.isEmpty() ? Step::create : stepFromWord (word),
                               since > 0 ? since : 0};

        // One entry for each plug-in: the later one replaces the earlier in its old position. As
        // the crash text is read after the loading record, its step and time win.
        for (auto& existing : run.steps)
        {
            if (existing.classKey == classKey)
            {
                existing = step;
                return;
            }
        }

        run.steps.push_back (step);
    }

    void addStep (LastRun& run, const juce::var& entry)
    {
        addStep (run, entry.getProperty ("class", {}).toString(), entry.getProperty ("name", {}).toString(),
                 entry.getProperty ("step", {}).toString(), (juce::int64)entry.getProperty ("since", 0));
    }

    void readLoadingRecord (const juce::File& file, LastRun& run)
    {
        // Set before the content is looked at, so a record that is too large or damaged still
        // counts as found, though it names no step.
        run.loadingFound = true;

        if (file.getSize() >= readLimitBytes)
            return;

        const auto record = parseJson (ownJsonText (file));
        const auto build = record.getProperty ("build", {}).toString();

        // A record without a build text is taken as this build's own. The crash text is treated
        // more strictly: there an empty build counts as another one.
        if (build.isNotEmpty() && !sameBuild (build))
        {
            run.otherBuild = true;
            run.otherBuildText = build;
            run.loadingFound = false;
            return;
        }

        if (auto* steps = record.getProperty ("steps", {}).getArray(); steps != nullptr && !steps->isEmpty())
        {
            for (auto& entry : *steps)
                addStep (run, entry);
        }
        else
        {
            // Without a list of steps, the record's top-level members serve as a single step with
            // no time.
            addStep (run, record);
        }
    }

    void readCrashText (const juce::File& file, LastRun& run)
    {
        juce::StringArray lines;

        if (file.getSize() < readLimitBytes)
            lines.addLines (quorlin::tolven::textOfUtf8File (file));

        juce::String build, code;

        // The first pass picks out just the build and the code, because no step line may count
        // until the build is known to match.
        for (auto& line : lines)
        {
            if (line.startsWith ("build "))
                build = line.substring (6);
            else if (line.startsWith ("code "))
                code = line.fromFirstOccurrenceOf (" ", false, false).trim();
        }

        // The crash text holds no time of its own, so the file's time stands for the crash.
        const auto modified = file.getLastModificationTime().toMilliseconds();

        if (!sameBuild (build))
        {
            run.otherBuild = true;

            // A crash text without a build line doesn't wipe the build text that the loading
            // record may have given.
            if (build.isNotEmpty())
                run.otherBuildText = build;

            run.otherCode = code;
            run.otherCrashTime = modified;
            return;
        }

        run.crashFound = true;
        run.crashTime = modified;

        for (auto& line : lines)
        {
            if (line.startsWith ("code "))
            {
                run.code = line.fromFirstOccurrenceOf (" ", false, false).trim();
            }
            else if (line.startsWith ("in "))
            {
                const auto fields = tabFields (line.substring (3));

                // Key, name and step are required; a line without the time still counts, with time
                // 0.
                if (fields.size() >= 3)
                    addStep (run, fields[0], fields[1], fields[2],
                             fields.size() >= 4 ? fields[3].getLargeIntValue() : 0);
            }
            else if (line.startsWith ("recent "))
            {
                const auto fields = tabFields (line.substring (7));

                if (fields.size() >= 3 && fields[0].isNotEmpty())
                    run.recent.push_back ({fields[0], fields[1], fields[2].getLargeIntValue()});
            }
            else if (line.startsWith ("stack "))
            {
                const auto fields = tabFields (line.substring (6));

                // The label is key, tab, name. The name may have been cut short, the key never.
                if (fields.size() >= 2)
                {
                    run.stackClass = fields[0];
                    run.stackName = fields[1];
                }
            }
        }
    }
} // namespace

//==============================================================================
juce::String stepWord (Step step)
{
    // These words are stored in files that the next start reads back through stepFromWord, so a
    // changed word would make an older file's step read as create.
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

Step stepFromWord (const juce::String& word)
{
    // The search ends at Step::close, so a step with a higher value would be written but read back
    // as create.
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

    // An empty line means that installCrashHandler hasn't prepared one yet; it will then use the
    // build stored here.
    if (buildLine[0] != 0)
        prepareBuildLine (s);
}

// Takes the mutex, so it must not be called by code that already holds it.
juce::String buildText()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return buildTextLocked (s);
}

bool sameBuild (const juce::String& stored)
{
    if (!stored.containsChar ('\t'))
        return false;

    const auto current = buildText();
    // Both halves must match, so the same version started from another path counts as another
    // build.
    return stored.upToFirstOccurrenceOf ("\t", false, false) == current.upToFirstOccurrenceOf ("\t", false, false) &&
           stored.fromFirstOccurrenceOf ("\t", false, false) == current.fromFirstOccurrenceOf ("\t", false, false);
}

void installCrashHandler (const juce::File& dataFolder, bool installHandlers)
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.dataFolder = dataFolder;

    // An empty folder switches the handler off and leaves the prepared texts alone.
    if (dataFolder == juce::File())
    {
        armed.store (false, std::memory_order_release);
        return;
    }

    // Needed before the saves below, as the start list and the loading record are written only
    // into a folder that exists.
    dataFolder.createDirectory();

    // A path that does not fit is left empty rather than cut: a cut path names another file.
    const auto path = dataFolder.getChildFile (crashFileName).getFullPathName();

    if ((size_t)path.getNumBytesAsUTF8() < crashPathCapacity)
        std::strcpy (crashPath, path.toRawUTF8());
    else
        crashPath[0] = 0;

    prepareBuildLine (s);

    if (installHandlers)
    {
        // The signals are installed once in the process. Later calls, such as CrashGuard's with
        // false, change the folder and the texts only.
        if (!installed)
        {
            const auto image = platform::programImage();
            ownImageStart = image.start;
            ownImageEnd = image.end;
            platform::installCrashSignals (writeCrashText);
            installed = true;
        }

        // The minute timer needs the message loop, so a process without one notes no start and
        // can't look like an early close.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            noteStart (s);
    }

    // Comes after the crash path and the build line, so an armed handler finds both filled. It
    // stays off while no handler is installed.
    armed.store (installed, std::memory_order_release);
    saveSteps (s);
}

void markCleanExit()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    s.steps.clear();
    s.recent.clear();
    // With both lists empty this deletes the loading record, so the next start finds no step to
    // blame.
    saveSteps (s);
    armed.store (false, std::memory_order_release);
    setStartState (s, "clean");
    // Cleared last, since setStartState needs it to find the entry. From here on a late minute
    // timer matches nothing.
    s.startTime = 0;
}

void noteMinutePassed (juce::int64 startTime)
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);

    // A timer whose start has ended, or was replaced by a newer one, does nothing.
    if (startTime != 0 && s.startTime == startTime)
        setStartState (s, "minute");
}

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

    // Playing counts from its beginning, so the plug-in is noted as recent now and not just when
    // the step ends.
    if (step == Step::firstBlocks)
        addRecent (s, classKey, shownName);

    // Saved before the caller gets the id, so a crash in the plug-in's very first call already
    // finds the step on record.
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
        // The same step again keeps its start time and costs no disk write.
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

    // Opening a window or closing is neither a load nor a start of play, so those steps add no
    // suspect. This runs before the erase because the name is still needed.
    for (auto& e : s.steps)
        if (e.id == id && e.step != Step::editor && e.step != Step::close)
            addRecent (s, e.classKey, e.name);

    std::erase_if (s.steps, [id] (const StepEntry& e) { return e.id == id; });

    // An unknown id, or one that has ended already, leaves the files alone.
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

    // The key with its tab must fit beside the zero, so at most 319 bytes; a longer one is not
    // noted at all.
    if ((size_t)key.getNumBytesAsUTF8() >= labelCapacity)
        return;

    char label[labelCapacity];
    const auto labelText = key + flattened (name);
    copyCut (label, labelCapacity, labelText.toRawUTF8(), labelText.getNumBytesAsUTF8());

    // Only modules loaded at this moment are seen, so the call must follow the load. A bundle may
    // bring several, and each gets the same label.
    for (auto& module : platform::loadedModules())
        if (belongsTo (module.file, modulePath))
            addModuleRange (module.start, module.end, label);
}

LastRun readLastRun (const juce::File& dataFolder, bool removeFiles)
{
    LastRun run;

    if (dataFolder == juce::File())
        return run;

    const auto loading = dataFolder.getChildFile (loadingFileName);

    if (loading.existsAsFile())
    {
        // Read before the crash text, whose entries are meant to replace these.
        readLoadingRecord (loading, run);

        if (removeFiles)
            loading.deleteFile();
    }

    const auto crash = dataFolder.getChildFile (crashFileName);

    if (crash.existsAsFile())
    {
        readCrashText (crash, run);

        // Deleted whether or not the build matched, so a file from another build is reported once.
        if (removeFiles)
            crash.deleteFile();
    }

    return run;
}

std::vector<StartEntry> readStarts (const juce::File& dataFolder)
{
    std::vector<StartEntry> starts;

    if (dataFolder == juce::File())
        return starts;

    for (auto& entry : readStartList (dataFolder))
    {
        const auto word = entry.getProperty ("state", "running").toString();
        const bool clean = word == "clean";
        // A start has survived when it reached its minute or ended cleanly; an entry without a
        // state counts as "running" and so as an early close.
        starts.push_back ({(juce::int64)entry.getProperty ("at", 0), clean || word == "minute", clean});
    }

    return starts;
}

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

juce::String preparedStepsText()
{
    auto& s = state();
    const std::lock_guard<std::mutex> guard (s.mutex);
    // Reads the very buffer that the handler would use, so lines that didn't fit are absent here
    // too.
    return juce::String::fromUTF8 (stepsTexts[currentStepsText.load (std::memory_order_acquire)]);
}

} // namespace quorlin::tolven::crashmemory
