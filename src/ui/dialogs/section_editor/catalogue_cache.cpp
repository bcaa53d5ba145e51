#include "ui/dialogs/section_editor/catalogue_cache.h"

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <string>

namespace kelvara::ui::dialogs::section_editor {

namespace {

// What identifies one state of the file on disk. An atomic save replaces
// the file, so its inode changes even when size and times do not.
struct FileStamp {
    std::string path;
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_s = 0;
    long long mtime_ns = 0;
    long long ctime_s = 0;
    long long ctime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const std::string& path) {
    FileStamp s;
    s.path = path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime_s = st.st_mtim.tv_sec;
    s.mtime_ns = st.st_mtim.tv_nsec;
    s.ctime_s = st.st_ctim.tv_sec;
    s.ctime_ns = st.st_ctim.tv_nsec;
    return s;
}

struct Cache {
    std::mutex mutex;
    std::optional<FileStamp> stamp;
    std::shared_ptr<const core::catalog::CustomBarCatalog> catalogue;
    std::uint64_t reads = 0;
};

Cache& cache() {
    static Cache& c = *new Cache;
    return c;
}

}  // namespace

std::shared_ptr<const core::catalog::CustomBarCatalog> custom_catalogue_now() {
    Cache& c = cache();
    // Stat before reading: what is read is then at least as new as the
    // stamp kept, and a change after the stat shows as a new stamp next time.
    const FileStamp now = stamp_of(core::catalog::detail::custom_rebar_path());
    std::lock_guard lock(c.mutex);
    if (c.stamp && *c.stamp == now && c.catalogue) return c.catalogue;
    c.catalogue = std::make_shared<const core::catalog::CustomBarCatalog>(core::catalog::custom_bar_catalog());
    c.stamp = now;
    ++c.reads;
    return c.catalogue;
}

std::uint64_t custom_catalogue_reads() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.reads;
}

}  // namespace kelvara::ui::dialogs::section_editor
