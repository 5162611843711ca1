/*
 * Carries the commands of the first-arrival and amplitude menus: reading and saving Rostrel
 * traveltime texts and one-shot first-arrival files, switching the display between pick modes,
 * reading amplitudes over the loaded record, and registering the menus, enable rules and rows. A
 * command gets a CommandContext, asks UiHost for a path, reads the whole file into a string with
 * ReadText, and hands that text to a parser, or builds the text to write through SaveText. The
 * commands share ws.display (editMode, amplitudeFlag, showTraveltimeCurves and the reference-time
 * flags), the two sets ws.traveltimeSet and ws.curveSet, and the parameter vectors pickTimes and
 * layerCodes. Saving and updating call MergeRecordPicks first, so that the picks on the record are
 * in the set before it is tested or written.
 */
#include "app/picking/pick_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "app/picking/amplitude_read.h"
#include "app/picking/auto_picking.h"
#include "app/formats/import_roads.h"
#include "app/picking/pick_files.h"
#include "app/picking/pick_matching.h"
#include "app/workspace.h"
#include "formats/file_roads.h"
#include "formats/format_support.h"
#include "platform/atomic_file.h"
#include "platform/byte_io.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"
#include "traveltime/publish_traveltime_set.h"
#include "traveltime/traveltime_text.h"

