// The list file of a batch: one project path per line.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/batch/batch.h"

namespace kelvara::core::batch {

namespace {

// Control characters below U+0020 other than tab and the line ends mark a
// file that is no text (an image, UTF-16 without a mark, UTF-32).
bool kendali_terlarang(unsigned char c) { return c < 0x20 && !(c >= 0x09 && c <= 0x0D); }

// The lines of UTF-8 text; a line end after the last line makes no further
// line. Line ends: CR LF, LF, CR, VT, FF, U+0085, U+2028, U+2029.
std::vector<std::string_view> pecah_baris(std::string_view t) {
    std::vector<std::string_view> out;
    std::size_t awal = 0, i = 0;
    while (i < t.size()) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t lebar = 0;
        if (c == '\r') lebar = i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
        else if (c == '\n' || c == '\v' || c == '\f') lebar = 1;
        else if (t.substr(i, 2) == "\xC2\x85") lebar = 2;
        else if (t.substr(i, 3) == "\xE2\x80\xA8" || t.substr(i, 3) == "\xE2\x80\xA9") lebar = 3;
        if (lebar == 0) {
            ++i;
            continue;
        }
        out.push_back(t.substr(awal, i - awal));
        i += lebar;
        awal = i;
    }
    if (awal < t.size()) out.push_back(t.substr(awal));
    return out;
}

}  // namespace

std::string _tanpa_kutip(std::string_view s) {
    const std::string_view t = strip(s);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return std::string(strip(t.substr(1, t.size() - 2)));
    return std::string(t);
}

std::vector<std::string> baca_daftar(std::string_view mentah) {
    const std::string teks = _dekode(mentah);
    for (char c : teks)
        if (kendali_terlarang(static_cast<unsigned char>(c))) throw ValueError(std::string(BUKAN_DAFTAR));

    std::vector<std::string> jalur;
    for (const std::string_view baris : pecah_baris(teks)) {
        const std::string_view isi = strip(baris);
        // Blank, or a comment: the test looks at the line before unquoting,
        // so a quoted path that begins with "#" stays a path.
        if (isi.empty() || isi.front() == '#') continue;
        std::string p = _tanpa_kutip(baris);
        if (!p.empty()) jalur.push_back(std::move(p));
    }
    return jalur;
}

}  // namespace kelvara::core::batch
