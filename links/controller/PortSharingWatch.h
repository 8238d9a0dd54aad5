#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** The later of two times of the link's clock, which wraps: compared by their difference; 0
    means none, so the other one is the later. */
inline juce::uint32 laterLinkTime (juce::uint32 a, juce::uint32 b) noexcept
{
    return a == 0 ? b : b == 0 ? a : (juce::int32) (b - a) > 0 ? b : a;
}

/** Whether the DAW's names and arms can be believed yet. */
struct PortSharing
{
    enum State : int
    {
        none = 0,      // not running or not connected
        settling = 1,  // the names have not stood still long enough
        confirmed = 2, // only the DAW talks on the ports
        shared = 3,    // another program talks on them too
    };

    int state = none;
    juce::String hostName, text;
    bool listsUnits = false;
};

/** Another control-surface DAW found running, and whether it talks on the program's ports:
    Logic Pro only when its control-surface set-up lists one of the program's units. */
struct OtherControllerHost
{
    juce::String id, name; // the DAW id and its short name
    bool shares = false;   // it talks on the program's ports
    bool lists = false;    // its set-up was read and lists the program's units
};

/** Whether another program talks on the control-surface ports too: the other DAWs found
    running, a Logic Control query that came, and how long the name rows stood still since the
    DAW connected. The link's arms and presses count only once the sharing is confirmed.
    Message thread. */
class PortSharingWatch
{
public:
    struct Settings
    {
        juce::String dawName;                          // the DAW's short name, for the log
        std::function<std::vector<OtherControllerHost>()> otherHosts; // empty: nothing is looked for
        int settleMs = 0;                              // how long names must stand still
    };

    explicit PortSharingWatch (Settings settings);

    /** A start: every mark forgotten, the other programs looked for again. */
    void restart();
    /** The DAW answered after a silence (time never 0). */
    void connected (juce::uint32 now);
    /** The name rows changed now (time never 0). */
    void namesChanged (juce::uint32 now) noexcept { namesAt = now; }
    /** The DAW fell silent: the sharing is to be confirmed again. */
    void unconfirm() noexcept { confirmedMark = false; }
    /** Looks for the other programs again. */
    void refreshOtherHosts();
    /** A Logic Control query came on the ports. */
    void noteLogicQuery() noexcept { logicQueryMark = true; }
    bool logicQueryCame() const noexcept { return logicQueryMark; }

    PortSharing state (bool connectedNow) const;
    juce::String text (bool connectedNow, juce::uint32 now) const;

    /** One look: settles or drops the confirmation and logs a change once. Returns the text to
        trace when the sharing changed, else empty. */
    juce::String update (bool connectedNow, juce::uint32 now);
    /** Settling with a wait, so the link looks again soon. */
    bool waitsToSettle (bool connectedNow) const;

    /** When the sharing's wait began: the connect, or since the last sharing ended. */
    juce::uint32 connectedAt() const noexcept { return connectedTime; }
    /** When the DAW answered after its silence; no sharing restarts it. */
    juce::uint32 answeredAt() const noexcept { return answeredTime; }
    juce::uint32 namesChangedAt() const noexcept { return namesAt; }

private:
    Settings settings;
    std::vector<OtherControllerHost> otherHosts;
    bool confirmedMark = false, wasShared = false, logicQueryMark = false;
    juce::String lastText;
    juce::uint32 connectedTime = 0, answeredTime = 0, namesAt = 0;
};

} // namespace quorlin::tolven
