/*
 * Checks how replies and error sentences are built, from the default reply up to the boundary that
 * turns a thrown error into a failed reply. Error cases pass a throwing lambda, which is run and
 * caught as std::exception, and the function under test is called while that handler is still
 * active. The timing matters because a caught error can be attached as a cause only while it is
 * being handled. The same error can read differently by route: the sentence helpers give a
 * SectionError bare, while the boundary puts its kind in front.
 */
#include "api/text/reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/text/command_error.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/value.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// The keys are compared as a vector, so their order ok, text, data is checked as well as their
// presence.
TEST(Reply, MadeWithoutArgumentsSucceedsWithEmptyTextAndNullData) {
    const Reply r;
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "");
    EXPECT_TRUE(r.data.is_none());
    const Map d = r.to_dict();
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"ok", "text", "data"}));
    EXPECT_EQ(d.at("ok"), Value(true));
    EXPECT_EQ(d.at("text"), Value(""));
    EXPECT_TRUE(d.at("data").is_none());
}

// Truth follows content, not meaning: the string "no" is true because it is not empty, and a list
// holding one 0 is true because it has an element. In the text half, a string stands bare at the
// top level but is quoted inside a list, so List{1, "a"} reads [1, 'a'].
TEST(Reply, DynamicOkCountsByTruthinessAndTextByItsTextForm) {
    const struct {
        Value ok;
        bool expected;
    } oks[] = {{Value(0), false},    {Value(""), false},   {Value("no"), true}, {Value(2), true},
               {Value(0.0), false},  {Value(List{}), false}, {Value(List{Value(0)}), true},
               {Value(), false},     {Value(Map{}), false}, {Value(true), true}};
    for (const auto& c : oks) EXPECT_EQ(Reply::from_values(c.ok).ok, c.expected) << core::repr(c.ok);

    const struct {
        Value text;
        const char* expected;
    } texts[] = {{Value("as is"), "as is"}, {Value(3), "3"}, {Value(1.5), "1.5"}, {Value(), "None"},
                 {Value(List{1, "a"}), "[1, 'a']"}};
    for (const auto& c : texts) EXPECT_EQ(Reply::from_values(true, c.text).text, c.expected);

    const Reply r = Reply::from_values(1, "x", Value(List{1, 2}));
    EXPECT_EQ(r.data, Value(List{1, 2}));
}

// Covers both the cut and the quoting. A hundred letters shrink to sixty with no ellipsis, and
// control characters and backslashes come out escaped. Single quotes are the default; a text with
// an apostrophe switches to double quotes, and a text with both kinds keeps single quotes and
// escapes the apostrophe.
TEST(Reply, DebugFormShowsOkAndTheFirstSixtyCharactersQuoted) {
    // One letter encoded in two UTF-8 bytes. Seventy of them take 140 bytes, so a cut at sixty
    // bytes would leave thirty letters and fail the last row.
    const std::string e_acute = "\xc3\xa9";
    std::string seventy_e, sixty_e;
    for (int i = 0; i < 70; ++i) seventy_e += e_acute;
    for (int i = 0; i < 60; ++i) sixty_e += e_acute;
    const struct {
        bool ok;
        std::string text;
        std::string expected;
    } cases[] = {
        {true, "OK", "Reply(ok=True, text='OK')"},
        {false, "", "Reply(ok=False, text='')"},
        {true, std::string(100, 'a'), "Reply(ok=True, text='" + std::string(60, 'a') + "')"},
        {true, "a\nb\tc\\", "Reply(ok=True, text='a\\nb\\tc\\\\')"},
        {true, "it's", "Reply(ok=True, text=\"it's\")"},
        {true, "both ' and \"", "Reply(ok=True, text='both \\' and \"')"},
        // Characters, not bytes: sixty two-byte letters.
        {true, seventy_e, "Reply(ok=True, text='" + sixty_e + "')"},
    };
    // Data is given in each row although no expected text mentions it, which pins that the debug
    // form leaves data out.
    for (const auto& c : cases) EXPECT_EQ(Reply(c.ok, c.text, Value(List{1})).debug_text(), c.expected);
}

TEST(Reply, TextFormIsTheTextUnchanged) {
    std::ostringstream os;
    os << Reply(false, "line one\nline two\n");
    EXPECT_EQ(os.str(), "line one\nline two\n");
}

