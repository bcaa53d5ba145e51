// The work of the Multi-File Analysis dialog below its widgets: the file
// list's rule on duplicates and its limit, the records the worker hands to
// the window thread as files finish, the run of a list (each file in a
// project of its own, through the engine's run_one), the history command
// of a run, and the texts of the table rows and the summary. Window-free.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/batch/batch_run.h"

namespace kelvara::ui::dialogs::batch_run {

inline constexpr int MAX_FILES = 100;

// Appends the given paths to listed, skipping those already there (exact
// text) and refusing those beyond MAX_FILES; returns how many were refused.
int add_paths(QStringList& listed, const QStringList& given);

// The records finished so far, shared by the worker that appends them and
// the window thread that reads them. A record is complete before the
// count shows it, and is never changed afterwards.
class FinishedFiles {
public:
    void append(core::batch::BatchRecord r);
    std::size_t size() const;
    core::batch::BatchRecord at(std::size_t i) const;

private:
    mutable std::mutex mutex_;
    std::vector<core::batch::BatchRecord> records_;
};

// Runs the files in order, each through run_one, appending each record as
// it is done and telling after_file (when given) the count done; stops
// before a file when the cancel request is set.
void run_files(const std::vector<std::string>& paths, FinishedFiles& out,
               const std::function<void(std::size_t)>& after_file = {});

// "batch" and every path as a command-language token (bare when it has none).
QString history_command(const QStringList& paths);

// The seven cells of a record's table row and the tooltip of its status
// (its first 20 note lines; empty without notes).
std::array<QString, 7> row_texts(const core::batch::BatchRecord& r);
QString status_tooltip(const core::batch::BatchRecord& r);

// Whether a cancelled run stopped before its last file: a cancel that
// came once every file had finished stopped nothing.
bool stopped_early(bool cancelled, std::size_t finished, std::size_t total);

// "3/4 files OK · 12.5 s total", with " · cancelled after k of n file(s)"
// when cancelled_of (n) is given.
QString summary_text(const std::vector<core::batch::BatchRecord>& rows, double seconds,
                     std::optional<std::size_t> cancelled_of = std::nullopt);

// The list file's text: every path followed by a line end ("\n" for an
// empty list).
std::string list_text(const QStringList& paths);

}  // namespace kelvara::ui::dialogs::batch_run
