// Answers kept per key and character, for a question whose answer does not
// change while the process runs, such as whether a machine's font draws a
// character: a drawing or a report asks the same few characters of the same
// fonts again and again. Safe from any thread. The question is asked
// outside the lock, so that a slow one holds no other thread up; two
// threads may then both ask it once, and both get the same answer.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace kelvara::core {

template <class T>
class CharMemo {
public:
    template <class Ask>
    T get(const std::string& key, char32_t c, Ask ask) {
        {
            const std::lock_guard<std::mutex> lock(guard_);
            const auto& of_key = known_[key];
            if (const auto it = of_key.find(c); it != of_key.end()) return it->second;
        }
        const T answer = ask();
        const std::lock_guard<std::mutex> lock(guard_);
        known_[key][c] = answer;
        return answer;
    }

private:
    std::mutex guard_;
    std::unordered_map<std::string, std::unordered_map<char32_t, T>> known_;
};

}  // namespace kelvara::core
