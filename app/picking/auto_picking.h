#pragma once
// Automatic first-arrival picking over the loaded record and over the file list, and the menu
// rows of Pick first arrivals > "Pick first arrival time automatically" and "Set up".

#include <functional>
#include <span>
#include <string>

#include "app/command_table.h"
#include "base/matrix2d.h"
#include "base/trace_header.h"

namespace velk {

class CFileGroup;
struct GroupReadContext;
class CTraveltimeSet;
class PicksLeftOut;
class LogSink;
class Profile;
class ProgressSink;
class Workspace;
struct AutoPickSettings;

// Command ids: 27500..27519.
namespace cmd {
constexpr int kAutoPickFirstArrivals = 27500;
constexpr int kAutoPickSetup = 27501;
}  // namespace cmd

// The log file of a run, in the working folder.
inline constexpr const char* kAutoPickLogName = "automatic.txt";

// Picks every trace of the current record (AutoPickFirstBreaks with ws.autoPick), shot by shot
// (ShotsOfRecordOnShow: each shot's traces as that shot alone is picked), adds each picked trace's own
// delay (a time from its own shot), sets edit mode 1 and the amplitude flag 0,
// writes "automatic.txt" with logFlag 1 and the five keys. A record with an unusable interval
// or not in the time domain is refused with its message and left as it was. Returns 1 to
// repaint, 0 when nothing was picked.
int RunAutoPicking(Workspace& ws, int logFlag);

// For every member of the file list in order: the member as it was recorded, every shot it
// holds (ShotRecordGather, read through `read` when the table does not hold all its traces), into
// rows and headers; the picks shot by shot (the traces that share a source; the log of the first
// file only goes to `log` as "automatic.txt"), each picked trace's own delay added (a time from
// its own shot, whatever record is on show), and each shot's picks added to the set under its
// source (mode 0), as the member opened alone and picked. A member that is a CMP gather is no
// shot: it is neither picked nor added, and counted into `gathersLeftOut` when given.
// One progress step per file; the five keys at the end. When `pickShot` is given, a shot whose
// source position (m) it refuses is neither picked nor added.
// Returns the picks the set had no room for, which are counted into `leftOut` as well;
// `gatherCut`, when given, tells whether a member was cut at the rows' trace capacity.
int AutoPickFileList(CFileGroup& group, const GroupReadContext& read, CTraveltimeSet& set, PicksLeftOut& leftOut,
                     Matrix2D<float>& rows, std::span<CTraceHeader> headers, std::span<float> times,
                     std::span<int32_t> codes, const AutoPickSettings& settings, ProgressSink& progress,
                     Profile& profile, LogSink& log, const std::function<bool(float)>& pickShot = {},
                     bool* gatherCut = nullptr, int* gathersLeftOut = nullptr);

// The commands; 1 asks for a repaint.
int OnAutoPickFirstArrivals(CommandContext& ctx);
int OnAutoPickSetup(CommandContext& ctx);

void AddAutoPickCommands(CommandTable& table);

}  // namespace velk
