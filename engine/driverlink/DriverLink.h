#pragma once

#include "engine/driverlink/AppLinkBlock.h"
#include "engine/driverlink/BlockEvent.h"

#include <string>

namespace quorlin::tolven
{

/** The names of the block and of its event, both per user. */
struct LinkNames
{
    std::string block;
    std::string event;
};

/** Why a block with this header, in a shared object of fileSize bytes, is not used: another
    layout (its magic, version or size) or counters out of range, as the open's error tells it;
    empty for a block that can be used. The header is read, never written. */
std::string blockHeaderProblem (const AppLinkHeader& header, uint64_t fileSize);

/** The user's id in text form; it stands where the Windows build puts the user's SID. */
std::string currentUserSid();

/** The names for a user text ("/quorlin.TOLVEN.shm." and "/quorlin.TOLVEN.in." followed by
    it); tests give a text of their own so that runs never meet. */
LinkNames appLinkNames (const std::string& userText);

/** This user's link names; while the test switch "TOLVEN_LINK_USER" is set (tests only), the
    names of its value instead, for TolvenAsio's driver objects and HALVERIN alike, so that test
    programs and the children they start meet each other and never the user's own block. */
LinkNames userLinkNames();

/** The block's name for the current user. */
std::string appLinkBlockName();

/** One side's handle on the shared block and its event. Whichever side opens first creates
    the block (mode 0600, initialised, magic written last); the other opens it only when it
    is this user's, private, and of this layout. A block that nobody holds any more (left by
    a crash) is initialised afresh. The last side to close removes both names.
    Owned by the driver object or by `DriverAudioSource`; opened and closed on one thread,
    while the mapped block may be used from others. */
class DriverLink
{
public:
    explicit DriverLink (LinkNames names = userLinkNames());
    ~DriverLink();

    DriverLink (const DriverLink&) = delete;
    DriverLink& operator= (const DriverLink&) = delete;

    /** Creates or opens the block and the event; true at once when already open. On failure
        the error text says what failed and why, and nothing stays open. */
    bool open (std::string& error);
    void close();

    bool isOpen() const noexcept { return view != nullptr; }

    /** Whether the last failure was a denied access. */
    bool accessDenied() const noexcept { return denied; }

    /** Whether the last open made the block: created it, or found one that nobody held and
        initialised it afresh (`foundStale` then tells which). */
    bool initialisedBlock() const noexcept { return initialised; }
    bool foundStale() const noexcept { return stale; }

    /** The mapped block, or nullptr while closed. */
    AppLinkBlock* block() const noexcept { return view; }

    BlockEvent& event() noexcept { return blockEvent; }
    const LinkNames& names() const noexcept { return linkNames; }

    /** The fixed size of the event's shared object. */
    static constexpr int eventBytes = 64;

private:
    enum class Attempt
    {
        opened,
        failed,
        retry
    };

    Attempt openOnce (std::string& error);
    bool initialiseBlock (std::string& error);
    bool openExisting (std::string& error);
    bool openEvent (bool create, std::string& error);
    bool nameStillOurs() const;
    std::string failure (const std::string& what, int code);
    void closeHandles() noexcept;

    LinkNames linkNames;
    int blockFd = -1;
    int eventFd = -1;
    AppLinkBlock* view = nullptr;
    uint32_t* eventWord = nullptr;
    BlockEvent blockEvent;
    bool denied = false;
    bool initialised = false;
    bool stale = false;
};

} // namespace quorlin::tolven
