/*
 * Decides, from plain DeviceInfo records, which interfaces serve as input and output, which rate
 * two of them can share, what the user is told and which buffer sizes are offered. Look-ups go by
 * name and by side: a record stands for an input only when it has input names, and likewise for
 * outputs. A rate conflict goes through sampleRateFix, whose result sampleRateNoticeText turns
 * into words. Nothing here opens a device or keeps state between calls.
 */
#include "engine/DeviceChoice.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    bool hasInputs (const DeviceInfo& device)
    {
        return !device.inputNames.isEmpty();
    }
    bool hasOutputs (const DeviceInfo& device)
    {
        return !device.outputNames.isEmpty();
    }

    // The result points into the list, so it holds only while the list lives unchanged. An empty
    // name finds nothing, even if an entry has no name.
    const DeviceInfo* findWith (const std::vector<DeviceInfo>& list, const juce::String& name, bool inputs)
    {
        if (name.isEmpty())
            return nullptr;

        // The last entry of a name: a list that names two interfaces alike holds the newer one last.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->name == name && (inputs ? hasInputs (*it) : hasOutputs (*it)))
                return &*it;

        return nullptr;
    }

    bool offersRate (const DeviceInfo& device, double rate)
    {
        // The current rate counts even when sampleRates is empty, as a list needn't know the other
        // rates. The half hertz lets a reported 47,999.8 pass for 48,000.
        if (std::abs (device.sampleRate - rate) < 0.5)
            return true;

        for (auto offered : device.sampleRates)
            if (std::abs (offered - rate) < 0.5)
                return true;

        return false;
    }

    bool sameRate (double a, double b)
    {
        return std::abs (a - b) < 0.5;
    }

    // Whole hertz, halves to even; a rate that isn't a number or is out of all reason reads as 0.
    juce::int64 wholeHertz (double rate)
    {
        // The checks come before the cast because converting a NaN, an infinity or a value too
        // large for the integer type is undefined in C++.
        return std::isfinite (rate) && std::abs (rate) < 1.0e15 ? (juce::int64)std::nearbyint (rate) : 0;
    }
} // namespace

// The rules run in order and the first match wins, so saved names count only when the active
// devices leave the choice open. One active two-way interface is picked even if the saved names
// belong to another.
AutomaticPick pickAutomaticDevices (const std::vector<DeviceInfo>& list, const juce::String& savedInput,
                                    const juce::String& savedOutput)
{
    std::vector<const DeviceInfo*> both, onlyInputs, onlyOutputs;

    for (const auto& device : list)
    {
        // Inactive devices are left out of the first two rules only; the saved names below are
        // looked up in the whole list.
        if (!device.active)
            continue;

        if (hasInputs (device) && hasOutputs (device))
            both.push_back (&device);
        else if (hasInputs (device))
            onlyInputs.push_back (&device);
        else if (hasOutputs (device))
            onlyOutputs.push_back (&device);
    }

    // Active one-way devices beside a single two-way device don't make the pick unclear.
    if (both.size() == 1)
        return {both.front()->name, both.front()->name, 0};

    // With two or more active two-way devices neither rule applies, and the saved names decide.
    if (both.empty() && onlyInputs.size() == 1 && onlyOutputs.size() == 1)
        return {onlyInputs.front()->name, onlyOutputs.front()->name, 0};

    // Both names must be found. If one is gone, the other isn't paired with a guess.
    if (findWith (list, savedInput, true) != nullptr && findWith (list, savedOutput, false) != nullptr)
        return {savedInput, savedOutput, 1};

    // Applies only when nothing was saved: a saved interface missing from the list isn't replaced
    // by another one.
    if (savedInput.isEmpty() && savedOutput.isEmpty() && list.size() == 1)
    {
        const auto& only = list.front();
        if (only.hasDriver && hasInputs (only) && hasOutputs (only))
            return {only.name, only.name, 3};
    }

    return {};
}

