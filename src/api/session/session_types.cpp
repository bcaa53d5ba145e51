/*
 * Defines the special members of SessionResults, all memberwise, so a new copyable field needs no
 * line here.
 */
#include "api/session/session_types.h"

namespace kelvara::api {

SessionResults::SessionResults() = default;
SessionResults::SessionResults(const SessionResults&) = default;
// An optional that held a value stays engaged in the moved-from source, which therefore still
// tests as having results.
SessionResults::SessionResults(SessionResults&&) noexcept = default;
SessionResults& SessionResults::operator=(const SessionResults&) = default;
SessionResults& SessionResults::operator=(SessionResults&&) noexcept = default;
SessionResults::~SessionResults() = default;

}  // namespace kelvara::api
