// The document's history recorder on its own, without a window: a fault in
// working out an edit's commands leaves a trace in the history and a line in
// the log, and a panel edit made while a command holds the window (a run
// through the pipe) is recorded as the user's, never taken into the
// command's baseline.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "api/command_history.h"
#include "core/base/json.h"
#include "core/base/log.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"
#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"
#include "ui_test_support.h"

namespace kelvara::ui::document {
namespace {

namespace history = api::command_history;
using Entry = ui::test::HistoryEntry;

class HistoryRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" /
                                                    "soft_clay_pile.kelv");
        doc.replace(core::project::from_dict(core::from_json(text)));
        doc.history().start_recording();
        ASSERT_NE(recorder(), nullptr);
    }
    HistoryRecorder* recorder() { return doc.history().recorder(); }
    std::vector<Entry> entries() const {
        std::vector<Entry> out;
        for (const core::Value& v : history::read().records) {
            const core::Map& m = v.as_map();
            out.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(), m.at("ok").as_bool()});
        }
        return out;
    }
    // A panel's edit: an undo step, the change, the modified mark.
    void panel_edit(double head) {
        doc.edit([head](core::Project& p) { p.pile_head_above_ground = head; });
    }

    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ProjectDocument doc;
};

// Keeps the log lines written while it lives.
class RecorderLog {
public:
    RecorderLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), previous_(core::log::threshold()) {
        sink_->set_pattern("%l %n: %v");
        core::log::configure_root({sink_}, spdlog::level::info);
    }
    ~RecorderLog() { core::log::configure_root({}, previous_); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previous_;
};

TEST_F(HistoryRecorderTest, AFaultInWorkingOutTheCommandsIsLoggedAndLeavesATrace) {
    const RecorderLog log;
    recorder()->set_commands_of([](const core::Project&, const core::Project&) -> api::EquivalentCommands {
        throw std::runtime_error("scratch session refused the level table");
    });
    for (const bool now : {true, false}) {
        SCOPED_TRACE(now ? "forced" : "on the worker");
        panel_edit(now ? 1.5 : 2.5);
        if (now)
            doc.history().sync(true);
        else
            doc.history().hand_off();
        recorder()->finish();
    }
    const Entry trace{"gui", HISTORY_UNWRITABLE_EDIT, std::string(history::NOT_EXACT_OUTPUT)};
    EXPECT_EQ(entries(), (std::vector<Entry>{trace, trace}));
    const std::vector<std::string> lines = log.lines();
    const auto said = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("error kelvara.ui.document: ", 0) == 0 &&
               line.find("scratch session refused the level table") != std::string::npos;
    });
    EXPECT_EQ(said, 2);
}

TEST_F(HistoryRecorderTest, PanelEditsWhileACommandHoldsTheWindowAreRecordedAsTheUsers) {
    // The call's start hands the pending edits on; a run holds the window,
    // which answers keys meanwhile: the user types a value, and the ticks
    // that pass record nothing while the call lasts.
    doc.history().hand_off();
    std::vector<history::HeldRecord> records;
    {
        const HistoryChannel::CommandScope running(doc.history());
        panel_edit(1.5);
        doc.history().sync(false);
        doc.history().sync(false);
        records.push_back({"run", "mcp", true, "1 of 1 load case(s) converged"});
    }
    doc.history().record_after(records);
    doc.history().renew_base();
    recorder()->finish();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"mcp", "run", "1 of 1 load case(s) converged"},
                                             {"gui", "set pile_head_above_ground 1.5", ""}}));
    // Recorded once: the baseline holds it now.
    doc.history().sync(true);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(HistoryRecorderTest, TheCommandsOwnChangeIsNotRecordedAgain) {
    doc.history().hand_off();
    {
        const HistoryChannel::CommandScope running(doc.history());
        const ProjectDocument::OutsideChange outside(doc);
        panel_edit(2.0);  // as the command session writes it
    }
    doc.history().record_after({{"set pile_head_above_ground 2", "mcp", true, ""}});
    doc.history().renew_base();
    doc.history().sync(true);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"mcp", "set pile_head_above_ground 2", ""}}));
}

// A step pop-up's edits, each an undo step of its own, and how it closes.
struct PopupCase {
    const char* what;
    bool cancel;
    bool call_meanwhile;  // an assistant's call while it is open
    std::vector<Entry> expected;
};

TEST_F(HistoryRecorderTest, APopupsCancelLeavesTheHistoryAsIfItHadNeverOpened) {
    const Entry first{"gui", "set pile_head_above_ground 1.5", ""};
    const Entry second{"gui", "set pile_head_above_ground 2.5", ""};
    const Entry call{"mcp", "status", ""};
    const std::vector<PopupCase> cases = {
        {"Cancel", true, false, {}},
        {"OK", false, false, {first, second}},
        {"a call, then OK", false, true, {first, call, second}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(history::path());
        const core::Project opened = doc.project();
        const std::vector<core::Project> undo = doc.undo_stack();
        const std::vector<core::Project> redo = doc.redo_stack();
        doc.history().popup_opened();
        panel_edit(1.5);
        doc.history().sync(false);
        doc.history().sync(false);  // settled: still held while it is open
        if (c.call_meanwhile) {
            doc.history().hand_off();
            doc.history().record_after({{"status", "mcp", true, ""}});
            doc.history().renew_base();
        }
        panel_edit(2.5);
        if (c.cancel) {
            // As the pop-up puts back the project and its undo steps.
            {
                const ProjectDocument::Guard restoring(doc, ProjectDocument::Guard::restoring);
                doc.replace(opened);
            }
            doc.set_history(undo, redo);
            doc.history().popup_cancelled();
        } else {
            doc.history().popup_kept();
        }
        doc.history().sync(false);
        doc.history().sync(false);
        recorder()->finish();
        EXPECT_EQ(entries(), c.expected);
    }
}

}  // namespace
}  // namespace kelvara::ui::document
