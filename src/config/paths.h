// The per-user data folder: logs, the custom rebar catalogue and the shared
// command history live there. Its base is APPDATA when set (on any system),
// else XDG_DATA_HOME, else ~/.local/share; inside it the maker folder
// "Dravent" holds the product folder "Kelvara". What users kept under the
// former names ("Taverlinden"/"Fenmark", same base) is moved in on every
// request until the former folder is gone.
#pragma once

#include <string>

namespace kelvara::config {

// The data folder, after the pending move of the former folder; it need not
// exist yet (writers create what they need). Nothing is cached, so a changed
// environment takes effect at the next call.
std::string data_folder();

// The folder names the program gives below the base.
inline constexpr const char* MAKER_FOLDER = "Dravent";
inline constexpr const char* PRODUCT_FOLDER = "Kelvara";

// The data folder and the base it lies in (the data folder is the base
// joined with MAKER_FOLDER and PRODUCT_FOLDER), for writers that make the
// program's own levels private; the pending move runs as in data_folder().
struct DataFolderParts {
    std::string base;
    std::string folder;
};
DataFolderParts data_folder_parts();

// Moves the content of older into newer; entries already in newer win. Any
// file-system error stops the move silently before anything is deleted, and
// a folder that cannot be listed keeps older in place; the next call resumes.
void move_old_data(const std::string& newer, const std::string& older);

}  // namespace kelvara::config
