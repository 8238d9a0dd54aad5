/*
 * Turns the callbacks of a face into lines of text and builds a face state from JSON, so a test
 * can drive the face from data and read back what it reported. The two halves meet only in the
 * face: the caller shows it the state that `faceStateFromJson` returns, and the lambdas set by
 * `wire` pass what the face then reports to `record`. A line is the callback's name, followed by
 * its arguments with spaces between them. The lambdas hold a pointer to the controller, so it must
 * stay alive and in place for as long as the face may call them.
 */
#include "tests/support/FaceRecorder.h"

#include "app/base/JsonParser.h"

namespace quorlin::tolven::test
{
namespace
{
    // Joins the two with a comma and no space, so a point stays one word when a line is split at
    // spaces: x 12 and y -3 give "12,-3".
    juce::String point (juce::Point<int> p)
    {
        return juce::String (p.x) + "," + juce::String (p.y);
    }

    // The last two numbers are the width and height, not the right and bottom edges: a rectangle
    // from (10, 20) to (110, 50) ends in 100 and 30.
    juce::String rect (juce::Rectangle<float> r)
    {
        return juce::String (r.getX()) + "," + juce::String (r.getY()) + "," + juce::String (r.getWidth()) + "," +
               juce::String (r.getHeight());
    }

    // A missing key is not an error: the texts come out empty and the other fields take the
    // fallback given beside their key. Fields of the row that are not read here, such as
    // `actionKind`, keep the value a new `FaceRow` has.
    FaceRow rowFrom (const juce::var& v)
    {
        FaceRow row;
        row.name = v["name"].toString();
        row.detail = v["detail"].toString();
        row.note = v["note"].toString();
        row.badge = v["badge"].toString();
        row.hasSwitch = (bool)v.getProperty ("hasSwitch", false);
        row.on = (bool)v.getProperty ("on", false);
        row.isHeading = (bool)v.getProperty ("isHeading", false);
        row.isSectionTitle = (bool)v.getProperty ("isSectionTitle", false);
        row.isPlaceholder = (bool)v.getProperty ("isPlaceholder", false);
        row.isReverb = (bool)v.getProperty ("isReverb", false);
        row.warn = (bool)v.getProperty ("warn", false);
        // The one flag here that falls back to true, so a test that wants a row without clicks has
        // to say so in its JSON.
        row.clickable = (bool)v.getProperty ("clickable", true);
        // An index may be 0, so an absent key gives -1 for this and the next field; a fallback of
        // 0 could not be told from the first entry.
        row.ownSendIndex = (int)v.getProperty ("ownSendIndex", -1);
        row.inputEffectIndex = (int)v.getProperty ("inputEffectIndex", -1);
        // Comes from a flat key of the row, not from a nested "pill" object, and sets only the
        // pill's state.
        row.pill.state = (int)v.getProperty ("pillState", 0);
        return row;
    }

