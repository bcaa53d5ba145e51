/*
 * Sorts a path into missing, special, program or openable, and hands only the last kind, or a
 * folder, to the opener in use as a file URL. The opener is kept in one atomic pointer where null
 * stands for the system opener. Installing and looking up both rely on that convention, and it
 * lets a scoped opener put back what it replaced.
 */
#include "ui/common/desktop_opener.h"

#include <atomic>

#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace kelvara::ui::common {

namespace {

class SystemDesktopOpener final : public DesktopOpener {
public:
    bool open_url(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

SystemDesktopOpener& system_opener() {
    static SystemDesktopOpener opener;
    return opener;
}

std::atomic<DesktopOpener*> installed_opener{nullptr};

// Files the desktop runs when asked to open them, whatever their mode bits.
bool is_launcher(const QFileInfo& info) {
    static const QStringList suffixes = {QStringLiteral("desktop"), QStringLiteral("exe"), QStringLiteral("com"),
                                         QStringLiteral("bat"),     QStringLiteral("cmd"), QStringLiteral("msi"),
                                         QStringLiteral("lnk"),     QStringLiteral("scr"), QStringLiteral("pif"),
                                         QStringLiteral("ps1"),     QStringLiteral("vbs"), QStringLiteral("wsf"),
                                         QStringLiteral("hta"),     QStringLiteral("jar"), QStringLiteral("appimage")};
    // suffix() is the text after the last dot, compared in lower case: "Setup.EXE" matches,
    // "setup.exe.txt" does not.
    return suffixes.contains(info.suffix().toLower());
}

}  // namespace

DesktopOpener& desktop_opener() {
    DesktopOpener* opener = installed_opener.load();
    return opener != nullptr ? *opener : system_opener();
}

DesktopOpener* install_desktop_opener(DesktopOpener* opener) {
    // The system opener is stored as null, so a caller that passes it explicitly leaves the same
    // state as one that passes nullptr.
    return installed_opener.exchange(opener == &system_opener() ? nullptr : opener);
}

DesktopOpenResult open_with_desktop(const QString& given) {
    const QString path = given.trimmed();
    const QFileInfo info(path);
    // A path that ends in a slash has an empty fileName(), so the message then names the whole
    // path.
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (path.isEmpty() || !info.exists()) return {DesktopOpen::Missing, QStringLiteral("File not found.")};
    // Folders skip the program test: they normally carry the execute bit and would all be refused
    // by it.
    if (!info.isDir()) {
        if (!info.isFile()) return {DesktopOpen::NotAFile, name + QStringLiteral(" is not a file.")};
        if (info.isExecutable() || is_launcher(info))
            return {DesktopOpen::Program, name + QStringLiteral(" is a program: it is not run from here.")};
    }
    // The absolute path is needed because a relative one has a meaning only against this process's
    // current folder.
    if (!desktop_opener().open_url(QUrl::fromLocalFile(info.absoluteFilePath())))
        return {DesktopOpen::NoOpener, QStringLiteral("The desktop has no program to open ") + name + QStringLiteral(".")};
    return {DesktopOpen::Opened, QString()};
}

}  // namespace kelvara::ui::common
