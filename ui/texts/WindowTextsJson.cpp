/*
 * Turns finished window texts into indented JSON. windowTextsJson builds one tree of juce::var
 * values and hands it to JsonWriter. The toVar for WindowTexts is the root: it writes plain fields
 * directly, sends lists through arrayOf, stringsOf or intsOf, and nests the header through its own
 * toVar. Property names are literals paired with the fields by hand, so a new field stays out of
 * the output until it gets a setProperty line.
 */
#include "ui/texts/WindowTextsJson.h"

#include "app/base/JsonWriter.h"

namespace quorlin::tolven
{

namespace
{
    // toVar is chosen by the item's type when the template is instantiated, through
    // argument-dependent lookup, which is how the overloads further down can serve it. Numbers and
    // strings go through the two helpers below instead. Order is kept, and an empty vector becomes
    // an empty array, not a void value.
    template <typename T>
    juce::var arrayOf (const std::vector<T>& items)
    {
        juce::Array<juce::var> list;

        for (const auto& item : items)
            list.add (toVar (item));

        return list;
    }

    juce::var stringsOf (const juce::StringArray& strings)
    {
        juce::Array<juce::var> list;

        for (const auto& s : strings)
            list.add (s);

        return list;
    }

    juce::var intsOf (const std::vector<int32_t>& numbers)
    {
        juce::Array<juce::var> list;

        for (auto n : numbers)
            list.add (n);

        return list;
    }
} // namespace

juce::var toVar (const SetUpStep& s)
{
    // DynamicObject is reference counted, and the juce::var made from o on return takes the
    // reference that later frees it. A path that left without making such a var would leak the
    // object. The other toVar overloads work the same way.
    auto* o = new juce::DynamicObject();
    // The enum goes out as its number, so reordering the Id values changes what the JSON says.
    o->setProperty ("id", (int)s.id);
    o->setProperty ("done", s.done);
    o->setProperty ("title", s.title);
    o->setProperty ("text", s.text);
    o->setProperty ("button", s.button);
    o->setProperty ("failed", s.failed);
    o->setProperty ("failureDetail", s.failureDetail);
    o->setProperty ("folder", s.folder);
    o->setProperty ("number", s.number);
    o->setProperty ("primary", s.primary);
    o->setProperty ("picture", s.picture);
    o->setProperty ("buttonShowsPicture", s.buttonShowsPicture);
    o->setProperty ("key", s.key);
    o->setProperty ("doneTitle", s.doneTitle);

    // Each detail becomes a two-item array, sentence first and picture second, so position alone
    // tells them apart: two details give [[s1, p1], [s2, p2]], none gives [].
    juce::Array<juce::var> details;

    for (const auto& [sentence, picture] : s.details)
        details.add (juce::Array<juce::var>{sentence, picture});

    o->setProperty ("details", details);
    return o;
}

juce::var toVar (const Notice& n)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("id", n.id);
    o->setProperty ("text", n.text);
    o->setProperty ("action", n.action);
    o->setProperty ("button", n.button);
    o->setProperty ("title", n.title);
    o->setProperty ("shortText", n.shortText);
    o->setProperty ("minor", n.minor);
    o->setProperty ("canPutAway", n.canPutAway);
    o->setProperty ("putAwayLabel", n.putAwayLabel);
    o->setProperty ("putAwayKey", n.putAwayKey);
    return o;
}

// The marked flag is not written by itself; it shows only through its part in inFirstNotice.
juce::var toVar (const Pill& p)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("title", p.title);
    o->setProperty ("state", p.state);
    o->setProperty ("laneIndex", p.laneIndex);
    o->setProperty ("row", p.row);
    o->setProperty ("dawDeviceName", p.dawDeviceName);
    o->setProperty ("isSend", p.isSend);
    o->setProperty ("inFirstNotice", p.inFirstNotice);
    return o;
}

juce::var toVar (const ListRow& r)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", r.kind);
    o->setProperty ("title", r.title);
    o->setProperty ("text", r.text);
    o->setProperty ("value", r.value);
    o->setProperty ("number", r.number);
    o->setProperty ("action", r.action);
    o->setProperty ("attention", r.attention);
    o->setProperty ("done", r.done);
    o->setProperty ("current", r.current);
    o->setProperty ("indented", r.indented);
    o->setProperty ("linkLabel", r.linkLabel);
    o->setProperty ("linkPath", r.linkPath);
    o->setProperty ("isSend", r.isSend);
    o->setProperty ("pillState", r.pillState);
    // Of the pill held in the row only the lane index is written, flattened into the row's own
    // object.
    o->setProperty ("laneIndex", r.pill.laneIndex);
    return o;
}

