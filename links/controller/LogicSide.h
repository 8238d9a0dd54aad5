#pragma once

#include "links/controller/ControllerSide.h"

namespace quorlin::tolven
{

/** The Logic Pro side of the control-surface link: whether Logic Pro's control-surface set-up
    lists the program's units rightly, the REC/RDY lamps it lights without blinking, the track it
    keeps armed through its interface swap, its NAME/VALUE display mode, and whether it runs
    without answering. Message thread. */
class ControllerDawLink::LogicSide final : public ControllerDawLink::Side
{
public:
    // The link made its first units before its side.
    explicit LogicSide (ControllerDawLink& linkOwner) : owner (linkOwner) { unitsMade(); }

    void start() override;
    void connected() override
    {
        answeredOnce = true;
        owner.stopTimer (helloRetryTimer);
        forgetSetUp();
    }
    bool checkSetUp (const LiveArmReport& report) override;
    void unitChanged() override { checkLitWithoutBlink(); }
    bool takeTimer (int timerId) override;
    void describeSurface (juce::StringArray& lines) const override;
    void orderPlaces() override;
    juce::String placeOrderText() const override;
    int masterAtEnd() const override;
    bool settlesNames() const override { return true; }
    bool namesOnUpperRow() const override { return true; }
    void displaysShown() override { checkNameValue(); }
    bool hostRanAtStart() override;
    bool messageSeen (const MidiBytes& message) override;
    void unitsMade() override;
    void lampsTaken (int unit, const std::array<int, 32>& before) override;
    bool keptArmedAt (int unit, int strip, int position) const override;
    void noteKeptArmed() override;
    void stripsRead() override
    {
        feedArms();

        // The sharing may be confirmed with no display change after it: values that stand
        // still get their press at this review, not at a change that may never come.
        if (!nameValuePressed)
            checkNameValue();
    }
    void muteTripped() override;
    /** The set-up that may have taken an unanswered press, told with the trip. */
    void addMuteFacts (MuteFacts& facts) const override
    {
        if (facts.tripStrip.isNotEmpty())
            facts.tripText = pressAdvice;
    }
    int shortestLampMs (int offMs) const override;
    std::optional<juce::String> recRdyTraceLine (const juce::String& lamp, int state) const override;

    /** Logic Pro's own REC/RDY timing: its lamps blink while armed, and it swaps its interface. */
    bool timingOn() const noexcept { return owner.theOptions.logicTimingMs > 0 && !owner.row.hui; }
    void interruption();
    juce::String keptArmedName() const;
    bool showsNothing() const;
    const juce::String& refusedPressAdvice() const noexcept { return pressAdvice; }
    bool namesShownAfterNameValue() const noexcept { return namesShownToTell; }
    void putAwayNamesShown() noexcept { namesShownToTell = false; }
    bool valuesShownAfterNameValue() const noexcept { return stillValuesSaid; }

    const juce::String& setUpLine() const noexcept { return currentSetUpLine; }
    bool setUpRemembered() const;
    const juce::StringArray& rememberedSetUps() const noexcept { return remembered; }
    bool listsOwnUnits() const;
    juce::String setUpAdvice();
    static juce::String setUpAdviceText (std::pair<int, int> counts, bool orderTextPresent, bool afterRefusedPress);

    bool runsUnanswered() const;
    /** While it runs unanswered, how long until it has done so for the limit; empty otherwise. */
    std::optional<int> unansweredLeftMs() const;
    /** Runs unanswered since the start, for less than the limit or for at least that long. */
    bool runsUnansweredFor (bool atLeastTheLimit) const;
    std::pair<juce::String, bool> litWithoutBlinkFact() const;
    void noteLitWithoutBlink();

private:
    ControllerDawLink& owner;
    bool prefsRead = false;
    std::vector<LogicSurfaceEntry> prefsUnits;
    juce::String orderTextAtRead, saidLine, unitsTextAtSay, currentSetUpLine;
    juce::uint32 blankSince = 0;
    juce::StringArray remembered;
    juce::String litText;
    juce::String loggedOrderText;
    bool listsUnitsMark = false, answeredOnce = false;
    juce::uint32 startedAt = 0, lastMeterAt = 0;
    int helloRetries = 0;
    juce::String pressAdvice;
    bool nameValuePressed = false, namesAfterNameValueSaid = false, stillValuesSaid = false;
    bool namesShownToTell = false;
    juce::uint32 nameValuePressAt = 0;
    bool recording = false;
    juce::String loggedKeptName;

    void forgetSetUp();
    void loadRememberedSetUps();
    void rememberSetUp();
    void readPrefs (const juce::String& orderText);
    juce::String currentUnitsText() const;
    bool anyLitSteady() const;
    void checkLitWithoutBlink();
    /** Presses NAME/VALUE once when the displays show values only, and says what came of it. */
    void checkNameValue();
    /** Gives the strip tracker what the strips show now. */
    void feedArms();
    /** Holds every armed strip while Logic Pro records. */
    void noteRecording();
};

} // namespace quorlin::tolven
