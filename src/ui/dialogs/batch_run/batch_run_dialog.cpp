/*
 * Builds the batch window and keeps the list of files a run will take. The item texts of the list
 * widget are the only store of the paths: paths() reads them back, and both picked files and
 * opened lists enter through add(). Results live in rows_ with the table as their display, so
 * clear() empties both together and turns Export off. List files are read and written under one
 * shared size limit.
 */
#include "ui/dialogs/batch_run/batch_run_dialog.h"

#include <optional>
#include <string>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/batch/batch.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/common/save_names.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/batch_run/batch_runner.h"

namespace kelvara::ui::dialogs::batch_run {

namespace {

// The order is a contract with append_row, which fills the seven cells by index and picks
// alignment and tooltip by column number.
const QStringList COLUMNS{QStringLiteral("File"),       QStringLiteral("Load cases"), QStringLiteral("max |y_head|"),
                          QStringLiteral("max |Mmax|"), QStringLiteral("Status"),     QStringLiteral("s"),
                          QStringLiteral("Units (y / M)")};

// A file dialog run through the dialog host; the chosen files, or none.
QStringList choose_files(QWidget* parent, const QString& caption, const QString& filter, QFileDialog::FileMode mode,
                         QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen, const QString& name = {}) {
    auto* dialog = new QFileDialog(parent, caption, QString(), filter);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (!name.isEmpty()) dialog->selectFile(name);
    // Only the multi-file picker hides the patterns in brackets after each filter name; the
    // pickers for list files still show theirs.
    if (mode == QFileDialog::ExistingFiles) dialog->setOption(QFileDialog::HideNameFilterDetails);
    // Cancel gives an empty list, which the callers take as nothing chosen.
    if (common::run_modal(dialog) != QDialog::Accepted) return {};
    return dialog->selectedFiles();
}

}  // namespace

BatchRunDialog::BatchRunDialog(BatchHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(BATCH_TITLE));
    resize(880, 560);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Add existing Kelvara project files and run them as a batch. The "
                                              "project currently open is not modified."),
                               this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    lay->addWidget(caption);
    files_ = new QListWidget(this);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setMinimumHeight(110);
    // Named by what it lists: the caption above it is a note.
    files_->setAccessibleName(QStringLiteral("Project files"));
    lay->addWidget(files_);

    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // Creates one button of the row, wires it to a private member function and returns it, so that
    // Run and Export can be kept in fields. The two leading spaces are part of the text, which is
    // why button() trims before comparing.
    auto make = [&](const char* label, void (BatchRunDialog::*action)()) {
        auto* b = new QPushButton(QStringLiteral("  ") + QString::fromUtf8(label), row);
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could
        // then press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        h->addWidget(b);
        return b;
    };
    make("Add Files\u2026", &BatchRunDialog::add_files);
    make("Remove", &BatchRunDialog::remove_selected);
    make("Clear", &BatchRunDialog::clear);
    make("Open List\u2026", &BatchRunDialog::open_list);
    make("Save List\u2026", &BatchRunDialog::save_list);
    h->addStretch();
    btn_run_ = make("Run All", &BatchRunDialog::run_all);
    btn_run_->setObjectName(QStringLiteral("PrimaryButton"));
    btn_csv_ = make("Export CSV\u2026", &BatchRunDialog::export_csv);
    // Nothing to export yet. From here on the state follows rows_: run_all sets it from whether
    // there are rows, and clear() switches it off.
    btn_csv_->setEnabled(false);
    lay->addWidget(row);

    bar_ = new QProgressBar(this);
    bar_->hide();
    lay->addWidget(bar_);
    table_ = new QTableWidget(0, static_cast<int>(COLUMNS.size()), this);
    table_->setHorizontalHeaderLabels(COLUMNS);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call above, which sets the mode of every section and would undo this one.
    // The file column fits its text while the others share the remaining width.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    common::keep_table_empty_mark(table_);
    common::install_table_look(table_);
    lay->addWidget(table_, 1);
    summary_ = new QLabel(QStringLiteral("\u2014"), this);
    summary_->setObjectName(QStringLiteral("Caption"));
    lay->addWidget(summary_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(box);
}

QStringList BatchRunDialog::paths() const {
    QStringList out;
    for (int i = 0; i < files_->count(); ++i) out << files_->item(i)->text();
    return out;
}

// Finds a button by its visible label without the padding, for example "Run All" for the text "
// Run All"; null when no label matches.
QPushButton* BatchRunDialog::button(const QString& label) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text().trimmed() == label) return b;
    return nullptr;
}

