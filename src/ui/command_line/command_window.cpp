#include "ui/command_line/command_window.h"

#include <chrono>
#include <exception>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "api/history/command_history.h"
#include "api/commands/commands.h"
#include "api/session/session.h"
#include "api/text/reply.h"
#include "api/text/warning_lines.h"
#include "core/base/utf8.h"
#include "config/version.h"
#include "ui/command_line/window_link.h"
#include "ui/command_line/window_session.h"
#include "ui/threads/thread_handoff.h"
#include "ui/threads/thread_heap.h"
#include "ui/common/warning_colours.h"
#include "ui/document/project_document.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::command_line {

namespace {

// The data-step number of a word made of decimal digits only; -1 for a
// word that is not one, 0 for a number too large to be a step.
long long step_number(const QString& word) {
    if (word.isEmpty()) return -1;
    long long n = 0;
    for (const QChar c : word) {
        if (!c.isDigit()) return -1;
        if (n <= 1'000'000) n = n * 10 + c.digitValue();
    }
    return n > 1'000'000 ? 0 : n;
}

}  // namespace

std::string log_tail(std::string_view text) {
    // The first character of the lines taken so far: none at first.
    std::size_t begin = text.size();
    const auto take_one_more = [&] {
        if (begin == 0) return false;
        const std::size_t end = begin == text.size() ? text.size() : begin - 1;
        const std::size_t feed = end == 0 ? std::string_view::npos : text.rfind('\n', end - 1);
        begin = feed == std::string_view::npos ? 0 : feed + 1;
        return true;
    };
    for (int lines = 0; lines < COMMAND_LOG_MAX_BLOCKS && take_one_more(); ++lines) {
    }
    // A continuation takes the colour of the line it continues: red from
    // the nearest warning line its run of continuations goes back to, which
    // is then taken too; otherwise plain, as the lines taken show alone. An
    // indented listing (a get's JSON) is one long run with no warning, and
    // its tail is taken alone.
    const auto line_at = [&](std::size_t at) {
        const std::size_t feed = text.find('\n', at);
        return text.substr(at, feed == std::string_view::npos ? std::string_view::npos : feed - at);
    };
    for (std::size_t from = begin; from < text.size();) {
        const std::string_view line = line_at(from);
        if (api::is_warning_line(line)) {
            begin = from;
            break;
        }
        if (from == 0 || line.empty() || line.front() != ' ') break;
        const std::size_t feed = from < 2 ? std::string_view::npos : text.rfind('\n', from - 2);
        from = feed == std::string_view::npos ? 0 : feed + 1;
    }
    return std::string(text.substr(begin));
}

CommandWindow::CommandWindow(WindowLink& window) : QDialog(window.window()), window_(window) {
    setWindowTitle(QStringLiteral("Command Line"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(0);
    lay->addWidget(build_panel());
    hide();
    document::HistoryChannel& history = window_.document().history();
    connect(&history, &document::HistoryChannel::show_new_requested, this, &CommandWindow::show_new_history);
    connect(&history, &document::HistoryChannel::log_requested, this, &CommandWindow::write_log);
}

// A read still being made is waited for: its thread posts to this window
// (and waits for the threads of the reads before it).
CommandWindow::~CommandWindow() {
    if (reader_.joinable()) reader_.join();
}

QFrame* CommandWindow::build_panel() {
    panel_ = new QFrame;
    panel_->setObjectName(QStringLiteral("CommandPanel"));
    panel_->setMinimumWidth(260);
    auto* lay = new QVBoxLayout(panel_);
    lay->setContentsMargins(8, 5, 8, 6);
    lay->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("COMMAND LINE"));
    title->setObjectName(QStringLiteral("CommandTitle"));
    header->addWidget(title);
    header->addStretch(1);
    lay->addLayout(header);

    log_ = new QPlainTextEdit;
    log_->setObjectName(QStringLiteral("CommandLog"));
    log_->setReadOnly(true);
    // The log is only ever written at its end and trimmed at its top: an
    // undo history of that would grow with every entry and every colour.
    log_->setUndoRedoEnabled(false);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    lay->addWidget(log_, 1);

    auto* input_row = new QHBoxLayout;
    input_row->setSpacing(4);
    auto* prompt = new QLabel(QStringLiteral(">"));
    prompt->setObjectName(QStringLiteral("CommandPrompt"));
    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("CommandInput"));
    input_->setPlaceholderText(QStringLiteral("command — type 'help' for the list"));
    input_row->addWidget(prompt);
    input_row->addWidget(input_, 1);
    lay->addLayout(input_row);

    connect(input_, &QLineEdit::returnPressed, this, &CommandWindow::enter_line);
    // A line is typed for the project open as its first key is typed.
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) {
            line_begun_.text.clear();
        } else if (line_begun_.text.isEmpty()) {
            line_begun_ = {text, projects_from_elsewhere(), project_name()};
        }
    });
    input_placeholder_ = input_->placeholderText();
    // Typing is never thrown away a key at a time: the line takes its keys
    // while a run holds the window, and the windows the run raises under
    // the typing keep none of them (arriving_windows.h).
    input_->setProperty(runs::KEEPS_TYPING_PROPERTY, true);
    free_watch_ = new QTimer(this);
    free_watch_->setInterval(LINE_WAIT_MS);
    connect(free_watch_, &QTimer::timeout, this, &CommandWindow::run_waiting_lines);
    connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, this, [this](bool running) {
        if (running) {
            lock_input();
        } else {
            unlock_input();
            if (!waiting_lines_.empty()) free_watch_->start();
        }
    });
    window_.document().history().reset_command_number();
    write_log(QStringLiteral("Kelvara v%1 — ready.").arg(QString::fromLatin1(kelvara::app_version)));
    start_history();
    return panel_;
}

