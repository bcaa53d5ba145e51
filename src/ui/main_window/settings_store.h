// The per-user settings of the window: the recently used project files and
// the window geometry. They live in Qt's settings store, or in Kelvara.ini
// in the folder named by KELVARA_SETTINGS_DIR when that is set. Every access
// opens the store afresh and drops it afterwards, so what one window writes
// the next access of any window of the same user sees. Where the store is
// a file, each access opens its folder once and reaches the file through
// that folder alone; Qt itself works on a private copy of the file.
#pragma once

#include <functional>
#include <memory>

#include <QSettings>
#include <QString>
#include <QStringList>

namespace kelvara::ui::main_window {

// How many recent files the store keeps.
inline constexpr int RECENT_FILES_KEPT = 8;
inline constexpr const char* RECENT_FILES_KEY = "recent_files";
inline constexpr const char* GEOMETRY_KEY = "win/geometry";

// Opens the store. The native store, while it holds no key at all, first
// takes over what the program kept under its former names.
std::unique_ptr<QSettings> open_settings();

// The file the store is kept in (for a store of open_settings, not the
// private copy Qt works on); empty for the registry and for a store kept
// in memory.
QString settings_file(const QSettings& settings);

// Copies every key of the former store into the new one, writes the new one
// out, then empties the former store and removes it (its file, then its
// organisation folder when nothing else is in it). A new store that is not
// written out (one in memory, or a file that may not be written) leaves the
// former store as it is, for a later start.
void carry_over_settings(QSettings& target, QSettings& former);

// The stored recent-files list, cleaned: a single text counts as a list of
// one, anything but a list reads as empty, and entries that are no text or
// are blank are skipped. Entries are returned as stored.
QStringList recent_files_from(QSettings& settings);

// Runs change on the store and writes the store out, under a lock shared
// by every process of the user, after the store was brought in line with
// what its file holds now; Qt's per-process copy of the store could
// otherwise write back values that another window changed meanwhile.
void change_settings(const std::function<void(QSettings&)>& change);

// Puts path (made absolute and normalised, letter case kept) first in the
// stored list and keeps the first RECENT_FILES_KEPT entries, through
// change_settings, so two windows adding files at the same time keep both
// entries.
void push_recent_file(const QString& path);

// Moves Qt's own settings (QtProject.conf of the file dialog, and its lock)
// into a folder of this user's alone: "qt" in KELVARA_SETTINGS_DIR when set,
// else in the program's own level of Qt's folder of native stores, each
// level made 0700. Qt keeps them beside every other program's, where a
// folder others may write in would let another user read them, or hold the
// window at File > Open with a stale lock of his. The program's own store
// stays where it was. Called once, before any dialog; while that folder
// cannot be made private (another user's, or a link, at its name) they are
// kept for the life of the process only, in a private folder of their own
// in the temporary folder (or, when none can be made, left where they are),
// said in the log.
void keep_qt_settings_private();

namespace detail {
// Runs hook, while one is set, each time the store's folder has been opened
// and judged and before anything in it is read or written: where a test
// puts another folder at the folder's name.
void set_folder_held_hook(std::function<void()> hook);
}  // namespace detail

}  // namespace kelvara::ui::main_window
