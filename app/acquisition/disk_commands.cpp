/*
 * Opens the acquisition device's disk menu with a context built from the workspace. The context
 * carries the data folder (the working folder when the manager names none), the MO and floppy
 * mount points and keys, the record's trace count and kind, and a callback that saves the shown
 * record.
 */
#include "app/acquisition/disk_commands.h"

#include "acquisition/disk_dlg.h"
#include "app/acquisition/record_saving.h"
#include "app/workspace.h"
#include "platform/paths.h"

namespace velk {

int RunDiskMenu(Workspace& ws, UiHost& ui, FileOps& files, std::string& savedPath)
{
    // Without an acquisition manager or a clock no menu opens and the result is 0.
    if (!ws.acquisitionManager || !ws.clock) return 0;
    CAcquisitionManager& manager = *ws.acquisitionManager;
    DiskContext ctx;
    ctx.ui = &ui;
    ctx.language = ws.startup.language;
    ctx.manager = &manager;
    ctx.files = &files;
    ctx.clock = ws.clock.get();
    ctx.dataFolder = manager.GetDataFolder().empty() ? WorkingFolder() : manager.GetDataFolder();
    ctx.moFolder = DriveMountPoint(ws.profile(), ws.moDriveLetter);
    ctx.fdFolder = DriveMountPoint(ws.profile(), 'a');
    ctx.moKey = DriveMountKey(ws.moDriveLetter);
    ctx.fdKey = DriveMountKey('a');
    ctx.traceCount = ws.store.TraceCount();
    ctx.dataKind = ws.store.dataKind();
    ctx.dispersionFlag = ws.store.DispersionFlag();
    // The callback asks first when the record is already a file of the data folder. It copies the
    // new path into savedPath only when the save returned 1, so any other outcome leaves the
    // caller's path as it was.
    ctx.saveRecord = [&ws, &ui, &savedPath, folder = ctx.dataFolder] {
        if (!AskBeforeSavingAgain(ws, ui, folder)) return 0;
        std::string path;
        const int saved = SaveAcquiredRecord(ws, ui, path);
        if (saved == 1) savedPath = path;
        return saved;
    };
    return ws.acquisitionDevice.DiskMenu(ctx);
}

}  // namespace velk
