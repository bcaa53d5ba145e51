// The records of the identity tables and their golden files.
//
// A record is one setting (a readable label) and, per quantity, a hash of
// the exact bit patterns of every double the quantity holds (and of the
// exact text of info maps and errors). The golden file holds one line per
// record: the label, a tab, then "quantity=hash" fields separated by blanks.
// A hash is FNV-1a over 64-bit words folded to 32 bits: a changed value is
// missed only by a chance of one in four billion, and the file stays small.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::core::identity_table {

class Hasher {
public:
    Hasher& add(double v);
    Hasher& add(std::uint64_t w);
    Hasher& add(std::string_view text);
    // Eight hex digits.
    std::string hex() const;

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

struct Record {
    std::string label;
    std::vector<std::pair<std::string, std::string>> quantities;  // name, hash
};

std::string to_line(const Record& r);

// The environment variable that names the folder the tables are written to.
inline constexpr const char* WRITE_ENV = "KELVARA_WRITE_LAW_TABLE";

// Writes the records to <folder named by WRITE_ENV>/<file_name> when the
// variable is set and returns true; returns false (and writes nothing)
// otherwise.
bool write_if_asked(const std::vector<Record>& records, const std::string& file_name);

// The golden file tests/data/py_laws_identity/<file_name> against the
// records: one message per label missing on either side and per quantity
// whose hash differs ("<label>: <quantity> differs"). Empty when all agree.
std::vector<std::string> compare_with_golden(const std::vector<Record>& records, const std::string& file_name);

}  // namespace kelvara::core::identity_table
