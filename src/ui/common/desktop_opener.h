// A user's file or folder opened with the desktop's own program for its
// type (a folder in the file manager). Every window asks the desktop
// through one replaceable opener, so that a test sees the address handed
// over and starts nothing. A program is never handed to the desktop, which
// would run it rather than open it.
#pragma once

#include <QString>
#include <QUrl>

namespace kelvara::ui::common {

class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Hands url to the desktop and returns at once: false when the desktop
    // has no program to open it.
    virtual bool open_url(const QUrl& url) = 0;
};

// The opener in use: the desktop's own (QDesktopServices) unless another is installed.
DesktopOpener& desktop_opener();

// Installs opener (nullptr: the desktop's own) and returns the one it
// replaces, or nullptr when that was the desktop's own. The caller keeps ownership.
DesktopOpener* install_desktop_opener(DesktopOpener* opener);

// Installs an opener for the life of a scope.
class ScopedDesktopOpener {
public:
    explicit ScopedDesktopOpener(DesktopOpener& opener) : previous_(install_desktop_opener(&opener)) {}
    ~ScopedDesktopOpener() { install_desktop_opener(previous_); }
    ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
    ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

private:
    DesktopOpener* previous_;
};

enum class DesktopOpen {
    Opened,    // handed to the desktop
    Missing,   // nothing of that name
    NotAFile,  // neither an ordinary file nor a folder (a device, a pipe)
    Program,   // a program or launcher: not handed over
    NoOpener,  // the desktop has no program for it
};

struct DesktopOpenResult {
    DesktopOpen outcome = DesktopOpen::Missing;
    QString reason;  // one sentence naming the file; empty when opened
};

// Opens path (blanks around it removed; relative to the current folder)
// through the opener in use when it names a folder or an ordinary file
// that is not a program.
DesktopOpenResult open_with_desktop(const QString& path);

}  // namespace kelvara::ui::common
