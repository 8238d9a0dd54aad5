#pragma once

#include "engine/PrintTake.h"
#include "model/InputChainStore.h"
#include "model/records/LiveTakes.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One take for the window. */
struct TakeFact
{
    juce::String take, track, clip;
    int state = 0;
    double progress = 0.0;
    juce::String text;
    bool canRestore = false, canPrintAgain = false, canCancel = false, canSwapAgain = false;
    juce::File printedFile;
    juce::StringArray notes;
};

/** Follows the takes Live reports and prints each through fresh copies of its input's effects,
    then asks Live to play the printed file, the dry file kept beside it. Made and owned by the
    session with the input effects; message thread only, the print itself runs on its job's
    thread. */
class TakePrints final : private juce::Timer
{
public:
    struct Hooks
    {
        std::function<InputKey (const LiveTake&)> inputKeyFor;
        std::function<std::unique_ptr<juce::AudioProcessor> (const PresetPlugin&, juce::String& error)> loadPlugin;
        std::function<void (const juce::String& take, const juce::String& file,
                            std::function<void (const LiveTakeAnswer&)>)>
            sendSwap;
        std::function<void (const juce::String& take, std::function<void (const LiveTakeAnswer&)>)> sendRestore;
        std::function<double()> clock;
        std::function<void (PrintRequest&)> adjustRequest;
    };

    TakePrints (const InputChainStore& store, Hooks hooks);
    ~TakePrints() override;

    std::function<void()> onChange;

    void setPrinting (bool on);
    void addTake (const LiveTake& take);
    void takeAnswer (const LiveTakeAnswer& answer);
    void takeChanged (const LiveTakeChange& change);
    std::vector<TakeFact> facts() const;

    bool restore (const juce::String& take);
    bool printAgain (const juce::String& take);
    bool cancel (const juce::String& take);
    bool swapAgain (const juce::String& take);

    /** The most entries kept: past it the oldest idle one goes, or with none idle the oldest
        queued take is refused (logged with its sentence). */
    static constexpr size_t entryLimit = 64;

    /** @internal The timer's work, for tests that drive the clock. */
    void timerCallback() override;

private:
    /** A copy loaded for a print; its plug-in's code runs as it goes, inside a close step of the
        crash memory. */
    class PrintCopy
    {
    public:
        PrintCopy (std::unique_ptr<juce::AudioProcessor> loaded, juce::String pluginKey);
        PrintCopy (PrintCopy&&) noexcept = default;
        PrintCopy& operator= (PrintCopy&&) = delete;
        ~PrintCopy();

        juce::AudioProcessor* get() const noexcept { return processor.get(); }
        const juce::String& key() const noexcept { return plugin; }

    private:
        std::unique_ptr<juce::AudioProcessor> processor;
        juce::String plugin;
    };

    struct Entry
    {
        LiveTake take;
        int state = 0, reason = 0;
        juce::String text, awaited;
        std::vector<PresetPlugin> chain;
        InputKey inputKey;
        double waitStart = 0.0, lastCheck = 0.0, lastChange = 0.0;
        juce::int64 lastSize = -2, lastReadableSize = -1;
        std::vector<PrintCopy> loaded;
        std::unique_ptr<PrintTakeJob> job;
        juce::File printedFile;
        juce::StringArray notes, notKept;
        int effectCount = 0, swapTries = 0;
        double retryAt = 0.0;
        bool waitingForLive = false;
        // Live plays one of the printed files in the take's clip: a print again that fails leaves it there.
        bool playsPrint = false;
        juce::String lastLoggedText;

        // What the logged sentence was made from.
        struct SentenceInputs
        {
            int state = -1, reason = -1, effectCount = 0;
            size_t chainSize = 0;
            bool playsPrint = false;
            juce::String text;
            InputKey inputKey;
            juce::StringArray notes, notKept;
        } logged;
    };

    Entry* find (const juce::String& take) const;
    void refuseQueued (std::vector<std::unique_ptr<Entry>>::iterator queued);
    void logRefusal (const LiveTake& take);
    double now() const;
    bool planPrint (Entry& entry, bool again);
    void startNext();
    void checkTakeFile (Entry& entry);
    void loadNext (juce::String take);
    void startJob (Entry& entry);
    void printDone (const juce::String& take, const PrintResult& result);
    void askSwap (Entry& entry);
    void swapAnswered (const juce::String& take, const LiveTakeAnswer& answer);
    void restoreAnswered (const juce::String& take, const LiveTakeAnswer& answer);
    void setFailed (Entry& entry, int reason, const juce::String& text);
    void setLost (Entry& entry, const LiveTakeAnswer& answer);
    void refresh();
    juce::String entryStatusText (const Entry& entry) const;
    bool hasUsableFile (const Entry& entry) const;

    const InputChainStore& store;
    Hooks hooks;
    bool printing = true;
    std::vector<std::unique_ptr<Entry>> entries;
    std::deque<juce::String> waiting;
    juce::String current;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (TakePrints)
};

/** The take's name in sentences and rows: "Bass take 12" for a clip "Bass 12" on track Bass. */
juce::String takeDisplayName (const LiveTake& take);

/** The answer a request gets when nothing reaches Live. */
LiveTakeAnswer notConnectedAnswer (const juce::String& take, bool isRestore);

/** The sentence for an answer code of Live's script. */
juce::String answerSentence (const juce::String& code, const juce::String& text);

/** The clip properties Live didn't keep, in words: "Warp, Warp markers and colour". */
juce::String clipPropertyWords (const juce::StringArray& keys);

} // namespace quorlin::tolven
