// The Multi-File Analysis dialog: a list of up to 100 project files (added,
// removed, saved to and read from list files), run one after the other on
// the background worker, each in a project of its own so that the open
// project is never touched; a row per file as soon as it is finished, a
// summary, and the rows exported as the batch result CSV. The dialog
// reports the run's real outcome to the command history through its hooks.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "core/batch/batch_run.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::dialogs::batch_run {

inline constexpr const char* BATCH_TITLE = "Multi-File Analysis";

// What the dialog asks of the window that opened it.
struct BatchHooks {
    // One command-history record: the command, whether it succeeded and its output.
    std::function<void(const QString& cmd, bool ok, const QString& output)> record_history;
    // A message in the window's status bar.
    std::function<void(const QString& text)> set_status;
    // On the worker, once a file's record is kept and before the next file
    // begins, with the count done: where a test holds the run to cancel it
    // at a known file, whatever the machine's speed.
    std::function<void(std::size_t done)> after_file;
};

class BatchRunDialog : public QDialog {
    Q_OBJECT

public:
    explicit BatchRunDialog(BatchHooks hooks = {}, QWidget* parent = nullptr);

    QStringList paths() const;
    // Adds paths under the duplicate rule and the limit (with its warning).
    void add(const QStringList& paths);
    const std::vector<core::batch::BatchRecord>& rows() const { return rows_; }

    QListWidget* files() const { return files_; }
    QPushButton* run_button() const { return btn_run_; }
    QPushButton* csv_button() const { return btn_csv_; }
    QPushButton* button(const QString& label) const;
    QProgressBar* bar() const { return bar_; }
    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }

private:
    void add_files();
    void remove_selected();
    void clear();
    void open_list();
    void save_list();
    void run_all();
    void append_row(const core::batch::BatchRecord& r);
    void show_rows();
    void export_csv();

    BatchHooks hooks_;
    std::vector<core::batch::BatchRecord> rows_;
    QListWidget* files_ = nullptr;
    QPushButton* btn_run_ = nullptr;
    QPushButton* btn_csv_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
};

// Runs the dialog modally.
void run_batch_dialog(QWidget* parent, BatchHooks hooks);

}  // namespace kelvara::ui::dialogs::batch_run
