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

// The example project `example` as a map, changed by modify, written as file_name.
inline std::string write_project(const kelvara::testing::TempDir& dir, const std::string& file_name,
                                const std::function<void(Map&)>& modify, const std::string& example = "sand.json") {
    Value v = from_json(kelvara::testing::read_file(RUNS + example));
    modify(v.as_map());
    const std::string path = (dir / file_name).string();
    kelvara::testing::write_file(path, to_json(v));
    return path;
}

// Sets CANCEL_EVENT for the scope; clears it on leaving, failures included.
struct CancelScope {
    CancelScope() { CANCEL_EVENT.set(); }
    ~CancelScope() { CANCEL_EVENT.clear(); }
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;
};

}  // namespace kelvara::core::batch::test
