/*
 * Takes the place of a VST3 component wherever a test looks at how state is handed over. A test
 * sets writeState to decide what getState puts into the stream, and reads given and
 * givenAtPosition after setState to see which bytes arrived and where the stream stood. The other
 * interface methods give fixed answers and change nothing.
 */
#pragma once

#include <pluginterfaces/vst/ivstcomponent.h>

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven::test
{

/** A VST3 component that does nothing but what a test asks of its state: getState runs the
    test's writer, setState records what it was given and answers as told. Test thread only. */
class FakeComponent final : public Steinberg::Vst::IComponent
{
public:
    // Left empty, getState writes nothing and still answers kResultOk.
    std::function<Steinberg::tresult (Steinberg::IBStream&)> writeState;
    Steinberg::tresult setStateAnswer = Steinberg::kResultOk;
    juce::MemoryBlock given;
    // Starts at -1, which is no valid stream position, so a setState that never came can be told
    // from one at position 0.
    Steinberg::int64 givenAtPosition = -1;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    // References aren't counted and release deletes nothing: the test owns the object and must
    // keep it alive for as long as a pointer to it is in use.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API terminate() override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode) override { return Steinberg::kResultOk; }
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection) override
    {
        return 0;
    }
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection, Steinberg::int32,
                                              Steinberg::Vst::BusInfo&) override
    {
        return Steinberg::kInvalidArgument;
    }
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo&, Steinberg::Vst::RoutingInfo&) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection,
                                               Steinberg::int32, Steinberg::TBool) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool) override { return Steinberg::kResultOk; }

    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override
    {
        // Asked before the first read, which would move the position.
        state->tell (&givenAtPosition);
        // A second call then leaves its own bytes alone in given, not both states joined.
        given.reset();
        // With seven bytes at a time, a state of 16 bytes arrives as 7, 7 and 2.
        char buffer[7];
        Steinberg::int32 read = 0;

        // Small reads, to see the stream hand over every byte in pieces.
        while (state->read (buffer, (Steinberg::int32)sizeof (buffer), &read) == Steinberg::kResultOk && read > 0)
            given.append (buffer, (size_t)read);

        // Answered after the bytes are recorded, so a test can also look at a state it had
        // refused.
        return setStateAnswer;
    }

    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override
    {
        return writeState ? writeState (*state) : Steinberg::kResultOk;
    }
};

} // namespace quorlin::tolven::test
