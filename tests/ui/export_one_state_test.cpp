// A document exported from the Command Line while an assistant changes the
// project holds one state of it: its tables and its figures are those of
// the project as the export began, as a quiet export of that state holds
// them, and its record stands in the history ahead of the assistant's
// edit, so that a replay of the day writes the same document.
#include <regex>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include "history_window_fixture.h"
#include "reports/docx_test_util.h"
#include "reports/export/session_report.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui {
namespace {

namespace fs = std::filesystem;
using core::Value;

class ExportAnsweringUser : public common::DialogHost {
public:
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        return request.kind == common::MessageKind::Question ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int exec_dialog(QDialog&) override { return 0; }
};

// The pictures of a Word package, and its body's text.
std::vector<std::string> media(const std::string& package) {
    std::vector<std::string> out;
    for (const std::string& part : reports::testing::part_names(package))
        if (part.rfind("word/media/", 0) == 0) out.push_back(part);
    return out;
}
// The body's text, the minute it was generated left out.
std::string body(const std::string& package) {
    static const std::regex generated("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}");
    return std::regex_replace(reports::testing::read_part(package, "word/document.xml").value_or(""), generated,
                              "(time)");
}

class ExportOneState : public test::HistoryWindowFixture<ExportAnsweringUser> {
protected:
    std::string in_dir(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    void type_and_wait(const std::string& line) {
        typed(QString::fromStdString(line));
        wait_for_input();
    }
};

TEST_F(ExportOneState, TablesFiguresAndTheRecordAreOfTheStateTheExportBeganWith) {
    type_and_wait("run");
    ASSERT_NE(win.document().load_cases(), nullptr);
    const std::string quiet = in_dir("quiet.docx"), busy = in_dir("busy.docx");
    type_and_wait("export \"" + quiet + "\" figures=all");
    ASSERT_TRUE(fs::exists(quiet));

    // The assistant's edit comes as soon as the export has begun its work
    // behind the window, while the window serves its pipe.
    bool sent = false;
    Value edited;
    std::string refusal;
    QObject watch;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &watch, [&](bool running) {
        if (!running || sent) return;
        sent = true;
        QTimer::singleShot(0, &watch, [&] {
            edited = pipe_command("set sections[1].params.diameter 591");
            // A save beside the export is refused naming the export.
            try {
                pipe_command("save \"" + in_dir("other.kelv") + "\"");
            } catch (const runs::RunInProgress& e) {
                refusal = e.what();
            }
        });
    });
    type_and_wait("export \"" + busy + "\" figures=all");
    QObject::disconnect(&runs::RunWatch::instance(), nullptr, &watch, nullptr);
    ASSERT_TRUE(sent);
    ASSERT_TRUE(fs::exists(busy));
    EXPECT_EQ(refusal, "Save project: an export (Export DOCX) is still running.");
    EXPECT_FALSE(fs::exists(in_dir("other.kelv")));
    EXPECT_EQ(core::project::to_dict(win.document().project())["sections"][0]["params"]["diameter"], Value(591.0));

    const std::vector<std::string> pictures = media(busy);
    EXPECT_FALSE(pictures.empty());
    EXPECT_EQ(pictures, media(quiet));
    EXPECT_TRUE(body(busy) == body(quiet)) << "the tables differ from a quiet export's";

    // The export was recorded where it took its state, ahead of the edit.
    const std::vector<std::string> typed_and_mcp = [&] {
        std::vector<std::string> out;
        cw->finish_history_job();
        const core::List records = api::command_history::read().records;
        for (std::size_t i = first - 1; i < records.size(); ++i) {
            const std::string cmd = records[i]["cmd"].as_text();
            if (cmd.find("busy.docx") != std::string::npos || cmd.find("diameter") != std::string::npos)
                out.push_back(records[i]["src"].as_text() + ": " + cmd);
        }
        return out;
    }();
    ASSERT_EQ(typed_and_mcp.size(), 2u);
    EXPECT_NE(typed_and_mcp[0].find("busy.docx"), std::string::npos) << typed_and_mcp[0];
    EXPECT_NE(typed_and_mcp[1].find("diameter"), std::string::npos) << typed_and_mcp[1];

    // A replay of the day writes the document the window wrote.
    const std::string window_busy = in_dir("window_busy.docx");
    fs::rename(busy, window_busy);
    api::Session s;
    ASSERT_TRUE(s.command("open \"" + start_file() + "\"").ok);
    cw->finish_history_job();
    const std::size_t last = api::command_history::read().records.size();
    reports::attach_report_layer(s);
    const api::Reply replayed = s.command("replay " + std::to_string(first) + "-" + std::to_string(last));
    EXPECT_TRUE(replayed.ok) << replayed.text;
    EXPECT_EQ(media(busy), media(window_busy));
    EXPECT_TRUE(body(busy) == body(window_busy)) << "the replay wrote other tables";
}

}  // namespace
}  // namespace kelvara::ui
