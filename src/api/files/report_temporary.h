// The temporary file of a report export, beside its target: a report for
// pile.docx is first written as .pile.docx.kelvara-export.docx and then put
// in the target's place. An export holds the folder (an advisory lock on it)
// while it uses that name, so that another export into the same folder, of
// this process or another, never writes, removes or replaces the file of
// one still running: it takes a name of its own instead. Only an export
// that holds the folder clears what an interrupted export left at the
// name, and at the plain names of the folder's other targets. Both exports of the session and of the window's report builder go
// through here.
#pragma once

#include <optional>
#include <string>

#include "core/file_safety/live_temporaries.h"
#include "core/file_safety/target_file.h"

namespace kelvara::api {

class ReportTemporary {
public:
    // The temporary name for the target with the extension (".docx").
    ReportTemporary(const core::file_safety::TargetFile& target, const std::string& ext);
    // Removes the file at the name, whatever made it, then lets go of the
    // folder.
    ~ReportTemporary();
    ReportTemporary(const ReportTemporary&) = delete;
    ReportTemporary& operator=(const ReportTemporary&) = delete;

    const std::string& name() const { return name_; }
    // The folder as the target names it, joined with the name.
    const std::string& path() const { return path_; }
    // True when this export holds the folder and uses the plain name.
    bool holds_folder() const { return lock_fd_ >= 0; }

    // The plain name of a target's temporary file.
    static std::string plain_name(const std::string& target_name, const std::string& ext);

private:
    void remove() const noexcept;

    int folder_fd_ = -1;
    int lock_fd_ = -1;
    std::string name_;
    std::string path_;
    std::optional<core::file_safety::LiveTemporary> live_;
};

}  // namespace kelvara::api
