/*
 * Runs the File menu's new, open, open-recent, save and save-as commands against the document in a
 * CommandContext. Successful opens and saves add the path to the recent-file list. Each change is
 * announced to the frame, when there is one, as a title or recent-list change. Opens go through
 * OpenDocumentFile, which hands the new record to AfterRecordReplaced as either an append of that
 * path or a new shot. Open commands return 1 only when a file was loaded; new and save commands
 * return 0.
 */
#include "app/formats/file_commands.h"

#include <sys/stat.h>

#include "app/formats/document.h"
#include "app/record_arrival.h"
#include "platform/recent_files.h"
#include "app/shell_services.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// The interface language comes from the workspace's start-up settings and picks the text of each
// translated filter.
int Language(const CommandContext& ctx) { return ctx.ws.startup.language; }

std::vector<FileFilter> WaveformFilters(int language)
{
    // Both spellings of each extension are listed so the filter matches upper- or lower-case
    // names.
    return {
        {Msg(language, "SEG-2 files (*.sg2, *.dat)", "SEG-2 ファイル (*.sg2, *.dat)"), "*.sg2;*.SG2;*.dat;*.DAT"},
        {Msg(language, "All files (*.*)", "すべてのファイル (*.*)"), "*"},
    };
}

void TitleChanged(CommandContext& ctx)
{
    // With no frame the notification is skipped; the document itself is already updated.
    if (ctx.frame) ctx.frame->DocumentTitleChanged(ctx.doc.Title());
}

void RecentChanged(CommandContext& ctx)
{
    if (ctx.frame) ctx.frame->RecentFilesChanged();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    // Any stat failure counts as absent, not only a missing file.
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

int OnFileNew(CommandContext& ctx)
{
    ctx.doc.OnNewDocument(ctx.ws);
    TitleChanged(ctx);
    return 0;
}

bool OpenDocumentFile(CommandContext& ctx, const std::string& path)
{
    // A failed load stops here: the recent list and the arrival step are left as they were.
    if (!ctx.doc.LoadRecord(ctx.ws, path, ctx.ui)) return false;
    ctx.recent.Add(path);
    RecentChanged(ctx);
    // Whether the load appended to the traces shown decides between an append arrival naming this
    // path and a new shot.
    AfterRecordReplaced(ctx, ctx.doc.LastLoadAppended() ? AppendArrival({path}) : ShotArrival());
    return true;
}

int OnFileOpen(CommandContext& ctx)
{
    FileRequest request;
    request.filters = WaveformFilters(Language(ctx));
    std::optional<std::string> path = ctx.ui.OpenFile(request);
    if (!path) return 0;
    return OpenDocumentFile(ctx, *path) ? 1 : 0;
}

int OnOpenRecentFile(CommandContext& ctx, int index)
{
    // An index outside the list does nothing and reports no load.
    if (index < 0 || index >= ctx.recent.Count()) return 0;
    // Held as a copy, since the entry may be removed from the list below.
    const std::string path = ctx.recent.At(index);
    if (OpenDocumentFile(ctx, path)) return 1;
    // A failed open of a file that still exists keeps its entry; only a path that can no longer be
    // found is dropped.
    if (!Exists(path)) {
        ctx.recent.Remove(index);
        RecentChanged(ctx);
    }
    return 0;
}

int OnFileSaveAs(CommandContext& ctx)
{
    FileRequest request;
    request.filters = WaveformFilters(Language(ctx));
    request.initialName = ctx.doc.Title();
    request.defaultExtension = "sg2";
    std::optional<std::string> path = ctx.ui.SaveFile(request);
    if (!path) return 0;
    // The recent list and title change only when the save succeeded.
    if (ctx.doc.SaveRecord(ctx.ws, *path, ctx.ui)) {
        ctx.recent.Add(*path);
        RecentChanged(ctx);
        TitleChanged(ctx);
    }
    return 0;
}

int OnFileSave(CommandContext& ctx)
{
    // An untitled document has an empty path, so Save falls through to Save As to ask for a name.
    if (ctx.doc.Path().empty()) return OnFileSaveAs(ctx);
    ctx.doc.SaveRecord(ctx.ws, ctx.doc.Path(), ctx.ui);
    return 0;
}

}  // namespace velk
