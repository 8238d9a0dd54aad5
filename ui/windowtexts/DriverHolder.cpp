/*
 * Decides, from one process look to the next, whether the window should leave the followed DAW for
 * another. noteDriverHolder first updates the memory in the holder, then answers with a DAW to
 * follow and the reason, with the other open DAWs, or with an empty pick. The caller must pass the
 * same holder each time, as the waits are measured against times stored in it.
 */
#include "ui/windowtexts/DriverHolder.h"

namespace quorlin::tolven
{

void clearDriverHolder (DriverHolder& holder)
{
    // Taken out before the holder is emptied, which would wipe it too.
    auto kept = holder.keptDawId;
    holder = {};
    holder.keptDawId = std::move (kept);
}

void resetDriverHolder (DriverHolder& holder, const juce::String& dawId)
{
    // Clearing comes first: it would empty keptWhileOpenDawId if it ran after the marks are set.
    clearDriverHolder (holder);
    holder.keptDawId = dawId;
    holder.keptWhileOpenDawId = dawId;
}

DriverHolderPick noteDriverHolder (DriverHolder& holder, const DriverHolderLook& look)
{
    const auto now = look.now;

    if (look.dawId != holder.dawId)
    {
        // Another DAW is followed, so the old one's times must not count against it. lastAnswerAt
        // starts at now, which gives the new DAW its full 20 seconds. A kept mark survives if it
        // names the new DAW.
        DriverHolder fresh;
        fresh.dawId = look.dawId;
        fresh.keptDawId = holder.keptDawId == look.dawId ? holder.keptDawId : juce::String();
        fresh.keptWhileOpenDawId = holder.keptWhileOpenDawId == look.dawId ? holder.keptWhileOpenDawId : juce::String();
        fresh.lastAnswerAt = now;
        holder = fresh;
    }

    if (look.linkAnswering)
        holder.lastAnswerAt = now;

    const auto& dawId = holder.dawId;
    const bool running = look.runningDaws.contains (dawId);

    if (running)
    {
        // Being seen running ends keptDawId, so a later close counts again. keptWhileOpenDawId
        // stays.
        holder.seenRunning = true;
        holder.gone = false;
        holder.keptDawId = {};
    }
    else if (holder.seenRunning && !holder.gone)
    {
        // Set once, when the DAW is first missed, so later looks measure from that moment. A DAW
        // never seen running is not marked as gone.
        holder.gone = true;
        holder.goneSince = now;
    }

    juce::StringArray others;
    for (const auto& id : look.runningDaws)
        if (id != dawId)
            others.add (id);

    const auto holderId = look.driverDawId.isNotEmpty() && look.driverDawId != dawId && dawId != "none"
                              ? look.driverDawId
                              : juce::String();
    // Has a meaning only while gone is true, as goneSince is 0 before that. The tests below ask
    // for gone as well.
    const auto goneFor = now - holder.goneSince;
    const bool noneOrKept = dawId == "none" || dawId == holder.keptDawId;

    // What the window may propose to follow while the DAW has only just gone.
    if (!running && holder.gone && goneFor < 15000 && !noneOrKept)
    {
        const auto proposal = holderId.isNotEmpty() ? holderId : (others.size() == 1 ? others[0] : juce::String());

        if (proposal.isNotEmpty())
        {
            holder.pickName = proposal;
            holder.pickAt = now;
        }
        else if (!others.isEmpty() || now - holder.pickAt > 4999)
        {
            // Two or more candidates without a driver holder drop the proposal at once. With no
            // other DAW open, the last one stands for 5 seconds.
            holder.pickName = {};
        }
    }
    else
    {
        holder.pickName = {};
    }

    auto othersWithoutHolder = [&]
    {
        auto list = others;
        list.removeString (look.deviceHolderDawId);
        return list;
    };

    const auto seconds = juce::String (goneFor / 1000);
    DriverHolderPick pick;

    if (look.linkAnswering)
    {
        // An answering link outweighs a missing process for 15 seconds: at 14999 ms the pick is
        // still empty, at 15000 it goes on.
        if (running || !holder.gone || goneFor <= 14999)
            return pick;

        if (holderId.isNotEmpty())
        {
            pick.followDawId = holderId;
            pick.reason = holderId + " holds HALVERIN's driver, and " + dawId + " was closed " + seconds +
                          " seconds ago, though its link still answers";
        }
        else if (!noneOrKept && others.size() == 1)
        {
            pick.followDawId = others[0];
            pick.reason = "it is the one DAW open, and " + dawId + " was closed " + seconds +
                          " seconds ago, though its link still answers";
        }
        else
        {
            pick.otherDaws = othersWithoutHolder();
        }

        return pick;
    }

    if (!running)
    {
        if (noneOrKept)
        {
            // A DAW the user kept, or "none", is not left by itself: the others are merely listed.
            pick.otherDaws = othersWithoutHolder();
        }
        else if (!holder.gone || goneFor > 14999)
        {
            if (holderId.isNotEmpty())
            {
                pick.followDawId = holderId;
                pick.reason = holderId + " holds HALVERIN's driver, and " + dawId + " isn't open";
            }
            else if (others.size() == 1)
            {
                pick.followDawId = others[0];
                pick.reason = "it is the one DAW open, and " + dawId + " isn't";
            }
            else
            {
                pick.otherDaws = othersWithoutHolder();
            }
        }

        return pick;
    }

    // The followed DAW is open but silent. With a last answer at 100000, the switch comes from
    // 120000 on, unless the user picked this DAW.
    if (holderId.isNotEmpty() && dawId != holder.keptWhileOpenDawId && now - holder.lastAnswerAt > 19999)
    {
        pick.followDawId = holderId;
        pick.reason =
            holderId + " holds HALVERIN's driver, and " + dawId + " is open but hasn't answered for 20 seconds";
    }
    else
    {
        pick.otherDaws = othersWithoutHolder();
    }

    return pick;
}

} // namespace quorlin::tolven
