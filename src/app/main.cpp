#include <cstdio>

#include "app/entry.h"
#include "app/process.h"

int main(int argc, char** argv) {
    if (const std::optional<std::string> refused = kelvara::app::open_descriptor_room()) {
        std::fprintf(stderr, "%s\n", refused->c_str());
        return 1;
    }
    kelvara::app::mark_shipped_program();
    kelvara::app::record_own_executable_path();
    return kelvara::app::main_entry(kelvara::app::process_arguments(argc, argv));
}