ChosenDevices findChosenDevices (const std::vector<DeviceInfo>& list, const juce::String& inputName,
                                 const juce::String& outputName)
{
    ChosenDevices chosen;
    const auto* input = findWith (list, inputName, true);
    const auto* output = findWith (list, outputName, false);

    if (input == nullptr || output == nullptr)
        return chosen;

    chosen.found = true;
    chosen.input = *input;
    chosen.output = *output;
    // Compares list entries, not names. Two entries of one name, one with inputs only and one with
    // outputs only, count as separate.
    chosen.separate = input != output;

    auto& combined = chosen.combined;
    // Starting from the output's record keeps its rates, kind, port, output names, output latency
    // and driver flag. The lines below replace the input side, or merge where both devices matter.
    combined = *output;
    combined.name = input->name;
    combined.inputNames = input->inputNames;
    combined.inputLatency = input->inputLatency;
    combined.active = input->active || output->active;
    combined.heldBy = input->heldBy.isNotEmpty() ? input->heldBy : output->heldBy;
    combined.typeName = input->typeName.isNotEmpty() ? input->typeName : output->typeName;
    combined.anyInputNumber = input->anyInputNumber || output->anyInputNumber;

    const bool inputRange = input->largestBuffer > 0;
    const bool outputRange = output->largestBuffer > 0;

    if (inputRange && outputRange)
    {
        // The shared range is the overlap: 64 to 512 and 128 to 1024 give 128 to 512.
        const auto smallest = std::max (input->smallestBuffer, output->smallestBuffer);
        const auto largest = std::min (input->largestBuffer, output->largestBuffer);

        // Two ranges that don't meet would leave no size at all: the output's range (already in
        // the combined record) holds then, as the output is the side that plays.
        if (smallest <= largest)
        {
            combined.smallestBuffer = smallest;
            combined.largestBuffer = largest;
        }
    }
    else if (inputRange)
    {
        // Here the output's range is unknown, so the input's is used. When only the output's is
        // known, the copy above already holds it.
        combined.smallestBuffer = input->smallestBuffer;
        combined.largestBuffer = input->largestBuffer;
    }

    return chosen;
}

RateFix sampleRateFix (const DeviceInfo& input, const DeviceInfo& output, double wantedRate)
{
    // Written as a negated comparison so that a NaN rate counts as unknown too.
    if (!(input.sampleRate > 0.0) || !(output.sampleRate > 0.0) || sameRate (input.sampleRate, output.sampleRate))
        return {};

    double rate = 0.0;

    // The wanted rate goes first, then the input's current rate, then the output's. With 44,100 at
    // the input, 48,000 at the output, no wanted rate and an output that offers 44,100, the fix is
    // 44,100 and names the output alone.
    if (wantedRate > 0.0 && offersRate (input, wantedRate) && offersRate (output, wantedRate))
        rate = wantedRate;
    else if (offersRate (output, input.sampleRate))
        rate = input.sampleRate;
    else if (offersRate (input, output.sampleRate))
        rate = output.sampleRate;
    else
        return {};

    RateFix fix;
    fix.rate = rate;

    // Both devices are named when neither runs at the wanted rate. Two records of the same name
    // are listed once.
    for (const auto* device : {&input, &output})
        if (std::abs (device->sampleRate - rate) >= 0.5)
            fix.names.addIfNotAlreadyThere (device->name);

    return fix;
}

juce::String sampleRateText (double rate)
{
    const auto hertz = wholeHertz (rate);
    const auto magnitude = std::abs (hertz);
    const juce::String sign (hertz < 0 ? "-" : "");

    // Groups of three digits from the right, joined by commas.
    auto digits = juce::String (magnitude);
    juce::String grouped;

    // 1234567 becomes ",567", then ",234,567", and the remaining "1" goes in front. The sign is
    // kept apart because it would count as a digit: "-123" would come out as "-,123".
    while (digits.length() > 3)
    {
        grouped = "," + digits.getLastCharacters (3) + grouped;
        digits = digits.dropLastCharacters (3);
    }

    return sign + digits + grouped + " Hz";
}

juce::String setBothToText (double rate)
{
    return "Set both to " + sampleRateText (rate);
}

juce::String sampleRateMismatchNote (const DeviceInfo& a, const DeviceInfo& b)
{
    if (!(a.sampleRate > 0.0) || !(b.sampleRate > 0.0) || sameRate (a.sampleRate, b.sampleRate))
        return {};

    return a.name + " runs at " + juce::String (wholeHertz (a.sampleRate)) + " Hz and " + b.name + " at " +
           juce::String (wholeHertz (b.sampleRate)) +
           " Hz, so HALVERIN doesn't open them, because it never changes a device's sample rate. Set both to the "
           "same rate in your DAW's audio settings or in Sound settings in Windows.";
}

