#pragma once
// Why a file could not be written, in words a user can act on: the system's error number
// (errno) of the failed step becomes one sentence in the interface language. Every message
// that says a file or folder could not be saved adds this sentence after the path.

#include <string>
#include <system_error>

namespace velk {

// Not the system's: the error number of a save that refused to replace a read-only file (no
// errno is negative).
inline constexpr int kReadOnlyFileError = -1;

// One sentence for `errorNumber` ("The disk is full (no space left)." and so on; "The file is
// read-only." for kReadOnlyFileError); an error without a sentence of its own gives the
// system's text. Empty for 0.
std::string SaveFailureReason(int errorNumber, int language);

// `message` + "\n" + the reason, or `message` alone when the error number is 0.
std::string WithSaveFailureReason(const std::string& message, int errorNumber, int language);

// The error number of a std::filesystem failure (0 when `ec` holds none).
int ErrorNumberOf(const std::error_code& ec);

}  // namespace velk
