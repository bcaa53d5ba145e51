// The program's modules loaded at run time (the window, the off-screen
// application, the figures, the PDF writer): each a library beside the one
// that asks for it, opened once and never closed, so that the program runs
// where a module's own libraries (Qt) are missing until it is needed.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::core {

// file in the folder of beside (a file's path); in "." when beside names
// no folder.
std::string file_beside(std::string_view beside, std::string_view file);

// file in the folder of the library or program that holds anchor (the
// address of one of its functions); file alone when the loader cannot tell.
std::string file_beside_binary_of(const void* anchor, std::string_view file);

// An entry point of a loaded module, or why there is none.
struct ModuleEntry {
    void* entry = nullptr;
    // The loader's own words when entry is null: its error text, else
    // "unknown error" (or the caller's text for an entry not found).
    std::string error;
};

// Opens the module at path (a loaded one is only found again; it is never
// closed) and looks up the entry point named entry. A path without a folder
// names a library of the system's (libxcb.so.1), found where the system's
// loader looks for libraries. no_entry is the error
// text when the loader finds no entry point and says nothing itself.
ModuleEntry load_module_entry(const std::string& path, const char* entry, std::string_view no_entry = "unknown error");

}  // namespace kelvara::core
