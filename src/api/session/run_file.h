// The one-call run of a project file for scripts: open, check and run,
// optionally write an output file, and hand back the load-case summary.
#pragma once

#include <optional>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::api {

class Session;

// Opens the project file, runs it without forcing (input errors stop the
// run, and then nothing is written) and, when `out` is given and not empty,
// exports to it as the session's export does, the kind chosen by its
// extension. Returns the run's load-case summary. The project file is not
// saved; every failure is the CommandError (or other error) of the session
// operation that met it. `prepare`, when given, is handed the session
// before the file is opened: a front end passes its higher layers in there.
core::List run_file(std::string_view path, std::optional<std::string_view> out = std::nullopt,
                    void (*prepare)(Session&) = nullptr);

}  // namespace kelvara::api
