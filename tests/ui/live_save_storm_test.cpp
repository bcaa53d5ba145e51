// A storm, from fixed seeds and of a fixed length, of what a user and an
// assistant do in one window at once: the window's own saves, each held at
// its flush while assistant calls of every kind are served, opens, runs,
// edits, undo and redo. Whatever overlapped, every file the window wrote
// is whole and holds the project as it was when its save began, the
// window's flag says whether the project differs from its file, what needs
// the worker while a save holds it is refused at once, and the history
// replays to every file the window saved.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/path_guard.h"
#include "core/project/project_file.h"
#include "core/runs/load_scope.h"
#include "history_window_fixture.h"
#include "live_later_support.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui {
namespace {

using core::Map;
using core::Value;

// The flush of a file off the window's thread waits at the gate of the
// save under way; on the window's thread it is counted and passes.
struct SaveFlush {
    static inline std::string folder;
    static inline std::thread::id window_thread;
    static inline std::atomic<live::later::Gate*> gate{nullptr};
    static inline std::atomic<int> held{0};
    static inline std::atomic<int> on_window_thread{0};

    static int flush(int fd) {
        // The files of the storm's folder only, not the history or the
        // settings beside them.
        const std::optional<std::string> where = core::file_safety::descriptor_location(fd);
        if (!where || !where->starts_with(folder + "/")) return ::fsync(fd);
        if (std::this_thread::get_id() == window_thread) {
            ++on_window_thread;
        } else if (live::later::Gate* g = gate.load()) {
            ++held;
            g->pass();
        }
        return ::fsync(fd);
    }
};

// Stands for the user: every question is answered No (an open then lets
// the unsaved changes go), every other box OK.
class NoSayingUser : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        return request.kind == common::MessageKind::Question ? QMessageBox::No : QMessageBox::Ok;
    }
};

class OneRoadStorm : public test::HistoryWindowFixture<NoSayingUser> {
protected:
    void SetUp() override {
        HistoryWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("saves")));
        SaveFlush::folder = std::filesystem::canonical(saves("")).string();
        SaveFlush::window_thread = std::this_thread::get_id();
        SaveFlush::on_window_thread = 0;
        core::file_safety::set_fsync_for_tests(SaveFlush::flush);
    }
    void TearDown() override { core::file_safety::set_fsync_for_tests(nullptr); }

    std::string saves(const std::string& name) const {
        return dir.filePath(QStringLiteral("saves/") + QString::fromStdString(name)).toStdString();
    }

    // The text the window writes of its project as it stands.
    std::string file_text_of_window() const {
        std::optional<core::Project> in_step;
        const core::Project& p = core::runs::with_flags_in_step(win.document().project(), in_step);
        return core::project::project_map_to_text(Value(core::project::to_dict(p)));
    }

    // The window's own Save As to `name`, held at its flush while `during`
    // runs on the window's thread; the file as written is kept for the
    // replay, and checked whole, equal to the project as it was when the
    // save began, and the flag checked against it.
    void held_save(const std::string& name, const std::function<void()>& during) {
        const std::string target = saves(name);
        const std::string expected = file_text_of_window();
        live::later::Gate gate;
        const live::later::GateBound bound(gate);
        SaveFlush::held = 0;
        SaveFlush::gate = &gate;
        bool served = false;
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (served || SaveFlush::held == 0) return;
            served = true;
            try {
                during();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "a call while " << name << " was written threw: " << e.what();
            }
            gate.open();
        });
        ticks.start();
        const bool saved = win.file_actions().save(QString::fromStdString(target));
        ticks.stop();
        SaveFlush::gate = nullptr;
        ASSERT_TRUE(saved);
        ASSERT_TRUE(served) << "the window's save was written on its thread";
        const std::string text = kelvara::testing::read_file(target);
        EXPECT_EQ(text, expected) << name << " is not the project as its save began";
        EXPECT_TRUE(core::from_json(text).is_map()) << name << " is not whole";
        EXPECT_EQ(win.document().modified(), file_text_of_window() != text) << "the flag after " << name;
        saved_files.push_back({target, text});
    }

    core::Value call(const std::string& tool, const Map& args = {}) { return pipe(tool, args); }

    // A call that needs the worker, made while a save holds it: refused at
    // once as busy (the pipe answers the exception as a failed reply).
    void refused(const std::string& tool, const Map& args) {
        try {
            const core::Value reply = call(tool, args);
            ADD_FAILURE() << tool << " was not refused: " << core::to_json(reply);
        } catch (const runs::RunInProgress& e) {
            EXPECT_NE(std::string(e.what()).find(": a save ("), std::string::npos) << e.what();
        }
    }

    struct SavedFile {
        std::string path;
        std::string text;
    };
    std::vector<SavedFile> saved_files;
};

