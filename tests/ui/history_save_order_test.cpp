// The shared history in the order things took effect while the window's
// save writes its file behind the window, its pipe served meanwhile: the
// save is recorded where its copy of the project was taken, naming the file
// it wrote, so an open or an assistant's edit made during the write comes
// after it; the save the question about unsaved changes asks for within an
// assistant's open is recorded before the open; an assistant's entry keeps
// the folders it was confined to, and replays confined to them from any
// folder; the calls served behind a step pop-up keep the time they were
// served; and for several seeds a random mix of saves, opens and edits of
// the window and the assistant replays, from its first entry, to the files
// the window wrote.
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "history_window_fixture.h"
#include "support/temp_dir.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/step_popup.h"
#include "ui/runs/background_worker.h"
#include "ui_test_support.h"

namespace kelvara::ui {
namespace {

using core::Value;
namespace history = api::command_history;
namespace fs = std::filesystem;

// Stands for the user: "Unsaved changes" is answered with `unsaved`, any
// other question (a file changed on disk) with Yes, any other box with Ok.
class AnsweringUser : public common::DialogHost {
public:
    QMessageBox::StandardButton unsaved = QMessageBox::Save;

    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        if (request.title == QLatin1String("Unsaved changes")) return unsaved;
        return request.kind == common::MessageKind::Question ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int exec_dialog(QDialog&) override { return 0; }
};

// A path as the history's commands name it.
std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string file_bytes(const std::string& path) {
    return fs::exists(path) ? kelvara::testing::read_file(path) : std::string();
}

class HistorySaveOrder : public test::HistoryWindowFixture<AnsweringUser> {
protected:
    void SetUp() override {
        HistoryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        cw->history_timer()->stop();  // the test ticks
        for (const char* name : {"x", "y", "a", "b"}) {
            core::Project p = core::project::from_dict(core::from_json(kelvara::testing::read_file(start_file())));
            p.info.title = std::string("Project ") + name;
            const std::string path = in_dir(std::string(name) + ".kelv");
            kelvara::testing::write_file(path, core::project::project_to_text(p));
            originals[path] = kelvara::testing::read_file(path);
        }
        originals[window_file()] = kelvara::testing::read_file(window_file());
    }
    void TearDown() override { main_window::detail::set_save_write_hook({}); }

    std::string in_dir(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    QString q(const std::string& path) const { return QString::fromStdString(path); }

    // The files put back as they were, and the window opens path, its
    // changes discarded: the history is judged from that entry on.
    void begin(const std::string& path) {
        cw->finish_history_job();
        user.unsaved = QMessageBox::Discard;
        for (const auto& [file, bytes] : originals) {
            if (bytes.empty())
                fs::remove(file);
            else
                kelvara::testing::write_file(file, bytes);
        }
        const std::size_t before = history::read().records.size();
        ASSERT_TRUE(win.file_actions().open(q(path)));
        first = before + 1;
    }

    // The window's own Save of its file (or to path), with `meanwhile` run
    // on the window's thread while the file is being written: the writing
    // thread is held at the file until meanwhile has run, and the file is
    // proved still unwritten at that moment.
    bool held_save(const std::function<void()>& meanwhile, const QString& path = {}) {
        const std::string target = (path.isEmpty() ? *win.document().file() : path).toStdString();
        const std::string before = file_bytes(target);
        std::promise<void> at_file;
        std::future<void> reached = at_file.get_future();
        std::promise<void> go;
        std::shared_future<void> gone = go.get_future().share();
        std::atomic<bool> held{false};
        main_window::detail::set_save_write_hook([&at_file, gone, &held] {
            if (held.exchange(true)) return;  // only the first writer waits
            at_file.set_value();
            gone.wait();
        });
        bool ran = false;
        bool unwritten = false;
        QObject watch;
        QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &watch, [&](bool running) {
            if (!running || ran) return;
            ran = true;
            QTimer::singleShot(0, &watch, [&] {
                reached.wait();
                unwritten = file_bytes(target) == before;
                meanwhile();
                go.set_value();
            });
        });
        const bool saved = win.file_actions().save(path);
        main_window::detail::set_save_write_hook({});
        EXPECT_TRUE(ran) << "the save ran no writer";
        EXPECT_TRUE(unwritten) << "the file was written before the overlap";
        return saved;
    }

