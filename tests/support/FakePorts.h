#pragma once

#include "links/controller/ControllerPorts.h"

#include <array>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlin::tolven::test
{

/** Controller ports inside the test: they keep every send and let the test play the MIDI
    thread with `receive`, from any thread. What they saw outlives the ports, which the link
    owns, through the shared record. `close` waits for a running `receive`. */
class FakePorts final : public ControllerPorts
{
public:
    struct Record
    {
        mutable std::mutex lock; // the records below
        std::mutex deliveryLock; // a running receive; close and the ports' end wait for it
        std::vector<std::pair<int, std::vector<uint8_t>>> sent;
        std::vector<juce::StringArray> openings; // every open asked for
        int mostUnits = 4;                       // an open of more units fails
        bool open = false;
        int units = 0;
        FakePorts* live = nullptr;
        /** Like a DAW, toggle a strip's MUTE lamp this long after its MUTE press; below 0 never. */
        int muteAnswerMs = -1;
        std::array<bool, 32> muteLamps{}; // unit * 8 + strip
        std::vector<std::thread> answering;

        ~Record()
        {
            for (auto& t : answering)
                t.join();
        }

        /** Answers a MUTE press as the DAW would: its lamp goes the other way. */
        void answerMutePress (int unit, int strip)
        {
            if (muteAnswerMs < 0 || unit < 0 || unit >= 4)
                return;

            const auto lamp = (size_t)(unit * 8 + strip);
            muteLamps[lamp] = !muteLamps[lamp];
            const std::vector<uint8_t> bytes{0x90, (uint8_t)(0x10 + strip), (uint8_t)(muteLamps[lamp] ? 0x7f : 0x00)};
            answering.emplace_back (
                [this, unit, bytes, wait = muteAnswerMs]
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (wait));
                    receive (unit, bytes);
                });
        }

        std::vector<std::vector<uint8_t>> sentTo (int unit) const
        {
            const std::lock_guard<std::mutex> guard (lock);
            std::vector<std::vector<uint8_t>> found;
            for (const auto& [u, bytes] : sent)
                if (u == unit)
                    found.push_back (bytes);
            return found;
        }

        void clearSent()
        {
            const std::lock_guard<std::mutex> guard (lock);
            sent.clear();
        }

        /** Plays one received message; false when the ports are not open. */
        bool receive (int unit, std::vector<uint8_t> bytes)
        {
            const std::lock_guard<std::mutex> delivering (deliveryLock);
            FakePorts* target = nullptr;
            {
                const std::lock_guard<std::mutex> guard (lock);
                if (live == nullptr || !open || unit >= units || !live->onMessage)
                    return false;
                target = live;
            }
            target->onMessage (unit, bytes.data(), (int)bytes.size());
            return true;
        }
    };

    explicit FakePorts (std::shared_ptr<Record> r) : record (std::move (r))
    {
        const std::lock_guard<std::mutex> guard (record->lock);
        record->live = this;
    }

    ~FakePorts() override
    {
        const std::lock_guard<std::mutex> delivering (record->deliveryLock);
        const std::lock_guard<std::mutex> guard (record->lock);
        record->live = nullptr;
        record->open = false;
    }

    bool open (const juce::StringArray& names, juce::String& error) override
    {
        const std::lock_guard<std::mutex> guard (record->lock);
        record->openings.push_back (names);

        if (names.size() > record->mostUnits)
        {
            error = "no room for " + juce::String (names.size()) + " units";
            record->open = false;
            return false;
        }

        record->open = true;
        record->units = names.size();
        return true;
    }

    void close() override
    {
        const std::lock_guard<std::mutex> delivering (record->deliveryLock);
        const std::lock_guard<std::mutex> guard (record->lock);
        record->open = false;
    }

    void send (int unit, const std::vector<uint8_t>& bytes) override
    {
        {
            const std::lock_guard<std::mutex> guard (record->lock);
            record->sent.emplace_back (unit, bytes);
        }

        if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] >= 0x10 && bytes[1] < 0x18 && bytes[2] == 0x7f)
            record->answerMutePress (unit, bytes[1] - 0x10);
    }

    /** A maker for a link's or keeper's options that hands out ports over this record. */
    static std::function<std::unique_ptr<ControllerPorts>()> maker (std::shared_ptr<Record> record)
    {
        return [record] { return std::make_unique<FakePorts> (record); };
    }

private:
    std::shared_ptr<Record> record;
};

} // namespace quorlin::tolven::test
