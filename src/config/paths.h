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

// Moves the content of older into newer; entries already in newer win. Any
// file-system error stops the move silently before anything is deleted, and
// a folder that cannot be listed keeps older in place; the next call resumes.
void move_old_data(const std::string& newer, const std::string& older);

}  // namespace kelvara::config
