// A module loaded at run time, as the window module is, shares the engine's
// process-wide state with the program instead of carrying its own copy.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/base/settings.h"
#include "core/soil_physics/loading.h"

namespace kelvara {
namespace {

TEST(OneEngine, LoadedModuleSeesTheProgramsState) {
    void* handle = ::dlopen(KELVARA_STUB_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    using LoggerFn = const void* (*)(const char*);
    using SwitchFn = void (*)();
    auto logger = reinterpret_cast<LoggerFn>(::dlsym(handle, "kelvara_stub_logger"));
    auto use_2022 = reinterpret_cast<SwitchFn>(::dlsym(handle, "kelvara_stub_use_2022_rules"));
    ASSERT_NE(logger, nullptr);
    ASSERT_NE(use_2022, nullptr);

    // One log root: the module's logger of a name is the program's.
    EXPECT_EQ(logger("kelvara.app.test"), core::log::get("kelvara.app.test").get());
    EXPECT_EQ(core::log::get("kelvara.app.from_module").get(), logger("kelvara.app.from_module"));

    // One switch: what the module sets, the program reads. The registry
    // acts as in a fresh process here, so the module's call is taken.
    core::settings::ScopedThaw fresh;
    ASSERT_TRUE(core::soil_physics::PY_2026.peek());
    use_2022();
    EXPECT_FALSE(core::soil_physics::PY_2026.peek());
}

}  // namespace
}  // namespace kelvara
