// Placeholder definitions, replaced by the session operations of this file.
#include "api/session.h"

namespace kelvara::api {

core::List Session::run(bool) { throw core::NotImplementedError("run"); }
core::Value Session::run_special(const core::Value&) { throw core::NotImplementedError("run_special"); }

}  // namespace kelvara::api
