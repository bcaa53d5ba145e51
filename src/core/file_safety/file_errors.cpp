// The user-facing texts of failed saves and opens.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <vector>

#include "core/file_safety/file_safety.h"

namespace kelvara::core {

namespace {

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

std::size_t count_chars(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

template <class Kind>
[[noreturn]] void throw_galat(const GalatBerkas& g, bool nested) {
    OsErrorWith<Kind> e(g.pesan, OsErrorInfo{g.errno_value, std::nullopt, std::nullopt});
    if (nested) std::throw_with_nested(std::move(e));
    throw e;
}

[[noreturn]] void throw_galat_any(const GalatBerkas& g, bool nested) {
    switch (g.jenis) {
        case GalatBerkas::Jenis::FileNotFoundError: throw_galat<FileNotFoundError>(g, nested);
        case GalatBerkas::Jenis::PermissionError: throw_galat<PermissionError>(g, nested);
        case GalatBerkas::Jenis::OSError: break;
    }
    throw_galat<OSError>(g, nested);
}

}  // namespace

void GalatBerkas::raise() const { throw_galat_any(*this, false); }

void GalatBerkas::raise_from_current() const { throw_galat_any(*this, std::current_exception() != nullptr); }

std::string _nama_berkas(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && !is_separator(path[i - 1])) --i;
    return std::string(path.substr(i));
}

std::string _jalur_absolut(std::string_view path) {
    std::string full;
    if (path.empty() || !is_separator(path[0])) {
        std::vector<char> cwd(4096);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE) cwd.resize(cwd.size() * 2);
        full = std::string(cwd.data()) + "/";
    }
    full += path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        std::size_t j = i;
        while (j < full.size() && !is_separator(full[j])) ++j;
        const std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string _folder_dari(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && !is_separator(path[i - 1])) --i;
    std::string_view head = path.substr(0, i);
    std::size_t end = head.size();
    while (end > 0 && is_separator(head[end - 1])) --end;
    // A head made only of separators (the root) stays as it is.
    if (end == 0) return std::string(head);
    return std::string(head.substr(0, end));
}

bool _longpaths_aktif() {
    // Only Windows limits path lengths this way.
    return false;
}

int _jalur_terlalu_panjang(const std::optional<std::string>& path, int tambahan, bool longpaths_aktif) {
    if (!path || path->empty()) return 0;
    if (path->rfind("\\\\?\\", 0) == 0) return 0;
    const std::string p = _jalur_absolut(*path);
    const int n = static_cast<int>(count_chars(p)) + tambahan;
    if (n <= MAX_PATH_WIN) return 0;
    if (longpaths_aktif) return 0;
    return n;
}

int jalur_terlalu_panjang(const std::optional<std::string>& path, int tambahan) {
#ifdef _WIN32
    return _jalur_terlalu_panjang(path, tambahan, _longpaths_aktif());
#else
    (void)path;
    (void)tambahan;
    return 0;
#endif
}

GalatBerkas _galat_jalur_n(int n, int tambahan, std::optional<bool> menulis) {
    const bool tulis = menulis.value_or(tambahan != 0);
    std::string pesan = "The path is too long for Windows (" + std::to_string(n) + " characters";
    if (tambahan != 0) pesan += " including the temporary copy made while saving";
    pesan += "; Windows allows " + std::to_string(MAX_PATH_WIN) + " unless long paths are enabled). ";
    pesan += tulis ? "Choose a folder with a shorter path." : "Move the file to a folder with a shorter path.";
    return GalatBerkas{GalatBerkas::Jenis::OSError, std::move(pesan), std::nullopt};
}

std::optional<GalatBerkas> galat_jalur(const std::optional<std::string>& path, int tambahan,
                                       std::optional<bool> menulis) {
    const int n = jalur_terlalu_panjang(path, tambahan);
    if (n == 0) return std::nullopt;
    return _galat_jalur_n(n, tambahan, menulis);
}

std::optional<GalatBerkas> galat_folder(const std::string& path, const std::exception& exc) {
    if (is_os_error(exc))
        if (std::optional<GalatBerkas> g = galat_jalur(path, 4)) return g;
    const std::string folder = _folder_dari(_jalur_absolut(path));
    const std::optional<int> err = os_error_info(exc).value_or(OsErrorInfo{}).errno_value;
    // A folder part that is a file leaves the folder just as missing.
    if ((is_file_not_found_error(exc) || err == ENOTDIR) && !is_folder(folder))
        return GalatBerkas{GalatBerkas::Jenis::FileNotFoundError, "The folder " + folder + " does not exist.",
                           std::nullopt};
    // A read-only file system refuses the folder as a read-only folder does.
    if ((is_permission_error(exc) || err == EROFS) && dynamic_cast<const BerkasTerkunci*>(&exc) == nullptr)
        return GalatBerkas{GalatBerkas::Jenis::PermissionError,
                           "The folder " + folder + " cannot be written. Choose another folder.", std::nullopt};
    return std::nullopt;
}

std::optional<GalatBerkas> galat_tulis(const std::string& path, const std::exception& exc) {
    if (!is_os_error(exc) || dynamic_cast<const BerkasTerkunci*>(&exc) != nullptr) return std::nullopt;
    if (std::optional<GalatBerkas> g = galat_jalur(path, 4)) return g;
    const std::string nama = _nama_berkas(path);
    const OsErrorInfo info = os_error_info(exc).value_or(OsErrorInfo{});
    std::string pesan;
    if (info.errno_value == ENOSPC)
        pesan = "There is not enough free space on the disk to write " + nama + ". Free some space and try again.";
    else if (info.strerror && !info.strerror->empty())
        pesan = nama + " could not be written: " + *info.strerror + ".";
    else
        return std::nullopt;
    return GalatBerkas{GalatBerkas::Jenis::OSError, std::move(pesan), info.errno_value};
}

std::string galat_baca(const std::exception& exc, const std::optional<std::string>& path) {
    const bool has_path = path && !path->empty();
    const std::string nama = has_path ? _nama_berkas(*path) : "";
    const auto* err = dynamic_cast<const Error*>(&exc);
    if (err != nullptr && err->is_kind("UnicodeDecodeError"))
        return nama.empty() ? "The file is not UTF-8 text." : nama + " is not UTF-8 text.";
    if (std::optional<OsErrorInfo> info = os_error_info(exc)) {
        const std::optional<std::string> counted = has_path ? path : info->filename;
        if (std::optional<GalatBerkas> g = galat_jalur(counted, 0, false)) return g->pesan;
        if (info->strerror && !info->strerror->empty()) {
            std::string sebab = *info->strerror;
            while (!sebab.empty() && sebab.back() == '.') sebab.pop_back();
            return nama.empty() ? sebab + "." : nama + " could not be read: " + sebab + ".";
        }
    }
    return exc.what();
}

}  // namespace kelvara::core
