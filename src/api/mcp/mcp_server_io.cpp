// Line input and output of the MCP server on raw file descriptors.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <string_view>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "api/mcp/mcp_server_detail.h"
#include "core/base/errors.h"
#include "core/base/json.h"

namespace kelvara::api::mcp::detail {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Blocks SIGPIPE in the calling thread for its lifetime, so that writing to
// a pipe whose reader has gone fails with EPIPE instead of ending the
// process; a SIGPIPE raised meanwhile is taken before the mask is restored.
class SigpipeBlock {
public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeBlock() {
        if (raised_) {
            const timespec zero{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    void raised() { raised_ = true; }

private:
    sigset_t pipe_;
    sigset_t old_;
    bool raised_ = false;
};

}  // namespace

LineReader::LineReader(int fd, std::size_t max_line_bytes) : fd_(fd), max_(max_line_bytes) {}

bool LineReader::fill() {
    if (ended_) return false;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + old, kChunk);
        if (n > 0) {
            buffer_.resize(old + static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        buffer_.resize(old);
        ended_ = true;
        return false;
    }
}

LineReader::Status LineReader::next(std::string& line) {
    for (;;) {
        const std::size_t end = buffer_.find('\n', scanned_);
        if (end != std::string::npos && end <= max_) {
            line.assign(buffer_, 0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffer_.erase(0, end + 1);
            scanned_ = 0;
            return Status::Line;
        }
        if (end != std::string::npos || buffer_.size() > max_) {
            // Too long: drop what is held and whatever follows up to the
            // line's end; the next line starts after it. Its start stays,
            // where the request's id most often is.
            line.assign(buffer_, 0, std::min({buffer_.size(), kTooLongKept, end}));
            std::size_t cut = end;
            while (cut == std::string::npos) {
                buffer_.clear();
                if (!fill()) break;
                cut = buffer_.find('\n');
            }
            buffer_.erase(0, cut == std::string::npos ? buffer_.size() : cut + 1);
            scanned_ = 0;
            return Status::TooLong;
        }
        scanned_ = buffer_.size();
        if (!fill()) {
            if (buffer_.empty()) return Status::End;
            // A last line without a line feed.
            line = std::move(buffer_);
            buffer_.clear();
            scanned_ = 0;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return Status::Line;
        }
    }
}

void LineWriter::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (broken_) return;
    SigpipeBlock block;
    const std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) block.raised();
        broken_ = true;
        return;
    }
}

namespace {

// A scan of JSON text that builds nothing: it steps over one token or
// value at a time, or says it cannot (the text ends or is no JSON there).
class JsonScan {
public:
    explicit JsonScan(std::string_view text) : text_(text) {}

    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool peek(char c) {
        blanks();
        return at_ < text_.size() && text_[at_] == c;
    }
    // A string token from its opening quote, its text as written between
    // the quotes (escapes left in).
    std::optional<std::string_view> string_token() {
        blanks();
        if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
        const std::size_t from = ++at_;
        for (; at_ < text_.size(); ++at_) {
            if (text_[at_] == '\\') {
                ++at_;
            } else if (text_[at_] == '"') {
                return text_.substr(from, at_++ - from);
            }
        }
        return std::nullopt;
    }
    // Steps over one value, nested ones at any depth, counting the depth
    // rather than recursing. The text of a scalar value, quotes included.
    std::optional<std::string_view> value() {
        blanks();
        const std::size_t from = at_;
        std::size_t depth = 0;
        do {
            blanks();
            if (at_ >= text_.size()) return std::nullopt;
            const char c = text_[at_];
            if (c == '"') {
                if (!string_token()) return std::nullopt;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++at_;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return std::nullopt;
                --depth;
                ++at_;
            } else if (c == ',' || c == ':') {
                if (depth == 0) return std::nullopt;
                ++at_;
            } else {
                while (at_ < text_.size() && std::string_view(",:]} \t\r\n\"[{").find(text_[at_]) == std::string_view::npos)
                    ++at_;
                // A scalar that the text ends in may be cut short.
                if (at_ >= text_.size()) return std::nullopt;
            }
        } while (depth > 0);
        return text_.substr(from, at_ - from);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

core::Value id_at_line_start(std::string_view line) {
    JsonScan scan(line);
    if (!scan.take('{')) return core::Value();
    std::optional<core::Value> id;
    if (scan.peek('}')) return core::Value();
    for (;;) {
        const std::optional<std::string_view> key = scan.string_token();
        if (!key || !scan.take(':')) break;
        const std::optional<std::string_view> value = scan.value();
        if (!value) break;
        if (*key == "id") {
            // Which of two ids the client meant cannot be told.
            if (id) return core::Value();
            try {
                id = core::from_json(*value);
            } catch (const core::Error&) {
                return core::Value();
            }
            if (!(id->is_small_int() || id->is_bigint() || id->is_text())) return core::Value();
        }
        if (!scan.take(',')) break;
    }
    return id ? *id : core::Value();
}

bool holds_more_values_than(std::string_view json, std::size_t limit) {
    std::size_t count = 0;
    bool in_string = false, escaped = false, in_scalar = false;
    for (const char c : json) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        const bool ends_scalar = c == ',' || c == ':' || c == ']' || c == '}' || c == ' ' || c == '\t' ||
                                 c == '\r' || c == '\n' || c == '"' || c == '[' || c == '{';
        if (ends_scalar) in_scalar = false;
        if (c == '"') {
            in_string = true;
            ++count;
        } else if (c == '{' || c == '[') {
            ++count;
        } else if (!ends_scalar && !in_scalar) {
            in_scalar = true;  // a number, true, false, null, NaN or Infinity
            ++count;
        }
        if (count > limit) return true;
    }
    return false;
}

}  // namespace kelvara::api::mcp::detail
