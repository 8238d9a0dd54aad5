#include "links/controller/ControllerSide.h"
#include "links/controller/CubaseSide.h"
#include "links/controller/FlScriptSide.h"
#include "links/controller/LogicSide.h"
#include "links/controller/ProToolsSide.h"

namespace quorlin::tolven
{

// The family of sides, listed once: each DAW's row finds its side here.
std::unique_ptr<ControllerDawLink::Side> ControllerDawLink::makeSide (ControllerDawLink& link)
{
    if (link.row.id == "cubase")
    {
        auto side = std::make_unique<CubaseSide> (link);
        link.cubase = side.get();
        return side;
    }

    // Without its scripting service Pro Tools is served by the HUI surface alone.
    if (link.row.id == "pro-tools" && ProToolsSide::followsScripting (link.theOptions))
    {
        auto side = std::make_unique<ProToolsSide> (link);
        link.side = side.get();
        return side;
    }

    if (link.row.id == "logic")
    {
        auto side = std::make_unique<LogicSide> (link);
        link.logic = side.get();
        return side;
    }

    if (link.row.id == "fl-studio")
    {
        auto side = std::make_unique<FlScriptSide> (link);
        link.fl = side.get();
        return side;
    }

    return nullptr;
}

} // namespace quorlin::tolven
