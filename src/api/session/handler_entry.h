// The shape of a text command's handler, which the session takes for the
// commands a higher layer adds (Session::set_extra_handlers) and the
// command layer fills its own table with. Every handler takes the session,
// the positional words in the order typed and the named values (name and
// value text, in the order typed), returns a Reply and reports a user
// error by throwing CommandError; the dispatcher turns that into a failed
// reply.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/text/reply.h"

namespace kelvara::api {

class Session;

using Words = std::vector<std::string>;
using NamedValues = std::vector<std::pair<std::string, std::string>>;
using Handler = Reply (*)(Session& session, const Words& positional, const NamedValues& named);

struct HandlerEntry {
    std::string_view command;
    Handler handler;
};

}  // namespace kelvara::api
