// A line of the command language split into its words, and each word's
// value read as a number, a whole number and JSON as the commands read
// them. Refusals are the program's own errors; anything else escaping is
// a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/text/tokenizer.h"
#include "api/values/value_words.h"
#include "core/base/errors.h"
#include "core/base/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    try {
        for (const api::Word& w : api::scan_words(line)) {
            const core::Value text(w.text);
            for (const auto& read : {+[](const core::Value& v) { (void)api::read_float(v); },
                                     +[](const core::Value& v) { (void)api::read_int(v); },
                                     +[](const core::Value& v) { (void)core::from_json(v.as_text()); }}) {
                try {
                    read(text);
                } catch (const core::Error&) {
                }
            }
        }
    } catch (const core::Error&) {
    }
    return 0;
}
