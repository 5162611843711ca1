/*
 * Registers the signal-processing menu rows: Option > Fourier analysis, Option > Processing and
 * its Option submenu, the two fuzz-filter menus and Edit > Redo. The table is then passed on to
 * the correlation commands and the data-kind rules. Each row pairs an id, a menu place, an order
 * within that menu, English and Japanese text and an action. Its enable and check rule values
 * decide when the shell greys or ticks the item. An action either runs one CWaveOperations member
 * through RunOperation or calls a free command function with the workspace, and its return value
 * goes back to the shell.
 */
#include "app/dsp/signal_commands.h"

#include <algorithm>
#include <utility>

#include "app/dsp/band_pass_commands.h"
#include "app/dsp/correlation_commands.h"
#include "app/dsp/data_kind.h"
#include "app/dsp/display_filter_commands.h"
#include "app/dsp/filter_test.h"
#include "app/dsp/fourier_commands.h"
#include "app/operations.h"
#include "app/record_arrival.h"
#include "app/workspace.h"

namespace velk {

namespace {

// Runs one operation of the holder with the view's progress text; the shell repaints on 1.
int RunOperation(CommandContext& ctx, int (CWaveOperations::*operation)())
{
    // Declared before ops, which holds it by reference; destruction in reverse order makes the
    // progress object outlive the holder.
    ViewProgressText progress(ctx.view);
    CWaveOperations ops(ctx.ws, ctx.ui, progress);
    // The closure calls the member through .* on the holder Run passes in, and Run's return goes
    // back to the shell unchanged.
    return ops.Run([operation](CWaveOperations& o) { return (o.*operation)(); });
}

}  // namespace

// Each menu row names its parent and an order value, and the kInAllMenus, kInFullMenus and kIn285
// values choose the menu sets that show it.
void AddSignalCommands(CommandTable& t)
{
    // Menus another feature may have made already are reused.
    t.AddMenuIfMissing({"option.processing", "option", "Processing", "処理", kInAllMenus, 700});
    t.AddMenuIfMissing({"option.processing.option", "option.processing", "Option", "オプション", kInAllMenus, 900});
    t.AddMenuIfMissing({"option.fourier", "option", "Fourier analysis", "フーリエ解析", kInAllMenus, 710});
    // The two fuzz menus share parent and order 40 and differ in their menu set, kInFullMenus
    // against kIn285.
    t.AddMenuIfMissing({"view.option.fuzz", "view.option", "Fuzz filter", "簡易フィルター", kInFullMenus, 40});
    t.AddMenuIfMissing({"view.option.fuzzshort", "view.option", "Fuzz filter", "簡易フィルター", kIn285, 40});

    // By default the rule is kRuleAlways, the kind is Command and there is no check rule, so a row
    // that passes only id, place, order, texts and action is a plain, always enabled command.
    auto make = [](int id, const char* where, double order, const char* en, const char* ja, CommandAction action,
                   int enable = kRuleAlways, ItemKind kind = ItemKind::Command, int check = kRuleNone) {
        return MakeRow(id, where, order, en, ja, std::move(action), enable, kind, check);
    };
    // The arguments are forwarded to make untouched, so make's defaults apply to add too.
    auto add = [&](auto&&... args) { t.Add(make(std::forward<decltype(args)>(args)...)); };
    auto separator = [&](const char* where, double order) {
        t.Add(SeparatorRow(where, order));
    };
    using Op = int (CWaveOperations::*)();
    // Turns a member pointer into an action that runs it on a fresh CWaveOperations holder through
    // RunOperation on each call.
    auto op = [](Op operation) -> CommandAction {
        return [operation](CommandContext& c) { return RunOperation(c, operation); };
    };
    // Adapts free commands that need a progress sink; a new ViewProgressText is built from the
    // view on every call.
    auto withProgress = [](int (*command)(Workspace&, UiHost&, ProgressSink&)) -> CommandAction {
        return [command](CommandContext& c) {
            ViewProgressText progress(c.view);
            return command(c.ws, c.ui, progress);
        };
    };

    // Option > Fourier analysis.
    const char* f = "option.fourier";
    // The forward transforms are enabled by kRuleKindTime, while each inverse has its own rule,
    // kRuleFftData or kRuleDftData.
    add(cmd::kForwardFft, f, 10, "Fourier transform(FFT)", "フーリエ変換(FFT)", op(&CWaveOperations::ForwardFft),
        kRuleKindTime);
    add(cmd::kInverseFft, f, 11, "Inverse Fourier transform(FFT)", "逆フーリエ変換(FFT)",
        op(&CWaveOperations::InverseFft), kRuleFftData);
    add(cmd::kForwardDft, f, 12, "Fourier transform(DFT)", "フーリエ変換(DFT)", op(&CWaveOperations::ForwardDft),
        kRuleKindTime);
    add(cmd::kInverseDft, f, 13, "Inverse Fourier transform(DFT)", "逆フーリエ変換(DFT)",
        op(&CWaveOperations::InverseDftAll), kRuleDftData);
    // The two spectrum rows give no rule, so they stay enabled whatever the data.
    add(cmd::kSpectrumDft, f, 14, "Spectrum(DFT)", "スペクトル(DFT)", op(&CWaveOperations::PowerSpectrumDft));
    add(cmd::kSpectrumDftDecibel, f, 15, "Spectrum(DFT,dB)", "スペクトル(DFT,dB)",
        op(&CWaveOperations::DecibelSpectrumDft));
    separator(f, 20);
    add(cmd::kShowRealPart, f, 21, "Show real part (cos)", "実部を表示 (cos)",
        [](CommandContext& c) { return OnShowRealPart(c.ws, c.ui); }, kRuleComplexData);
    add(cmd::kShowImaginaryPart, f, 22, "Show imaginary part (sin)", "虚部を表示 (sin)",
        [](CommandContext& c) { return OnShowImaginaryPart(c.ws, c.ui); }, kRuleComplexData);
    add(cmd::kShowTimeDomain, f, 23, "Show the time domain of waveform data", "時間領域の波形を表示",
        [](CommandContext& c) { return OnShowTimeDomain(c.ws); }, kRuleRealSpectrum);
    // A check item: kRuleShadeSpectrum decides the tick, while the enable rule kRuleAlways keeps
    // it clickable.
    add(cmd::kShadeSpectrum, f, 24, "Shade spectrum", "スペクトルの塗りつぶし",
        [](CommandContext& c) { return OnShadeSpectrum(c.ws); }, kRuleAlways, ItemKind::Check, kRuleShadeSpectrum);
    separator(f, 30);
    add(cmd::kFourierBandPass, f, 31, "BPF", "BPF", op(&CWaveOperations::FourierBandPass), kRuleComplexData);
    separator(f, 40);
    add(cmd::kSaveFrequencyData, f, 41, "Save frequency domain data", "周波数領域のデータを保存",
        [](CommandContext& c) { return OnSaveFrequencyDomainData(c.ws, c.ui); }, kRuleComplexData);
    add(cmd::kOpenFrequencyData, f, 42, "Open frequency domain data", "周波数領域のデータを開く",
        [](CommandContext& c) {
            const int read = OnOpenFrequencyDomainData(c.ws, c.ui);
            // A saved record, untitled (the file is no waveform file Save could write): a shot
            // by its traces' one source word once they are back in the time domain, as a text
            // import is.
            if (read == 1) AfterRecordReplaced(c, ShotArrival(RecordTitle::Untitled));
            // The read result is returned whether or not the record was replaced, so a 0 from the
            // reader reaches the shell as it is.
            return read;
        });
    separator(f, 50);
    add(cmd::kMemoryPresentAmplitude, f, 51, "Memory present amplitude", "表示中の振幅を記憶",
        [](CommandContext& c) { return OnMemoryPresentAmplitude(c.ws); });
    add(cmd::kChangeSamplingTime, f, 52, "Change sampling time", "サンプリング時間の変更",
        [](CommandContext& c) { return OnChangeSamplingTime(c.ws, c.ui); });

    // Option > Processing.
    const char* p = "option.processing";
    // Both BPF rows pass the same cut-offs from settings, bpfLowCut and bpfHighCut, and differ
    // only in the fifth argument: 0 here, 1 for the cosine-taper row.
    add(cmd::kBandPass, p, 10, "BPF", "BPF", [](CommandContext& c) {
        ViewProgressText progress(c.view);
        return ApplyBandPass(c.ws, c.ui, progress, 0, 0, c.ws.settings.bpfLowCut, c.ws.settings.bpfHighCut);
    }, kRuleTimeDomain);
    add(cmd::kBandPassCosine, p, 11, "BPF(cos function taper)", "BPF(cos関数テーパー)", [](CommandContext& c) {
        ViewProgressText progress(c.view);
        return ApplyBandPass(c.ws, c.ui, progress, 1, 0, c.ws.settings.bpfLowCut, c.ws.settings.bpfHighCut);
    }, kRuleTimeDomain);
    add(cmd::kPowerSpectrum, p, 20, "Power spectrum", "パワースペクトル", withProgress(OnPowerSpectrum),
        kRuleTimeDomain);
    add(cmd::kFilterTest, p, 30, "Filter test", "フィルターテスト",
        [](CommandContext& c) { return OnFilterTest(c.ws, c.ui); }, kRuleTimeDomain);

    // Option > Processing > Option.
    const char* po = "option.processing.option";
    add(cmd::kBandPassPrecise, po, 20, "BPF(Precise)", "BPF(高精度)", withProgress(OnBandPassPrecise),
        kRuleTimeDomain);
    add(cmd::kBandPassDft, po, 21, "BPF(DFT)", "BPF(DFT)", op(&CWaveOperations::BandPassDft), kRuleTimeDomain);
    add(cmd::kIntegration, po, 22, "Integration", "積分", withProgress(OnIntegration), kRuleTimeDomain);
    add(cmd::kDifferential, po, 23, "Differential", "微分",
        [](CommandContext& c) { return OnDifferential(c.ws, c.ui); }, kRuleTimeDomain);
    add(cmd::kPhaseSpectrum, po, 24, "Phase spectrum(FFT)", "位相スペクトル(FFT)",
        [](CommandContext& c) { return OnPhaseSpectrum(c.ws, c.ui); }, kRuleTimeDomain);

    // View > Option > Fuzz filter; the short English menu calls the items Filter, Up, Down.
    auto fuzz = [&](int filterId, int lowId, int highId, const char* where, const char* lowText,
                    const char* highText, unsigned menus) {
        // Filter is a check item whose enable and check rules are both kRuleDisplayFilterApplied.
        CommandRow r = make(filterId, where, 10, "Filter", "フィルター",
                            [](CommandContext& c) { return OnDisplayFilter(c.ws); }, kRuleDisplayFilterApplied,
                            ItemKind::Check, kRuleDisplayFilterApplied);
        // make has no parameter for the menu set, so it is set on the row after building it.
        r.menus = menus;
        t.Add(r);
        // Assigning a freshly made row drops every field set on the one before, so menus and the
        // accelerator are set again below.
        r = make(lowId, where, 20, lowText, "LCF", [](CommandContext& c) { return OnLowCutFilter(c.ws, c.ui); },
                 kRuleTimeDomain);
        r.menus = menus;
        // The rows of both fuzz menus get the same Ctrl+L and Ctrl+H.
        r.accelerator = "Ctrl+L";
        t.Add(r);
        r = make(highId, where, 30, highText, "HCF", [](CommandContext& c) { return OnHighCutFilter(c.ws, c.ui); },
                 kRuleTimeDomain);
        r.menus = menus;
        r.accelerator = "Ctrl+H";
        t.Add(r);
    };
    // The Japanese texts stay LCF and HCF in both calls; only the English texts differ.
    fuzz(cmd::kDisplayFilter, cmd::kLowCutFilter, cmd::kHighCutFilter, "view.option.fuzz", "LCF", "HCF",
         kInFullMenus);
    fuzz(cmd::kDisplayFilterShort, cmd::kLowCutFilterShort, cmd::kHighCutFilterShort, "view.option.fuzzshort", "Up",
         "Down", kIn285);

    // Edit > Redo.
    add(cmd::kEditRedo, "edit", 20, "&Redo", "やり直し(&R)", [](CommandContext& c) { return OnEditRedo(c.ws); },
        kRuleRedo);

    // The table is passed on last, so the correlation rows and the data-kind rules join it after
    // every row added here.
    AddCorrelationCommands(t);
    RegisterDataKindRules(t);
}

}  // namespace velk
