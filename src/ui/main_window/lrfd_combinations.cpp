#include "ui/main_window/lrfd_combinations.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "api/files/combinations_file.h"
#include "api/text/value_token.h"
#include "core/base/log.h"
#include "core/base/value.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

const QString SAVE_TITLE = QStringLiteral("Save LRFD Combinations");
const QString LOAD_TITLE = QStringLiteral("Load LRFD Combinations");
const QString FILE_FILTER = QStringLiteral("LRFD combinations (*.lrfdc *.json);;All files (*.*)");

// The file the user picks in the toolkit's file dialog, run through the
// dialog host so that a driver other than a person can answer it; empty
// when cancelled.
QString ask_file(MainWindow& win, const QString& title, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(&win, title, QString(), FILE_FILTER);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (common::run_modal(dialog) != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

// The command that names the file: the path as one command-line token, or
// the plain path when it has none.
QString file_command(const QString& verb, const QString& path) {
    const std::optional<std::string> token = api::value_token(core::Value(path.toStdString()));
    return QStringLiteral("combos ") + verb + QStringLiteral(" ") +
           (token ? QString::fromStdString(*token) : path);
}

}  // namespace

void save_lrfd_combinations(MainWindow& win) {
    if (win.document().project().lrfd_cases.empty()) {
        common::information(&win, SAVE_TITLE,
                            QStringLiteral("There are no LRFD load combinations to save yet.\n"
                                           "Define them in LRFD \u2192 Load Combinations & Resistance Factors first."));
        return;
    }
    const std::optional<QString> target =
        common::complete_save_name(&win, ask_file(win, SAVE_TITLE, QFileDialog::AcceptSave), QStringLiteral(".lrfdc"),
                           SAVE_TITLE, {QStringLiteral(".json")});
    if (!target) return;
    // Whatever fails once the name is chosen, the user learns the save did
    // not go through as a whole; the file itself is kept or replaced whole.
    try {
        const std::vector<core::LRFDCase> combinations = win.document().project().lrfd_cases;
        api::write_combinations_file(target->toStdString(), combinations);
        win.status_bar().set_message(QStringLiteral("Saved %1 LRFD combinations: %2").arg(combinations.size()).arg(*target));
        win.document().history().record(file_command(QStringLiteral("save"), *target));
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("Save LRFD combos gagal: {}\n{}", target->toStdString(), e.what());
        common::warning(&win, QStringLiteral("Save failed"), QString::fromUtf8(e.what()));
    }
}

void load_lrfd_combinations(MainWindow& win) {
    const QString path = ask_file(win, LOAD_TITLE, QFileDialog::AcceptOpen);
    if (path.isEmpty()) return;
    std::vector<core::LRFDCase> combinations;
    std::size_t read = 0;
    try {
        combinations = api::load_combinations_file(path.toStdString(), read, api::Refusing::factors_no_design_has);
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("Load LRFD combos gagal: {}\n{}", path.toStdString(), e.what());
        common::warning(&win, QStringLiteral("Load failed"),
                        QString::fromStdString(api::combinations_read_error(e, path.toStdString())));
        return;
    }
    if (combinations.empty()) {
        common::warning(&win, LOAD_TITLE, QStringLiteral("No LRFD combinations were found in that file."));
        return;
    }
    const std::size_t count = combinations.size();
    // Edits made before the load go to the history first, so that the load
    // stands after them there as it does in the undo history; their
    // commands are worked out behind the window.
    document::ProjectDocument& doc = win.document();
    doc.history().sync_behind();
    doc.edit([&combinations](core::Project& p) { p.lrfd_cases = std::move(combinations); });
    win.refresh_all_from_project(true);
    win.status_bar().set_message(QString::fromStdString(api::loaded_combinations_text(count, read, path.toStdString())));
    doc.history().record(file_command(QStringLiteral("load"), path), true, {}, false);
}

}  // namespace kelvara::ui::main_window
