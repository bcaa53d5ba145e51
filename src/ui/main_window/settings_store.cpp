#include "ui/main_window/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
QString store_file(const QSettings& settings);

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

// Said once a process for each reason: the settings then last as long as
// the window.
void tell_not_kept(const std::string& refusal) {
    static std::mutex guard;
    static std::set<std::string> told;
    {
        const std::lock_guard<std::mutex> hold(guard);
        if (!told.insert(refusal).second) return;
    }
    core::log::get("kelvara.ui.main_window")->warn("The window's settings are not kept: {}", refusal);
}

// A store kept in a copy of its file, in a private folder of its own, for
// a store file that lies in a folder others may write in: Qt opens its file
// by name, waits on a pipe put there, follows a link and takes its own lock
// file beside it, none of which another user may arrange. The file is read
// once through the private opener; what the store holds when it is dropped
// (or written, by change_settings) replaces the file only while it is this
// user's own ordinary file.
class CopiedStore : public QSettings {
public:
    CopiedStore(std::unique_ptr<QTemporaryDir> scratch, std::string file, QByteArray bytes)
        : QSettings(scratch->filePath(QStringLiteral("store.ini")), QSettings::IniFormat),
          scratch_(std::move(scratch)),
          file_(std::move(file)),
          written_(std::move(bytes)) {}
    ~CopiedStore() override { write_back(); }

    // Replaces the store's file with what the store holds, when that
    // differs from what the file last held.
    void write_back() {
        sync();
        QFile copy(fileName());
        if (!copy.open(QIODevice::ReadOnly)) return;
        const QByteArray now = copy.readAll();
        if (now == written_) return;
        const core::file_safety::Replaced replaced =
            core::file_safety::replace_private_file(file_, std::string_view(now.constData(), now.size()));
        if (replaced.done()) {
            written_ = now;
        } else {
            tell_not_kept(replaced.refusal.empty() ? file_ + " could not be written: " + std::strerror(replaced.error)
                                                   : replaced.refusal);
        }
    }
    const std::string& file() const { return file_; }

private:
    std::unique_ptr<QTemporaryDir> scratch_;
    std::string file_;
    QByteArray written_;
};

QString store_file(const QSettings& settings) {
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat) return {};
#endif
    if (const auto* copied = dynamic_cast<const CopiedStore*>(&settings)) return QString::fromStdString(copied->file());
    return settings.fileName();
}

// The largest store file read; far beyond any the window writes.
constexpr qsizetype LARGEST_STORE = qsizetype{4} << 20;

// The store's file read through the private opener, which never waits and
// never follows a link: its bytes, empty for a file that is not there, or
// nullopt (said once) for one that may not be read.
std::optional<QByteArray> store_bytes(const std::string& file) {
    std::string refusal;
    const int fd = core::file_safety::open_private_file(file, O_RDONLY | O_NONBLOCK, &refusal);
    if (fd < 0) {
        if (refusal.empty() && errno == ENOENT) return QByteArray();
        tell_not_kept(refusal.empty() ? file + " could not be read: " + std::strerror(errno) : refusal);
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || bytes.size() + n > LARGEST_STORE) {
            const bool whole = n == 0;
            ::close(fd);
            if (whole) return bytes;
            tell_not_kept(file + (n < 0 ? " could not be read: " + std::string(std::strerror(errno))
                                        : std::string(" is larger than a settings file may be")));
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
}

// Whether only this user can reach the folder: then nobody else can put
// anything at the store's name, and Qt may read and write the file itself.
// A folder not there yet holds no file to read; it is made private before
// the first write.
bool folder_is_own(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT) return true;
    return core::file_safety::private_folder_refusal(folder, {}).empty();
}

// The recent files and the places of the windows say what the user worked
// on: the store is the user's alone. The file is looked at through the
// private opener before Qt touches it: one that is a link, a pipe or
// another user's is neither read nor written, and the store is then one in
// memory, lasting as long as the window. In a folder others may reach, the
// store is kept in a private copy (CopiedStore).
std::unique_ptr<QSettings> opened_store(const QString& file, const std::function<std::unique_ptr<QSettings>()>& make) {
    if (file.isEmpty()) return make();
    const std::string path = QFileInfo(file).absoluteFilePath().toStdString();
    const std::optional<QByteArray> bytes = store_bytes(path);
    if (!bytes) return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    if (folder_is_own(QFileInfo(file).absolutePath().toStdString())) return make();
    auto scratch = std::make_unique<QTemporaryDir>();
    QFile copy(scratch->filePath(QStringLiteral("store.ini")));
    if (!scratch->isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(*bytes) != bytes->size()) {
        tell_not_kept(path + " could not be copied to a private folder");
        return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    }
    copy.close();
    return std::make_unique<CopiedStore>(std::move(scratch), path, *bytes);
}

// The file of the native store, as Qt names it, without opening the store:
// Qt reads a store's file as soon as the store is made.
QString native_store_file() {
#ifdef Q_OS_WIN
    return {};
#else
    // Qt's own rule (QSettings::setPath may change it), read off a store of
    // a name of its own beside the program's folder, whose file is not there.
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kelvara-probe"),
                          QStringLiteral("probe"));
    const QFileInfo info(probe.fileName());
    return QDir::cleanPath(info.dir().absoluteFilePath(QStringLiteral("../") + text_of(config::ORG) +
                                                       QStringLiteral("/") + text_of(config::APP) +
                                                       QStringLiteral(".") + info.suffix()));
#endif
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
        const QString file = QDir(folder).filePath(text_of(config::APP) + QStringLiteral(".ini"));
        return opened_store(file, [&file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
    }
    auto settings = opened_store(native_store_file(), [] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, text_of(config::ORG),
                                           text_of(config::APP));
    });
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
    int lock = -1;
    if (!file.isEmpty()) {
        // Not Qt's own lock name: Qt takes that one itself while it writes.
        // Opened as the store is, so a link or pipe at its name is refused;
        // a lock that cannot be had does not stop the change from being kept
        // as well as it can.
        lock = core::file_safety::open_private_file((file + QStringLiteral(".recent-lock")).toStdString(),
                                                    O_RDWR | O_CREAT, nullptr);
        while (lock >= 0 && ::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // A copy made before the lock may miss what another window wrote since.
    if (dynamic_cast<CopiedStore*>(settings.get()) != nullptr) {
        settings = open_settings();
    } else {
        reload_from_disk(*settings);
    }
    change(*settings);
    settings->sync();
    if (auto* copied = dynamic_cast<CopiedStore*>(settings.get())) copied->write_back();
    settings.reset();
    if (lock >= 0) ::close(lock);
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
