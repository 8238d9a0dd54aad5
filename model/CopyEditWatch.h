#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quorlin::tolven
{

class MonitorSlot;

/** Notices the first time the user changes a loaded copy of a track's own plug-in inside the
    program, telling the user's changes apart from those the program makes itself. Owned by
    TrackChains, one per watched copy; made and destroyed on the message thread. Parameter
    changes may arrive on any thread; onEdited is called once, on the message thread. */
class CopyEditWatch final : public juce::AudioProcessorListener, public juce::AsyncUpdater
{
public:
    CopyEditWatch (const std::shared_ptr<MonitorSlot>& copy, std::function<void()> onEdited);
    ~CopyEditWatch() override;

    void audioProcessorParameterChanged (juce::AudioProcessor* processor, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void handleAsyncUpdate() override;

    /** Brackets values the program sets on the copy itself; changes within 500 ms after the
        last end still count as the program's. */
    void beginOwnChange() noexcept;
    void endOwnChange() noexcept;

    /** Ends an own change when it goes, also on failure; a null watch is left alone, and so is
        one that went meanwhile (the copy's code may close its track). Message thread. */
    class OwnChange
    {
    public:
        explicit OwnChange (CopyEditWatch* watch) noexcept;
        ~OwnChange();

    private:
        juce::WeakReference<CopyEditWatch> watch;
        JUCE_DECLARE_NON_COPYABLE (OwnChange)
    };

    /** The watched copy while it lives; null once it is gone. */
    std::shared_ptr<MonitorSlot> watchedCopy() const noexcept { return copy.lock(); }

    bool isEdited() const noexcept { return edited.load (std::memory_order_acquire); }

    /** Marks the copy as edited without telling anyone: its state was kept from an edit. */
    void markEdited() noexcept { edited.store (true, std::memory_order_release); }

    /** The copy has the DAW's values again: the user's next change counts anew. */
    void clearEdited() noexcept { edited.store (false, std::memory_order_release); }

    static constexpr juce::uint32 startQuietMs = 1500;
    static constexpr juce::uint32 afterOwnChangeQuietMs = 500;

private:
    std::weak_ptr<MonitorSlot> copy;
    juce::AudioProcessor* processor = nullptr;
    std::function<void()> onEdited;
    std::atomic<int> ownChanges{0};
    std::atomic<juce::uint32> quietUntil{0};
    std::atomic<bool> edited{false};

    JUCE_DECLARE_WEAK_REFERENCEABLE (CopyEditWatch)
    JUCE_DECLARE_NON_COPYABLE (CopyEditWatch)
};

} // namespace quorlin::tolven
