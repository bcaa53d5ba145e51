// Shared by the batch run tests: example projects of tests/data/runs,
// changed as a case needs and written to a temporary folder, and the cancel
// flag set for one scope.
#pragma once

#include <functional>
#include <string>

#include "core/base/cancel.h"
#include "core/base/json.h"
#include "core/base/value.h"
#include "support/temp_dir.h"

namespace kelvara::core::batch::test {

inline const std::string RUNS = std::string(KELVARA_TEST_DATA) + "/runs/";

// The example project `contoh` as a map, changed by ubah, written as nama.
inline std::string tulis_proyek(const kelvara::testing::TempDir& dir, const std::string& nama,
                                const std::function<void(Map&)>& ubah, const std::string& contoh = "sand.json") {
    Value v = from_json(kelvara::testing::read_file(RUNS + contoh));
    ubah(v.as_map());
    const std::string path = (dir / nama).string();
    kelvara::testing::write_file(path, to_json(v));
    return path;
}

// Sets BATAL for the scope; clears it on leaving, failures included.
struct BatalDiset {
    BatalDiset() { BATAL.set(); }
    ~BatalDiset() { BATAL.clear(); }
    BatalDiset(const BatalDiset&) = delete;
    BatalDiset& operator=(const BatalDiset&) = delete;
};

}  // namespace kelvara::core::batch::test
