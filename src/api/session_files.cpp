// Placeholder definitions, replaced by the session operations of this file.
#include "api/session.h"

namespace kelvara::api {

core::Map Session::new_project(std::string_view) { throw core::NotImplementedError("new"); }
core::Map Session::open(std::string_view) { throw core::NotImplementedError("open"); }
std::string Session::save(std::optional<std::string_view>) { throw core::NotImplementedError("save"); }
core::List Session::convert_units(const core::Value&) { throw core::NotImplementedError("convert_units"); }

}  // namespace kelvara::api
