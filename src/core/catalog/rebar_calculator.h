// Rebar calculator (kalkulator_tulangan): proposes bar size and bar count
// combinations for one ring of bars in a circular concrete section, keeping
// those whose clear spacing meets the requirement and whose steel ratio lies
// in the given range. Bar data come from the built-in catalogue only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvara::core {

// One bar family: its code, its word, and the prefix of its catalogue keys.
struct KeluargaBatang {
    std::string kode;
    std::string kata;
    std::string awalan;
};

// The seven families: US, CAN, EURO, JD, AS, NZ, METRIK.
const std::vector<KeluargaBatang>& KELUARGA();
// Bar diameters in mm offered for the family METRIK.
const std::vector<int>& METRIK_ISO();
// Absolute minimum clear spacings on offer, in inches.
const std::vector<double>& JARAK_ABSOLUT_IN();
// Clear spacing as a multiple of the bar diameter.
const std::vector<double>& KALI_DIAMETER();
// Clear spacing as a multiple of the maximum aggregate size.
const std::vector<double>& KALI_AGREGAT();

// One passing combination.
struct HasilTulangan {
    int n;            // bundles around the ring
    std::string key;  // full catalogue key
    double rho;       // steel ratio in percent
    double jarak;     // clear spacing between bundles in mm
    bool operator==(const HasilTulangan&) const = default;
};

// "US" for a "US" project, "CAN" otherwise.
std::string keluarga_bawaan(std::string_view units);

// The catalogue keys of a family, in catalogue order (METRIK: in the order
// of METRIK_ISO). Throws KeyError for an unknown family code.
std::vector<std::string> ukuran(std::string_view keluarga);

// The short label of a catalogue key ("Can.Std. 10M" -> "10M", "JD 6" -> "D6").
std::string label_pendek(std::string_view kunci);

// The passing combinations, size by size in the order of ukuran, the count
// rising within a size. A section without area gives no rows before the
// family is looked up; otherwise an unknown family throws KeyError. Throws
// ValueError for n_min below 1.
std::vector<HasilTulangan> hitung(double D_mm, double selimut_mm, double agregat_mm,
                                  std::string_view keluarga = "US", int bundel = 1, double k_bar = 2.0,
                                  double k_agg = 5.0, double jarak_abs_in = 5.0, double rho_min = 0.5,
                                  double rho_maks = 4.0, int n_min = 8);

}  // namespace kelvara::core
