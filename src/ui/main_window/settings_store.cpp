#include "ui/main_window/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QVariant>

#include "config/constants.h"
#include "core/base/log.h"
#include "core/file_safety/private_files.h"

namespace kelvara::ui::main_window {

namespace {

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The store's own file, or empty when it is not kept in a file (the
// Windows registry).
QString store_file(const QSettings& settings) {
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat) return {};
#endif
    return settings.fileName();
}

// Makes settings hold what its file holds now. Qt keeps one parsed copy of
// a settings file per process and trusts it while the file's size and
// millisecond time stamp look the same, which two quick writes of equally
// long values by two processes can defeat, and writes that copy back with
// the next change. A copy under a name never used before is read from disk
// for certain; its values are set over the stale ones.
void reload_from_disk(QSettings& settings) {
    const QString file = store_file(settings);
    if (file.isEmpty()) return;  // the registry: no copy of a file to go stale
    if (!QFileInfo::exists(file)) {
        settings.clear();
        return;
    }
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("store.ini"));
    if (!scratch.isValid() || !QFile::copy(file, copy)) return;
    QSettings snapshot(copy, QSettings::IniFormat);
    const QStringList on_disk = snapshot.allKeys();
    for (const QString& key : settings.allKeys()) {
        if (!on_disk.contains(key)) settings.remove(key);
    }
    for (const QString& key : on_disk) settings.setValue(key, snapshot.value(key));
}

// Said once a process: the settings then last as long as the window.
void tell_not_kept(const std::string& refusal) {
    static std::once_flag told;
    std::call_once(told, [&] {
        core::log::get("kelvara.ui.main_window")->warn("Setelan jendela tidak disimpan: {}", refusal);
    });
}

// The recent files and the places of the windows say what the user worked
// on: the store is the user's alone. A file at its name that is a link or
// another user's is neither read nor written; the store is then one in
// memory, lasting as long as the window.
std::unique_ptr<QSettings> kept_privately(std::unique_ptr<QSettings> settings) {
    const std::string file = store_file(*settings).toStdString();
    if (file.empty()) return settings;
    const std::string refusal = core::file_safety::private_file_refusal(file);
    if (refusal.empty()) return settings;
    tell_not_kept(refusal);
    return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
}

// Before the store is written: its folder is made 0700 where the program
// names it (a folder the user named is made when missing), and the file is
// made 0600, or narrowed to it, for Qt's writes keep an existing file's
// bits. False, said once, when it may not be written.
bool ready_to_write(const QSettings& settings) {
    const QString file = store_file(settings);
    if (file.isEmpty()) return true;  // nothing on disk to make ready
    const QFileInfo info(file);
    const std::string folder = info.absolutePath().toStdString();
    const core::file_safety::PrivatePlace place =
        !qEnvironmentVariable("KELVARA_SETTINGS_DIR").isEmpty()
            ? core::file_safety::made_folder(folder)
            : core::file_safety::private_folder(QFileInfo(info.absolutePath()).absolutePath().toStdString(),
                                                {info.absoluteDir().dirName().toStdString()});
    std::string refusal = place.refusal;
    if (refusal.empty()) {
        const int fd = core::file_safety::open_private_file(file.toStdString(), O_RDONLY | O_CREAT, &refusal);
        if (fd >= 0) ::close(fd);
    }
    if (refusal.empty()) return true;
    tell_not_kept(refusal);
    return false;
}

}  // namespace

std::unique_ptr<QSettings> open_settings() {
    const QString folder = qEnvironmentVariable("KELVARA_SETTINGS_DIR");
    if (!folder.isEmpty()) {
        return kept_privately(std::make_unique<QSettings>(
            QDir(folder).filePath(text_of(config::APP) + QStringLiteral(".ini")), QSettings::IniFormat));
    }
    auto settings = kept_privately(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                               text_of(config::ORG), text_of(config::APP)));
    if (settings->allKeys().isEmpty()) {
        QSettings former(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taverlinden"),
                         QStringLiteral("Fenmark"));
        carry_over_settings(*settings, former);
    }
    return settings;
}

void carry_over_settings(QSettings& target, QSettings& former) {
    former.setFallbacksEnabled(false);
    const QStringList keys = former.allKeys();
    if (keys.isEmpty()) return;  // nothing kept under the former names
    if (!ready_to_write(target)) return;  // the former store stays for a later start
    for (const QString& key : keys) target.setValue(key, former.value(key));
    target.sync();
    former.clear();
    former.sync();
    // The former store's file, then its organisation folder, the way the
    // registry keys go on Windows: a folder still holding another product's
    // settings stays, and a failure ends the clean-up without a word.
    const QString file = store_file(former);
    if (file.isEmpty() || !QFile::remove(file)) return;
    QDir().rmdir(QFileInfo(file).absolutePath());
}

QStringList recent_files_from(QSettings& settings) {
    const QVariant value = settings.value(QString::fromLatin1(RECENT_FILES_KEY), QStringList());
    QVariantList entries;
    switch (value.typeId()) {
        case QMetaType::QString:
            entries = {value};
            break;
        case QMetaType::QStringList:
            for (const QString& s : value.toStringList()) entries.append(s);
            break;
        case QMetaType::QVariantList:
            entries = value.toList();
            break;
        default:
            return {};
    }
    QStringList out;
    for (const QVariant& entry : entries) {
        if (entry.typeId() != QMetaType::QString) continue;
        const QString text = entry.toString();
        if (!text.trimmed().isEmpty()) out.append(text);
    }
    return out;
}

void change_settings(const std::function<void(QSettings&)>& change) {
    std::unique_ptr<QSettings> settings = open_settings();
    const QString file = store_file(*settings);
    if (!ready_to_write(*settings)) return;
    std::unique_ptr<QLockFile> lock;
    if (!file.isEmpty()) {
        // Not Qt's own lock name: Qt takes that one itself while it writes.
        lock = std::make_unique<QLockFile>(file + QStringLiteral(".recent-lock"));
        // A lock that cannot be had (a folder that cannot be written) does
        // not stop the change from being kept as well as it can.
        lock->tryLock(10000);
    }
    reload_from_disk(*settings);
    change(*settings);
    settings->sync();
}

void push_recent_file(const QString& path) {
    const QString normal = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    change_settings([&normal](QSettings& settings) {
        QStringList list = recent_files_from(settings);
        list.removeAll(normal);
        list.prepend(normal);
        while (list.size() > RECENT_FILES_KEPT) list.removeLast();
        settings.setValue(QString::fromLatin1(RECENT_FILES_KEY), list);
    });
}

}  // namespace kelvara::ui::main_window
