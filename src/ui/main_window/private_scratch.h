// A folder of this user's alone, made afresh in the temporary folder for
// copies of the settings files Qt reads and writes by name.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "core/file_safety/live_temporaries.h"

namespace kelvara::ui::main_window {

// Reached only through the descriptor held from when it was judged (its
// /proc name): the temporary folder may let another user rename entries,
// who could put a folder of his own, or links to the user's files, at its
// name once it is made. Removed with its files when it ends, and by a
// SIGINT or SIGTERM that ends the process. It is locked (flock) for its
// life, so that the next one made removes those of processes ended
// outright (SIGKILL, a crash) with the copies of settings they hold.
class PrivateScratch {
public:
    PrivateScratch();
    ~PrivateScratch();
    PrivateScratch(const PrivateScratch&) = delete;
    PrivateScratch& operator=(const PrivateScratch&) = delete;
    bool isValid() const { return !path_.isEmpty(); }
    // The file of that name in the folder (its lock file too is removed
    // by a signal that ends the process).
    QString filePath(const QString& name);
    // The folder itself, for Qt to keep stores of its own in.
    QString folderPath() const { return path_; }

private:
    int fd_ = -1;
    int parent_fd_ = -1;
    std::string base_;
    QString path_;
    std::optional<core::file_safety::LiveTemporary> live_folder_;
    std::list<core::file_safety::LiveTemporary> live_files_;
    std::vector<std::string> registered_;
};

// The stores a window keeps in such a folder: its own settings, the former
// ones, and Qt's own (those of the file dialog).
inline constexpr std::string_view SCRATCH_STORES[] = {"store.ini", "former.ini", "QtProject.conf"};

namespace detail {
// "kelvara-settings-" and the six letters or digits mkdtemp puts there.
bool is_scratch_name(std::string_view name);
// A name a window puts in such a folder: a store's, Qt's lock beside it,
// or the file Qt writes before it replaces the store.
bool is_scratch_file_name(std::string_view name);
}  // namespace detail

}  // namespace kelvara::ui::main_window
