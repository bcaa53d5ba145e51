// The answer to one text command, and the sentences the session makes of
// engine failures.
//
// Every command answers with a Reply: a success flag, a text for people and
// a value for programs. Session operations that meet an engine failure turn
// it into a CommandError whose sentence keeps the engine's own words; the
// command boundary turns a CommandError, and the general error kinds it
// catches, into a failed Reply.
#pragma once

#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/text/command_error.h"
#include "core/base/value.h"

namespace kelvara::api {

// Answer to one text command: ``ok``, human-readable ``text`` and JSON-ready
// ``data``. The fields stay writable; data is stored as given and made
// JSON-safe only by to_dict().
struct Reply {
    bool ok = true;
    std::string text;
    core::Value data;

    Reply() = default;
    Reply(bool ok_, std::string text_ = {}, core::Value data_ = {})
        : ok(ok_), text(std::move(text_)), data(std::move(data_)) {}
    // A lone text would silently turn into ok=true through the pointer's
    // conversion to bool; say Reply(true, "...") instead.
    Reply(const char*) = delete;

    // A reply from dynamic values: ok by truthiness (zero, empty text and
    // empty containers are false), text as its text form (str()).
    static Reply from_values(const core::Value& ok, const core::Value& text = core::Value(""),
                             core::Value data = {});

    // "Reply(ok=True, text='OK')": the first 60 characters (code points) of
    // the text as a quoted literal; data is not shown.
    std::string debug_text() const;

    // {"ok": ..., "text": ..., "data": jsonable(data)} in this order.
    // Throws RecursionError for data nested too deeply to be written as JSON.
    core::Map to_dict() const;
};

// The text form of a reply: its text, nothing added.
std::ostream& operator<<(std::ostream& os, const Reply& r);

// --- Engine failures met by a session operation ---------------------------

// The kind name of an error: a program error's own kind name; for any other
// std::exception its C++ class name without namespaces ("out_of_range",
// "bad_alloc"), which belongs to none of the program's kinds.
std::string error_kind_name(const std::exception& e);

// Whether e is of the named kind or of a kind derived from it. An error
// that is not one of the program's answers its class name only.
bool error_is_kind(const std::exception& e, std::string_view kind);

// The sentence for an engine error: the message alone for SectionError and
// AxialCapacityError; "a value is too large to compute with (<kind>:
// <message>); check the input for extreme values" for an OverflowError;
// "<kind>: <message>" otherwise (the message unchanged, also when empty).
std::string error_sentence(const std::exception& e);

// The cause to nest under the CommandError made of e: none for the engine's
// own sentence errors (SectionError, AxialCapacityError), whose text says
// everything; otherwise the exception being handled. Call it inside the
// handler that caught e.
std::exception_ptr error_cause(const std::exception& e);

enum class CauseRule {
    ByKind,  // nest what error_cause gives
    Always,  // nest the exception being handled whatever its kind
};

// Throws CommandError(prefix + error_sentence(e)), with the exception being
// handled nested (std::throw_with_nested) as the rule says. Call it inside
// the handler that caught e:
//     catch (const core::ValueError& e) { throw_command_error("The export failed: ", e); }
// std::rethrow_if_nested on the CommandError then reaches the engine error.
[[noreturn]] void throw_command_error(std::string_view prefix, const std::exception& e,
                                      CauseRule rule = CauseRule::ByKind);

// The command boundary's answer to an error escaping a command handler: a
// CommandError becomes a failed reply with its message and data; an error of
// the kinds OSError, ValueError, TypeError, LookupError (KeyError,
// IndexError), ArithmeticError or RecursionError a failed reply "<kind>:
// <message>" without data. Any other error (cancellation among them) gives
// nullopt: the boundary lets it pass. Memory that ran out (std::bad_alloc,
// std::length_error) gives NOT_ENOUGH_MEMORY.
//     catch (const std::exception& e) { if (auto r = failed_reply(e)) return *r; throw; }
std::optional<Reply> failed_reply(const std::exception& e);

inline constexpr std::string_view NOT_ENOUGH_MEMORY =
    "Not enough memory to finish this command; close other programs or make the project smaller.";

}  // namespace kelvara::api
