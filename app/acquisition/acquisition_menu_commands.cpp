/*
 * Registers the acquisition menu's commands in a CommandTable and holds their handlers. Each row
 * pairs an action with a rule id. The closing SetRule calls bind those ids to workspace
 * predicates: whether the monitor runs, whether the instrument menu is on, and which MO drive is
 * chosen. The keypad settings dialogs go through KeyDialog, which passes their effects to the
 * view.
 */
#include "app/acquisition/acquisition_menu_commands.h"

#include "acquisition/keypad_dialogs.h"
#include "acquisition/measuring_conditions_dlg.h"
#include "app/acquisition/continuous_measurement.h"
#include "app/command_table.h"
#include "app/record_arrival.h"
#include "app/shell_services.h"
#include "acquisition/start_dialogs.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/paths.h"
#include "platform/uihost.h"

namespace velk {

namespace {

// True only for OK; any other answer counts as No.
bool Confirm(Workspace& ws, UiHost& ui, const char* english, const char* japanese)
{
    return ui.Message(Msg(ws.startup.language, english, japanese), MsgButtons::OkCancel, MsgIcon::Question) ==
           MsgResult::Ok;
}

bool MonitorStopped(const Workspace& ws) { return ws.acquisitionDevice.monitorRunning == 0; }

// A dialog of the acquisition keys, with the effects its road left for the view.
CommandAction KeyDialog(int (AcquisitionKeyTarget::*dialog)())
{
    return [dialog](CommandContext& ctx) {
        AcquisitionKeyTarget& target = ctx.ws.editController.Acquisition(ctx.ws);
        const int result = (target.*dialog)();
        // Effects are taken from the target only when a view exists to apply them; without a view
        // they stay with the target.
        if (ctx.view) ctx.view->ApplyAcquisition(target.TakeEffects());
        // Any result other than 1 is reported as 0.
        return result == 1 ? 1 : 0;
    };
}

}  // namespace

AcquisitionEffects OnAcquisitionMenu(Workspace& ws, UiHost& ui)
{
    // Declining returns empty effects before anything is stopped or cleared.
    if (!Confirm(ws, ui, "Are you sure to go new survey line ?", "新しい測線に移りますか ?")) return {};
    AcquisitionEffects e = StopAcquisition(ws, ui, true);
    // The manager is created on first use; an existing one keeps its survey type, which presets
    // the dialog.
    CAcquisitionManager& manager = ws.acquisitionManager ? *ws.acquisitionManager : ws.CreateAcquisitionManager();
    CAcquisitionMenuDlg dlg;
    dlg.type = manager.surveyType;
    const int type = dlg.Run(ui, ws.startup.language);  // whichever button closed it
    // Traces and the record list are cleared whatever type is picked, even the one already set.
    ws.store.Params().traceCount = 0;
    AfterRecordCleared(ws);
    StartRecordList(ws.fileGroup);
    manager.surveyType = type;
    // The old mode is destroyed and a new one created only after surveyType is set, so the new
    // mode follows the chosen type.
    manager.DestroyMode();
    manager.CreateMode();
    if (CAcquisitionMode* mode = manager.Mode()) mode->Welcome();
    ws.editController.shiftState = 0;
    e.repaint = true;
    return e;
}

AcquisitionEffects OnAcquisitionExit(Workspace& ws, UiHost& ui, bool& close)
{
    // Acquisition is stopped before the question, so it stays stopped even when the operator then
    // cancels the exit.
    AcquisitionEffects e = StopAcquisition(ws, ui, true);
    close = Confirm(ws, ui, "Are you sure you want to exit?", "終了してもよろしいですか?");
    return e;
}

int OnNoiseMonitorRecord(Workspace& ws, UiHost& ui)
{
    CAcquisitionDevice& device = ws.acquisitionDevice;
    // Only while the monitor runs (1) and nothing is armed; otherwise 0 and no log is opened.
    if (device.monitorRunning != 1 || device.armed != 0) return 0;
    return device.OpenNoiseLog(ws.workingFolder, ui, ws.startup.language);
}

void ChooseMoDrive(Workspace& ws, char letter)
{
    ws.moDriveLetter = letter;
    // The letter and its mount point change together; the mount point is looked up in the profile.
    ws.driveText = DriveMountPoint(ws.profile(), letter);
}

int SetupFirstReceiver(Workspace& ws, UiHost& ui)
{
    float& first = ws.acquisitionDevice.firstReceiverPosition;
    const int language = ws.startup.language;
    // first is a reference to the device's own field, handed to the dialog; the command reports 1
    // on OK.
    return CSetPositionDlg::Edit(ui, language, first, SetPositionTitle(1, language)) ? 1 : 0;
}

void AddAcquisitionMenuCommands(CommandTable& t)
{
    // AddMenuIfMissing leaves existing menus alone, so calling this again adds no duplicate
    // submenus.
    t.AddMenuIfMissing({"acquisition.geometry", "acquisition", "Geometry", "ジオメトリ", kInFullMenus, 60});
    t.AddMenuIfMissing({"acquisition.option", "acquisition", "Option", "オプション", kInFullMenus, 80});
    t.AddMenuIfMissing({"acquisition.option.mo", "acquisition.option", "Select MO drive", "MOﾄﾞﾗｲﾌﾞの選択", kIn128, 30});

    // Rows default to the full menus; the Japanese-only items pass kIn128 instead.
    auto add = [&t](int id, const char* menu, double order, const char* en, const char* ja, int rule,
                    CommandAction action, unsigned menus = kInFullMenus) {
        CommandRow r = MakeRow(id, menu, order, en, ja, std::move(action), rule);
        r.menus = menus;
        t.Add(r);
        return r;
    };

    add(cmd::kAcquisitionSetting, "acquisition", 30, "Setting(&S)", "設定(&S)", kRuleStoppedWithInstrument,
        KeyDialog(&AcquisitionKeyTarget::EditSettings));
    add(cmd::kAcquisitionDisk, "acquisition", 40, "Disk(&K)", "ディスク(&K)", kRuleStoppedWithInstrument,
        KeyDialog(&AcquisitionKeyTarget::DiskMenu));
    add(cmd::kAcquisitionDisplay, "acquisition", 50, "Display(&P)", "表示(&P)", kRuleMonitorStopped,
        KeyDialog(&AcquisitionKeyTarget::EditDisplay));

    add(cmd::kSetupReceiverCount, "acquisition.geometry", 10, "Setup number of receiver", "受振器数の設定", kRuleAlways,
        [](CommandContext& ctx) {
            const int language = ctx.ws.startup.language;
            int receivers = 24;  // asked for, not used further
            CShotCountDlg::Edit(ctx.ui, language, receivers, ShotCountPrompt(false, language));
            return 0;
        });
    add(cmd::kSetupFirstReceiver, "acquisition.geometry", 20, "Setup first receiver location", "最初の受振器位置の設定",
        kRuleAlways, [](CommandContext& ctx) { return SetupFirstReceiver(ctx.ws, ctx.ui); });
    add(cmd::kSetupGeometry, "acquisition.geometry", 30, "Setup", "設定", kRuleAlways,
        KeyDialog(&AcquisitionKeyTarget::EditModeGeometry));

    add(cmd::kQkwMenu, "acquisition", 70, "QKW menu", "QKW メニュー", kRuleAlways, [](CommandContext& ctx) {
        const AcquisitionEffects e = OnAcquisitionMenu(ctx.ws, ctx.ui);
        if (ctx.view) ctx.view->ApplyAcquisition(e);
        return 0;
    });
    add(cmd::kSignalTriggerLevel, "acquisition.option", 10, "Signal trigger level", "信号トリガーレベル", kRuleAlways,
        [](CommandContext& ctx) {
            ctx.ws.acquisitionDevice.EditTriggerLevel(ctx.ui, ctx.ws.startup.language, ctx.ws.profile());
            return 0;
        });

    // The Japanese menu's own items.
    add(cmd::kNoiseMonitorRecord, "acquisition.monitor", 30, "Record monitor", "ﾓﾆﾀｰの記録", kRuleMonitorOn,
        [](CommandContext& ctx) {
            OnNoiseMonitorRecord(ctx.ws, ctx.ui);
            return 0;
        },
        kIn128);
    add(cmd::kContinuousMeasurement, "acquisition.option", 20, "Continuous measurement", "連続測定", kRuleAlways,
        [](CommandContext& ctx) {
            ctx.ws.continuousMeasurement.Start(ctx.ws, ctx.ui, ctx.view, kContinuousShotsPerPass);
            return 0;
        },
        kIn128);
    // Two check items for the MO drive. Each copies its letter into its lambda by init-capture so
    // the row keeps its own drive, and its check rule marks the row whose letter is chosen.
    for (const auto& [id, letter, rule] : {std::tuple{cmd::kMoDriveD, 'd', kRuleMoDriveD},
                                           std::tuple{cmd::kMoDriveE, 'e', kRuleMoDriveE}}) {
        const char* text = letter == 'd' ? "D" : "E";
        CommandRow r = MakeRow(id, "acquisition.option.mo", letter == 'd' ? 10 : 20, text, text,
                               [drive = letter](CommandContext& ctx) {
                                   ChooseMoDrive(ctx.ws, drive);
                                   return 0;
                               },
                               kRuleAlways, ItemKind::Check, rule);
        r.menus = kIn128;
        t.Add(r);
    }

    // Rules are bound after the rows that name them; kRuleStoppedWithInstrument also needs
    // instrumentMenu == 1.
    t.SetRule(kRuleMonitorStopped, [](const Workspace& ws, const RecentFileList&) { return MonitorStopped(ws); });
    t.SetRule(kRuleStoppedWithInstrument, [](const Workspace& ws, const RecentFileList&) {
        return MonitorStopped(ws) && ws.startup.instrumentMenu == 1;
    });
    t.SetRule(kRuleMonitorOn, [](const Workspace& ws, const RecentFileList&) { return !MonitorStopped(ws); });
    t.SetRule(kRuleMoDriveD, [](const Workspace& ws, const RecentFileList&) { return ws.moDriveLetter == 'd'; });
    t.SetRule(kRuleMoDriveE, [](const Workspace& ws, const RecentFileList&) { return ws.moDriveLetter == 'e'; });
}

}  // namespace velk
