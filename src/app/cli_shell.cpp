#include "app/cli_shell.h"

#include <histedit.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/cli_output.h"
#include "config/version.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::app {

namespace {

constexpr const char* PROMPT = "kelvara> ";

volatile std::sig_atomic_t g_interrupted = 0;

// The handler also writes to this pipe, and the reader waits on it beside
// standard input: an interrupt that arrives while a key is being processed
// (not inside read) or in another thread must still end the wait.
int g_interrupt_pipe[2] = {-1, -1};

extern "C" void note_interrupt(int) {
    g_interrupted = 1;
    if (g_interrupt_pipe[1] >= 0) {
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(g_interrupt_pipe[1], "!", 1);
        errno = saved;
    }
}

void open_interrupt_pipe() {
    if (g_interrupt_pipe[0] >= 0) return;
    if (::pipe2(g_interrupt_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_interrupt_pipe[0] = g_interrupt_pipe[1] = -1;
}

void drain_interrupt_pipe() {
    char sink[64];
    if (g_interrupt_pipe[0] >= 0)
        while (::read(g_interrupt_pipe[0], sink, sizeof sink) > 0) {
        }
}

// Ctrl+C while the shell waits for a line ends the shell; the handler is in
// place only for the wait, so that a read returns instead of resuming.
class InterruptibleWait {
public:
    InterruptibleWait() {
        open_interrupt_pipe();
        drain_interrupt_pipe();
        g_interrupted = 0;
        struct sigaction on {};
        on.sa_handler = note_interrupt;
        sigemptyset(&on.sa_mask);
        on.sa_flags = 0;  // no SA_RESTART
        ::sigaction(SIGINT, &on, &previous_);
    }
    ~InterruptibleWait() { ::sigaction(SIGINT, &previous_, nullptr); }
    InterruptibleWait(const InterruptibleWait&) = delete;
    InterruptibleWait& operator=(const InterruptibleWait&) = delete;

private:
    struct sigaction previous_ {};
};

enum class Outcome { Line, End, Interrupted };

struct Read {
    Outcome outcome;
    std::string line;
};

// One byte of standard input: 1 read, 0 end of input, -1 interrupted or
// failed.
int read_byte(unsigned char& byte) {
    for (;;) {
        if (g_interrupted) return -1;
        pollfd wait[2] = {{STDIN_FILENO, POLLIN, 0}, {g_interrupt_pipe[0], POLLIN, 0}};
        const int ready = ::poll(wait, g_interrupt_pipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (g_interrupted) return -1;
        if (wait[0].revents == 0) continue;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n >= 0) return static_cast<int>(n);
        if (errno != EINTR && errno != EAGAIN) return -1;
    }
}

// Piped input: the prompt on standard output, then bytes up to a line feed.
Read read_plain_line() {
    std::cout << PROMPT;
    std::cout.flush();
    InterruptibleWait wait;
    std::string line;
    unsigned char byte = 0;
    for (;;) {
        const int got = read_byte(byte);
        if (got < 0) return {g_interrupted ? Outcome::Interrupted : Outcome::End, {}};
        if (got == 0) return line.empty() ? Read{Outcome::End, {}} : Read{Outcome::Line, line};
        if (byte == '\n') return {Outcome::Line, line};
        line += static_cast<char>(byte);
    }
}

// The byte that broke off the sequence before it, which starts the next
// character read.
int g_pending_byte = -1;

// libedit reads its characters through this, so that an interrupt ends the
// wait instead of being retried; the bytes are decoded as UTF-8, each broken
// stretch as U+FFFD.
extern "C" int read_terminal_char(EditLine*, wchar_t* out) {
    std::string bytes;
    for (;;) {
        unsigned char byte = 0;
        if (g_pending_byte >= 0) {
            byte = static_cast<unsigned char>(g_pending_byte);
            g_pending_byte = -1;
        } else if (const int got = read_byte(byte); got <= 0) {
            return got;
        }
        bytes += static_cast<char>(byte);
        const core::Utf8Char c = core::decode_utf8(bytes, 0, {.surrogates = false, .replace = true});
        if (c.fault == core::Utf8Fault::cut_short) continue;
        if (c.size < bytes.size()) g_pending_byte = byte;
        *out = static_cast<wchar_t>(c.value);
        return 1;
    }
}

extern "C" char* shell_prompt(EditLine*) { return const_cast<char*>(PROMPT); }

std::string utf8_of(std::wstring_view text) {
    std::string out;
    for (wchar_t w : text) core::append_utf8(out, static_cast<std::uint32_t>(w));
    return out;
}

// A terminal: line editing and a history of the lines typed in this shell.
class Editor {
public:
    Editor() {
        // libedit shows wide characters through the C library's conversion.
        const char* chosen = ::setlocale(LC_CTYPE, "");
        if (chosen == nullptr || std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0) ::setlocale(LC_CTYPE, "C.UTF-8");
        history_ = ::history_winit();
        HistEventW event;
        ::history_w(history_, &event, H_SETSIZE, 1000);
        editor_ = ::el_init("kelvara", stdin, stdout, stderr);
        ::el_set(editor_, EL_EDITOR, "emacs");
        ::el_set(editor_, EL_SIGNAL, 0);
        ::el_set(editor_, EL_PROMPT, shell_prompt);
        ::el_set(editor_, EL_GETCFN, read_terminal_char);
        ::el_wset(editor_, EL_HIST, history_w, history_);
    }
    ~Editor() {
        ::el_end(editor_);
        ::history_wend(history_);
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    Read read_line() {
        std::cout.flush();
        InterruptibleWait wait;
        int count = 0;
        const wchar_t* typed = ::el_wgets(editor_, &count);
        // An interrupt may hand back the half-typed line: it is dropped.
        if (g_interrupted) return {Outcome::Interrupted, {}};
        if (typed == nullptr || count <= 0) return {Outcome::End, {}};
        std::wstring_view line(typed, static_cast<std::size_t>(count));
        if (!line.empty() && line.back() == L'\n') line.remove_suffix(1);
        std::string text = utf8_of(line);
        if (!core::strip(text).empty()) {
            HistEventW event;
            ::history_w(history_, &event, H_ENTER, std::wstring(line).c_str());
        }
        return {Outcome::Line, std::move(text)};
    }

private:
    HistoryW* history_ = nullptr;
    EditLine* editor_ = nullptr;
};

bool leaves_shell(std::string_view line) {
    std::string word(core::strip(line));
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word == "quit" || word == "exit" || word == "q";
}

}  // namespace

int run_shell(ConsoleCommands& session, const std::optional<std::string>& quoted_project) {
    if (quoted_project) print_reply(session.send("open " + *quoted_project));
    std::cout << "Kelvara " << app_version << " command shell \u2014 'help' lists the commands, 'quit' leaves.\n";

    std::unique_ptr<Editor> editor;
    if (::isatty(STDIN_FILENO)) editor = std::make_unique<Editor>();
    for (;;) {
        const Read read = editor ? editor->read_line() : read_plain_line();
        if (read.outcome != Outcome::Line) {
            std::cout << '\n';
            return 0;
        }
        if (leaves_shell(read.line)) {
            if (session.session().modified()) std::cout << "(unsaved changes discarded)\n";
            return 0;
        }
        print_reply(session.send(read.line));
    }
}

}  // namespace kelvara::app
