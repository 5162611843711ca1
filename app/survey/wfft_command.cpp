// "WFFT": the time-frequency export of the selected traces for the viewer Nordalis.

#include <bit>
#include <vector>

#include "app/dsp/trace_edit_dialogs.h"
#include "app/survey/exchange_commands.h"
#include "app/view/record_extents.h"
#include "app/workspace.h"
#include "dsp/fourier.h"
#include "platform/language.h"
#include "platform/uihost.h"
#include "platform/save_reason.h"
#include "survey/wfft_export.h"

namespace velk {

// Every path returns 0, so the export never asks for a repaint; failures and cancels only show a
// message.
int OnOptionWfft(Workspace& ws, UiHost& ui)
{
    WaveformStore& store = ws.store;
    const int language = ws.startup.language;
    const int traces = store.TraceCount();
    const std::vector<int32_t>& flags = store.Params().selectionFlags;
    std::vector<int> selected(static_cast<size_t>(traces));
    // The flags are viewed up to the shorter of their length and the trace count, so a short flags
    // vector is not read past its end; the count then trims the index list.
    const int count = SelectedTraceIndices(
        selected, std::span<const int32_t>(flags.data(), std::min(flags.size(), static_cast<size_t>(traces))));
    selected.resize(static_cast<size_t>(count));
    if (count == 0) {
        ui.Message(Msg(language, "No trace is selected !", "トレースが選択されていません !"));
        return 0;
    }
    // The first selected trace's interval stands for all exported traces.
    const float intervalUs = store.current.headers[static_cast<size_t>(selected[0])].intervalUs;
    if (!IsValidInterval(intervalUs)) {
        ui.Message(InvalidIntervalMessage(language), MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // Samples are clamped to the row length so the writer never reads past a row.
    const int samples = std::clamp(store.Params().samplesPerTrace, 0, store.RowLength());

    CWfftDlg dlg;
    dlg.windowSamples = WfftDefaultWindow(samples);
    dlg.range = 1;
    // The dialog repeats until the window is a power of two; Cancel leaves at once. For example,
    // 100 is refused and asked again, while 128 passes.
    for (;;) {
        DialogRequest request = dlg.Request(language);
        if (!ui.RunDialog(request)) return 0;
        if (std::has_single_bit(static_cast<unsigned>(dlg.windowSamples))) break;
        // The transform takes powers of two only.
        ui.Message(Msg(language, "The number of window samples must be 4, 8, 16, 32, 64, 128, 256 or 512.",
                       "ウィンドウのサンプル数は 4, 8, 16, 32, 64, 128, 256, 512 のいずれかにしてください。"));
    }

    const WfftLayout layout = MakeWfftLayout(samples, dlg.windowSamples, dlg.range, intervalUs);
    const std::string path = WfftExchangePath();
    std::string error;
    int errorNumber = 0;
    // A nonzero error number adds the system's reason; otherwise the writer's own error text is
    // appended when there is one.
    if (!WriteWfftFile(path, store.current.rows, selected, samples, layout, &error, &errorNumber)) {
        const std::string head = Msg(language, "Cannot write the file") + "\n" + path;
        ui.Message(errorNumber != 0 ? WithSaveFailureReason(head, errorNumber, language)
                                    : head + (error.empty() ? "" : "\n" + error),
                   MsgButtons::Ok, MsgIcon::Error);
        return 0;
    }
    // The viewer is launched only after the file was written.
    LaunchWithRetry(SiblingProgram::Nordalis, ws.programPaths.nordalis, NordalisCommandLine(),
                    LaunchServicesOf(ws, ui));
    return 0;
}

}  // namespace velk
