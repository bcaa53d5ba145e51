#include <cstdio>

#include "app/entry.h"
#include "app/process.h"
#include "core/base/address_space.h"

int main(int argc, char** argv) {
    // Before any thread: under a cap on the address space the heap keeps to
    // what the cap can hold.
    kelvara::core::keep_heap_within_address_space();
    if (const std::optional<std::string> refused = kelvara::app::open_descriptor_room()) {
        std::fprintf(stderr, "%s\n", refused->c_str());
        return 1;
    }
    kelvara::app::mark_shipped_program();
    kelvara::app::record_own_executable_path();
    return kelvara::app::main_entry(kelvara::app::process_arguments(argc, argv));
}