void CommandWindow::place_at_canvas_edge() { window_.place_command_window(); }

void CommandWindow::write_log(const QString& text, bool force_warning) {
    if (log_pieces_.empty() && text.size() <= LOG_PIECE_CHARS) {
        append_log(text, force_warning);
        return;
    }
    const bool idle = log_pieces_.empty();
    // Cut only before a line that continues none (no blank first), so that
    // each piece is coloured as the whole entry would be; each piece's
    // append starts a line, as the line feed cut out did.
    qsizetype begin = 0;
    for (;;) {
        qsizetype end = text.size();
        if (end - begin > LOG_PIECE_CHARS) {
            qsizetype cut = text.indexOf(QLatin1Char('\n'), begin + LOG_PIECE_CHARS);
            while (cut >= 0 && cut + 1 < text.size() && text[cut + 1] == QLatin1Char(' '))
                cut = text.indexOf(QLatin1Char('\n'), cut + 1);
            if (cut >= 0) end = cut;
        }
        log_pieces_.push_back({text.mid(begin, end - begin), force_warning});
        if (end == text.size()) break;
        begin = end + 1;
    }
    if (idle) write_log_piece();
}

void CommandWindow::run_outcome(const QString& title, const QString& text) {
    if (lines_running_ == 0) return;
    // One entry, its lines under the title as a failed reply's are; the
    // blank lines that part a box's paragraphs would only take log lines.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line;
    write_log(title + QStringLiteral(": ") + lines.join(QStringLiteral("\n  ")), true);
}

void CommandWindow::write_log_piece() {
    if (log_pieces_.empty()) return;
    const LogPiece piece = std::move(log_pieces_.front());
    log_pieces_.pop_front();
    append_log(piece.text, piece.force_warning);
    if (!log_pieces_.empty()) QTimer::singleShot(0, this, &CommandWindow::write_log_piece);
}

