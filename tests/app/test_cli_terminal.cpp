// kelvara-cli's shell on a terminal: line editing, history, colour, and an
// interrupt while it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::testing {
namespace {

// The shell on a terminal of its own.
class Terminal : public PseudoTerminal {
public:
    explicit Terminal(const TempDir& dir) : PseudoTerminal(dir, {"shell"}, {{"TERM", "xterm"}}) {}

    // The prompt, and then the terminal in the line editor's raw mode: keys
    // typed while the terminal is still line-buffered are the kernel's to
    // interpret (an end-of-file key there becomes a NUL byte), which is not
    // what these tests are about.
    bool wait_for_prompt() {
        if (!wait_for("kelvara> ")) return false;
        const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
        while (std::chrono::steady_clock::now() < give_up) {
            if (!line_buffered()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The exit code, or -1 when the program did not end by itself in time.
    int exit_code() { return PseudoTerminal::exit_code(std::chrono::seconds(10)); }
};

TEST(CliTerminal, EditsRecallsColoursAndEndsOnInterrupt) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for("'quit' leaves.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // "nw", back one character (Ctrl+B), "e": the line reads "new".
    t.type("nw\x02" "e\r");
    ASSERT_TRUE(t.wait_for("New SI project.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // The previous line again (Ctrl+P).
    t.type("\x10\r");
    ASSERT_TRUE(t.wait_for("New SI project.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // A failed reply is red on a terminal.
    t.type("bogus\r");
    ASSERT_TRUE(t.wait_for("\x1b[91mUnknown command 'bogus'. Type 'help'.\x1b[0m")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // Ctrl+C while it waits, with a half-typed line: the shell ends with 0.
    t.type("stat\x03");
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

TEST(CliTerminal, ABrokenCharacterIsReplacedAndTheByteAfterItKept) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    // "b", "\u00e9", then the first byte of a three-byte character broken off
    // by "x": the "x" and the line end are still read as typed.
    t.type("b\xC3\xA9\xE2" "x\r");
    ASSERT_TRUE(t.wait_for("Unknown command 'b\u00e9\uFFFDx'.")) << t.seen();
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    t.type("\x04");
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

TEST(CliTerminal, EndOfInputLeaves) {
    TempDir dir;
    Terminal t(dir);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_prompt()) << t.seen();
    t.type("\x04");  // Ctrl+D on an empty line
    EXPECT_EQ(t.exit_code(), 0) << t.seen();
}

}  // namespace
}  // namespace kelvara::testing
