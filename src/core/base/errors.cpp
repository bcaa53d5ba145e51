#include "core/base/errors.h"

#include <cerrno>

namespace kelvara::core {

std::string Error::describe() const {
    std::string msg = what();
    if (msg.empty()) return kind_name();
    return std::string(kind_name()) + ": " + msg;
}

void throw_os_error(int err, const std::string& message) {
    switch (err) {
        case ENOENT: throw FileNotFoundError(message);
        case EEXIST: throw FileExistsError(message);
        case EACCES:
        case EPERM: throw PermissionError(message);
        case EISDIR: throw IsADirectoryError(message);
        case ENOTDIR: throw NotADirectoryError(message);
        default: throw OSError(message);
    }
}

}  // namespace kelvara::core