    // The commands recorded from the first entry on, each "src: cmd".
    std::vector<std::string> entries() {
        cw->finish_history_job();
        std::vector<std::string> out;
        const core::List records = history::read().records;
        for (std::size_t i = first - 1; i < records.size(); ++i)
            out.push_back(records[i]["src"].as_text() + ": " + records[i]["cmd"].as_text());
        return out;
    }

    // Each file the window wrote, as it wrote it, against the same file
    // after the history from the first entry was replayed in the console
    // over the files as they were before it: the fields where they differ,
    // and the replay's failure.
    std::vector<std::string> replay_to_the_windows_files() {
        cw->finish_history_job();
        std::map<std::string, std::string> written;
        for (const auto& [path, bytes] : originals) {
            written[path] = file_bytes(path);
            if (bytes.empty())
                fs::remove(path);
            else
                kelvara::testing::write_file(path, bytes);
        }
        const std::size_t last = history::read().records.size();
        api::Session s;
        const api::Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(last));
        std::vector<std::string> out;
        if (!r.ok) out.push_back("the replay stopped: " + r.text.substr(r.text.size() > 600 ? r.text.size() - 600 : 0));
        for (const auto& [path, bytes] : written) {
            const std::string name = fs::path(path).filename().string();
            const std::string replayed = file_bytes(path);
            if (bytes.empty() || replayed.empty()) {
                if (bytes.empty() != replayed.empty()) out.push_back(name + " written by one of them only");
                continue;
            }
            test::fields_apart(core::from_json(replayed), core::from_json(bytes), name, out);
        }
        return out;
    }

    core::Value set_title(const std::string& title) { return pipe_command("set info.title '" + title + "'"); }
    core::Value open_through_pipe(const std::string& path) {
        return pipe("kelvara_project", {{"action", Value("open")}, {"path", Value(path)}});
    }
    // An open needs the worker, which the window's save holds: it is
    // refused as busy at once, and nothing of it is recorded.
    void open_refused_while_saving(const std::string& path) {
        try {
            open_through_pipe(path);
            ADD_FAILURE() << "an open while the window saved was not refused";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(") is still running."), std::string::npos)
                << e.what();
        }
    }

    std::map<std::string, std::string> originals;
};

// An assistant's open while the window writes its file is refused as
// busy, and one made once the file is written comes after the save, so a
// replay writes x's contents into x.kelv, not y's.
TEST_F(HistorySaveOrder, AnOpenWhileTheFileIsWrittenIsRefusedAndOneAfterComesAfterTheSave) {
    begin(in_dir("x.kelv"));
    ASSERT_TRUE(held_save([this] {
        pipe("kelvara_status");
        open_refused_while_saving(in_dir("y.kelv"));
    }));
    EXPECT_EQ(win.document().project().info.title, "Project x");
    EXPECT_TRUE(core::truthy(open_through_pipe(in_dir("y.kelv"))["ok"]));
    EXPECT_EQ(win.document().project().info.title, "Project y");
    const std::string x = quoted(in_dir("x.kelv"));
    const std::string y = quoted(in_dir("y.kelv"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"gui: open " + x, "gui: save " + x, "mcp: status",
                                                   "mcp: open " + y}));
    EXPECT_EQ(replay_to_the_windows_files(), std::vector<std::string>{});
}

