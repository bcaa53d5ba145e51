// A read-only folder (testing::ReadOnlyFolder) that the window's background
// worker, which makes and writes the window's saves, is refused as well:
// capabilities belong to each thread, and the worker, which stays for the
// next run, may have been started before the folder was made read-only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

#include "support/read_only_folder.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::test {

class ReadOnlyWindowFolder {
public:
    explicit ReadOnlyWindowFolder(const std::filesystem::path& folder) : folder_(folder) {
        if (!folder_.unavailable().empty()) return;
        runs::run_in_background(nullptr, QStringLiteral("Read-only folder"), [this] { worker_.emplace(); });
    }
    ~ReadOnlyWindowFolder() {
        if (!worker_) return;
        try {
            runs::run_in_background(nullptr, QStringLiteral("Read-only folder"), [this] { worker_.reset(); });
        } catch (...) {
            // A worker busy with a run of its own: the test fails on that.
        }
    }
    ReadOnlyWindowFolder(const ReadOnlyWindowFolder&) = delete;
    ReadOnlyWindowFolder& operator=(const ReadOnlyWindowFolder&) = delete;

    // Empty while writes into the folder are refused on both threads; else
    // why they cannot be.
    const std::string& unavailable() const {
        return worker_ ? worker_->unavailable() : folder_.unavailable();
    }

private:
    kelvara::testing::ReadOnlyFolder folder_;
    std::optional<kelvara::testing::ThreadWithoutOverride> worker_;
};

}  // namespace kelvara::ui::test