TEST_F(OneRoadStorm, EveryFileIsWholeTheFlagTrueAndTheHistoryReplaysToEachSave) {
    for (const unsigned seed : {5u, 41u, 977u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        saved_files.clear();
        SaveFlush::on_window_thread = 0;
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(window_file())));
        kelvara::testing::write_file(start_file(), kelvara::testing::read_file(window_file()));
        first = api::command_history::read().records.size() + 1;
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const auto number = [&random] { return QString::number(std::uniform_int_distribution<int>(1, 400)(random)); };
        const auto cell = [&] { type_cell(pick(head()->rowCount()), 1 + pick(2), number()); };
        int saves_made = 0;
        const auto next_name = [&] { return "storm-" + std::to_string(seed) + "-" + std::to_string(++saves_made) + ".kelv"; };
        // What an assistant does while the window's save holds the worker.
        const std::vector<std::function<void()>> during_save = {
            [&] { EXPECT_TRUE(core::truthy(*call("kelvara_status").get("ok"))); },
            [&] {
                call("kelvara_model", {{"action", Value("set")},
                                       {"values", Value(Map{{"pile_head_above_ground", Value(0.1 * pick(20))}})}});
            },
            [&] {
                call("kelvara_model", {{"action", Value("edit")}, {"target", Value("loads")}, {"index", Value(1)},
                                       {"values", Value(Map{{"v1", Value(pick(300) + 1)}})}});
            },
            [&] {
                if (!win.document().undo_stack().empty()) pipe_command("undo");
            },
            [&] {
                if (!win.document().redo_stack().empty()) pipe_command("redo");
            },
            [&] { refused("kelvara_export", {{"path", Value(saves("during.json"))}}); },
            [&] { refused("kelvara_project", {{"action", Value("save")}}); },
            [&] { refused("kelvara_project", {{"action", Value("open")}, {"path", Value(start_file())}}); },
            [&] { refused("kelvara_run", {}); },
        };
        const auto calls_during = [&] {
            for (int n = pick(4); n > 0; --n) during_save[static_cast<std::size_t>(pick(static_cast<int>(during_save.size())))]();
        };
        const std::vector<std::function<void()>> kinds = {
            cell,
            cell,
            [&] { add_row(); },
            [&] { win.file_actions().undo(); },
            [&] { win.file_actions().redo(); },
            [&] { held_save(next_name(), calls_during); },
            [&] { held_save(next_name(), calls_during); },
            [&] { call("kelvara_run"); },
            [&] {
                call("kelvara_model", {{"action", Value("set")},
                                       {"values", Value(Map{{"pile_head_above_ground", Value(0.1 * pick(20))}})}});
            },
            [&] {
                // The last file saved opened again, its changes let go.
                if (!saved_files.empty()) win.file_actions().open(QString::fromStdString(saved_files.back().path));
            },
            [&] { cw->history_tick(); },
        };
        for (int round = 0; round < 24; ++round) kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))]();
        held_save(next_name(), calls_during);
        EXPECT_EQ(SaveFlush::on_window_thread, 0) << "a file was written on the window's thread";

        // The history from the opening replayed: each save writes its file
        // again, as the window wrote it, also one that a change overlapped.
        cw->finish_history_job();
        const std::size_t last = api::command_history::read().records.size();
        for (const SavedFile& saved : saved_files) std::filesystem::remove(saved.path);
        api::Session replay;
        ASSERT_TRUE(replay.command("open \"" + start_file() + "\"").ok);
        const api::Reply r = replay.command("replay " + std::to_string(first) + "-" + std::to_string(last));
        EXPECT_TRUE(r.ok) << r.text;
        for (const SavedFile& saved : saved_files) {
            SCOPED_TRACE(saved.path);
            ASSERT_TRUE(std::filesystem::is_regular_file(saved.path)) << "the replay did not write it";
            std::vector<std::string> apart;
            test::fields_apart(core::from_json(kelvara::testing::read_file(saved.path)), core::from_json(saved.text),
                               "", apart);
            EXPECT_EQ(apart, std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace kelvara::ui
