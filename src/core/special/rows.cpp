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