void CommandWindow::append_log(const QString& text, bool force_warning) {
    // The warning colours number the appended blocks from the count before
    // the append; dropping the oldest lines only afterwards keeps that
    // numbering true on a full log.
    common::append_with_warnings(log_, text, force_warning);
    QTextDocument* doc = log_->document();
    const int excess = doc->blockCount() - COMMAND_LOG_MAX_BLOCKS;
    if (excess > 0) {
        // In an edit block the cursor does not lay out the lines it is
        // placed on, which are the ones dropped.
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        cursor.setPosition(doc->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
    }
    // The log's own cursor sits at the start of the last line: the log
    // scrolls to keep that cursor in view (on its first showing too), and
    // at the end of a long line it would hide the start of every line.
    log_->setTextCursor(QTextCursor(doc->lastBlock()));
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void CommandWindow::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Every opening shows the start of the lines, whatever the log was
    // scrolled sideways to when it was last closed.
    log_->horizontalScrollBar()->setValue(log_->horizontalScrollBar()->minimum());
}

bool CommandWindow::busy() const {
    // A box that came up under the typing is modal to the user though not
    // to Qt (arriving_windows.h): lines wait for it too.
    return lines_running_ > 0 || runs::background_run_active() || runs::ArrivingWindows::modal_box() != nullptr;
}

std::uint64_t CommandWindow::projects_from_elsewhere() const {
    return window_.document().projects_begun() - own_projects_;
}

QString CommandWindow::project_name() const {
    const std::optional<QString>& file = window_.document().file();
    return file ? QFileInfo(*file).fileName() : QStringLiteral("the new project");
}

bool CommandWindow::refused_for_another_project(const TypedLine& line) {
    if (line.project == projects_from_elsewhere()) return false;
    write_log(QStringLiteral("! Not run \u2014 typed for %1, which %2 has replaced since: %3")
                  .arg(line.project_name, project_name(), line.text),
              true);
    return true;
}

void CommandWindow::enter_line() {
    const QString text = input_->text().trimmed();
    if (text.isEmpty()) return;
    TypedLine line = line_begun_.text.isEmpty() ? TypedLine{text, projects_from_elsewhere(), project_name()} : line_begun_;
    line.text = text;
    input_->clear();
    if (reading_ || !waiting_lines_.empty() || busy()) {
        waiting_lines_.push_back(line);
        if (!reading_) {
            write_log(QString::fromUtf8(LINE_WAITS_TEXT) + text);
            free_watch_->start();
        }
        return;
    }
    if (!refused_for_another_project(line)) run_line(text);
    run_waiting_lines();
}

void CommandWindow::run_line(const QString& text) {
    // A line entered while this one runs (during a run it starts, or under
    // its message boxes) waits for it.
    ++lines_running_;
    // The projects the line begins are its own: the lines typed after it
    // are for them.
    struct Leave {
        int& running;
        std::uint64_t& own;
        const document::ProjectDocument& doc;
        std::uint64_t begun_before;
        ~Leave() {
            // Once, as the outermost line ends (a line may run another).
            if (--running == 0) own += doc.projects_begun() - begun_before;
        }
    } leave{lines_running_, own_projects_, window_.document(), window_.document().projects_begun()};
    // The edits made before the command are recorded before it. Their
    // commands can take seconds to work out on a large project: only a
    // command that reads the history waits for them, any other runs at once
    // and its records follow theirs.
    document::HistoryChannel& history = window_.document().history();
    history.sync_behind();
    if (api::command_history::reads_history(text.toStdString())) {
        // It waits for them to be written, off the window's thread, which
        // goes on serving its user; the lines typed meanwhile wait behind it.
        std::shared_future<void> written = history.settled();
        if (written.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            wait_for_history(text, std::move(written));
            return;
        }
        history.sync(true);
    }
    show_new_history();

    const int number = window_.document().history().next_command_number();
    write_log(QStringLiteral("%1> %2").arg(number, 4, 10, QLatin1Char('0')).arg(text));

    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QStringList parts = text.toLower().split(blanks, Qt::SkipEmptyParts);
    if (run_window_command(parts)) return;
    run_session_command(text, parts);
}

bool CommandWindow::run_window_command(const QStringList& parts) {
    const QString word = parts.value(0);
    if (word == QLatin1String("fit")) {
        window_.fit_view();
        write_log(QStringLiteral("view fitted"));
        return true;
    }
    if (word == QLatin1String("clear")) {
        log_pieces_.clear();
        log_->clear();
        window_.document().history().reset_command_number();
        return true;
    }
    if (word != QLatin1String("data") && word != QLatin1String("step")) return false;
    const long long n = step_number(parts.value(1));
    if (n < 0) return false;  // "data" with a word goes to the session

    const long long steps = drawing::common::STEP_COUNT;
    if (n < 1 || n > steps) {
        write_log(QStringLiteral("data section must be 1-%1").arg(steps));
        return true;
    }
    const common::Step step = common::step_at(static_cast<int>(n - 1));
    if (window_.step_enabled(step)) {
        window_.open_step(step);
        write_log(QStringLiteral("data section %1").arg(n));
    } else {
        write_log(QStringLiteral("data section %1 is disabled (enable it in Program Options)").arg(n));
    }
    return true;
}

void CommandWindow::run_session_command(const QString& text, const QStringList& parts) {
    if (!session_) session_ = std::make_unique<GuiSession>(window_);
    // The history's listing reads and numbers the whole shared file, which
    // holds thousands of records once a large edit was written: it is made
    // beside the window, as a read of the project is.
    if (const std::string line = text.toStdString();
        api::is_read_command(line) || parts.value(0) == QLatin1String("history")) {
        start_read(line);
        return;
    }
    document::HistoryChannel& history = window_.document().history();
    std::vector<api::command_history::HeldRecord> records;
    const api::Reply reply = [&] {
        document::HistoryChannel::CommandScope running(history);
        api::command_history::Hold hold;
        try {
            api::Reply r = session_->command(text.toStdString());
            records = hold.take();
            running.record(records);
            return r;
        } catch (...) {
            running.record(hold.take());
            throw;
        }
    }();
    history.renew_base();

    const QString reply_text = QString::fromStdString(reply.text);
    if (!reply_text.isEmpty()) {
        if (reply.ok) {
            write_log(reply_text);
        } else {
            QString failure = QStringLiteral("! ") + reply_text;
            failure.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
            write_log(failure, true);
        }
    }
    const QString word = parts.value(0);
    if (parts.size() == 1 && (word == QLatin1String("help") || word == QLatin1String("?"))) {
        write_log(QStringLiteral("Window commands: fit · clear · data <1-%1> (open a data step)").arg(drawing::common::STEP_COUNT));
    }
}

void CommandWindow::start_read(const std::string& line) {
    reading_ = true;
    // A copy shares the bulk (the load test's levels) with the project and
    // is never written, so the reading thread may read it while the
    // project changes.
    auto copy = std::make_shared<const core::Project>(std::as_const(window_.document()).project());
    // The thread of the last read has posted it, but its exit may still
    // take long: the C library gives back there what it kept of the freed
    // reply. The new thread waits for it, never the window's.
    reader_ = std::thread([this, previous = std::move(reader_), copy, line, hook = read_hook_]() mutable {
        if (previous.joinable()) previous.join();
        if (hook) hook();
        ReadShown shown;
        {
            // The reply is made, cut to what is shown and let go here.
            api::Session reader{core::Project(*copy)};
            api::Reply reply;
            try {
                reply = reader.command(line);
            } catch (const std::exception& e) {
                reply = api::Reply(false, e.what());
            }
            shown.ok = reply.ok;
            shown.output = std::string(core::first_chars(reply.text, api::command_history::MAX_OUTPUT));
            // Shown as run_session_command shows a reply.
            shown.entry = QString::fromStdString(log_tail(reply.text));
            if (!reply.ok && !shown.entry.isEmpty()) {
                shown.entry.prepend(QStringLiteral("! "));
                shown.entry.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
            }
        }
        // Here, not on the window's thread (see thread_heap.h).
        threads::settle_freed_memory();
        threads::queue_call(this, [this, line, shown] { read_made(line, shown); });
    });
}

void CommandWindow::read_made(const std::string& line, const ReadShown& shown) {
    // Recorded as the session records the commands it runs.
    const std::optional<std::string>& source = session_->history_source();
    if (source && !source->empty() && api::command_history::is_recordable(line))
        window_.document().history().record_after({{line, *source, shown.ok, shown.output}});
    if (!shown.entry.isEmpty()) write_log(shown.entry, !shown.ok);
    reading_ = false;
    run_waiting_lines();
}

void CommandWindow::run_waiting_lines() {
    free_watch_->stop();
    while (!reading_ && !busy() && !waiting_lines_.empty()) {
        const TypedLine next = waiting_lines_.front();
        waiting_lines_.pop_front();
        if (!refused_for_another_project(next)) run_line(next.text);
    }
    if (!reading_ && !waiting_lines_.empty()) free_watch_->start();
}

void CommandWindow::wait_for_history(const QString& line, std::shared_future<void> written) {
    reading_ = true;
    history_written_ = std::move(written);
    line_after_history_ = line;
    if (history_wait_ == nullptr) {
        // The history is written on this thread as the worker hands each
        // edit's commands back; a look each few milliseconds finds it done
        // without a thread that would have to outlive the wait.
        history_wait_ = new QTimer(this);
        history_wait_->setInterval(HISTORY_WAIT_MS);
        connect(history_wait_, &QTimer::timeout, this, [this] {
            if (history_written_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            history_wait_->stop();
            reading_ = false;
            run_line(std::exchange(line_after_history_, QString()));
            run_waiting_lines();
        });
    }
    history_wait_->start();
}

// The line shows that the window is busy while a run lasts; what is typed
// meanwhile stays in the line, and a line entered waits (enter_line).
void CommandWindow::lock_input() {
    if (input_locked_) return;
    input_locked_ = true;
    input_->setPlaceholderText(QString::fromUtf8(INPUT_LOCKED_TEXT));
    input_->setProperty("locked", true);
    input_->style()->unpolish(input_);
    input_->style()->polish(input_);
}

void CommandWindow::unlock_input() {
    if (!input_locked_) return;
    input_locked_ = false;
    input_->setPlaceholderText(input_placeholder_);
    input_->setProperty("locked", false);
    input_->style()->unpolish(input_);
    input_->style()->polish(input_);
}

void CommandWindow::switch_off() { window_.switch_command_window_off(); }

void CommandWindow::closeEvent(QCloseEvent* ev) {
    ev->ignore();
    switch_off();
}

void CommandWindow::reject() { switch_off(); }

}  // namespace kelvara::ui::command_line
