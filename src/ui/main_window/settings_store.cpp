#include "ui/main_window/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include "config/constants.h"
#include "core/base/log.h"
#include "core/file_safety/private_files.h"
#include "ui/main_window/private_scratch.h"

namespace kelvara::ui::main_window {

namespace {

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Where the store's file lies: the folder named by KELVARA_SETTINGS_DIR
// (made when missing, else taken as it is), or the program's own level in
// Qt's folder of native stores (made private).
struct StorePlace {
    std::string folder;  // absolute
    std::string name;
    bool named_by_user = false;
    std::string file() const { return folder + "/" + name; }
};

std::function<void()>& folder_held_hook() {
    static std::function<void()> hook;
    return hook;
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

// The store's folder, opened once for one access and judged through that
// descriptor, through which every file of the store is then read and
// written: a folder put at its name afterwards receives nothing, and what
// such a folder holds is not read. For a write, a missing folder is made
// first, and the program's own level must be this user's and is narrowed
// to 0700. A refusal is said, and none returned.
std::optional<core::file_safety::HeldFolder> held_store_folder(const StorePlace& place, bool for_writing) {
    namespace fs = core::file_safety;
    std::string refusal;
    if (for_writing) {
        const QFileInfo folder(QString::fromStdString(place.folder));
        refusal = place.named_by_user
                      ? fs::made_folder(place.folder).refusal
                      : fs::private_folder(folder.absolutePath().toStdString(), {folder.fileName().toStdString()})
                            .refusal;
    }
    fs::HeldFolder held(place.folder);
    if (refusal.empty()) refusal = held.refusal();
    if (refusal.empty() && for_writing && held.missing())
        refusal = place.folder + " could not be opened: " + std::strerror(ENOENT);
    if (refusal.empty() && for_writing && !place.named_by_user) refusal = held.made_private();
    if (!refusal.empty()) {
        tell_not_kept(refusal);
        return std::nullopt;
    }
    if (folder_held_hook()) folder_held_hook()();
    return held;
}

// The largest store file read; far beyond any the window writes.
constexpr qsizetype LARGEST_STORE = qsizetype{4} << 20;

// The store's file read through the private opener in its held folder,
// which never waits and never follows a link: its bytes, empty for a file
// (or a folder) that is not there, or nullopt (said once) for one that may
// not be read.
std::optional<QByteArray> store_bytes(const core::file_safety::HeldFolder& folder, const StorePlace& place) {
    if (folder.missing()) return QByteArray();
    const std::string file = place.file();
    std::string refusal;
    const int fd = core::file_safety::open_private_file_at(folder.fd(), place.name, file, O_RDONLY | O_NONBLOCK,
                                                           &refusal);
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

// The store, kept in a copy of its file in a private folder of its own:
// Qt reads and writes a store's file by name, which would reach whatever
// folder stands at the store folder's name by then, waits on a pipe put
// there, follows a link and takes its own lock file beside it. Qt writes
// the copy as it would the file, so the file keeps Qt's own form. What the
// store holds when it is dropped (or written, by change_settings) replaces
// the file through a held folder, only while it is this user's own
// ordinary file.
class CopiedStore : public QSettings {
public:
    CopiedStore(std::unique_ptr<PrivateScratch> scratch, StorePlace place, QByteArray bytes)
        : QSettings(scratch->filePath(QStringLiteral("store.ini")), QSettings::IniFormat),
          scratch_(std::move(scratch)),
          place_(std::move(place)),
          written_(std::move(bytes)) {}
    ~CopiedStore() override { write_back(nullptr); }

    // Replaces the store's file with what the store holds, when that
    // differs from what the file last held, through folder (or one held
    // now when none is given). False, said once, when it is not kept.
    bool write_back(const core::file_safety::HeldFolder* folder) {
        sync();
        QFile copy(fileName());
        if (!copy.open(QIODevice::ReadOnly)) return false;
        const QByteArray now = copy.readAll();
        if (now == written_) return true;
        const std::optional<core::file_safety::HeldFolder> held =
            folder == nullptr ? held_store_folder(place_, true) : std::nullopt;
        if (folder == nullptr) {
            if (!held) return false;
            folder = &*held;
        }
        const std::string file = place_.file();
        const core::file_safety::Replaced replaced = core::file_safety::replace_private_file_at(
            folder->fd(), place_.name, file, std::string_view(now.constData(), static_cast<std::size_t>(now.size())));
        if (!replaced.done()) {
            tell_not_kept(replaced.refusal.empty() ? file + " could not be written: " + std::strerror(replaced.error)
                                                   : replaced.refusal);
            return false;
        }
        written_ = now;
        return true;
    }
    const StorePlace& place() const { return place_; }

private:
    std::unique_ptr<PrivateScratch> scratch_;
    StorePlace place_;
    QByteArray written_;
};

std::unique_ptr<QSettings> store_in_memory() { return std::make_unique<QSettings>(QString(), QSettings::IniFormat); }

// The store of the held folder: a copy of its file, or one in memory,
// lasting as long as the window, when the file may not be read (a link,
// a pipe, another user's file) or copied.
std::unique_ptr<QSettings> store_in(const core::file_safety::HeldFolder& folder, const StorePlace& place) {
    const std::optional<QByteArray> bytes = store_bytes(folder, place);
    if (!bytes) return store_in_memory();
    auto scratch = std::make_unique<PrivateScratch>();
    QFile copy(scratch->filePath(QStringLiteral("store.ini")));
    if (!scratch->isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(*bytes) != bytes->size()) {
        tell_not_kept(place.file() + " could not be copied to a private folder");
        return store_in_memory();
    }
    copy.close();
    return std::make_unique<CopiedStore>(std::move(scratch), place, *bytes);
}

// Where keep_qt_settings_private moved Qt's user stores, and the folder
// they lay in before, where the program's own stores stay.
struct QtStoresMoved {
    QString to;
    QString from;
};
std::mutex& moved_guard() {
    static std::mutex guard;
    return guard;
}
QtStoresMoved& qt_stores_moved() {
    static QtStoresMoved moved;
    return moved;
}

// Qt's folder of native user stores now (QSettings::setPath may change it),
// read off a store of a name of its own, whose file is not there, and the
// stores' suffix.
std::pair<QString, QString> native_store_folder() {
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kelvara-probe"),
                          QStringLiteral("probe"));
    const QFileInfo info(probe.fileName());
    return {QDir::cleanPath(info.dir().absoluteFilePath(QStringLiteral(".."))), info.suffix()};
}

// The folder of the program's own native stores: Qt's, unless Qt's were
// moved into a private folder, then the one they lay in before.
std::pair<QString, QString> own_store_folder() {
    auto [folder, suffix] = native_store_folder();
    const std::lock_guard<std::mutex> hold(moved_guard());
    if (!qt_stores_moved().to.isEmpty() && folder == qt_stores_moved().to) folder = qt_stores_moved().from;
    return {folder, suffix};
}

// The file of the native store, as Qt names it, without opening the store:
// Qt reads a store's file as soon as the store is made.
QString native_store_file() {
#ifdef Q_OS_WIN
    return {};
#else
    const auto [folder, suffix] = own_store_folder();
    return folder + QStringLiteral("/") + text_of(config::ORG) + QStringLiteral("/") + text_of(config::APP) +
           QStringLiteral(".") + suffix;
#endif
}

#ifndef Q_OS_WIN
// The store the program kept under its former names, read from a copy: its
// organisation folder and its file are taken only as this user's own,
// reached without a link (the folder beside the program's own may be open
// to others, who could put a link there to a file of hers, or a pipe that
// Qt would wait on). Both stay held, so that the file removed once its keys
// are taken over is the one that was read.
class FormerStore : public QSettings {
public:
    FormerStore(std::unique_ptr<PrivateScratch> scratch, int parent_fd, int folder_fd, const struct stat& file,
                std::string folder_name)
        : QSettings(scratch->filePath(QStringLiteral("former.ini")), QSettings::IniFormat),
          scratch_(std::move(scratch)),
          parent_fd_(parent_fd),
          folder_fd_(folder_fd),
          file_(file),
          folder_name_(std::move(folder_name)) {}
    ~FormerStore() override {
        ::close(folder_fd_);
        ::close(parent_fd_);
    }
    FormerStore(const FormerStore&) = delete;
    FormerStore& operator=(const FormerStore&) = delete;

    // Removes the file that was read, while its name still holds it, then
    // the organisation folder when nothing else is in it.
    void remove(const std::string& name) const {
        struct stat named {};
        if (::fstatat(folder_fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != file_.st_ino ||
            named.st_dev != file_.st_dev || ::unlinkat(folder_fd_, name.c_str(), 0) != 0)
            return;
        struct stat held {};
        if (::fstat(folder_fd_, &held) == 0 &&
            ::fstatat(parent_fd_, folder_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            ::unlinkat(parent_fd_, folder_name_.c_str(), AT_REMOVEDIR);
    }

private:
    std::unique_ptr<PrivateScratch> scratch_;
    int parent_fd_;
    int folder_fd_;
    struct stat file_;
    std::string folder_name_;
};

constexpr const char* FORMER_ORG = "Taverlinden";
constexpr const char* FORMER_APP = "Fenmark";

std::string former_file_name(const QString& suffix) {
    return std::string(FORMER_APP) + "." + suffix.toStdString();
}
#endif

// The store the program kept under its former names, beside its own; an
// empty store when there is none that may be taken over.
std::unique_ptr<QSettings> former_store() {
#ifndef Q_OS_WIN
    const auto [folder, suffix] = own_store_folder();
    const std::string parent_path = QFile::encodeName(folder).toStdString();
    const int parent = ::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (parent < 0) return store_in_memory();
    const int org = ::openat(parent, FORMER_ORG, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (org < 0 || ::fstat(org, &st) != 0 || st.st_uid != ::geteuid()) {
        if (org >= 0) ::close(org);
        ::close(parent);
        return store_in_memory();
    }
    const std::string name = former_file_name(suffix);
    const std::string path = parent_path + "/" + FORMER_ORG + "/" + name;
    std::string refusal;
    const int fd = core::file_safety::open_private_file_at(org, name, path, O_RDONLY | O_NONBLOCK, &refusal);
    QByteArray bytes;
    bool whole = fd >= 0 && ::fstat(fd, &st) == 0;
    if (!refusal.empty())
        core::log::get("kelvara.ui.main_window")->warn("The former settings are not taken over: {}", refusal);
    char chunk[65536];
    while (whole) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0 || bytes.size() + n > LARGEST_STORE) whole = false;
        else bytes.append(chunk, n);
    }
    if (fd >= 0) ::close(fd);
    // Nothing to take over: no copy is made.
    auto scratch = whole ? std::make_unique<PrivateScratch>() : nullptr;
    QFile copy(scratch ? scratch->filePath(QStringLiteral("former.ini")) : QString());
    if (!scratch || !scratch->isValid() || !copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        ::close(org);
        ::close(parent);
        return store_in_memory();
    }
    copy.close();
    return std::make_unique<FormerStore>(std::move(scratch), parent, org, st, FORMER_ORG);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Taverlinden"),
                                       QStringLiteral("Fenmark"));
#endif
}

// Where the store lies; none for the Windows registry.
std::optional<StorePlace> store_place() {
    const QString named = qEnvironmentVariable("KELVARA_SETTINGS_DIR");
    const QString file = !named.isEmpty() ? QDir(named).filePath(text_of(config::APP) + QStringLiteral(".ini"))
                                          : native_store_file();
    if (file.isEmpty()) return std::nullopt;
    const QFileInfo info(file);
    return StorePlace{info.absolutePath().toStdString(), info.fileName().toStdString(), !named.isEmpty()};
}

std::unique_ptr<QSettings> registry_store() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, text_of(config::ORG),
                                       text_of(config::APP));
}

// The store of place, read through a folder held for the access; the
// native store, while it holds no key at all, first takes over what the
// program kept under its former names.
std::unique_ptr<QSettings> opened_store(const std::optional<StorePlace>& place,
                                        const core::file_safety::HeldFolder* folder) {
    std::unique_ptr<QSettings> settings;
    if (!place) {
        settings = registry_store();
    } else if (folder != nullptr) {
        settings = store_in(*folder, *place);
    } else {
        const std::optional<core::file_safety::HeldFolder> held = held_store_folder(*place, false);
        settings = held ? store_in(*held, *place) : store_in_memory();
    }
    if ((!place || !place->named_by_user) && settings->allKeys().isEmpty()) {
        carry_over_settings(*settings, *former_store());
    }
    return settings;
}

// The folder Qt's own settings last in for the process when they cannot
// be kept. A window closed while the kernels still warm up ends by
// quick_exit, which runs no destructor of a static: it is removed then too.
std::unique_ptr<PrivateScratch>& qt_scratch_held() {
    static std::unique_ptr<PrivateScratch> held;
    return held;
}
PrivateScratch& qt_scratch() {
    static PrivateScratch& made = [] () -> PrivateScratch& {
        qt_scratch_held() = std::make_unique<PrivateScratch>();
        std::at_quick_exit([] { qt_scratch_held().reset(); });
        return *qt_scratch_held();
    }();
    return made;
}

}  // namespace

std::unique_ptr<QSettings> open_settings() { return opened_store(store_place(), nullptr); }

void keep_qt_settings_private() {
#ifndef Q_OS_WIN
    namespace fs = core::file_safety;
    const QString from = native_store_folder().first;
    const QString named = qEnvironmentVariable("KELVARA_SETTINGS_DIR");
    const fs::PrivatePlace place =
        named.isEmpty() ? fs::private_folder(from.toStdString(), {std::string(config::ORG), "qt"})
                        : fs::private_folder(QDir(named).absolutePath().toStdString(), {"qt"});
    QString to = QString::fromStdString(place.path);
    if (!place.usable()) {
        // Left where they were, Qt would read and write them at a name in a
        // folder another user may write in: through his link, into a file
        // of hers. They last as long as the process in a folder of its own.
        PrivateScratch& scratch = qt_scratch();
        if (!scratch.isValid()) {
            core::log::get("kelvara.ui.main_window")
                ->warn("Qt's own settings (those of the file dialog) stay in {}: {}", from.toStdString(),
                       place.refusal);
            return;
        }
        core::log::get("kelvara.ui.main_window")
            ->warn("Qt's own settings (those of the file dialog) are not kept: {}", place.refusal);
        to = scratch.folderPath();
        // The file dialog's store, the one Qt keeps there: removed too by a
        // signal that ends the window.
        (void)scratch.filePath(QStringLiteral("QtProject.conf"));
    }
    {
        const std::lock_guard<std::mutex> hold(moved_guard());
        qt_stores_moved() = {to, from};
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, to);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, to);
#endif
}

