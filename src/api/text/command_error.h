// The one error of the command language and of the session's programming
// interface: a full English sentence for the user and, optionally, a value
// that explains it (the findings that stopped a run, for example). At the
// command boundary it becomes a failed reply carrying both.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/base/errors.h"
#include "core/base/value.h"

namespace kelvara::api {

class CommandError : public core::Error {
public:
    explicit CommandError(const std::string& message, core::Value data = core::Value())
        : core::Error(message), data_(std::move(data)) {}
    const char* kind_name() const override { return "CommandError"; }
    bool is_kind(std::string_view name) const override { return name == "CommandError" || core::Error::is_kind(name); }
    const core::Value& data() const noexcept { return data_; }

private:
    core::Value data_;
};

}  // namespace kelvara::api
