// The temporary file of a report export, beside its target: a report for
// pile.docx is first written as .pile.docx.kelvara-export-<tag>.docx, the
// tag twelve random hex digits that nobody who may write the folder can
// guess, and then put in the target's place. An export that holds the
// folder (an advisory lock on it) clears what interrupted exports left
// there: every such temporary that no export holds locked any more. Both
// exports of the session and of the window's report builder go through
// here.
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
    // True when this export holds the folder and so cleared its leftovers.
    bool holds_folder() const { return lock_fd_ >= 0; }

    // A name of the shape and length of a target's temporary files, its tag
    // all zeros.
    static std::string zero_tag_name(const std::string& target_name, const std::string& ext);

private:
    void remove() const noexcept;

    int folder_fd_ = -1;
    int lock_fd_ = -1;
    std::string name_;
    std::string path_;
    std::optional<core::file_safety::LiveTemporary> live_;
};

}  // namespace kelvara::api
