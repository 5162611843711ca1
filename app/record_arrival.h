#pragma once
// The one step after every road that replaced the record in the store: a file opened from the
// File menu or a file list, the next or previous member, a gather, a project file, automatic
// processing, a synthetic or generated record, batch appends, a module's read-back and the
// acquisition's new records. Whatever filled the store, the workspace then agrees with it:
// the load counter counts it, the source position and the picks are the new record's, the view
// shows it and the frame names it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/parameter_set.h"

namespace velk {

class CVelkarineDoc;
struct DataSet;
class FrameServices;
class Workspace;
struct CommandContext;

// What the document stands for once the record is in the store.
enum class RecordTitle {
    Kept,      // the road has set the document itself (a file it opened), or the record still
               // belongs to it (a project's gather)
    Untitled,  // a record built in memory: the document becomes untitled, so Save asks for a
               // name and never writes the new record over the file shown before (a project
               // file stays the document: its gathers are its own)
};

// What a road says about the record it left in the store. Whether it appended traces to the
// record held is no road's word: the common step learns it from the store (traces committed
// after those held, WaveformStore::readFrom), and a record with traces appended is then untitled
// and keeps its picks, whatever the road passed.
struct RecordArrival {
    RecordTitle title = RecordTitle::Kept;
    // How the new record's traces stand to the shots (PickShape). A record stands for a shot
    // only where its road knows it does: read from a shot file, acquired from the instrument
    // (kPicksOfOneShot), or a gather whose traces carry their own shots. Whatever is made in
    // memory (models, synthetics, images, stacks, panels, correlations) stands for no shot, and
    // so does an image (record kind 1 or 2), whatever its road says.
    int pickShape = kPicksOfNoShot;
    // The files whose traces the road appended to the record: a CMP gather among them makes the
    // record stand for no shot, as it does when opened alone.
    std::vector<std::string> appendedFiles = {};
    // Undo or redo brought back a snapshot: it stays the arrival it was, with its picks and kind.
    bool restored = false;
};

// The arrival of a shot read from a file or acquired, with the title the road gives it.
inline RecordArrival ShotArrival(RecordTitle title = RecordTitle::Kept) { return {title, kPicksOfOneShot}; }

// Traces of `files` appended to the record on show, or a new record of them: a shot, the shots
// of its traces, or no shot where a CMP gather is among them. The record is none of the files it
// was read from: it is untitled, so that Save asks for a name and never writes it over one of them.
inline RecordArrival AppendArrival(std::vector<std::string> files)
{
    return {RecordTitle::Untitled, kPicksOfOneShot, std::move(files)};
}

// A record built in memory (a stack, a panel, an image, a model): it stands for no shot.
inline RecordArrival BuiltArrival(RecordTitle title = RecordTitle::Untitled) { return {title, kPicksOfNoShot}; }

// A gather whose traces carry their own shots: each trace's picks belong to its own source.
inline RecordArrival GatherArrival(RecordTitle title = RecordTitle::Untitled) { return {title, kPicksPerTrace}; }

// A common-receiver gather: each trace carries its own shot in its receiver word and the common
// receiver in its source word.
inline RecordArrival ReceiverGatherArrival(RecordTitle title = RecordTitle::Untitled) { return {title, kPicksSwapped}; }

// A record that undo or redo brought back with the picks, the kind and the arrival it had.
inline RecordArrival RestoredArrival() { return {RecordTitle::Untitled, kPicksOfNoShot, {}, true}; }

// The pick shape the record in the store takes from the road's word and its own content: a
// road's "shot" is a shot only when the record is one. Traces that carry more than one source
// position stand for their own shots (a gather); a file that is a CMP gather by its name
// (`fileName`, empty for a record built in memory) stands for no shot, and so does an image.
int RecordPickShape(const Workspace& ws, int claimed, const std::string& fileName);

// The step before every road that replaces the record, the counterpart of AfterRecordReplaced:
// while first-arrival picking is on (edit mode 1) the record's picks are merged into the
// traveltime set (MergeRecordPicks, by the record's pick shape), so that no road drops the
// hand corrections on it. A road calls it once it is about to replace the record (after its
// dialogs); when the road then fails, the record stays and the set holds its picks as well.
void BeforeRecordReplaced(Workspace& ws);

// After the store changed:
//   1. the store's load counter is raised; unless undo or redo restored it, the record is a new
//      arrival and carries that count as its own (CParameterSet::arrival); whether the road
//      appended traces to the record held is read from the store (WaveformStore::readFrom);
//   2. the record's source position := trace 1's source word; for a new record (neither appended
//      to nor restored) the display's time offset := trace 1's delay (ms), so that its picks are
//      times from the shot;
//   3. the record takes the arrival's pick shape as its content allows (RecordPickShape; traces
//      appended to a shot from other sources make it a gather of their shots, a CMP gather
//      appended to it makes it no shot once the shot's picks are in the set). A new record's
//      picks become those the traveltime set holds for its shot (each trace's own shot in a
//      gather), the phase-velocity curve held at its position for a dispersion image, or none.
//      A record with traces appended, or one undo or redo brought back, keeps the picks it
//      holds, and each of its traces without one shows the pick the set holds for its shot;
//   4. the view shows the record: display mode 0 (waveforms), leaving the velocity-model and
//      geometry pictures; when it leaves the velocity model, whose colours replaced the plot
//      mode, the plot mode becomes the wiggles for a waveform record and the colour contour for
//      an image (dispersion or coherence); an image arriving under a wiggle layout is shown as
//      the colour contour, and that layout comes back with the next waveform record;
//   5. the document as `arrival.title` says, untitled for a record with traces appended (none
//      of the files it was read from); the frame's title and the status bar's file pane then
//      name what the document stands for (doc and frame may be null).
//   A road without the document passes doc = null: step 5 then waits in the workspace until
//   the command runner (or the view's timer) calls ApplyPendingRecordTitle.
void AfterRecordReplaced(Workspace& ws, CVelkarineDoc* doc, FrameServices* frame, RecordArrival arrival = {});
void AfterRecordReplaced(CommandContext& ctx, RecordArrival arrival = {});

// A record built in memory by a road that has only the workspace (generators, images): it stands
// for no shot.
inline void AfterRecordBuilt(Workspace& ws) { AfterRecordReplaced(ws, nullptr, nullptr, BuiltArrival()); }
// A shot the instrument has just recorded (no document on this road).
inline void AfterShotAcquired(Workspace& ws) { AfterRecordReplaced(ws, nullptr, nullptr, ShotArrival(RecordTitle::Untitled)); }

// A command is about to turn the record on show into one that stands for no shot (a tau-p panel,
// a zero-offset section): call it after the command's undo snapshot and before the traces change.
// The shot's picks go to the set while picking is on, as when a record is replaced; the record
// then keeps none and stands for no shot. Undo brings the shot back with its picks and its kind.
// The panel is none of the file's: the document becomes untitled at step 5, as for an image made
// in memory, so that Save asks for a name.
void RecordBecomesPanel(Workspace& ws);

// The record on show before a command, for AfterCommandRan: its arrival and data kind.
struct RecordDomain {
    int arrival = 0;
    int dataKind = 0;
};
RecordDomain RecordDomainOf(const Workspace& ws);
// After every command: a command that took the record it kept out of the time domain (a Fourier,
// DFT, power or F-K spectrum, an F-K transform) put a spectrum in its place, none of the file's;
// the document becomes untitled at step 5, as for a panel.
void AfterCommandRan(Workspace& ws, const RecordDomain& before);

// How a member of the file list arrives: a shot, or no shot for a member of a CMP list (its
// traces are gathered at a midpoint, not shot from it).
RecordArrival ListMemberArrival(const Workspace& ws, RecordTitle title = RecordTitle::Kept);

// The record's title over the traces: the document's title, or for an image "Dispersion curve : "
// or "Coherence : " and the names it was made from (a file group, or a record the document no
// longer names). The frame names an untitled image by it too.
std::string RecordTitleText(const Workspace& ws, const std::string& documentTitle);

// The store was emptied (a new line): at the next ApplyPendingRecordTitle the document becomes
// untitled and the frame's title names no record.
void AfterRecordCleared(Workspace& ws);

// Step 5 of a road that had no document, when one is waiting.
void ApplyPendingRecordTitle(CommandContext& ctx);

// Step 4 alone: the view shows the record in the store.
void ShowRecordView(Workspace& ws);
// The plot mode for the record in the store: an image (dispersion or coherence) arriving under
// a wiggle layout is shown as the colour contour, and the wiggle layout comes back with the
// next waveform record, which also drops the names the image was titled with. Part of step 4;
// undo and redo run it for a record of the same shot.
void ShowPlotModeOfRecord(Workspace& ws);

// What undo and redo compare: the arrival the record is (CParameterSet::arrival: each record
// that arrives gets its own, whatever its traces hold) and the record kind. A snapshot of
// another arrival (another record, or the record before traces were appended to it), or an image
// given back for its waveforms (or the other way round), is another record, left and brought in
// as on every road.
struct RecordOnShow {
    int arrival = 0;
    int recordKind = 0;
    bool operator==(const RecordOnShow&) const = default;
};
RecordOnShow RecordOnShowOf(const DataSet& record);
RecordOnShow RecordOnShowOf(const Workspace& ws);

// The one step of Undo (redo false) and Redo (redo true); false when there was nothing to bring
// back. Picking takes no snapshot, so the picks of the record on show are its own to keep:
//   - a snapshot of another record (RecordOnShow) is left and brought in as on every road
//     (BeforeRecordReplaced, then AfterRecordReplaced with RestoredArrival): the record left
//     files its picks, the one brought back shows its own and the stored picks of its shots;
//   - the same record before or after a change of its own takes back its source position, and
//     the picks made since the snapshot (those of the record on show that the snapshot does not
//     hold on the same trace) stay: each goes to the traces of the snapshot at its shot and
//     receiver, and one that finds no such trace is filed under its shot in the traveltime set;
//   - when the step taken back or redone moved the traces in time (DataSet::timeMoved), those
//     picks would no longer lie on their arrivals: the user is asked whether to take them back
//     as well (No, the default, keeps them at their times).
bool RestoreSnapshot(Workspace& ws, bool redo);

// A record that keeps its picks (traces appended to it, brought back by undo or redo, or a shot
// given its corrected source): each of its traces without a pick shows the one the traveltime
// set holds for its shot, as when the shot is opened alone; the picks it holds stay. Only a
// record of shots takes stored picks.
void ShowStoredPicksBesideKept(Workspace& ws);

}  // namespace velk
