/*
 * Holds a finding as four strings (level, code, message, hint) and turns it into a line of text, a
 * hash or a key-value map. The factories fix the level and move the caller's strings on into the
 * constructor, and the stream operator prints whatever str() gives.
 */
#include "core/model_check/temuan.h"

#include <ostream>
#include <utility>

namespace kelvara::core::model_check {

Temuan::Temuan(std::string level, std::string kode, std::string pesan, std::string saran)
    : level_(std::move(level)), kode_(std::move(kode)), pesan_(std::move(pesan)), saran_(std::move(saran)) {}

Temuan Temuan::error(std::string kode, std::string pesan, std::string saran) {
    return Temuan(std::string(LEVEL_ERROR), std::move(kode), std::move(pesan), std::move(saran));
}

Temuan Temuan::warning(std::string kode, std::string pesan, std::string saran) {
    return Temuan(std::string(LEVEL_WARNING), std::move(kode), std::move(pesan), std::move(saran));
}

std::string Temuan::str() const {
    // Upper-cases a copy, so level_ stays as stored. Only ASCII letters change, whatever the
    // locale, and the hint is not part of the line.
    std::string level = level_;
    for (char& c : level)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return "[" + level + "] " + kode_ + ": " + pesan_;
}

std::size_t Temuan::hash() const noexcept {
    const std::hash<std::string> h;
    std::size_t seed = 0;
    for (const std::string* field : {&level_, &kode_, &pesan_, &saran_})
        seed ^= h(*field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::ostream& operator<<(std::ostream& os, const Temuan& t) { return os << t.str(); }

Map FindingRecord(const Temuan& t) {
    Map m;
    m.set("level", Value(t.level()));
    m.set("code", Value(t.kode()));
    m.set("message", Value(t.pesan()));
    m.set("hint", Value(t.saran()));
    return m;
}

}  // namespace kelvara::core::model_check
