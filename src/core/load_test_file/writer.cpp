// Writing a load-test data file in the project's own unit system.
#include <cmath>
#include <tuple>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/file_safety/file_safety.h"
#include "core/load_test_file/ltdata.h"
#include "core/units/units.h"

namespace kelvara::core::ltdata {

namespace {

constexpr std::string_view CRLF = "\r\n";

struct Blok {
    std::string_view nama;
    std::string_view tanpa_data;
    std::string_view satuan_x;
    std::string_view satuan_nilai;
};

}  // namespace

std::string _e(double v) {
    if (!std::isfinite(v)) throw ValueError("not a finite number: " + repr_float(v));
    const std::string teks = format_float(v, ".14E");
    const std::size_t e = teks.find('E');
    const int pangkat = std::stoi(teks.substr(e + 1));
    return teks.substr(0, e + 1) + (pangkat >= 0 ? "+" : "-") + format_int(pangkat < 0 ? -pangkat : pangkat, "04d");
}

std::string _angka_tulis(double v, double bagi, const std::string& apa) {
    try {
        return _e(v / bagi);
    } catch (const ValueError& e) {
        std::throw_with_nested(ValueError(apa + ": " + e.message()));
    }
}

std::string _isi(const std::vector<LoadTestLevel>& levels, std::string_view sistem_proyek) {
    // A system the format has no code for is refused as invalid input, the
    // kind the panel that saves the file reports to the user.
    const std::optional<int> kode = _kode(sistem_proyek);
    if (!kode)
        throw ValueError("unit system must be SI or US, got " + repr_text(sistem_proyek));
    const bool us = sistem_proyek == units::US;
    const Faktor f = _faktor(sistem_proyek, sistem_proyek);

    std::string isi;
    const auto baris = [&](const std::string& b) {
        isi += b;
        isi += CRLF;
    };
    baris(std::to_string(*kode) + "  : " + (us ? "US Customary Units" : "SI Units"));
    baris(std::to_string(levels.size()) + "  : number of shear loads");

    const Blok moment{"moment", "No bending moment data", us ? ") ft, M(" : ") m, M(", us ? ") in-lbs" : ") kN-m"};
    const Blok defleksi{"deflection", "No lateral deflection data", us ? ") ft, y(" : ")m, y(",
                        us ? ") inch" : ") m"};
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const LoadTestLevel& level = levels[k];
        const std::string i = std::to_string(k + 1);
        const std::string tempat = "load level " + i;
        // The deflection first: when both values are faulty it is the one reported.
        const std::string y = _angka_tulis(level.y, f.length, tempat + ": deflection");
        const std::string v = _angka_tulis(level.x, f.force, tempat + ": shear");
        baris(" " + y + " " + v + "  : y(" + i + "), V(" + i + ")");

        for (const auto& [blok, profil, bagi] : {std::tuple{moment, &level.moment, f.moment},
                                                 std::tuple{defleksi, &level.deflection, f.length}}) {
            if (profil->empty()) {
                baris("0  : " + std::string(blok.tanpa_data));
                continue;
            }
            baris(std::to_string(profil->size()) + "  : number of M vs. X values for Load " + i);
            for (std::size_t r = 0; r < profil->size(); ++r) {
                const CurvePoint& titik = (*profil)[r];
                const std::string j = std::to_string(r + 1);
                const std::string apa = tempat + ", " + std::string(blok.nama) + " row " + j;
                const std::string x = _angka_tulis(titik.x, f.depth, apa);
                const std::string nilai = _angka_tulis(titik.y, bagi, apa);
                baris(" " + x + " " + nilai + "  : X(" + j + std::string(blok.satuan_x) + j +
                      std::string(blok.satuan_nilai));
            }
        }
    }
    return isi;
}

void tulis(const std::string& path, const std::vector<LoadTestLevel>& levels, std::string_view sistem_proyek) {
    // Built whole before the disk is touched.
    const std::string isi = _isi(levels, sistem_proyek);
    tulis_atomik(path, [&](BerkasTulis& berkas) { berkas.write(isi); }, "wb", std::nullopt);
}

}  // namespace kelvara::core::ltdata
