// Whether another user can reach the folder of the command history and the
// custom rebar catalogue: said at every start, on the console on standard
// error, in the window where its user looks and in its log.
#pragma once

#include <string>

namespace kelvara::core::log_setup {

// Why another user may move the command history and the custom rebar
// catalogue aside, or take the names they are kept under first, as a
// sentence that ends with what to do about it; empty when nobody else may.
// KELVARA_SETTINGS_DIR when set names the folder, else the data folder's
// base holds the program's own levels; a relative one is taken from the
// current folder, as the program's files then are.
std::string settings_place_warning();

}  // namespace kelvara::core::log_setup
