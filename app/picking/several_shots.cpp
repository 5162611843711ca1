/*
 * Tells the user when the record on show holds more than one shot, before whole-record commands
 * run. Each function counts the groups ShotsOfRecordOnShow returns and treats fewer than two as
 * one shot. The notice and the question before a replacing command share one message. Shown
 * sources are trace 1's source word, in hundredths of a metre, turned into metres.
 */
#include "app/picking/several_shots.h"

#include "app/picking/pick_matching.h"
#include "app/workspace.h"
#include "platform/language.h"
#include "platform/numtext.h"
#include "platform/uihost.h"

namespace velk {

bool RecordHoldsSeveralShots(const Workspace& ws) { return ShotsOfRecordOnShow(ws).size() > 1; }

std::string SeveralShotsText(int language, int shots, double traceOneSource)
{
    // Msg picks the format string by language; FormatC then fills %d with the shot count and %.2f
    // with the source, e.g. 3 and -2.50.
    return FormatC(Msg(language,
                       "The record holds the traces of %d shots.\n"
                       "This command takes the whole record as one shot, with the source of trace 1 (%.2f m).\n"
                       "To work on one shot, open its file alone.",
                       "この記録には %d ショットのトレースがあります。\n"
                       "このコマンドは記録全体を 1 ショット (トレース 1 の震源 %.2f m) として扱います。\n"
                       "ショットごとに処理するには、そのファイルを単独で開いてください。")
                       .c_str(),
                   shots, traceOneSource);
}

void SayRecordTakenAsOneShot(const Workspace& ws, UiHost& ui)
{
    const size_t shots = ShotsOfRecordOnShow(ws).size();
    // With fewer than two shots nothing is shown; past this check there are traces, so headers[0]
    // can be read.
    if (shots < 2) return;
    // A word of 250 hundredths becomes 2.50 m.
    const double source = ws.store.current.headers[0].sourceHundredths * 0.01;
    ui.Message(SeveralShotsText(ws.startup.language, static_cast<int>(shots), source), MsgButtons::Ok, MsgIcon::Info);
}

bool AskRecordTakenAsOneShot(const Workspace& ws, UiHost& ui)
{
    const size_t shots = ShotsOfRecordOnShow(ws).size();
    // A single shot needs no question and runs as if Yes.
    if (shots < 2) return true;
    const int language = ws.startup.language;
    const double source = ws.store.current.headers[0].sourceHundredths * 0.01;
    const std::string question = SeveralShotsText(language, static_cast<int>(shots), source) +
                                 Msg(language, "\nRun it on the whole record ?", "\n記録全体に実行しますか ?");
    return ui.AskBeforeReplacing(question) == MsgResult::Yes;
}

bool AskSourceIntoEveryTrace(const Workspace& ws, UiHost& ui, double source)
{
    const size_t shots = ShotsOfRecordOnShow(ws).size();
    // The written source is the caller's value, not trace 1's.
    if (shots < 2) return true;
    const int language = ws.startup.language;
    const std::string question =
        FormatC(Msg(language,
                    "The record holds the traces of %d shots, each with its own source.\n"
                    "Write the source location %.2f m into every trace ?",
                    "この記録には %d ショットのトレースがあり、それぞれに震源位置があります。\n"
                    "すべてのトレースに震源位置 %.2f m を書き込みますか ?")
                    .c_str(),
                static_cast<int>(shots), source);
    // Only Yes lets the caller write; any other answer returns false.
    return ui.AskBeforeReplacing(question) == MsgResult::Yes;
}

}  // namespace velk
