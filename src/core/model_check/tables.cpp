#include "core/model_check/tables.h"

namespace kelvara::core::model_check {

bool kode_pasca_polos(std::string_view kode) { return anggota(_KODE_PASCA_POLOS, kode); }

bool kode_kondisi_data(std::string_view kode) {
    for (std::string_view awal : _KODE_KONDISI_DATA)
        if (kode.starts_with(awal)) return true;
    return false;
}

bool kode_tanpa_dialog(std::string_view kode) { return anggota(KODE_TANPA_DIALOG, kode); }

const RentangTanah* rentang_tanah(std::string_view model) {
    for (const RentangTanah& r : _RENTANG_TANAH)
        if (r.model == model) return &r;
    return nullptr;
}

const std::string& TeksRentang::at(std::string_view sistem, std::string_view sisi) const {
    for (const Entry& e : entries)
        if (e.sistem == sistem && e.sisi == sisi) return e.pesan;
    throw KeyError("('" + std::string(sistem) + "', '" + std::string(sisi) + "')");
}

TeksRentang _teks_rentang(std::string_view nama, std::string_view besaran, const PerSistem<BatasTeks>& batas) {
    TeksRentang out;
    for (std::string_view sistem : {"SI", "US"}) {
        const BatasTeks& ujung = batas.at(sistem);
        for (std::string_view sisi : {"LOW", "HIGH"}) {
            const bool rendah = sisi == "LOW";
            std::string pesan = "The ";
            pesan += besaran;
            pesan += " of a ";
            pesan += nama;
            pesan += " layer is ";
            pesan += rendah ? "below" : "above";
            pesan += " the usual range (";
            pesan += rendah ? ujung.first : ujung.second;
            pesan += ").";
            out.entries.push_back({std::string(sistem), std::string(sisi), std::move(pesan)});
        }
    }
    return out;
}

namespace {

TeksRentang sama_semua(std::string_view pesan) {
    TeksRentang out;
    for (std::string_view sistem : {"SI", "US"})
        for (std::string_view sisi : {"LOW", "HIGH"})
            out.entries.push_back({std::string(sistem), std::string(sisi), std::string(pesan)});
    return out;
}

}  // namespace

const std::vector<std::pair<std::string, TeksRentang>>& _TEKS_RENTANG() {
    static const std::vector<std::pair<std::string, TeksRentang>> tabel = {
        {"stiff_clay_fw", _teks_rentang("stiff clay with free water", "undrained shear strength", _BATAS_CU)},
        {"stiff_clay_nfw", _teks_rentang("stiff clay without free water", "undrained shear strength", _BATAS_CU)},
        {"mod_stiff_clay_nfw",
         _teks_rentang("modified stiff clay without free water", "undrained shear strength", _BATAS_CU)},
        {"weak_rock", _teks_rentang("weak rock", "uniaxial compressive strength", _BATAS_QU)},
        {"sand_reese", sama_semua("The friction angle of a sand layer is outside the usual range of 20° to 48°.")},
        {"api_sand",
         sama_semua("The friction angle of an API sand layer is outside the usual range of 20° to 48°.")},
    };
    return tabel;
}

const TeksRentang* teks_rentang(std::string_view model) {
    for (const auto& [k, v] : _TEKS_RENTANG())
        if (k == model) return &v;
    return nullptr;
}

}  // namespace kelvara::core::model_check
