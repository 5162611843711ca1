/*
 * Opens the host's folder dialog, starting in `path` only when that names an existing folder, and
 * writes any chosen folder back into `path`.
 */
#include "platform/choose_folder.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace velk {

int ChooseFolder(UiHost& ui, std::string& path) {
    std::error_code ec;
    // An error from is_directory sets ec and yields false, so an unreadable path opens the dialog
    // with no start folder.
    const bool folder = !path.empty() && std::filesystem::is_directory(path, ec);
    std::optional<std::string> chosen = ui.BrowseFolder(FolderRequest{kChooseFolderTitle, folder ? path : std::string()});
    if (!chosen) return 2;
    path = std::move(*chosen);
    return 1;
}

}  // namespace velk
