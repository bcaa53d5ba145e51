// A run-time module built only for the tests: it links the engine the way the
// window module does and answers what process-wide state it sees.
#include "core/base/log.h"
#include "core/soil_physics/loading.h"

extern "C" {

__attribute__((visibility("default"))) const void* kelvara_stub_logger(const char* name) {
    return kelvara::core::log::get(name).get();
}

__attribute__((visibility("default"))) void kelvara_stub_use_2022_rules() {
    kelvara::core::soil_physics::use_py_2022();
}

}  // extern "C"