    // Keeps the order of the JSON list. `getArray` gives null for a value that is no array, so a
    // missing or mistyped list ends as no rows.
    std::vector<FaceRow> rowsFrom (const juce::var& list)
    {
        std::vector<FaceRow> rows;
        if (auto* array = list.getArray())
            for (const auto& v : *array)
                rows.push_back (rowFrom (v));
        return rows;
    }
} // namespace

// Assigns each callback, replacing a handler set earlier. A caller that wants its own handler sets
// it after this call, and calls `record` from it if the line should still appear, as face_demo
// does for `onClose`.
void RecordingController::wire (ui::TolvenFace& face)
{
    using Face = ui::TolvenFace;
    face.onPageBack = [this] { record ("onPageBack"); };
    face.onPageClosed = [this] { record ("onPageClosed"); };
    face.onPageStep = [this] (int step) { record ("onPageStep " + juce::String (step)); };
    face.onPageReplace = [this] (juce::Point<int> p) { record ("onPageReplace " + point (p)); };
    face.onPageRowAction = [this] { record ("onPageRowAction"); };
    // Titles and names go in as they are and may hold spaces, so such a line is best read from its
    // end: title "Lead Vox", part 1 and point (12, 30) give "onListRowClicked Lead Vox 1 12,30".
    face.onListRowClicked = [this] (const ListRow& row, Face::ListRowPart part, juce::Point<int> p)
    { record ("onListRowClicked " + row.title + " " + juce::String ((int)part) + " " + point (p)); };
    face.onListRowMoved = [this] (int from, int to)
    { record ("onListRowMoved " + juce::String (from) + " " + juce::String (to)); };
    face.onSettings = [this] { record ("onSettings"); };
    face.onClose = [this] { record ("onClose"); };
    // Flags are cast to int and print as 1 or 0.
    face.onStrip = [this] (bool on) { record ("onStrip " + juce::String ((int)on)); };
    face.onWide = [this] (bool on) { record ("onWide " + juce::String ((int)on)); };
    face.onSizeChanged = [this] { record ("onSizeChanged"); };
    face.onOpenDropdown = [this] (juce::Rectangle<float> r) { record ("onOpenDropdown " + rect (r)); };
    face.onAddPlugin = [this] (const juce::String& name) { record ("onAddPlugin " + name); };
    face.onSavePreset = [this] { record ("onSavePreset"); };
    face.onMakePreset = [this] { record ("onMakePreset"); };
    face.onChooseProject = [this] { record ("onChooseProject"); };
    face.onChoosePreset = [this] { record ("onChoosePreset"); };
    face.onChangeProject = [this] { record ("onChangeProject"); };
    face.onChangeProjectAlternate = [this] { record ("onChangeProjectAlternate"); };
    face.onSettingClicked = [this] (const SettingRow& row, juce::Point<int> p)
    { record ("onSettingClicked " + juce::String (row.id) + " " + point (p)); };
    // Enum values print as their number, so reordering the enumerators changes the lines that
    // tests expect.
    face.onAppearance = [this] (ui::Appearance a) { record ("onAppearance " + juce::String ((int)a)); };
    face.onCustomLook = [this] { record ("onCustomLook"); };
    face.onAccent = [this] (ui::FaceAccent a) { record ("onAccent " + juce::String ((int)a)); };
    face.onPickColour = [this] (Face::ColourTarget t, juce::Rectangle<float> r)
    { record ("onPickColour " + juce::String ((int)t) + " " + rect (r)); };
    face.onSource = [this] (ui::FaceSource s) { record ("onSource " + juce::String ((int)s)); };
    face.onSourceStep = [this] (int step) { record ("onSourceStep " + juce::String (step)); };
    face.onPresetsMenu = [this] (juce::Point<int> p) { record ("onPresetsMenu " + point (p)); };
    face.onRowSwitch = [this] (const FaceRow& row) { record ("onRowSwitch " + row.name); };
    face.onRowName = [this] (const FaceRow& row) { record ("onRowName " + row.name); };
    face.onRowButton = [this] (const FaceRow& row, juce::Point<int> p)
    { record ("onRowButton " + row.name + " " + point (p)); };
    face.onRowMenu = [this] (const FaceRow& row, juce::Point<int> p)
    { record ("onRowMenu " + row.name + " " + point (p)); };
    face.onRowContextMenu = [this] (const FaceRow& row, juce::Point<int> p)
    { record ("onRowContextMenu " + row.name + " " + point (p)); };
    face.onRowSecond = [this] (const FaceRow& row, juce::Point<int> p)
    { record ("onRowSecond " + row.name + " " + juce::String (row.actionKind) + " " + point (p)); };
    face.onSourceMenu = [this] (int lane, juce::Point<int> p)
    { record ("onSourceMenu " + juce::String (lane) + " " + point (p)); };
    face.onAddMenu = [this] (juce::Point<int> p) { record ("onAddMenu " + point (p)); };
    face.onRowMoved = [this] (const FaceRow& row, int to)
    { record ("onRowMoved " + row.name + " " + juce::String (to)); };
    face.onUndo = [this] { record ("onUndo"); };
    face.onRelayout = [this] { record ("onRelayout"); };
    // The level comes first and the `end` flag last, so -6 with `end` set gives "onLevel -6 1".
    face.onLevel = [this] (int db, bool end)
    { record ("onLevel " + juce::String (db) + " " + juce::String ((int)end)); };
    face.onMute = [this] (bool on) { record ("onMute " + juce::String ((int)on)); };
    face.onHear = [this] (bool on) { record ("onHear " + juce::String ((int)on)); };
    face.onWindowDrag = [this] (Face::WindowDrag d) { record ("onWindowDrag " + juce::String ((int)d)); };
    face.onReverb = [this] (int v, bool end)
    { record ("onReverb " + juce::String (v) + " " + juce::String ((int)end)); };
    face.onSendLevel = [this] (int row, int v, bool end)
    { record ("onSendLevel " + juce::String (row) + " " + juce::String (v) + " " + juce::String ((int)end)); };
    face.onAddSend = [this] (juce::Point<int> p) { record ("onAddSend " + point (p)); };
    face.onAddInputEffect = [this] (juce::Point<int> p) { record ("onAddInputEffect " + point (p)); };
    face.onResize = [this] (ui::ResizeEdge e) { record ("onResize " + juce::String ((int)e)); };
    face.onWindowMoved = [this] { record ("onWindowMoved"); };
    face.onResizeEnd = [this] { record ("onResizeEnd"); };
    face.onStepButton = [this] (SetUpStep::Id id, juce::Point<int> p)
    { record ("onStepButton " + juce::String ((int)id) + " " + point (p)); };
    face.onOpenStepFolder = [this] (const juce::String& folder) { record ("onOpenStepFolder " + folder); };
    face.onStepPicture = [this] (const SetUpStep& step) { record ("onStepPicture " + step.picture); };
    face.onWalk = [this] (Face::WalkMove m, int n)
    { record ("onWalk " + juce::String ((int)m) + " " + juce::String (n)); };
    face.onNotice = [this] (const Notice& n) { record ("onNotice " + juce::String (n.id)); };
    face.onNoticeButton = [this] (const Notice& n) { record ("onNoticeButton " + juce::String (n.id)); };
    face.onNoticeLink = [this] (const juce::String& key) { record ("onNoticeLink " + key); };
    face.onMore = [this] { record ("onMore"); };
    // Reports no readings and leaves the buffer untouched. It records nothing, so meter reads do
    // not show up among the calls; face_demo puts its own reader here when a level is given.
    face.readMeter = [] (int, float*, int) { return 0; };
    // Unlike the plain notifications, this one needs an answer. The question is recorded first, so
    // `during` runs before the face gets its yes, and the yes is the same however often the face
    // asks.
    face.mayShowExplainer = [this] (Explainer e)
    {
        record ("mayShowExplainer " + juce::String ((int)e));
        return true;
    };
    face.onPageRemove = [this] { record ("onPageRemove"); };
    face.onFadeOutDone = [this] { record ("onFadeOutDone"); };
}

// Starts from `faceStateDefaults` and overwrites the fields named below. For those, a missing key
// gives the fallback written here, even where the defaults hold something else; fields not named,
// such as `meterInputs`, keep their default.
FaceState faceStateFromJson (const juce::String& json)
{
    const auto v = parseJson (json);
    auto s = faceStateDefaults();
    s.playing = (bool)v.getProperty ("playing", false);
    s.statusWord = v.getProperty ("statusWord", "").toString();
    s.figure = v.getProperty ("figure", "").toString();
    s.figureUnit = v.getProperty ("figureUnit", "").toString();
    s.waitText = v.getProperty ("waitText", "").toString();
    s.headline = v.getProperty ("headline", "").toString();
    s.trackCount = (int)v.getProperty ("trackCount", 0);
    s.muted = (bool)v.getProperty ("muted", false);
    s.levelText = v.getProperty ("levelText", "").toString();
    s.levelPosition = (double)v.getProperty ("levelPosition", 0.0);
    s.sourceName = v.getProperty ("sourceName", "").toString();
    s.tunerInStrip = (bool)v.getProperty ("tunerInStrip", false);
    // Taken as given and not counted from the rows: three rows that are on, without this key,
    // still leave 0 here.
    s.onRowCount = (int)v.getProperty ("onRowCount", 0);
    // The object's presence is what shows the notice, so an empty one is enough. Without it,
    // `noticeShown` and the notice stay as the defaults have them.
    if (const auto& n = v["notice"]; n.isObject())
    {
        s.noticeShown = true;
        s.notice.id = (int)n.getProperty ("id", 8);
        s.notice.title = n.getProperty ("title", "").toString();
        s.notice.text = n.getProperty ("text", "").toString();
        s.notice.minor = (bool)n.getProperty ("minor", false);
        s.notice.action = (int)n.getProperty ("action", 0);
        s.notice.button = n.getProperty ("button", "").toString();
        s.notice.canPutAway = (bool)n.getProperty ("canPutAway", false);
    }
    // Read apart from the notice above: giving a notice does not raise the count, so a test that
    // needs 1 here must say so.
    s.noticeCount = (int)v.getProperty ("noticeCount", 0);
    s.noticeIndex = (int)v.getProperty ("noticeIndex", 0);
    s.sourceKind = (int)v.getProperty ("sourceKind", 0);
    s.presetPlays = (bool)v.getProperty ("presetPlays", false);
    s.presetName = v.getProperty ("presetName", "").toString();
    s.canAddPlugin = (bool)v.getProperty ("canAddPlugin", false);
    s.addMenu = (bool)v.getProperty ("addMenu", false);
    s.canAddSend = (bool)v.getProperty ("canAddSend", false);
    s.saveToPreset = (bool)v.getProperty ("saveToPreset", false);
    s.makePreset = (bool)v.getProperty ("makePreset", false);
    s.projectLine = v.getProperty ("projectLine", "").toString();
    s.projectSentence = v.getProperty ("projectSentence", "").toString();
    s.projectLink = v.getProperty ("projectLink", "").toString();
    s.lastSavedProject = (bool)v.getProperty ("lastSavedProject", false);
    s.projectChoice = (bool)v.getProperty ("projectChoice", false);
    s.presetsByTrackNames = (bool)v.getProperty ("presetsByTrackNames", false);
    s.inputShown = (bool)v.getProperty ("inputShown", false);
    s.tunerOn = (bool)v.getProperty ("tunerOn", false);
    s.canCompare = (bool)v.getProperty ("canCompare", false);
    s.comparing = (bool)v.getProperty ("comparing", false);
    s.compareHint = v.getProperty ("compareHint", "").toString();
    s.emptyChainText = v.getProperty ("emptyChainText", "").toString();
    s.noSendsText = v.getProperty ("noSendsText", "").toString();
    s.chooseText = v.getProperty ("chooseText", "").toString();
    // Pairs the address of each text field with its key. The loop needs all the pairs to have one
    // type, so only `juce::String` fields can join this list; a number or flag needs its own line.
    for (const auto& [field, name] :
         {std::pair{&s.delaySentence, "delaySentence"}, std::pair{&s.bottomText, "bottomText"},
          std::pair{&s.caption, "caption"}, std::pair{&s.whyText, "whyText"},
          std::pair{&s.whyHighlight, "whyHighlight"}, std::pair{&s.whyLink, "whyLink"},
          std::pair{&s.secondWhy, "secondWhy"}, std::pair{&s.secondWhyName, "secondWhyName"}})
        *field = v.getProperty (name, "").toString();
    // These assignments replace the lists, so a missing key empties the rows even if the defaults
    // had some.
    s.rows = rowsFrom (v["rows"]);
    s.sendRows = rowsFrom (v["sendRows"]);
    s.inputRows = rowsFrom (v["inputRows"]);
    s.setUpTitle = v.getProperty ("setUpTitle", "").toString();
    s.setUpText = v.getProperty ("setUpText", "").toString();
    // Steps are appended to those the defaults hold, unlike the rows above, and a missing list
    // adds none.
    if (const auto* steps = v["steps"].getArray())
        for (const auto& item : *steps)
        {
            SetUpStep step;
            // The JSON gives the step's number. It must be the value of an enumerator, since the
            // cast does not check it; `onStepButton` prints ids as the same kind of number.
            step.id = (SetUpStep::Id) (int)item.getProperty ("id", 0);
            step.key = item.getProperty ("key", "").toString();
            step.title = item.getProperty ("title", "").toString();
            step.text = item.getProperty ("text", "").toString();
            step.button = item.getProperty ("button", "").toString();
            step.done = (bool)item.getProperty ("done", false);
            step.failed = (bool)item.getProperty ("failed", false);
            step.failureDetail = item.getProperty ("failureDetail", "").toString();
            step.folder = item.getProperty ("folder", "").toString();
            step.picture = item.getProperty ("picture", "").toString();
            s.steps.push_back (step);
        }
    return s;
}

} // namespace quorlin::tolven::test
