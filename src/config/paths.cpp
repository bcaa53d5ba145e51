#include "config/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Ends the move at the first file-system error, before anything is deleted.
struct MoveStopped {};

void check(const std::error_code& ec) {
    if (ec) throw MoveStopped{};
}

// True when nothing, file or folder, has the name; a status that cannot be
// read is no answer, so it stops the move rather than count as either.
bool name_free(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) return true;
    check(ec);
    return false;
}

// Top-down walk: the folder itself, then each sub-folder before the ones below
// it. A folder that cannot be listed is passed over, but the walk is then
// incomplete: its files are still only in the former folder, so the former
// folder must not be deleted afterwards. Returns false in that case.
// Makes dest and its missing parents, each 0700 whatever the umask: they
// hold the user's own files, as the data folder's levels do.
void make_private_folders(const fs::path& dest) {
    std::error_code ec;
    if (fs::is_directory(dest, ec)) return;
    if (dest.has_parent_path() && dest.parent_path() != dest) make_private_folders(dest.parent_path());
    if (::mkdir(dest.c_str(), 0700) != 0 && errno != EEXIST) throw MoveStopped{};
}

bool move_folder(const fs::path& src, const fs::path& dest) {
    std::error_code ec;
    make_private_folders(dest);

    std::vector<fs::path> files;
    std::vector<fs::path> subfolders;
    {
        fs::directory_iterator it(src, ec);
        if (ec) return false;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) return false;
            const fs::directory_entry& entry = *it;
            // Links to folders are not followed: they are moved like files.
            bool link = entry.is_symlink(ec);
            check(ec);
            bool folder = !link && entry.is_directory(ec);
            check(ec);
            (folder ? subfolders : files).push_back(entry.path());
        }
        if (ec) return false;
    }

    for (const auto& file : files) {
        fs::path target = dest / file.filename();
        if (!name_free(target)) continue;
        fs::rename(file, target, ec);
        check(ec);
    }
    bool complete = true;
    for (const auto& sub : subfolders) complete = move_folder(sub, dest / sub.filename()) && complete;
    return complete;
}

}  // namespace

void move_old_data(const std::string& newer, const std::string& older) {
    std::error_code ec;
    if (!fs::is_directory(older, ec)) return;
    try {
        // Deleting after an incomplete walk would delete the user's files
        // that were never moved; the next request tries again.
        if (!move_folder(older, newer)) return;
        fs::remove_all(older, ec);
        check(ec);
        fs::path maker = fs::path(older).parent_path();
        if (fs::is_empty(maker, ec) && !ec) fs::remove(maker, ec);
    } catch (const MoveStopped&) {
        // Whatever was moved stays moved; the next request resumes.
    }
}

DataFolderParts data_folder_parts() {
    fs::path base;
    std::string appdata = env_nonempty("APPDATA");
    if (!appdata.empty()) {
        base = appdata;
    } else {
        std::string home = home_folder();
        std::string xdg = env_nonempty("XDG_DATA_HOME");
        base = xdg.empty() ? fs::path(home) / ".local" / "share" : fs::path(xdg);
    }
    fs::path data = base / MAKER_FOLDER / PRODUCT_FOLDER;
    fs::path former = base / "Taverlinden" / "Fenmark";
    move_old_data(data.string(), former.string());
    return {base.string(), data.string()};
}

std::string data_folder() { return data_folder_parts().folder; }

}  // namespace kelvara::config
