/*
 * Drives a fresh Session through open, run and optional export; an exception in one step skips the
 * rest, and the session ends with the call.
 */
#include "api/session/run_file.h"

#include <memory>

#include "api/session/session.h"

namespace kelvara::api {

core::List run_file(std::string_view path, std::optional<std::string_view> out, void (*prepare)(Session&)) {
    const auto session = std::make_unique<Session>();
    if (prepare) prepare(*session);
    session->open(path);
    core::List summary = session->run();
    if (out && !out->empty()) session->export_file(*out);
    return summary;
}

}  // namespace kelvara::api
