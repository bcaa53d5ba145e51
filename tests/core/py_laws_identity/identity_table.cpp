/*
 * Reduces doubles, words and texts to short hex hashes, and carries records of such hashes to and
 * from text lines. Callers add values to a Hasher in a fixed order, as each step starts from the
 * state the last one left, and store hex() under a quantity name. The records are then written out
 * or compared with a golden file. The line writer and the golden reader must agree on the
 * separators: a tab, blanks and '='.
 */
#include "identity_table.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace kelvara::core::identity_table {

Hasher& Hasher::add(std::uint64_t w) {
    // Shifting takes the lowest byte first, so the hash does not depend on the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) {
        h_ ^= (w >> (8 * i)) & 0xffU;
        h_ *= 0x100000001b3ULL;
    }
    return *this;
}

Hasher& Hasher::add(double v) { return add(std::bit_cast<std::uint64_t>(v)); }

Hasher& Hasher::add(std::string_view text) {
    add(static_cast<std::uint64_t>(text.size()));
    for (unsigned char c : text) {
        h_ ^= c;
        h_ *= 0x100000001b3ULL;
    }
    return *this;
}

std::string Hasher::hex() const {
    char buf[9];
    // Xoring the halves leaves at most 32 bits, so the padded output is always eight digits and
    // fills buf with its terminator.
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>((h_ >> 32) ^ (h_ & 0xffffffffULL)));
    return buf;
}

std::string to_line(const Record& r) {
    std::string line = r.label + "\t";
    for (std::size_t i = 0; i < r.quantities.size(); ++i) {
        if (i) line += ' ';
        line += r.quantities[i].first + "=" + r.quantities[i].second;
    }
    return line;
}

bool write_if_asked(const std::vector<Record>& records, const std::string& file_name) {
    const char* folder = std::getenv(WRITE_ENV);
    if (!folder || !*folder) return false;
    std::ofstream out(std::string(folder) + "/" + file_name, std::ios::binary);
    for (const Record& r : records) out << to_line(r) << '\n';
    return true;
}

namespace {

using Fields = std::map<std::string, std::string, std::less<>>;

// Splits at blanks, then at the first '=': "pu=0a es0=1b" gives pu and es0. An item without '=' is
// skipped, and a repeated name keeps its last hash.
Fields fields_of(const std::string& rest) {
    Fields f;
    std::istringstream in(rest);
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        if (eq != std::string::npos) f[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return f;
}

}  // namespace

std::vector<std::string> compare_with_golden(const std::vector<Record>& records, const std::string& file_name) {
    std::vector<std::string> out;
    const std::string path = std::string(KELVARA_TEST_DATA) + "/py_laws_identity/" + file_name;
    std::ifstream in(path, std::ios::binary);
    // An unreadable file must yield a message, since an empty result means agreement.
    if (!in) return {"cannot read " + path};
    std::map<std::string, Fields, std::less<>> golden;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        golden[line.substr(0, tab)] = fields_of(line.substr(tab + 1));
    }
    std::set<std::string, std::less<>> seen;
    for (const Record& r : records) {
        seen.insert(r.label);
        const auto g = golden.find(r.label);
        if (g == golden.end()) {
            out.push_back(r.label + ": no golden line");
            continue;
        }
        std::set<std::string, std::less<>> names;
        for (const auto& [name, hash] : r.quantities) {
            names.insert(name);
            const auto q = g->second.find(name);
            if (q == g->second.end())
                out.push_back(r.label + ": " + name + " is new (not in the golden line)");
            else if (q->second != hash)
                out.push_back(r.label + ": " + name + " differs");
        }
        // The loop above sees only what the record holds; this one finds golden quantities it
        // lacks.
        for (const auto& [name, hash] : g->second)
            if (!names.count(name)) out.push_back(r.label + ": " + name + " is no longer produced");
    }
    // These messages come last, in label order, while the earlier ones follow the records' order.
    for (const auto& [label, f] : golden)
        if (!seen.count(label)) out.push_back(label + ": golden line without a record");
    return out;
}

}  // namespace kelvara::core::identity_table
