// Helpers the command-layer tests share: a project from the test data, and
// the message of the command error an operation raises.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "api/text/command_error.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::testing {

// The project of a JSON file under tests/data, read without validation.
inline core::Project fixture(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// The message of the CommandError `f` raises, or "(no refusal)".
inline std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const api::CommandError& e) {
        return e.message();
    }
    return "(no refusal)";
}

}  // namespace kelvara::testing
