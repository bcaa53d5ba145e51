#include "app/entry.h"
#include "app/process.h"

int main(int argc, char** argv) {
    kelvara::app::mark_shipped_program();
    kelvara::app::record_own_executable_path();
    return kelvara::app::main_entry(kelvara::app::process_arguments(argc, argv));
}
