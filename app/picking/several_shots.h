#pragma once
// Commands that work on the whole record as one shot (one source, one spread, one time zero):
// the F-K commands, the slant stacks, the VSP fits, diffraction stacking, the header key. They
// stay whole-record commands; on a record that holds the traces of several shots they say so
// before they run, all with the one text below.

#include <string>

namespace velk {

class UiHost;
class Workspace;

// The record on show holds the traces of more than one shot (ShotsOfRecordOnShow).
bool RecordHoldsSeveralShots(const Workspace& ws);

// "The record holds the traces of 3 shots. This command takes the whole record as one shot, with
// the source of trace 1 (-2.50 m). ..." in the interface language.
std::string SeveralShotsText(int language, int shots, double traceOneSource);

// Shows SeveralShotsText when the record holds several shots; nothing otherwise.
void SayRecordTakenAsOneShot(const Workspace& ws, UiHost& ui);

// The commands that replace the record with what they make of it as one shot (the F-K transform
// and spectrum, the F-K and F-X interpolations) ask instead: SeveralShotsText and "Run it on the
// whole record ?" (Yes/No, No by default). True for Yes, and for a record of one shot.
bool AskRecordTakenAsOneShot(const Workspace& ws, UiHost& ui);

// The header editors that write one source into every trace ask first when the record holds
// several shots (Yes/No, No by default): true for Yes, and for a record of one shot.
bool AskSourceIntoEveryTrace(const Workspace& ws, UiHost& ui, double source);

}  // namespace velk
