/*
 * Builds the shown text through virtual kind_name(), so subclasses appear under their own.
 */
#include "core/base/errors.h"

namespace kelvara::core {

std::string Error::describe() const {
    std::string msg = what();
    if (msg.empty()) return kind_name();
    return std::string(kind_name()) + ": " + msg;
}

}  // namespace kelvara::core