// Three rules meet here, at two depths: infinity and NaN become null, a key that begins with an
// underscore is dropped, and ordinary numbers such as 2.5 pass unchanged. The NaN sits in a nested
// list to show that the conversion descends into containers.
TEST(Reply, DictFormMakesDataJsonSafe) {
    const double inf = std::numeric_limits<double>::infinity();
    const Reply r(true, "t", Value(Map{{"a", inf}, {"_hidden", 1}, {"b", List{std::nan(""), 2.5}}}));
    EXPECT_EQ(Value(r.to_dict()), Value(Map{{"ok", true}, {"text", "t"}, {"data", Map{{"a", Value()}, {"b", List{Value(), 2.5}}}}}));
    // The data itself is kept as given.
    EXPECT_TRUE(std::isinf(r.data["a"].as_real()));
}

// Runs `raise` and hands what it throws to the sentence helpers inside the
// handler, as a session operation does.
struct Caught {
    std::string kind;
    std::string sentence;
    // True when error_cause returned something other than null for the caught error.
    bool has_cause;
};
// The three helpers are called before the handler ends, so the error is still current when
// error_cause looks at it. If the lambda throws nothing, the empty result at the end fails the
// comparison of kinds instead of passing unnoticed.
Caught catch_engine_error(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        return {error_kind_name(e), error_sentence(e), error_cause(e) != nullptr};
    }
    return {};
}

// SectionError and AxialCapacityError messages are complete sentences, so they stand alone and
// have no cause. The other kinds get their name in front, even when the message is empty, and do
// have a cause. core::OverflowError alone is wrapped in advice about extreme input;
// std::overflow_error gets the plain form.
TEST(EngineErrors, SentenceErrorsKeepTheirTextAndCarryNoCause) {
    const struct {
        std::function<void()> raise;
        Caught expected;
    } cases[] = {
        {[] { throw core::SectionError("Section 2: the diameter must be positive."); },
         {"SectionError", "Section 2: the diameter must be positive.", false}},
        {[] { throw core::AxialCapacityError("Thrust exceeds the capacity."); },
         {"AxialCapacityError", "Thrust exceeds the capacity.", false}},
        {[] { throw core::OverflowError("math range error"); },
         {"OverflowError",
          "a value is too large to compute with (OverflowError: math range error); check the input for extreme "
          "values",
          true}},
        {[] { throw core::ZeroDivisionError("float division by zero"); },
         {"ZeroDivisionError", "ZeroDivisionError: float division by zero", true}},
        {[] { throw core::ValueError(""); }, {"ValueError", "ValueError: ", true}},
        {[] { throw core::KeyError("'depth'"); }, {"KeyError", "KeyError: 'depth'", true}},
        {[] { throw CommandError("Nothing to undo."); }, {"CommandError", "CommandError: Nothing to undo.", true}},
        // Errors from outside the program are named by their own class.
        {[] { throw std::out_of_range("vector::at"); }, {"out_of_range", "out_of_range: vector::at", true}},
        {[] { throw std::overflow_error("big"); }, {"overflow_error", "overflow_error: big", true}},
    };
    for (const auto& c : cases) {
        const Caught got = catch_engine_error(c.raise);
        EXPECT_EQ(got.kind, c.expected.kind);
        EXPECT_EQ(got.sentence, c.expected.sentence);
        EXPECT_EQ(got.has_cause, c.expected.has_cause) << got.kind;
    }
}

// The kind of the error nested under a CommandError, or "" when none is.
std::string nested_kind(const CommandError& e) {
    try {
        // Does nothing when the error has no nested one, so control falls through to the empty
        // string below.
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        return error_kind_name(cause);
    }
    return "";
}

// The same SectionError is run under both rules: ByKind leaves it out as a cause, Always nests it.
// The message is the same either way, so the rule affects the nesting and not the words.
TEST(EngineErrors, CommandErrorCarriesTheEngineErrorAsCauseByItsKindOrAlways) {
    const struct {
        std::function<void()> raise;
        CauseRule rule;
        const char* message;
        const char* cause;
    } cases[] = {
        {[] { throw core::ValueError("bad"); }, CauseRule::ByKind, "The export failed: ValueError: bad", "ValueError"},
        {[] { throw core::SectionError("Bad section."); }, CauseRule::ByKind, "The export failed: Bad section.", ""},
        {[] { throw core::SectionError("Bad section."); }, CauseRule::Always, "The export failed: Bad section.",
         "SectionError"},
    };
    for (const auto& c : cases) {
        try {
            // Two try blocks are needed. The inner handler converts the engine error while it is
            // current, and an exception thrown from a handler can be caught only by an enclosing
            // try, here the outer one.
            try {
                c.raise();
            } catch (const std::exception& e) {
                throw_command_error("The export failed: ", e, c.rule);
            }
            // Reached when nothing was thrown or the conversion returned normally.
            FAIL() << c.message;
        } catch (const CommandError& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_TRUE(e.data().is_none());
            EXPECT_EQ(nested_kind(e), c.cause) << c.message;
        }
    }
}