// An assistant's edit while the file is written is not in the file: it
// comes after the save, and a replay leaves it out of the file as well.
TEST_F(HistorySaveOrder, AnEditWhileTheFileIsWrittenComesAfterTheSave) {
    begin(in_dir("x.kelv"));
    ASSERT_TRUE(held_save([this] { EXPECT_TRUE(core::truthy(set_title("Edited while saving")["ok"])); }));
    EXPECT_EQ(core::from_json(file_bytes(in_dir("x.kelv")))["info"]["title"], Value("Project x"));
    const std::string x = quoted(in_dir("x.kelv"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"gui: open " + x, "gui: save " + x,
                                                   "mcp: set info.title 'Edited while saving'"}));
    EXPECT_EQ(replay_to_the_windows_files(), std::vector<std::string>{});
}

// The save the user asks for at the question an assistant's open raises is
// the window's, recorded before the open, and an open of the very file
// saved then opens what the save wrote; with Discard nothing is saved and
// nothing recorded.
TEST_F(HistorySaveOrder, TheSaveAnsweredAtTheQuestionOfAnAssistantsOpenIsRecorded) {
    for (const char* opened : {"y", "x"}) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::Save, QMessageBox::Discard}) {
            SCOPED_TRACE(std::string(opened) + (answer == QMessageBox::Save ? ", Save" : ", Discard"));
            begin(in_dir("x.kelv"));
            const auto before = win.document().project().pile_head_loads[1].v1;
            user.unsaved = answer;
            EXPECT_TRUE(core::truthy(pipe_command("set pile_head_loads[2].v1 111")["ok"]));
            const std::string target = in_dir(std::string(opened) + ".kelv");
            EXPECT_TRUE(core::truthy(open_through_pipe(target)["ok"]));
            if (opened == std::string("x")) {
                if (answer == QMessageBox::Save) {
                    EXPECT_EQ(win.document().project().pile_head_loads[1].v1, 111.0) << "the file as the save wrote it";
                } else {
                    EXPECT_EQ(win.document().project().pile_head_loads[1].v1, before);
                }
            }
            const std::string x = quoted(in_dir("x.kelv"));
            std::vector<std::string> expected{"gui: open " + x, "mcp: set pile_head_loads[2].v1 111"};
            if (answer == QMessageBox::Save) expected.push_back("gui: save " + x);
            expected.push_back("mcp: open " + quoted(target));
            EXPECT_EQ(entries(), expected);
            EXPECT_EQ(replay_to_the_windows_files(), std::vector<std::string>{});
        }
    }
}

// An assistant's entry keeps the folders it ran confined to: replayed from
// another folder (another $KELVARA_MCP_ROOT), it still reaches its files.
TEST_F(HistorySaveOrder, AnAssistantsEntryReplaysConfinedToItsRecordedFolders) {
    const std::string copy = in_dir("x-copy.json");
    originals[copy] = std::string();  // none before the history
    begin(in_dir("x.kelv"));
    EXPECT_TRUE(core::truthy(pipe("kelvara_project", {{"action", Value("save")}, {"path", Value(copy)}})["ok"]));
    cw->finish_history_job();
    const core::Value saved = history::read().records.back();
    EXPECT_EQ(saved["src"], Value("mcp"));
    EXPECT_EQ(history::recorded_roots(saved.as_map()), std::vector<std::string>{dir.path().toStdString()});
    const kelvara::testing::TempDir elsewhere;
    const test::ScopedEnv moved{"KELVARA_MCP_ROOT", elsewhere.str().c_str()};
    EXPECT_EQ(replay_to_the_windows_files(), std::vector<std::string>{});
}

