// What many window tests share: an environment variable set for a scope,
// a file writer whose flush to disk fails, and a dialog host that answers
// every message box alike and keeps what was asked.
#pragma once

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QByteArray>

#include "core/file_safety/fsync_seam.h"
#include "core/runs/load_case_result.h"
#include "support/temp_dir.h"
#include "ui/common/desktop_opener.h"
#include "ui/common/dialogs.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::test {

// testing::ScopedEnv that also takes Qt's byte arrays.
class ScopedEnv : public kelvara::testing::ScopedEnv {
public:
    using kelvara::testing::ScopedEnv::ScopedEnv;
    ScopedEnv(const char* name, const QByteArray& value) : kelvara::testing::ScopedEnv(name, value.constData()) {}
};

// For its lifetime every flush to disk of the file writer fails with
// `error`: a save that fails whoever runs the test, where a read-only
// folder does not stop root.
class ScopedFailingFlush {
public:
    explicit ScopedFailingFlush(int error) {
        refusal() = error;
        core::file_safety::set_fsync_for_tests([](int) {
            errno = refusal();
            return -1;
        });
    }
    ~ScopedFailingFlush() { core::file_safety::set_fsync_for_tests(nullptr); }
    ScopedFailingFlush(const ScopedFailingFlush&) = delete;
    ScopedFailingFlush& operator=(const ScopedFailingFlush&) = delete;

private:
    static int& refusal() {
        static int error = EIO;
        return error;
    }
};

// Answers every message box with `answer` and keeps what was asked; runs no
// other dialog.
class RecordingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::vector<common::MessageRequest> requests;
};

// Keeps the addresses handed to the desktop and opens nothing; `answer`
// false stands for a desktop without a program for them.
class RecordingOpener : public common::DesktopOpener {
public:
    bool open_url(const QUrl& url) override {
        urls.push_back(url);
        return answer;
    }
    bool answer = true;
    std::vector<QUrl> urls;
};

// Gives the document the load-case results of a run: count cases whose
// index is mark (none: the results are dropped, as after an edit).
inline void set_load_cases(document::ProjectDocument& doc, std::optional<std::size_t> count, std::int64_t mark = 0) {
    doc.update_results([&](document::Results& r) {
        if (!count) {
            r.run.load_cases.reset();
            return;
        }
        r.run.load_cases = document::LoadResults(*count);
        for (auto& lc : *r.run.load_cases) lc.index = mark;
    });
}

// The mark of the document's load-case results (the index of the first
// case); -1 when there are none or no cases.
inline std::int64_t load_cases_mark(const document::ProjectDocument& doc) {
    const document::LoadResults* cases = doc.load_cases();
    return cases == nullptr || cases->empty() ? -1 : cases->front().index;
}

// One record of the shared command history: its source, command, output
// and outcome.
struct HistoryEntry {
    std::string src, cmd, out;
    bool ok = true;
    bool operator==(const HistoryEntry&) const = default;
};

inline void PrintTo(const HistoryEntry& e, std::ostream* os) {
    *os << e.src << " | " << e.cmd << " | " << e.out << " | " << e.ok;
}

// Holds the commands of an edit back, as a large edit's take seconds to work
// out, until opened (or, should the window's thread wait for them, for long
// enough to tell).
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        open_cv_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        open_cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable open_cv_;
    bool open_ = false;
};

}  // namespace kelvara::ui::test
