/*
 * Turns the error number of a failed save into one sentence for the user, passing the English and
 * Japanese wording to Msg with the language. WithSaveFailureReason appends that sentence to a
 * message. ErrorNumberOf maps a std::filesystem error code onto the same numbers.
 */
#include "platform/save_reason.h"

#include <cerrno>
#include <cstring>

#include "platform/language.h"

namespace velk {

std::string SaveFailureReason(int errorNumber, int language)
{
    switch (errorNumber) {
    case 0:
        return {};
    case kReadOnlyFileError:
        return Msg(language, "The file is read-only.", "ファイルは読み取り専用です。");
    case ENOSPC:
    // A used-up disk quota (EDQUOT) gets the same disk-full sentence as ENOSPC.
    case EDQUOT:
        return Msg(language, "The disk is full (no space left).", "ディスクがいっぱいです (空き容量がありません)。");
    case EROFS:
        return Msg(language, "The disk is read-only.", "ディスクは読み取り専用です。");
    case EACCES:
    case EPERM:
        return Msg(language, "No permission to write there (the folder or file is read-only).",
                   "書き込む権限がありません (フォルダまたはファイルが読み取り専用です)。");
    case ENOTDIR:
        return Msg(language, "A part of the path is a file, not a folder.",
                   "パスの途中がフォルダではなくファイルです。");
    case ENOENT:
        return Msg(language, "The folder does not exist or cannot hold new files.",
                   "フォルダがないか、新しいファイルを作れないフォルダです。");
    case EISDIR:
        return Msg(language, "A folder of that name is in the way.", "同じ名前のフォルダがあります。");
    case ENAMETOOLONG:
        return Msg(language, "The name is too long.", "名前が長すぎます。");
    case EIO:
        return Msg(language, "The disk reported an input/output error.", "ディスクの入出力エラーです。");
    default:
        break;
    }
    // Error numbers without a sentence of their own end up here. They get the system's text behind
    // a translated prefix.
    char buffer[256];
    const std::string system = ::strerror_r(errorNumber, buffer, sizeof buffer);  // GNU: the text
    return Msg(language, "System error: ", "システムエラー: ") + system;
}

std::string WithSaveFailureReason(const std::string& message, int errorNumber, int language)
{
    const std::string reason = SaveFailureReason(errorNumber, language);
    // An error number of 0 gives an empty reason, so the message is returned as it is, with no
    // trailing line break.
    return reason.empty() ? message : message + "\n" + reason;
}

int ErrorNumberOf(const std::error_code& ec)
{
    if (!ec) return 0;
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) return ec.value();
    // Errors of any other category carry values that are not errno numbers, so they are reported
    // as a general input/output error.
    return EIO;
}

}  // namespace velk