// Calls served while a step pop-up holds an edit are written when it
// closes, each with the time it was served.
TEST_F(HistorySaveOrder, CallsHeldBehindAPopUpKeepTheTimeTheyWereServed) {
    cw->finish_history_job();
    std::string now = "2027-01-01 12:49:20";
    history::detail::set_clock([&now] { return now; });
    auto& popup = dynamic_cast<main_window::StepPanelPopup&>(*win.step_popups().popup(common::Step::loading));
    popup.open_popup();
    type_cell(0, 1, QStringLiteral("77"));
    cw->history_tick();
    cw->history_tick();
    for (const char* second : {"24", "25", "26"}) {
        now = std::string("2027-01-01 12:49:") + second;
        pipe("kelvara_model", {{"action", Value("set")},
                               {"values", Value(core::Map{{"pile_head_above_ground", Value(std::stod(second) / 10)}})}});
    }
    now = "2027-01-01 12:49:29";
    QTest::mouseClick(popup.button_box()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    cw->finish_history_job();
    history::detail::set_clock({});
    std::vector<std::string> times;
    for (const core::Value& r : history::read().records)
        if (r["src"].as_text() == "mcp") times.push_back(r["t"].as_text());
    EXPECT_EQ(times, (std::vector<std::string>{"2027-01-01 12:49:24", "2027-01-01 12:49:25", "2027-01-01 12:49:26"}));
}

// Random mixes of the window's saves (some of them held open while an
// assistant's call, an open, a typed command or a panel edit comes), its
// opens, and an assistant's edits, opens and saves, each answered at the
// question about unsaved changes with Save or Discard: the whole history
// replays to every file the window wrote.
TEST_F(HistorySaveOrder, RandomMixesReplayToTheFilesTheWindowWrote) {
    for (const unsigned seed : {5u, 29u, 144u, 977u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        begin(in_dir("x.kelv"));
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        auto number = [&random] { return std::to_string(std::uniform_int_distribution<int>(1, 400)(random)); };
        // A count a run accepts: one refused at the door would stop the replay.
        auto increments = [&random] { return std::to_string(std::uniform_int_distribution<int>(40, 400)(random)); };
        const std::vector<std::string> files = {in_dir("x.kelv"), in_dir("y.kelv"), in_dir("a.kelv"),
                                                in_dir("b.kelv")};
        auto file = [&] { return files[static_cast<std::size_t>(pick(static_cast<int>(files.size())))]; };
        auto answer = [&] { user.unsaved = pick(2) == 0 ? QMessageBox::Save : QMessageBox::Discard; };
        const std::vector<std::function<void()>> meanwhile = {
            [&] { set_title("Title " + number()); },
            [&] { pipe_command("set pile_head_loads[1].v1 " + number()); },
            [&] { pipe("kelvara_status"); },
            [&] { open_refused_while_saving(file()); },
            [&] { typed(QString::fromStdString("set options.n_increments " + increments())); },
            [&] {
                type_cell(0, 1, QString::fromStdString(number()));
                cw->history_tick();
            },
        };
        const std::vector<std::function<void()>> kinds = {
            [&] { set_title("Title " + number()); },
            [&] { pipe_command("set pile_head_loads[1].v1 " + number()); },
            [&] { typed(QString::fromStdString("set options.n_increments " + increments())); },
            [&] {
                type_cell(0, 1, QString::fromStdString(number()));
                cw->history_tick();
                cw->history_tick();
            },
            [&] { win.file_actions().save(); },
            [&] { win.file_actions().save(q(file())); },
            [&] { held_save(meanwhile[static_cast<std::size_t>(pick(static_cast<int>(meanwhile.size())))]); },
            [&] { held_save(meanwhile[static_cast<std::size_t>(pick(static_cast<int>(meanwhile.size())))], q(file())); },
            [&] {
                answer();
                win.file_actions().open(q(file()));
            },
            [&] {
                answer();
                open_through_pipe(file());
            },
            [&] { pipe("kelvara_project", {{"action", Value("save")}}); },
            [&] { held_save(meanwhile[0], q(in_dir("gone") + "/x.kelv")); },  // fails: no such folder
        };
        for (int round = 0; round < 24; ++round) kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))]();
        EXPECT_EQ(replay_to_the_windows_files(), std::vector<std::string>{}) << ::testing::PrintToString(entries());
    }
}

}  // namespace
}  // namespace kelvara::ui
