#include "config/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kelvara::config {

namespace fs = std::filesystem;

namespace {

std::string env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

// HOME, else the account's home folder, else "~" unexpanded.
std::string home_folder() {
    std::string home = env_nonempty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "~";
}

// Ends the move at the first file-system error; only the listing of a
// folder that cannot be read is passed over.
struct MoveStopped {};

void check(const std::error_code& ec) {
    if (ec) throw MoveStopped{};
}

// Top-down walk: the folder itself, then each sub-folder before the ones below it.
void move_folder(const fs::path& src, const fs::path& dest) {
    std::error_code ec;
    fs::create_directories(dest, ec);
    check(ec);

    std::vector<fs::path> files;
    std::vector<fs::path> subfolders;
    fs::directory_iterator it(src, ec);
    if (ec) return;  // unreadable folder: passed over
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        const fs::directory_entry& entry = *it;
        std::error_code kind_ec;
        // Links to folders are not followed: they are moved like files.
        if (entry.is_directory(kind_ec) && !entry.is_symlink(kind_ec))
            subfolders.push_back(entry.path());
        else
            files.push_back(entry.path());
    }

    for (const auto& file : files) {
        fs::path target = dest / file.filename();
        std::error_code exists_ec;
        if (fs::symlink_status(target, exists_ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, target, ec);
        check(ec);
    }
    for (const auto& sub : subfolders) move_folder(sub, dest / sub.filename());
}

}  // namespace

void _pindah_data_lama(const std::string& baru, const std::string& lama) {
    std::error_code ec;
    if (!fs::is_directory(lama, ec)) return;
    try {
        move_folder(lama, baru);
        fs::remove_all(lama, ec);
        check(ec);
        fs::path maker = fs::path(lama).parent_path();
        if (fs::is_empty(maker, ec) && !ec) fs::remove(maker, ec);
    } catch (const MoveStopped&) {
        // Whatever was moved stays moved; the next request resumes.
    }
}

std::string _folder_data() {
    fs::path base;
    std::string appdata = env_nonempty("APPDATA");
    if (!appdata.empty()) {
        base = appdata;
    } else {
        std::string home = home_folder();
        std::string xdg = env_nonempty("XDG_DATA_HOME");
        base = xdg.empty() ? fs::path(home) / ".local" / "share" : fs::path(xdg);
    }
    fs::path data = base / "Dravent" / "Kelvara";
    fs::path former = base / "Taverlinden" / "Fenmark";
    _pindah_data_lama(data.string(), former.string());
    return data.string();
}

std::string folder_data() { return _folder_data(); }

}  // namespace kelvara::config