void BatchRunDialog::add(const QStringList& given) {
    // add_paths works on a copy that starts with the present entries and appends what it accepts.
    // Only the tail is then put in the widget: with 3 listed and 2 accepted, indexes 3 and 4.
    // Existing items are not rebuilt, so their selection survives.
    QStringList listed = paths();
    const qsizetype before = listed.size();
    const int refused = add_paths(listed, given);
    for (qsizetype i = before; i < listed.size(); ++i) files_->addItem(listed[i]);
    if (refused > 0)
        common::warning(this, QStringLiteral("Batch Run"),
                        QStringLiteral("A batch run holds at most ") + QString::number(MAX_FILES) + QStringLiteral(" files; ") +
                            QString::number(refused) + QStringLiteral(" file(s) were not added."));
}

void BatchRunDialog::add_files() {
    const QString filter = QString::fromUtf8(config::OPEN_FILTER.data(), static_cast<qsizetype>(config::OPEN_FILTER.size())) +
                           QStringLiteral(";;All files (*.*)");
    // A cancelled picker passes an empty list, which adds nothing.
    add(choose_files(this, QStringLiteral("Add project files"), filter, QFileDialog::ExistingFiles));
}

void BatchRunDialog::remove_selected() {
    // takeItem gives up the widget's ownership, so the item has to be deleted here. selectedItems
    // returns a list of its own, which removal does not disturb, but rows shift: with rows 1 and 2
    // selected, the second is at row 1 once the first is gone. Hence each row is looked up afresh.
    for (QListWidgetItem* item : files_->selectedItems()) delete files_->takeItem(files_->row(item));
}

void BatchRunDialog::clear() {
    files_->clear();
    table_->setRowCount(0);
    // rows_ goes with the table rows; left behind, it would still be what an export writes.
    rows_.clear();
    btn_csv_->setEnabled(false);
    summary_->setText(QStringLiteral("\u2014"));
}

void BatchRunDialog::open_list() {
    const QStringList chosen = choose_files(this, QStringLiteral("Open a file list"),
                                            QStringLiteral("File lists (*.txt);;All files (*)"), QFileDialog::ExistingFile);
    if (chosen.isEmpty()) return;
    const std::string path = chosen.constFirst().toStdString();
    std::string bytes;
    try {
        bytes = core::file_safety::read_user_file(path, core::file_safety::FILE_LIST);
    } catch (const std::exception& e) {
        // The system's own reason is preferred when the exception carries one; otherwise its
        // what() text is shown.
        const std::optional<core::OsErrorInfo> info = core::os_error_info(e);
        const std::string reason = info && info->strerror ? *info->strerror : std::string(e.what());
        common::warning(this, QStringLiteral("Open List"),
                        QStringLiteral("The file list could not be read:\n") + QString::fromStdString(reason) +
                            QStringLiteral("."));
        return;
    }
    std::vector<std::string> listed;
    // A separate step from reading, because here the file was read but its content is refused.
    // Only ValueError is expected; anything else passes on to the caller.
    try {
        listed = core::batch::read_list(bytes);
    } catch (const core::ValueError& e) {
        common::warning(this, QStringLiteral("Open List"), QString::fromUtf8(e.what()));
        return;
    }
    QStringList given;
    for (const std::string& p : listed) given << QString::fromStdString(p);
    // The opened entries join those already listed instead of replacing them, under the same limit
    // and warning as picked files.
    add(given);
}

void BatchRunDialog::save_list() {
    const QStringList chosen = choose_files(this, QStringLiteral("Save the file list"), QStringLiteral("File lists (*.txt)"),
                                            QFileDialog::AnyFile, QFileDialog::AcceptSave);
    if (chosen.isEmpty()) return;
    const std::optional<QString> target =
        common::complete_save_name(this, chosen.constFirst(), QStringLiteral(".txt"), QStringLiteral("Save List"));
    // No completed name means nothing is written.
    if (!target) return;
    // Built once, so the text measured against the limit is exactly the text written.
    const std::string text = list_text(paths());
    // A list that Open List would refuse for its size is not written.
    if (const std::optional<std::string> beyond =
            core::file_safety::beyond_read_limit(text, core::file_safety::FILE_LIST)) {
        common::warning(this, QStringLiteral("Save List"),
                        QStringLiteral("The file list could not be saved:\nThe list of %1 files ").arg(paths().size()) +
                            QString::fromStdString(*beyond) +
                            QStringLiteral(", and could not be opened again. Nothing was saved."));
        return;
    }
    try {
        // An exception from opening, writing or finishing the file ends in the warning below; the
        // list in the dialog is unchanged either way.
        core::file_safety::write_atomically(target->toStdString(),
                                            [&](core::file_safety::FileWriter& f) { f.write(text); });
    } catch (const std::exception& e) {
        common::warning(this, QStringLiteral("Save List"),
                        QStringLiteral("The file list could not be saved:\n") + QString::fromUtf8(e.what()));
    }
}

// The dialog is created on the heap and handed to run_modal. Its result is not used, since
// outcomes are reported through the hooks during the run.
void run_batch_dialog(QWidget* parent, BatchHooks hooks) { common::run_modal(new BatchRunDialog(std::move(hooks), parent)); }

}  // namespace kelvara::ui::dialogs::batch_run
