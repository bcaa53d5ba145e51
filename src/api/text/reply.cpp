/*
 * Turns exceptions and loose values into replies with a success flag, a text and data. An
 * exception is first named by its kind, then worded as a sentence, and that sentence either goes
 * into a new CommandError or, for chosen kinds, the exception becomes a failed reply directly.
 * Nothing is stored between calls, but the cause of an error is taken from the exception being
 * handled, so those calls belong inside a catch block.
 */
#include "api/text/reply.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <typeinfo>

#include "api/text/json_values.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::api {

Reply Reply::from_values(const core::Value& ok, const core::Value& text, core::Value data) {
    return Reply(core::truthy(ok), core::str(text), std::move(data));
}

std::string Reply::debug_text() const {
    std::size_t end = 0;
    // Counts up to 60 code points, not bytes, so the cut never splits a multi-byte character.
    for (int n = 0; n < 60 && end < text.size(); ++n) end += core::decode_utf8(text, end, core::TEXT_WITH_SURROGATES).size;
    return std::string("Reply(ok=") + (ok ? "True" : "False") + ", text=" +
           core::repr_text(std::string_view(text).substr(0, end)) + ")";
}

core::Map Reply::to_dict() const {
    core::Map m;
    m.set("ok", ok);
    m.set("text", text);
    // Non-finite reals become none here and map keys beginning with "_" are dropped, so the result
    // can differ from `data`.
    m.set("data", jsonable(data));
    return m;
}

std::ostream& operator<<(std::ostream& os, const Reply& r) { return os << r.text; }

std::string error_kind_name(const std::exception& e) {
    if (const auto* own = dynamic_cast<const core::Error*>(&e)) return own->kind_name();
    const char* mangled = typeid(e).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence `std::free` as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The class's own name: the part after the last scope outside any
    // template argument list.
    int angle = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++angle;
        if (name[i] == '>') --angle;
        // For "a::B<c::D>" start becomes 3 at the first "::"; the one inside the brackets is
        // skipped at angle 1, giving "B<c::D>".
        if (angle == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

bool error_is_kind(const std::exception& e, std::string_view kind) {
    if (const auto* own = dynamic_cast<const core::Error*>(&e)) return own->is_kind(kind);
    // Exceptions outside core::Error match by their exact class name only; their base classes are
    // not considered.
    return error_kind_name(e) == kind;
}

namespace {

// The engine's own sentence errors: their text is written for the user.
bool sentence_error(const std::exception& e) {
    return error_is_kind(e, "SectionError") || error_is_kind(e, "AxialCapacityError");
}

}  // namespace

std::string error_sentence(const std::exception& e) {
    if (sentence_error(e)) return e.what();
    const std::string described = error_kind_name(e) + ": " + e.what();
    if (error_is_kind(e, "OverflowError"))
        return "a value is too large to compute with (" + described + "); check the input for extreme values";
    return described;
}

std::exception_ptr error_cause(const std::exception& e) {
    // Null also when no exception is being handled.
    return sentence_error(e) ? nullptr : std::current_exception();
}

void throw_command_error(std::string_view prefix, const std::exception& e, CauseRule rule) {
    CommandError error(std::string(prefix) + error_sentence(e));
    const bool nest = rule == CauseRule::Always ? std::current_exception() != nullptr : error_cause(e) != nullptr;
    // The thrown object still derives from CommandError, so handlers for that type and the cast in
    // failed_reply match it.
    if (nest) std::throw_with_nested(std::move(error));
    throw error;
}

std::optional<Reply> failed_reply(const std::exception& e) {
    // Tested before the kinds below because a CommandError is a core::Error too, and only this
    // branch passes on its data.
    if (const auto* c = dynamic_cast<const CommandError*>(&e)) return Reply(false, c->message(), c->data());
    // Said in words: the allocator's own names mean nothing to a user.
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return Reply(false, std::string(NOT_ENOUGH_MEMORY));
    static constexpr std::string_view kCaught[] = {"OSError",         "ValueError",    "TypeError",
                                                   "LookupError",     "ArithmeticError", "RecursionError"};
    const auto* own = dynamic_cast<const core::Error*>(&e);
    // Other standard exceptions yield no reply; the caller must deal with them.
    if (!own) return std::nullopt;
    for (std::string_view kind : kCaught)
        if (own->is_kind(kind)) return Reply(false, std::string(own->kind_name()) + ": " + own->message());
    return std::nullopt;
}

}  // namespace kelvara::api