juce::var toVar (const RowNote& n)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("kind", n.kind);
    o->setProperty ("rowText", n.rowText);
    o->setProperty ("pageText", n.pageText);
    o->setProperty ("summary", n.summary);
    o->setProperty ("turnOnAll", n.turnOnAll);
    o->setProperty ("turnOnLabel", n.turnOnLabel);
    o->setProperty ("putAwayKey", n.putAwayKey);
    o->setProperty ("laneIndex", n.laneIndex);
    o->setProperty ("rows", intsOf (n.rows));
    return o;
}

// Every property is written whatever the page, so a reader should check delayShown before using
// the delay texts.
juce::var toVar (const PageHeader& h)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("title", h.title);
    o->setProperty ("titleIsWord", h.titleIsWord);
    o->setProperty ("delayNumber", h.delayNumber);
    o->setProperty ("delayUnit", h.delayUnit);
    o->setProperty ("delayShown", h.delayShown);
    o->setProperty ("playingCount", h.playingCount);
    o->setProperty ("firstNotice", h.firstNotice);
    o->setProperty ("notPlaying", h.notPlaying);
    o->setProperty ("needsStart", h.needsStart);
    return o;
}

juce::var toVar (const WindowTexts& t)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("page", t.page);
    o->setProperty ("statusTone", t.statusTone);
    o->setProperty ("statusLine", t.statusLine);
    o->setProperty ("headline", t.headline);
    o->setProperty ("headlineShown", t.headlineShown);
    o->setProperty ("delayNumber", t.delayNumber);
    o->setProperty ("delayUnit", t.delayUnit);
    o->setProperty ("sentence", t.sentence);
    o->setProperty ("progress", t.progress);
    o->setProperty ("delayBoxShown", t.delayBoxShown);
    o->setProperty ("playingLanes", intsOf (t.playingLanes));
    o->setProperty ("allPlayingMidi", t.allPlayingMidi);

    juce::Array<juce::var> lines;

    for (const auto& line : t.laneLines)
    {
        // Each line needs a new object: a juce::var shares the object it holds rather than copying
        // it, so one reused across the loop would leave every entry showing the last line.
        auto* l = new juce::DynamicObject();
        l->setProperty ("name", line.name);
        l->setProperty ("status", line.status);
        l->setProperty ("playing", line.playing);
        l->setProperty ("laneIndex", line.laneIndex);
        lines.add (l);
    }

    o->setProperty ("laneLines", lines);
    o->setProperty ("chainPillList", arrayOf (t.chainPillList));
    o->setProperty ("sendPillList", arrayOf (t.sendPillList));
    o->setProperty ("listRows", arrayOf (t.listRows));
    o->setProperty ("sourceNote", t.sourceNote);
    o->setProperty ("sourceLane", t.sourceLane);
    o->setProperty ("actionButton", t.actionButton);
    o->setProperty ("actionFirst", t.actionFirst);
    o->setProperty ("detail", t.detail);
    o->setProperty ("rowNotes", arrayOf (t.rowNotes));
    o->setProperty ("rowNoteKeys", stringsOf (t.rowNoteKeys));
    o->setProperty ("laneKeys", stringsOf (t.laneKeys));
    o->setProperty ("notices", arrayOf (t.notices));
    o->setProperty ("moreNotices", t.moreNotices);
    o->setProperty ("currentNotice", t.currentNotice);
    o->setProperty ("steps", arrayOf (t.steps));
    o->setProperty ("mixShown", t.mixShown);
    o->setProperty ("moreMeTitle", t.moreMeTitle);
    o->setProperty ("moreMeValue", t.moreMeValue);
    o->setProperty ("moreMePosition", t.moreMePosition);
    o->setProperty ("moreMeZero", t.moreMeZero);
    o->setProperty ("reverbTitle", t.reverbTitle);
    o->setProperty ("reverbValue", t.reverbValue);
    o->setProperty ("reverbPosition", t.reverbPosition);
    o->setProperty ("mixRows", arrayOf (t.mixRows));
    o->setProperty ("tunerShown", t.tunerShown);
    o->setProperty ("routeLine", t.routeLine);
    o->setProperty ("stateWord", t.stateWord);
    // The header has its own delayNumber and delayUnit, which pageHeader copies from the texts on
    // page 3 only, so they can differ from the top-level ones.
    o->setProperty ("header", toVar (t.header));
    return o;
}

// Nothing is worked out here: the header, pill marks and mix rows go out as they stand, so the
// texts should come from windowTexts, which fills them in.
juce::String windowTextsJson (const WindowTexts& texts)
{
    return JsonWriter::indented (toVar (texts));
}

} // namespace quorlin::tolven