// Needs two known rates and a fix whose rate isn't 0. Unlike sampleRateMismatchNote it checks
// nothing, and an empty fix would read "Set both to 0 Hz".
juce::String sampleRateNoticeText (const DeviceInfo& a, const DeviceInfo& b, const RateFix& fix)
{
    juce::StringArray first (fix.names);
    first.removeRange (2, first.size());
    const auto changed = first.joinIntoString (" and ");

    return a.name + " runs at " + sampleRateText (a.sampleRate) + " and " + b.name + " at " +
           sampleRateText (b.sampleRate) + ", so HALVERIN doesn't open them. Press " + setBothToText (fix.rate) +
           ", and HALVERIN sets " + changed + " to " + sampleRateText (fix.rate) +
           ". It never changes a device's sample rate without that press.";
}

InputChoice deviceChoiceToShow (const std::vector<DeviceInfo>& list, const juce::String& currentInput,
                                const DeviceInfo& chosenOutput, bool noSeparateInput, bool interfaceOpen,
                                bool separateDevices)
{
    // An output without inputs can't listen, so the current input stays.
    if (!hasInputs (chosenOutput) || chosenOutput.name == currentInput)
        return {currentInput, false};

    // Following the output here isn't reported as a switch. An open interface blocks this rule, so
    // its input isn't moved this way.
    if ((currentInput.isEmpty() || noSeparateInput) && !interfaceOpen)
        return {chosenOutput.name, false};

    // A USB interface chosen to play while the built-in microphone listens: it listens too, as
    // the user most likely plugged it in to record with it.
    const auto* current = findWith (list, currentInput, true);
    const bool builtInListens = current != nullptr && current->kind == 1;

    // Kind 8 is what driverDeviceInfo gives its entries, so those take part. A current input that
    // isn't in the list doesn't count as built in, and nothing switches.
    if (!separateDevices && (chosenOutput.kind == 2 || chosenOutput.kind == 8) && builtInListens)
        return {chosenOutput.name, true};

    return {currentInput, false};
}

juce::String rateNotChangedText (const juce::String& device, double rate)
{
    return device + " didn't change to " + sampleRateText (rate) +
           ", so nothing plays here. Open Sound settings in Windows, open the properties of " + device +
           " and choose " + sampleRateText (rate) + " under Format, then arm the track again.";
}

int outputHowlRisk (const DeviceInfo& device)
{
    // Port 2 is the headphone jack, which the microphone doesn't hear; any other built-in output
    // counts as speakers.
    if (device.kind == 1)
        return device.port == 2 ? 0 : 1;

    if (device.kind == 3 || device.kind == 4)
        return 2;

    return device.kind == 5 ? 1 : 0;
}

juce::String outputAdviceText (const DeviceInfo& device)
{
    switch (outputHowlRisk (device))
    {
    case 1:
        return "The microphone would hear " + device.name +
               ", which can start a howl, so HALVERIN doesn't play through it. Plug in headphones.";
    case 2:
        return device.name + (device.kind == 3 ? " is a Bluetooth output" : " is an AirPlay output") +
               ", so you'd hear yourself late, and HALVERIN doesn't play through it. Plug in wired headphones.";
    default:
        return {};
    }
}

// Without a known range the whole menu is offered, such as 64, 128 and 256. A range of 100 to 200
// leaves 128. When nothing fits, one end of the range is used: 512 to 2048 gives 512, and 8 to 32
// with from64 gives 32.
juce::Array<int> bufferSizeChoices (const DeviceInfo& device, bool from64)
{
    juce::Array<int> choices;
    const bool ranged = device.largestBuffer > 0;

    const int bottom = from64 ? 64 : 16;

    for (int size = bottom; size <= 256; size *= 2)
        if (!ranged || (size >= device.smallestBuffer && size <= device.largestBuffer))
            choices.add (size);

    // A device whose sizes all lie outside the menu still gets the size nearest to it, never an
    // empty menu.
    if (choices.isEmpty())
        choices.add (device.largestBuffer < bottom || device.smallestBuffer <= 0 ? device.largestBuffer
                                                                                 : device.smallestBuffer);

    return choices;
}

} // namespace quorlin::tolven