namespace velk {

namespace {

int Language(const Workspace& ws) { return ws.startup.language; }

// The whole file as text; nullopt when it cannot be opened or read.
std::optional<std::string> ReadText(const std::string& path)
{
    ByteSource file = ByteSource::FromFile(path);
    if (!file.Ok()) return std::nullopt;
    // The span covers the full size at once, and the string is built from those bytes with an
    // explicit length, so any zero bytes in the file are kept.
    const std::span<const uint8_t> bytes = file.Peek(static_cast<size_t>(file.Size()));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Each request carries a single filter; fields not set here keep their defaults.
FileRequest Request(const char* description, const char* pattern, const char* initialName)
{
    FileRequest request;
    request.filters = {{description, pattern}};
    request.initialName = initialName;
    return request;
}

// Asks for a file and reads it; nullopt after Cancel (silently) or when it cannot be read
// (after "error in opening file").
// The path chosen goes to *chosen (when given), so that what is found in the file can be said
// under its name.
std::optional<std::string> AskAndRead(CommandContext& ctx, const FileRequest& request, std::string* chosen = nullptr)
{
    const std::optional<std::string> path = ctx.ui.OpenFile(request);
    // A nullopt path is Cancel and returns with no message; only a failed read reaches the error
    // below.
    if (!path) return std::nullopt;
    if (chosen) *chosen = *path;
    std::optional<std::string> text = ReadText(*path);
    if (!text) ctx.ui.Message(ErrorOpeningFileText(Language(ctx.ws)), MsgButtons::Ok, MsgIcon::Error);
    return text;
}

// Writes `text` to `path` through a temporary file; false after telling the user. A file that
// cannot be begun gives `cannotOpen`.
bool SaveText(UiHost& ui, int language, const std::string& path, const std::string& cannotOpen,
              const std::function<std::string()>& text)
{
    AtomicFileWriter out(path);
    if (out.Failed()) {
        ui.Message(cannotOpen, MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The text is built only after the writer has begun, so a file that cannot be begun never runs
    // the callback; SaveRostrelFile relies on this, because its callback changes set.kindWritten.
    out.Write(text());
    // A failed commit gets its own message, built from the writer and the path, rather than
    // `cannotOpen`.
    if (!out.Commit()) {
        ui.Message(FileSaveFailedMessage(language, path, out), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}

// The trace count is clamped to the shorter of pickTimes and layerCodes, so loops indexing both
// stay in range: 48 traces with 48 times but 24 codes gives 24, and a negative count gives 0.
int RecordTraces(const Workspace& ws)
{
    const CParameterSet& p = ws.store.Params();
    return std::clamp(ws.store.TraceCount(), 0,
                      std::min(static_cast<int>(p.pickTimes.size()), static_cast<int>(p.layerCodes.size())));
}

// A row is cut to samplesPerTrace, clamped to the row's length: 1024 samples per trace on a row of
// 2048 gives the first 1024, and a negative setting gives an empty span.
std::span<const float> FirstSamples(const WaveformStore& store, int i)
{
    const std::span<const float> row = store.current.rows.Row(i);
    const int n = std::clamp(store.Params().samplesPerTrace, 0, static_cast<int>(row.size()));
    return row.first(static_cast<size_t>(n));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts

std::string FirstArrivalReadText(int language)
{
    // Each text picks English or Japanese through Msg from the workspace language.
    return Msg(language, "First arrival file has beem read !", "初動ファイルを読み込みました !");
}
std::string FirstArrivalSavedText(int language)
{
    return Msg(language, "First arrival file has been saved", "初動ファイルを保存しました");
}
std::string RostrelSavedText(int language) { return Msg(language, "Rostrel file has been saved", "Rostrelファイルを保存しました"); }
std::string CannotOpenAFileText(int language) { return Msg(language, "Cannot open a file !", "ファイルを開けません !"); }
std::string OpenWaveformFirstText(int language)
{
    return Msg(language, "Open a waveform data file before the Rostrel file !",
               "Rostrelファイルの前に波形データファイルを開いて下さい !");
}
// ---------------------------------------------------------------------------------------------
// Rostrel files

std::string RostrelSavePath(const std::string& path, TraveltimeTextSet set)
{
    // A traveltime name keeps its extension ("x.pvs" stays "x.pvs" whatever it holds); any other
    // name, the record's own "x.sg2" among them, gets the set's.
    std::string extension = std::filesystem::path(path).filename().extension().string();
    // The extension is lowered first, so "A.PVS" and "b.Vs" keep their names as they are.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".vs" || extension == ".pvs") return path;
    // Any other name gets the extension appended, not replaced: "shot.sg2" saved as curves becomes
    // "shot.sg2.pvs".
    return path + (set == TraveltimeTextSet::PhaseVelocityCurves ? ".pvs" : ".vs");
}

TraveltimeTextSet RostrelSetOnShow(const Workspace& ws)
{
    // Only a dispersion record shows curves; every other record kind saves first arrivals.
    return ws.store.Params().recordKind == kRecordDispersion ? TraveltimeTextSet::PhaseVelocityCurves
                                                             : TraveltimeTextSet::FirstArrivals;
}

namespace {

// Whether a set has anything to write: a shot (or curve) or a section of the refraction program.
bool SetHoldsData(const CTraveltimeSet& set)
{
    // Any one of the four counters above zero is enough; a set with all four at zero is empty.
    return set.shotCount > 0 || set.rowsA > 0 || set.entriesB > 0 || set.rowsC > 0;
}

// Whether the file at `path` holds something an empty set would destroy: anything but nothing,
// an empty file or a traveltime text of no shot and no section. A file that cannot be read is
// taken to hold data.
bool FileHoldsData(const std::string& path)
{
    std::error_code error;
    // The error_code forms keep a filesystem error from throwing; a path that cannot be found
    // counts as holding nothing.
    if (!std::filesystem::exists(path, error)) return false;
    const std::optional<std::string> text = ReadText(path);
    // An unreadable file is taken to hold data, so the warning names it as kept rather than as
    // empty.
    if (!text) return true;
    // A file of only spaces, tabs and line ends holds nothing.
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) return false;
    auto scratch = std::make_unique<CTraveltimeSet>();
    TraveltimeTextOptions options;
    // Empty shots are kept so that a file declaring shots with no picks still counts as data
    // through shotsDeclared.
    options.keepEmptyShots = true;
    const TraveltimeTextRead read = ParseTraveltimeText(*scratch, *text, options);
    // A text whose header does not read is not a traveltime file and so counts as data; a
    // traveltime text counts only with declared shots or stored data.
    return !read.headerRead || read.shotsDeclared > 0 || SetHoldsData(*scratch);
}

// Whether the file at `path` holds something that is not a traveltime text: a file that is there,
// not empty, and whose head is not a traveltime file's (a record, a document).
bool HoldsOtherThanTraveltimes(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    // An empty regular file is nothing to protect, so it is replaced without a question.
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0) return false;
    return TraveltimeFileSetOf(path) == TraveltimeTextSet::None;
}

}  // namespace

std::string NotTraveltimeFileQuestion(int language, const std::string& path)
{
    const std::string text = Msg(language, "%s is not a traveltime data file.\nReplace it?",
                                 "%s は走時データのファイルではありません。\n置き換えますか?");
    return FormatC(text.c_str(), path.c_str());
}

// The message depends on the file at `path`: when it holds nothing, only "nothing to save" is
// said; when it holds data, the message also says the file was kept.
std::string NothingToSaveText(int language, TraveltimeTextSet which, const std::string& path)
{
    const bool curves = which == TraveltimeTextSet::PhaseVelocityCurves;
    if (!FileHoldsData(path)) {
        return curves ? Msg(language, "There are no phase-velocity curves to save.", "保存する位相速度曲線がありません。")
                      : Msg(language, "There is no first-arrival data to save.", "保存する初動データがありません。");
    }
    const std::string text =
        curves ? Msg(language, "There are no phase-velocity curves to save: %s holds data and has not been replaced.",
                     "保存する位相速度曲線がありません: %s にはデータがあるため置き換えていません。")
               : Msg(language, "There is no first-arrival data to save: %s holds data and has not been replaced.",
                     "保存する初動データがありません: %s にはデータがあるため置き換えていません。");
    return FormatC(text.c_str(), path.c_str());
}

std::string ReplaceOtherKindQuestion(int language, TraveltimeTextSet which, const std::string& path)
{
    const bool curves = which == TraveltimeTextSet::PhaseVelocityCurves;
    const std::string text =
        curves ? Msg(language, "%s holds first-arrival data.\nReplace it with the phase-velocity curves?",
                     "%s には初動データが入っています。\n位相速度曲線で置き換えますか?")
               : Msg(language, "%s holds phase-velocity curves.\nReplace them with the first-arrival data?",
                     "%s には位相速度曲線が入っています。\n初動データで置き換えますか?");
    return FormatC(text.c_str(), path.c_str());
}

// The steps run in this order: merge the record's picks, refuse an empty set, ask about a file of
// the other kind, ask about a file that is not a traveltime text, then write. Returns 1 only when
// the file was written and announced.
int SaveRostrelFile(Workspace& ws, UiHost& ui, const std::string& path, TraveltimeTextSet which, bool askOtherKind)
{
    const int language = Language(ws);
    DisplayState& d = ws.display;
    // Each kind in its own format: the curves never go out as first arrivals, nor the reverse.
    // The caller names the set; the file's declared kind then tells every reader which it is.
    const int curves = which == TraveltimeTextSet::PhaseVelocityCurves ? 1 : 0;
    CTraveltimeSet& set = curves == 1 ? ws.curveSet : ws.traveltimeSet;
    // Merging comes before the emptiness test, so picks made only on the record on show are enough
    // to save.
    MergeRecordPicks(ws);
    // An empty set is not saved: it never replaces a file that holds data (the curves opened
    // beside a shot on show, saved back under their name), nor makes a file of nothing.
    if (!SetHoldsData(set)) {
        ui.Message(NothingToSaveText(language, which, path), MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    if (askOtherKind) {
        // A path with no traveltime head gives None here and is left to the question below, so a
        // file is never asked about twice.
        const TraveltimeTextSet declared = TraveltimeFileSetOf(path);
        if (declared != TraveltimeTextSet::None && declared != which &&
            ui.AskBeforeReplacing(ReplaceOtherKindQuestion(language, which, path)) !=
                MsgResult::Yes) {
            return 0;
        }
    }
    // A file that is not a traveltime text (a record, say) is replaced only after Yes.
    if (HoldsOtherThanTraveltimes(path) &&
        ui.AskBeforeReplacing(NotTraveltimeFileQuestion(language, path)) != MsgResult::Yes) {
        return 0;
    }
    const bool saved = SaveText(ui, language, path, CannotOpenAFileText(language), [&] {
        if (curves == 1) {
            // Curves are always written as kind 20.
            set.kindWritten = 20;
        } else {
            // For first arrivals, a kind of 20 or more left over from curves is reset to 0, and
            // amplitude picking raises a kind below 10 to 10: 20 with amplitudeFlag 1 becomes 0,
            // then 10, while 12 stays 12.
            if (set.kindWritten >= 20) set.kindWritten = 0;
            if (d.amplitudeFlag == 1 && set.kindWritten < 10) set.kindWritten = 10;
        }
        std::string text;
        // The last argument tells the writer which of the two formats to use; d.secondsFlag is
        // passed through unchanged.
        WriteTraveltimeText(set, text, d.secondsFlag, curves);
        return text;
    });
    if (!saved) return 0;
    ui.Message(RostrelSavedText(language));
    return 1;
}

int OnSaveRostrelFile(CommandContext& ctx)
{
    // The name and filter follow what is saved (the kind on show), not the last file read.
    const TraveltimeTextSet which = RostrelSetOnShow(ctx.ws);
    const bool pv = which == TraveltimeTextSet::PhaseVelocityCurves;
    FileRequest request = pv ? Request("Phase-velocity data Rostrel file(*.pvs)", "*.pvs", "*.pvs")
                             : Request("Traveltime data Rostrel file(*.vs)", "*.vs", "*.vs");
    // The dialog's own overwrite prompt is off because SaveRostrelFile asks its own questions,
    // which depend on what the file holds.
    request.overwritePrompt = false;
    const std::optional<std::string> path = ctx.ui.SaveFile(request);
    if (!path) return 0;
    // No overwrite question for a file of the same kind; one of the other kind, or one that is
    // not a traveltime text, is asked about.
    SaveRostrelFile(ctx.ws, ctx.ui, RostrelSavePath(*path, which), which, true);
    return 1;
}

int OnUpdateTraveltimeCurves(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    MergeRecordPicks(ws);
    const bool curves = ws.store.Params().recordKind == kRecordDispersion;
    CTraveltimeSet& set = ws.traveltimeSet;
    // The copy runs only while blockOpen is 1; a dispersion record copies into curveSet, any other
    // record copies back into the traveltime set itself.
    if (set.blockOpen == 1) CopyToRostrelData(set, curves ? ws.curveSet : set, -1, "");
    // The phase-velocity file mode follows the record kind on every call, even when nothing is
    // copied.
    ws.display.phaseVelocityFileMode = curves ? 1 : 0;
    return 1;
}

int OpenRostrelFile(Workspace& ws, UiHost& ui, const std::string& path)
{
    const int language = Language(ws);
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        ui.Message(ErrorOpeningFileText(language), MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // A file that does not read whole leaves the set, the picks and the display as they were.
    const RostrelRead check = CheckRostrelText(ws, *text);
    if (!check.headerRead || check.end != TextReadEnd::Complete) {
        RostrelRead shown = check;
        shown.shotsStored = shown.shotsDeclared;  // nothing was stored: no count of stored shots
        // Headed by the file's path, as the file list's readers say it.
        std::string message = path + "\n" + RostrelReadMessage(shown, language);
        // "Not changed" is added only when the header was read; a file with no header was never
        // taken for traveltime data.
        if (check.headerRead) {
            message += Msg(language, "\nThe traveltime data was not changed.", "\n走時データは変更されていません。");
        }
        ui.Message(message, MsgButtons::Ok, MsgIcon::Warning);
        return 0;
    }
    const RostrelRead read = ReadRostrelText(ws, *text);
    if (read.headerRead) {
        // Picking resumes in amplitude mode 3 when amplitude picking is on, and in first-arrival
        // mode 1 otherwise.
        ws.display.editMode = ws.display.amplitudeFlag == 1 ? 3 : 1;
        ws.display.showTraveltimeCurves = 1;
    }
    const bool complete = read.headerRead && read.end == TextReadEnd::Complete;
    // A complete read is announced plainly with no icon; an incomplete one is headed by the path
    // and shown as a warning.
    ui.Message((complete ? "" : path + "\n") + RostrelReadMessage(read, language), MsgButtons::Ok,
               complete ? MsgIcon::None : MsgIcon::Warning);
    return read.headerRead ? 1 : 0;
}

int OnOpenRostrelFile(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    // Without traces there is no record to match the picks against, so the command stops before
    // asking for a file.
    if (ws.store.TraceCount() <= 0) {
        ctx.ui.Message(OpenWaveformFirstText(Language(ws)));
        return 0;
    }
    const int language = Language(ws);
    FileRequest request;
    request.title = Msg(language, "Open first arrival data as a Rostrel file", "初動データをRostrelファイルから開く");
    request.filters = {{Msg(language, "Velkarine output(*.vs)", "Velkarine 出力ファイル(*.vs)"), "*.vs"}};
    request.initialName = "*.vs";
    const std::optional<std::string> path = ctx.ui.OpenFile(request);
    if (!path) return 0;
    // Returns 1 once a path is chosen, whether or not the file read.
    OpenRostrelFile(ws, ctx.ui, *path);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// First-arrival files

std::string FirstArrivalFileHoldsOneShotText(int language, int shots, bool saving)
{
    // `saving` chooses between the save and open wordings; %d takes the shot count.
    const std::string text =
        saving ? Msg(language,
                     "The record holds %d shots; a first arrival file holds the picks of one shot.\n"
                     "Save them with \"Save first arrival data as a Rostrel file\". Nothing was saved.",
                     "この記録には %d ショットが含まれています。初動ファイルは 1 ショットの初動しか保存できません。\n"
                     "「初動データをRostrelファイルに保存」で保存して下さい。何も保存していません。")
               : Msg(language,
                     "The record holds %d shots; a first arrival file holds the picks of one shot.\n"
                     "Open them with \"Open first arrival data as a Rostrel file\". Nothing was changed.",
                     "この記録には %d ショットが含まれています。初動ファイルは 1 ショットの初動しか持てません。\n"
                     "「初動データをRostrelファイルから開く」で開いて下さい。何も変更していません。");
    return FormatC(text.c_str(), shots);
}

namespace {

// A first arrival file holds one shot (a pick per receiver): on a record of several shots the
// command says so and does nothing. True when the command may go on.
bool OneShotForFirstArrivalFile(CommandContext& ctx, bool saving)
{
    const int shots = static_cast<int>(ShotsOfRecordOnShow(ctx.ws).size());
    // A record of zero or one shot may go on; two or more stop the command with the warning below.
    if (shots <= 1) return true;
    ctx.ui.Message(FirstArrivalFileHoldsOneShotText(Language(ctx.ws), shots, saving), MsgButtons::Ok,
                   MsgIcon::Warning);
    return false;
}

}  // namespace

int OnOpenFirstArrivalFile(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    if (!OneShotForFirstArrivalFile(ctx, false)) return 0;
    std::string path;
    const std::optional<std::string> text = AskAndRead(ctx, Request("First arrival file(*.*)", "*.*", "*.*"), &path);
    if (!text) return 0;
    // The edit mode is set before reading, so it changes even when the file holds a bad value.
    ws.display.editMode = ws.display.amplitudeFlag == 1 ? 3 : 1;
    const FirstArrivalRead read = ReadFirstArrivalText(ws, *text);
    // A bad value adds a warning, but the "has been read" message still follows.
    if (read.end == TextReadEnd::BadValue) {
        ctx.ui.Message(path + "\n" + BadValueMessage(Language(ws)), MsgButtons::Ok, MsgIcon::Warning);
    }
    ctx.ui.Message(FirstArrivalReadText(Language(ws)));
    return 1;
}

int OnSaveFirstArrivalFile(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    const int language = Language(ws);
    if (!OneShotForFirstArrivalFile(ctx, true)) return 0;
    const std::optional<std::string> path = ctx.ui.SaveFile(Request("First arrival file(*.*)", "*.*", "*.*"));
    if (!path) return 0;
    // The file is written through WriteFirstArrivalText; this command returns 0 on every path, so
    // no repaint is asked for.
    if (!SaveText(ctx.ui, language, *path, ErrorOpeningFileText(language), [&] { return WriteFirstArrivalText(ws); })) {
        return 0;
    }
    ctx.ui.Message(FirstArrivalSavedText(language));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Picking

int OnPickFirstArrivalManually(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    // When feetShortMenu is 1, this row runs automatic picking with logging (logFlag 1) instead of
    // entering manual mode.
    if (ws.startup.feetShortMenu == 1) return RunAutoPicking(ws, 1);
    ws.display.editMode = 1;
    ws.display.amplitudeFlag = 0;
    // A record of kind 1 also sets the phase-velocity file mode.
    if (ws.store.Params().recordKind == 1) ws.display.phaseVelocityFileMode = 1;
    return 1;
}

int OnShowTraveltimeCurves(Workspace& ws)
{
    // Negation flips between 1 and -1, and the check rule compares with 1; a value of 0 stays 0.
    ws.display.showTraveltimeCurves = -ws.display.showTraveltimeCurves;
    return 1;
}

int OnSetTraveltimeQuality(Workspace& ws, int quality)
{
    ws.display.currentLayerCode = quality;
    // Returns 0: nothing on screen changes, and the check marks follow currentLayerCode through
    // the quality rules.
    return 0;
}

int OnChangeTraveltimeSymbol(Workspace& ws)
{
    // The style flips sign, and pickMarkStyleSet records that it was set.
    ws.display.pickMarkStyle = -ws.display.pickMarkStyle;
    ws.display.pickMarkStyleSet = 1;
    return 1;
}

int OnPickAmplitude(Workspace& ws)
{
    ws.display.editMode = 3;
    ws.display.amplitudeFlag = 1;
    return 1;
}

int OnReadMaximumAmplitude(Workspace& ws)
{
    // The vectors are made ready before the loop indexes them.
    EnsurePickVectors(ws);
    CParameterSet& p = ws.store.Params();
    DisplayState& d = ws.display;
    for (int i = 0; i < RecordTraces(ws); ++i) {
        const auto u = static_cast<size_t>(i);
        const AmplitudeRead peak = CAmplitudeReadDlg::FindPeakAmplitude(FirstSamples(ws.store, i), p.sampleInterval);
        // For amplitude picks, pickTimes holds the peak amplitude, and the time of that peak goes
        // to amplitudePickTimes.
        p.pickTimes[u] = peak.amplitude;
        p.layerCodes[u] = 1;
        d.amplitudePickTimes[u] = peak.time;
    }
    d.editMode = 3;
    d.amplitudeFlag = 1;
    return 1;
}

int OnAmplitudeUseFile(CommandContext& ctx)
{
    Workspace& ws = ctx.ws;
    DisplayState& d = ws.display;
    EnsurePickVectors(ws);
    // Reference times are read from a file only the first time; later calls reuse those already
    // loaded.
    if (d.referenceTimesLoaded == 0) {
        std::string path;
        const std::optional<std::string> text =
            AskAndRead(ctx, Request("First arrival file for amplitude picking(*.*)", "*.*", "*.*"), &path);
        // A Cancel or an unreadable file returns before the flag is set, so the next call asks
        // again.
        if (!text) return 0;
        const ReferenceTimesRead read = ReadReferenceTimesText(ws, *text);
        if (read.end == TextReadEnd::BadValue) {
            ctx.ui.Message(path + "\n" + BadValueMessage(Language(ws)), MsgButtons::Ok, MsgIcon::Warning);
        }
    }
    // The flag is set even after a bad value, so what was read is kept for later calls.
    d.referenceTimesLoaded = 1;
    CParameterSet& p = ws.store.Params();
    for (int i = 0; i < RecordTraces(ws); ++i) {
        const auto u = static_cast<size_t>(i);
        const std::span<const float> samples = FirstSamples(ws.store, i);
        const AmplitudeRead near = CAmplitudeReadDlg::FindAmplitudeNearPick(
            samples, p.sampleInterval, static_cast<int>(samples.size()), d.referenceTimes[u], d.secondsFlag);
        p.pickTimes[u] = near.amplitude;
        // Unlike the maximum read, which always codes 1, this uses the current traveltime quality.
        p.layerCodes[u] = d.currentLayerCode;
        d.amplitudePickTimes[u] = near.time;
    }
    d.editMode = 3;
    d.referenceTimesFlag = 1;
    d.amplitudeFlag = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Rules and rows

bool RostrelOpenEnabled(const Workspace& ws) { return ws.store.TraceCount() > 0 && ws.store.Params().recordKind != 1; }
bool ShowTraveltimeCurvesChecked(const Workspace& ws) { return ws.display.showTraveltimeCurves == 1; }
bool TraveltimeQualityChecked(const Workspace& ws, int quality) { return ws.display.currentLayerCode == quality; }

void AddPickCommands(CommandTable& t)
{
    // Menus are added only when their key is missing, so another registration that also adds
    // "file.option" or "pick.option" does not produce a duplicate menu.
    const auto hasMenu = [&](const std::string& key) {
        return std::any_of(t.Menus().begin(), t.Menus().end(), [&](const MenuDef& m) { return m.key == key; });
    };
    const auto menu = [&](MenuDef m) {
        if (!hasMenu(m.key)) t.AddMenu(std::move(m));
    };
    menu({"file.option", "file", "Option", "オプション", kInAllMenus, 60});
    menu({"pick.option", "pick", "Option", "オプション", kInAllMenus, 900});
    menu({"pick.option.amplitude", "pick.option", "Read amplitude", "振幅の読み取り", kInAllMenus, 30});

    const auto rule = [&](int id, std::function<bool(const Workspace&)> predicate) {
        // The rule ignores the recent-file list and looks only at the workspace.
        t.SetRule(id, [predicate = std::move(predicate)](const Workspace& ws, const RecentFileList&) {
            return predicate(ws);
        });
        return id;
    };
    rule(kRuleRostrelOpen, RostrelOpenEnabled);
    rule(kRuleShowTraveltimeCurves, ShowTraveltimeCurvesChecked);
    // The three quality rules take consecutive ids from kRuleTraveltimeQualityFirst, one for each
    // quality 1 to 3.
    for (int q = 1; q <= 3; ++q) {
        rule(kRuleTraveltimeQualityFirst + q - 1, [q](const Workspace& ws) { return TraveltimeQualityChecked(ws, q); });
    }

    // Rows are enabled by kRuleTracesLoaded unless another rule is given, and have no check rule
    // by default.
    const auto add = [&](int id, const char* m, double order, const char* en, const char* ja, CommandAction action,
                         int enable = kRuleTracesLoaded, ItemKind kind = ItemKind::Command, int check = kRuleNone) {
        t.Add(MakeRow(id, m, order, en, ja, std::move(action), enable, kind, check));
    };
    // Wraps a handler that needs only the workspace as a command action.
    const auto onWs = [](int (*f)(Workspace&)) { return [f](CommandContext& c) { return f(c.ws); }; };

    // File.
    add(cmd::kSaveRostrelFile, "file", 70, "Save first arrival data as a Rostrel file",
        "初動データをRostrelファイルに保存", OnSaveRostrelFile, kRuleAlways);
    add(cmd::kOpenRostrelFile, "file", 71, "Open first arrival data as a Rostrel file",
        "初動データをRostrelファイルから開く", OnOpenRostrelFile, kRuleRostrelOpen);
    add(cmd::kOpenFirstArrivalFile, "file.option", 70, "Open first arrival file", "初動ファイルを開く",
        OnOpenFirstArrivalFile);
    add(cmd::kSaveFirstArrivalFile, "file.option", 71, "Save first arrival file", "初動ファイルを保存",
        OnSaveFirstArrivalFile);

    // View.
    add(cmd::kShowTraveltimeCurves, "view", 300, "Show traveltime curves", "走時曲線を表示",
        onWs(OnShowTraveltimeCurves), kRuleAlways, ItemKind::Check, kRuleShowTraveltimeCurves);

    // Pick first arrivals.
    add(cmd::kPickFirstArrivalManually, "pick", 10, "Pick first arrival time manually", "初動を手動で読み取る",
        OnPickFirstArrivalManually);
    add(cmd::kUpdateTraveltimeCurves, "pick", 20, "Update the traveltime curves", "走時曲線を更新",
        OnUpdateTraveltimeCurves);
    static const char* const kQualityEn[] = {"Set traveltime quality to 1", "Set traveltime quality to 2",
                                             "Set traveltime quality to 3"};
    static const char* const kQualityJa[] = {"走時の品質を 1 にする", "走時の品質を 2 にする", "走時の品質を 3 にする"};
    for (int q = 1; q <= 3; ++q) {
        // Quality q takes the command id at offset q - 1, order 30 + q (31 to 33), and the check
        // rule at the same offset.
        add(cmd::kTraveltimeQualityFirst + q - 1, "pick", 30 + q, kQualityEn[q - 1], kQualityJa[q - 1],
            [q](CommandContext& c) { return OnSetTraveltimeQuality(c.ws, q); }, kRuleAlways, ItemKind::Check,
            kRuleTraveltimeQualityFirst + q - 1);
    }
    add(cmd::kChangeTraveltimeSymbol, "pick.option", 20, "Change traveltime symbol", "走時の記号を変更",
        onWs(OnChangeTraveltimeSymbol), kRuleAlways);
    add(cmd::kPickAmplitude, "pick.option.amplitude", 10, "Pick amplitude", "振幅を読み取る", onWs(OnPickAmplitude));
    add(cmd::kAmplitudeUseFile, "pick.option.amplitude", 20, "Use file", "ファイルを使う", OnAmplitudeUseFile);
    add(cmd::kReadMaximumAmplitude, "pick.option.amplitude", 30, "Read maximium amplitude", "最大振幅を読み取る",
        onWs(OnReadMaximumAmplitude));
}

}  // namespace velk