// Three outcomes stay distinct: a failed reply when the boundary accepts the error, nullopt when
// failed_reply declines it, and a default reply with ok true when nothing was thrown, which a
// caller's check for a failure then catches.
std::optional<Reply> reply_for(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        return failed_reply(e);
    }
    return Reply();
}

TEST(CommandBoundary, CommandErrorBecomesAFailedReplyWithItsData) {
    const std::optional<Reply> plain = reply_for([] { throw CommandError("No results: run the analysis first (run)."); });
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->ok);
    EXPECT_EQ(plain->text, "No results: run the analysis first (run).");
    EXPECT_TRUE(plain->to_dict().at("data").is_none());

    const Value findings = List{Value(Map{{"level", "error"}, {"code", "E1"}, {"message", "m"}, {"hint", ""}})};
    const std::optional<Reply> with_data =
        reply_for([&] { throw CommandError("Input errors — the analysis was not run:\nm", findings); });
    ASSERT_TRUE(with_data);
    EXPECT_FALSE(with_data->ok);
    EXPECT_EQ(with_data->to_dict().at("data"), findings);
}

// Memory that ran out is said in words, never by the allocator's name.
TEST(CommandBoundary, MemoryThatRanOutIsSaidInWords) {
    // std::length_error counts as memory running out, unlike its sibling std::out_of_range, which
    // the boundary lets pass in the next test.
    for (const auto& raise : std::vector<std::function<void()>>{[] { throw std::bad_alloc(); },
                                                                 [] { throw std::length_error("vector::reserve"); }}) {
        const std::optional<Reply> r = reply_for(raise);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->text, "Not enough memory to finish this command; close other programs or make the project smaller.");
    }
}

// Rows with nullopt are errors the boundary declines, so that they travel on: cancellations,
// RuntimeError, NotImplementedError and a foreign std::out_of_range. Here SectionError and
// OverflowError get the plain kind and message, without the special wording of error_sentence.
TEST(CommandBoundary, GeneralKindsBecomeKindAndMessageAndOthersPass) {
    const struct {
        std::function<void()> raise;
        std::optional<std::string> text;
    } cases[] = {
        {[] { throw core::ValueError("x must be a number"); }, "ValueError: x must be a number"},
        {[] { throw core::TypeError("unhashable"); }, "TypeError: unhashable"},
        {[] { throw core::KeyError("'a'"); }, "KeyError: 'a'"},
        {[] { throw core::IndexError("list index out of range"); }, "IndexError: list index out of range"},
        {[] { throw core::ZeroDivisionError("division by zero"); }, "ZeroDivisionError: division by zero"},
        {[] { throw core::OverflowError("too big"); }, "OverflowError: too big"},
        {[] { throw core::FileNotFoundError("no such file"); }, "FileNotFoundError: no such file"},
        {[] { throw core::RecursionError("too deep"); }, "RecursionError: too deep"},
        {[] { throw core::SectionError("Bad section."); }, "SectionError: Bad section."},
        {[] { throw core::Cancelled(""); }, std::nullopt},
        {[] { throw core::RuntimeError("r"); }, std::nullopt},
        {[] { throw core::NotImplementedError("n"); }, std::nullopt},
        {[] { throw core::ExportCancelled("e"); }, std::nullopt},
        {[] { throw std::out_of_range("vector::at"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Reply> r = reply_for(c.raise);
        // Must stop the test on a mismatch, because the lines below dereference both optionals
        // once r is known to hold a reply.
        ASSERT_EQ(r.has_value(), c.text.has_value()) << c.text.value_or("(passes)");
        if (!r) continue;
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->text, *c.text);
        EXPECT_TRUE(r->data.is_none());
    }
}

}  // namespace
}  // namespace kelvara::api
