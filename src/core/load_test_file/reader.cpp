// Reading a load-test data file. Every fault of the content is told as a
// ValueError naming its line, level or row, because the panel that reads the
// file shows exactly that kind; no other kind of fault may escape.
#include <cmath>
#include <cstdint>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/file_safety/counted_nouns.h"
#include "core/file_safety/read_whole.h"
#include "core/load_test_file/ltdata.h"

namespace kelvara::core::ltdata {

namespace {

// White space of a Latin-1 line.
bool putih(unsigned char c) { return (c >= 9 && c <= 13) || (c >= 28 && c <= 32) || c == 133 || c == 160; }

// Bytes that end a line besides CR and LF (CR LF is one line end).
bool akhir_baris(unsigned char c) { return c == 11 || c == 12 || c == 28 || c == 29 || c == 30 || c == 133; }

bool kosong(std::string_view s) {
    for (char c : s)
        if (!putih(static_cast<unsigned char>(c))) return false;
    return true;
}

// The lines that hold anything besides white space, untrimmed, in order.
std::vector<std::string_view> baris_berisi(std::string_view isi) {
    std::vector<std::string_view> out;
    std::size_t awal = 0;
    const auto simpan = [&](std::size_t akhir) {
        const std::string_view b = isi.substr(awal, akhir - awal);
        if (!kosong(b)) out.push_back(b);
    };
    for (std::size_t i = 0; i < isi.size(); ++i) {
        const auto c = static_cast<unsigned char>(isi[i]);
        if (c == '\r' || c == '\n' || akhir_baris(c)) {
            simpan(i);
            if (c == '\r' && i + 1 < isi.size() && isi[i + 1] == '\n') ++i;
            awal = i + 1;
        }
    }
    if (awal < isi.size()) simpan(isi.size());
    return out;
}

char kecil(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sama_kata(std::string_view s, std::string_view kata) {
    if (s.size() != kata.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (kecil(s[i]) != kata[i]) return false;
    return true;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: sign, digits with an optional point (digits on at least
// one side), optional exponent; or inf, infinity, nan with a sign.
bool angka_desimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::string_view kata = t.substr(i);
    if (sama_kata(kata, "inf") || sama_kata(kata, "infinity") || sama_kata(kata, "nan")) return true;
    std::size_t digits = 0;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < t.size() && digit(t[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == t.size();
}

// Latin-1 bytes as UTF-8 text.
std::string utf8_dari_latin1(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string nomor(std::uint64_t n) { return std::to_string(n); }

// "m rows" for a count that may exceed every integer type.
std::string jumlah_baris(double m) {
    if (m < 9.0e18) return jumlah(static_cast<long long>(m), "row");
    return format_float(m, ".0f") + " rows";  // far from 1: always plural
}

struct Pembaca {
    std::vector<std::string_view> baris;
    Faktor f;
    std::size_t p = 2;

    bool habis() const { return p >= baris.size(); }

    // One block of level i; false when the line at p is no count line, so
    // that this block and the next are absent.
    bool blok(std::uint64_t i, std::string_view nama, double faktor_nilai, std::vector<CurvePoint>& out) {
        if (habis()) return false;
        const std::vector<double> hitung = _angka(baris[p]);
        if (hitung.size() != 1) return false;
        const std::string level = "load level " + nomor(i);
        const double m = _cacah(hitung[0], level + ": the number of " + std::string(nama) + " rows");
        ++p;
        for (std::uint64_t r = 1; static_cast<double>(r) <= m; ++r) {
            if (habis())
                throw ValueError(level + ": the " + std::string(nama) + " data ends after " + nomor(r - 1) + " of " +
                                 jumlah_baris(m));
            const std::string_view b = baris[p++];
            const std::vector<double> v = _angka(b);
            if (v.size() < 2) throw ValueError(level + ": bad " + std::string(nama) + " row " + _kutip(b));
            const auto [x, y] = _hingga({v[0] * f.depth, v[1] * faktor_nilai},
                                        level + ", " + std::string(nama) + " row " + nomor(r), b);
            out.push_back(CurvePoint{x, y});
        }
        return true;
    }
};

}  // namespace

std::vector<double> _angka(std::string_view baris) {
    const std::string_view angka = baris.substr(0, baris.find(':'));
    std::vector<double> out;
    std::size_t i = 0;
    const auto pemisah = [](char c) { return c == ',' || putih(static_cast<unsigned char>(c)); };
    while (i < angka.size()) {
        while (i < angka.size() && pemisah(angka[i])) ++i;
        const std::size_t awal = i;
        while (i < angka.size() && !pemisah(angka[i])) ++i;
        const std::string_view token = angka.substr(awal, i - awal);
        if (token.empty() || !angka_desimal(token)) continue;
        if (const std::optional<double> v = parse_float(token)) out.push_back(*v);
    }
    return out;
}

double _cacah(double v, const std::string& apa) {
    if (!std::isfinite(v) || v < 0 || std::floor(v) != v)
        throw ValueError(apa + " must be a whole number >= 0, got " + format_float(v, "g"));
    return v;
}

std::pair<double, double> _hingga(std::pair<double, double> nilai, const std::string& apa, std::string_view baris) {
    if (!std::isfinite(nilai.first) || !std::isfinite(nilai.second))
        throw ValueError(apa + ": values must be finite numbers, got " + _kutip(baris));
    return nilai;
}

std::string _kutip(std::string_view baris) { return repr_text(utf8_dari_latin1(baris)); }

std::pair<std::vector<LoadTestLevel>, std::string> baca_isi(std::string_view isi, std::string_view sistem_proyek) {
    // Editors that save as UTF-8 put a byte-order mark first; the file's
    // characters are ASCII, so the mark is all that differs from Latin-1.
    if (isi.starts_with("\xEF\xBB\xBF")) isi.remove_prefix(3);

    Pembaca b;
    b.baris = baris_berisi(isi);
    if (b.baris.size() < 2) throw ValueError("load test data file is empty");

    const std::vector<double> satu = _angka(b.baris[0]);
    if (satu.empty() || (satu[0] != 1.0 && satu[0] != 2.0))
        throw ValueError("first line must give the unit system (1 = US, 2 = SI): " + _kutip(b.baris[0]));
    const std::string sistem = satu[0] == 1.0 ? "US" : "SI";

    const std::vector<double> dua = _angka(b.baris[1]);
    if (dua.empty()) throw ValueError("second line must give the number of shear loads: " + _kutip(b.baris[1]));
    const double n = _cacah(dua[0], "the number of shear loads");

    b.f = _faktor(sistem, sistem_proyek);
    std::vector<LoadTestLevel> levels;
    for (std::uint64_t i = 1; static_cast<double>(i) <= n; ++i) {
        if (b.habis()) throw ValueError("file ends before load level " + nomor(i));
        const std::string_view baris = b.baris[b.p++];
        const std::vector<double> v = _angka(baris);
        if (v.size() < 2)
            throw ValueError("load level " + nomor(i) + ": expected deflection and shear, got " + _kutip(baris));
        const auto [geser, lendutan] = _hingga({v[1] * b.f.force, v[0] * b.f.length}, "load level " + nomor(i), baris);
        LoadTestLevel level;
        level.x = geser;
        level.y = lendutan;
        // The moment block is always tried first: a lone deflection block
        // is read as the moment profile.
        if (b.blok(i, "moment", b.f.moment, level.moment)) b.blok(i, "deflection", b.f.length, level.deflection);
        levels.push_back(std::move(level));
    }
    return {std::move(levels), sistem};
}

std::pair<std::vector<LoadTestLevel>, std::string> baca(const std::string& path, std::string_view sistem_proyek) {
    return baca_isi(baca_utuh(path), sistem_proyek);
}

}  // namespace kelvara::core::ltdata
