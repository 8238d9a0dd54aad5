#pragma once

#include "engine/driverlink/AppLinkBlock.h"

#include <string>

namespace quorlin::tolven
{

/** A read-only look at the block's header, for readers that must never create or change the
    block (the driver's status and refusals). It maps the first 256 bytes only when a block of
    this user, private and of this layout (magic and version) is there. Used on one thread
    for the short time of one read. */
class AppLinkHeaderView
{
public:
    explicit AppLinkHeaderView (const std::string& blockName);
    ~AppLinkHeaderView();

    AppLinkHeaderView (const AppLinkHeaderView&) = delete;
    AppLinkHeaderView& operator= (const AppLinkHeaderView&) = delete;

    /** The header, or nullptr when there is no usable block. */
    AppLinkHeader* header() const noexcept { return view; }

private:
    int fd = -1;
    AppLinkHeader* view = nullptr;
};

/** Whether a block of this name is there; nothing is created. */
bool appLinkBlockExists (const std::string& blockName);

} // namespace quorlin::tolven
