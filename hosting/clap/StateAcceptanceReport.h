#pragma once

namespace quorlin::tolven
{

/** What an instance of the program's own hosts may tell of its plug-in: whether it accepted the
    state it was last given. The read-back check asks it of instances that offer it. */
class StateAcceptanceReport
{
public:
    virtual ~StateAcceptanceReport() = default;

    /** Whether the plug-in answered that it took the state it was given last. Message thread. */
    virtual bool pluginAcceptedLastState() const = 0;
};

} // namespace quorlin::tolven
