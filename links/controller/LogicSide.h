#pragma once

#include "links/controller/ControllerSide.h"

namespace quorlin::tolven
{

/** The Logic Pro side of the control-surface link: whether Logic Pro's control-surface set-up
    lists the program's units rightly, the REC/RDY lamps it lights without blinking, and whether it
    runs without answering. Message thread. */
class ControllerDawLink::LogicSide final : public ControllerDawLink::Side
{
public:
    explicit LogicSide (ControllerDawLink& linkOwner) : owner (linkOwner) {}

    void start() override;
    void connected() override
    {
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

    const juce::String& setUpLine() const noexcept { return currentSetUpLine; }
    bool setUpRemembered() const;
    const juce::StringArray& rememberedSetUps() const noexcept { return remembered; }
    bool listsOwnUnits() const;
    juce::String setUpAdvice();
    static juce::String setUpAdviceText (std::pair<int, int> counts, bool orderTextPresent, bool afterRefusedPress);

    bool runsUnanswered() const;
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

    void forgetSetUp();
    void loadRememberedSetUps();
    void rememberSetUp();
    void readPrefs (const juce::String& orderText);
    juce::String currentUnitsText() const;
    bool anyLitSteady() const;
    void checkLitWithoutBlink();
    /** Presses NAME/VALUE once when the displays show values only, and says what came of it. */
    void checkNameValue();
};

} // namespace quorlin::tolven
