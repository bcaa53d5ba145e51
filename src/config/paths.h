// The per-user data folder: logs, the custom rebar catalogue and the shared
// command history live there. Its base is APPDATA when set (on any system),
// else XDG_DATA_HOME, else ~/.local/share; inside it the maker folder
// "Dravent" holds the product folder "Kelvara". What users kept under the
// former names ("Taverlinden"/"Fenmark", same base) is moved in on every
// request until the former folder is gone.
#pragma once

#include <string>

namespace kelvara::config {

// The data folder; it need not exist yet (writers create what they need).
std::string folder_data();

// Decides the location and runs the pending move of the former folder.
std::string _folder_data();

// Moves the content of lama into baru; entries already in baru win. Any
// file-system error stops the move silently before anything is deleted, and
// a folder that cannot be listed keeps lama in place; the next call resumes.
void _pindah_data_lama(const std::string& baru, const std::string& lama);

}  // namespace kelvara::config
