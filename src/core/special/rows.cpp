#include "core/special/rows.h"

namespace kelvara::core::special {

const EkstraNilai* baca_ekstra(const EntriTabel& entri, std::string_view nama) {
    if (const auto* baris = std::get_if<BarisKhusus>(&entri)) return baris->ekstra_get(nama);
    return nullptr;
}

const List& nilai_entri(const EntriTabel& entri) {
    if (const auto* baris = std::get_if<BarisKhusus>(&entri)) return baris->nilai();
    return std::get<List>(entri);
}

}  // namespace kelvara::core::special

namespace kelvara::core::special {

void HasilKhusus::set(std::string nama, Isi isi) {
    for (auto& [k, v] : entri_)
        if (k == nama) {
            v = std::move(isi);
            return;
        }
    entri_.emplace_back(std::move(nama), std::move(isi));
}

const HasilKhusus::Isi* HasilKhusus::get(std::string_view nama) const {
    for (const auto& [k, v] : entri_)
        if (k == nama) return &v;
    return nullptr;
}

const std::vector<BarisKhusus>* HasilKhusus::tabel(std::string_view nama) const {
    const Isi* i = get(nama);
    return i ? std::get_if<std::vector<BarisKhusus>>(i) : nullptr;
}

const Value* HasilKhusus::nilai(std::string_view nama) const {
    const Isi* i = get(nama);
    return i ? std::get_if<Value>(i) : nullptr;
}

std::vector<std::string> HasilKhusus::keys() const {
    std::vector<std::string> k;
    for (const auto& e : entri_) k.push_back(e.first);
    return k;
}

}  // namespace kelvara::core::special
