// A long text for the benchmarks of long texts: `count` characters (code
// points) of words taken in turn from `words`. Every `phrase` words are
// followed by a blank, the others by `joiner` (none for a script such as
// Thai, whose words run on); the separators count as characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvara::bench {

inline std::string long_text(const std::vector<std::string>& words, std::int64_t count,
                             const std::string& joiner = " ", std::size_t phrase = 1) {
    std::string text;
    std::int64_t n = 0;
    for (std::size_t k = 0; n < count; ++k) {
        const std::string& word = words[k % words.size()];
        for (std::size_t i = 0; i < word.size() && n < count;) {
            std::size_t len = 1;
            const auto c = static_cast<unsigned char>(word[i]);
            if (c >= 0xF0) len = 4;
            else if (c >= 0xE0) len = 3;
            else if (c >= 0xC0) len = 2;
            text.append(word, i, len);
            i += len;
            ++n;
        }
        const std::string& after = (k + 1) % phrase == 0 ? std::string(" ") : joiner;
        if (n < count && !after.empty()) {
            text += after;
            ++n;
        }
    }
    return text;
}

}  // namespace kelvara::bench