QString settings_file(const QSettings& settings) {
    if (const auto* copied = dynamic_cast<const CopiedStore*>(&settings))
        return QString::fromStdString(copied->place().file());
#ifdef Q_OS_WIN
    if (settings.format() == QSettings::NativeFormat) return {};
#endif
    return settings.fileName();
}

void carry_over_settings(QSettings& target, QSettings& former) {
    former.setFallbacksEnabled(false);
    const QStringList keys = former.allKeys();
    if (keys.isEmpty()) return;  // nothing kept under the former names
    // The former store stays for a later start unless the keys are kept.
    auto* copied = dynamic_cast<CopiedStore*>(&target);
    if (copied == nullptr && target.fileName().isEmpty()) return;  // a store in memory
    if (copied != nullptr && !held_store_folder(copied->place(), true)) return;
    for (const QString& key : keys) target.setValue(key, former.value(key));
    target.sync();
    if (copied != nullptr && !copied->write_back(nullptr)) return;
    former.clear();
    former.sync();
#ifndef Q_OS_WIN
    if (const auto* held = dynamic_cast<const FormerStore*>(&former)) {
        held->remove(former_file_name(native_store_folder().second));
        return;
    }
#endif
    // The former store's file, then its organisation folder, the way the
    // registry keys go on Windows: a folder still holding another product's
    // settings stays, and a failure ends the clean-up without a word.
    const QString file = settings_file(former);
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
    const std::optional<StorePlace> place = store_place();
    if (!place) {  // the registry, which Qt changes key by key
        std::unique_ptr<QSettings> settings = opened_store(place, nullptr);
        change(*settings);
        settings->sync();
        return;
    }
    const std::optional<core::file_safety::HeldFolder> folder = held_store_folder(*place, true);
    if (!folder) return;
    // Not Qt's own lock name: Qt takes that one itself while it writes.
    // Opened as the store is, so a link or pipe at its name is refused; a
    // lock that cannot be had does not stop the change from being kept as
    // well as it can.
    const std::string lock_name = place->name + ".recent-lock";
    const int lock = core::file_safety::open_private_file_at(folder->fd(), lock_name, folder->file_path(lock_name),
                                                             O_RDWR | O_CREAT, nullptr);
    while (lock >= 0 && ::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Read under the lock: a copy made before it may miss what another
    // window wrote since.
    std::unique_ptr<QSettings> settings = opened_store(place, &*folder);
    if (auto* copied = dynamic_cast<CopiedStore*>(settings.get())) {
        change(*copied);
        copied->write_back(&*folder);
    }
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

namespace detail {
void set_folder_held_hook(std::function<void()> hook) { folder_held_hook() = std::move(hook); }
}  // namespace detail

}  // namespace kelvara::ui::main_window
