/*
 * Builds findings and turns them into display text, a script record and a hash. The factories fix
 * the level, and about_load_case adds a case number to a copy. That number appears in neither the
 * text nor the record, so a receiver needing it must read load_case().
 */
#include "core/model_check/check_finding.h"

#include <ostream>
#include <utility>

namespace kelvara::core::model_check {

CheckFinding::CheckFinding(std::string level, std::string code, std::string message, std::string advice)
    : level_(std::move(level)), code_(std::move(code)), message_(std::move(message)), advice_(std::move(advice)) {}

CheckFinding CheckFinding::error(std::string code, std::string message, std::string advice) {
    return CheckFinding(std::string(LEVEL_ERROR), std::move(code), std::move(message), std::move(advice));
}

CheckFinding CheckFinding::warning(std::string code, std::string message, std::string advice) {
    return CheckFinding(std::string(LEVEL_WARNING), std::move(code), std::move(message), std::move(advice));
}

CheckFinding CheckFinding::about_load_case(std::int64_t n) const {
    CheckFinding out = *this;
    out.load_case_ = n;
    return out;
}

std::string CheckFinding::str() const {
    std::string level = level_;
    // Only ASCII letters are raised, independent of locale: "error" becomes "[ERROR]".
    for (char& c : level)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return "[" + level + "] " + code_ + ": " + message_;
}

std::size_t CheckFinding::hash() const noexcept {
    const std::hash<std::string> h;
    // The load case is left out, so findings differing only in it are unequal but share a hash;
    // equal findings still hash alike.
    std::size_t seed = 0;
    for (const std::string* field : {&level_, &code_, &message_, &advice_})
        seed ^= h(*field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::ostream& operator<<(std::ostream& os, const CheckFinding& t) { return os << t.str(); }

Map FindingRecord(const CheckFinding& t) {
    Map m;
    m.set("level", Value(t.level()));
    m.set("code", Value(t.code()));
    m.set("message", Value(t.message()));
    // The advice is stored under "hint", and the key is set even when the text is empty.
    m.set("hint", Value(t.advice()));
    return m;
}

}  // namespace kelvara::core::model_check
