// What the window's document actions write to the shared command history:
// one "gui" record of the action, with the path as a command token, and
// before it the window's pending edit when the action writes pending edits
// first. New and Open replace the project, so its pending edit is dropped.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/text/value_token.h"
#include "documents_test_host.h"
#include "ui/main_window/lrfd_combinations.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

namespace history = api::command_history;
using testing_support::DocumentsFixture;

using Entry = ui::test::HistoryEntry;

class DocumentsHistoryTest : public DocumentsFixture {
protected:
    std::vector<Entry> entries_since(std::size_t first) const {
        std::vector<Entry> out;
        const core::List records = history::read().records;
        for (std::size_t i = first; i < records.size(); ++i) {
            const core::Map& m = records[i].as_map();
            out.push_back({m.at("src").as_text(), m.at("cmd").as_text(), m.at("out").as_text(), m.at("ok").as_bool()});
        }
        return out;
    }
    std::size_t entry_count() const { return history::read().records.size(); }
    // A recorded undo step, so that Undo has something to go back to.
    void undoable_edit() {
        win->file_actions().push_undo();
        win->document().project_for_change().pile_head_above_ground = 0.5;
        win->document().history().sync(true);
    }
};

TEST_F(DocumentsHistoryTest, EachActionRecordsItsCommandAfterThePendingEditsItWrites) {
    host.default_answer = QMessageBox::Discard;
    // An example project, whose edits replay exactly.
    const QString base = write_file("base.kelv", kelvara::testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) /
                                                                             ".." / ".." / "examples" /
                                                                             "soft_clay_pile.kelv"));
    const QString other = write_file("other.kelv", project_text(25.0));
    const QString quoted = write_file("it\"s.kelv", project_text(25.0));
    const QString both_quotes = write_file("it\"s 'odd'.kelv", project_text(25.0));
    write_file("set.lrfdc", R"([{"name": "A"}])");
    const auto none = [] {};
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> act;
        QString command;
        bool edits_first;
    } cases[] = {
        {"New", none, [&] { win->file_actions().new_project(); }, "new SI", false},
        {"New in US units", none, [&] { win->file_actions().new_project("US"); }, "new US", false},
        {"Open", none, [&] { win->file_actions().open(other); }, "open \"" + other + "\"", false},
        {"Open of a name with both quotes", none, [&] { win->file_actions().open(both_quotes); },
         "open " + QString::fromStdString(api::quoted_runs(both_quotes.toStdString())),
         false},
        {"Save", none, [&] { win->file_actions().save(in_dir("saved.kelv")); },
         "save \"" + in_dir("saved.kelv") + "\"", true},
        {"Save of a name with a double quote", none, [&] { win->file_actions().save(quoted); },
         "save '" + quoted + "'", true},
        {"Undo", [&] { undoable_edit(); }, [&] { win->file_actions().undo(); }, "undo", true},
        {"Redo",
         [&] {
             undoable_edit();
             win->file_actions().undo();
         },
         [&] { win->file_actions().redo(); }, "redo", true},
        {"combinations load",
         none,
         [&] {
             host.file_answers = {in_dir("set.lrfdc")};
             load_lrfd_combinations(*win);
         },
         "combos load \"" + in_dir("set.lrfdc") + "\"", true},
        {"combinations save",
         [&] {
             win->document().project_for_change().lrfd_cases = {core::LRFDCase{}};
             win->document().history().sync(true);
         },
         [&] {
             host.file_answers = {in_dir("set1")};
             save_lrfd_combinations(*win);
         },
         "combos save \"" + in_dir("set1.lrfdc") + "\"", true},
    };
    const Entry edit{"gui", "set pile_head_above_ground 1.5", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(win->file_actions().open(base));
        c.prepare();
        const std::size_t first = entry_count();
        win->document().project_for_change().pile_head_above_ground = 1.5;  // a pending window edit
        c.act();
        // The action's record follows those of the edits before it, which
        // are worked out behind the window.
        win->document().history().settle();
        for (const common::MessageRequest& box : host.asked) {
            EXPECT_NE(box.kind, common::MessageKind::Warning) << box.text.toStdString();
        }
        std::vector<Entry> expected;
        if (c.edits_first) expected.push_back(edit);
        expected.push_back({"gui", c.command.toStdString(), ""});
        EXPECT_EQ(entries_since(first), expected);
        // The action renewed the baseline: its own change is no edit.
        win->document().history().sync(true);
        EXPECT_EQ(entries_since(first).size(), expected.size());
        host.asked.clear();
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
