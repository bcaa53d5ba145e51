// Operating-system errors with their system data.
//
// A failed file operation is raised as the OSError kind that its error
// number names (FileNotFoundError, PermissionError, ...), carrying the error
// number, the system's description and the path concerned, so that the file
// error texts can say what happened in words. The detail rides along as a
// second base class, so the error is caught by its kind as usual and the
// detail is found with os_error_info().
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/base/errors.h"

namespace kelvara::core {

struct OsErrorInfo {
    std::optional<int> errno_value;
    std::optional<std::string> strerror;  // the system's description
    std::optional<std::string> filename;  // the path concerned
};

class OsErrorDetail {
public:
    explicit OsErrorDetail(OsErrorInfo info) : info_(std::move(info)) {}
    virtual ~OsErrorDetail() = default;
    const OsErrorInfo& os_info() const { return info_; }

private:
    OsErrorInfo info_;
};

template <class Kind>
class OsErrorWith : public Kind, public OsErrorDetail {
public:
    OsErrorWith(const std::string& message, OsErrorInfo info) : Kind(message), OsErrorDetail(std::move(info)) {}
};

// Throws the OSError kind of err with its description and the path:
// "[Errno 2] No such file or directory: '<filename>'".
[[noreturn]] void raise_os_error(int err, const std::optional<std::string>& filename = std::nullopt);

// Whether e is an operating-system error: any OSError kind, or a
// std::system_error (std::filesystem errors included).
bool is_os_error(const std::exception& e);
// Access denied or operation not permitted.
bool is_permission_error(const std::exception& e);
// A file or folder of the path does not exist.
bool is_file_not_found_error(const std::exception& e);

// The system data of an operating-system error (empty fields when the error
// carries none); nullopt for any other error.
std::optional<OsErrorInfo> os_error_info(const std::exception& e);

}  // namespace kelvara::core
