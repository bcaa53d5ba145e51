// Handlers that a higher layer passes to a session: they serve the command
// words this library has no handler for, and only in that session.
#include <gtest/gtest.h>

#include <string>

#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"

namespace kelvara::api {
namespace {

Reply echo_words(Session&, const Words& positional, const NamedValues& named) {
    std::string text = "words:";
    for (const std::string& w : positional) text += " " + w;
    for (const auto& [name, value] : named) text += " " + name + "=" + value;
    return Reply(true, text);
}

// Session::command turns the CommandError into a Reply with ok false and this text, so nothing is
// thrown at the caller.
Reply refuse(Session&, const Words&, const NamedValues&) { throw CommandError("Refused here."); }

// If the session took the notes entry from here, the reply would be a refusal; the successful
// reply expected below can only come from the library's handler.
constexpr HandlerEntry EXTRA[] = {
    {"inputtext", echo_words},
    {"notes", refuse},  // the library's own notes handler wins
};

constexpr HandlerEntry FAILING[] = {
    {"inputtext", refuse},
};

struct Case {
    const char* command;
    bool ok;
    std::string text;
};

TEST(ExtraHandlers, ServeOnlyTheWordsTheLibraryLacks) {
    Session s;
    s.set_extra_handlers(EXTRA);
    const Case cases[] = {
        {"inputtext a.txt b=2", true, "words: a.txt b=2"},
        {"InputText", true, "words:"},
        {"notes", true, "No analysis results are available yet."},
        {"bogus", false, "Unknown command 'bogus'. Type 'help'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Command words match without regard to case: InputText reaches the inputtext entry.
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.ok, c.ok);
        // rfind with position 0 tests for a prefix, so a reply may go on after the expected text.
        EXPECT_EQ(r.text.rfind(c.text, 0), 0u) << r.text;
    }
}

TEST(ExtraHandlers, AreThoseOfEachSession) {
    // Both sessions exist at once, so handlers kept in shared state would show up in plain. There
    // the word is still known, and the reply differs from the one for an unknown command such as
    // bogus.
    Session given, plain;
    given.set_extra_handlers(FAILING);
    const Reply failed = given.command("inputtext");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.text, "Refused here.");
    const Reply missing = plain.command("inputtext");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, "The command 'inputtext' is not available in this build.");
}

}  // namespace
}  // namespace kelvara::api
