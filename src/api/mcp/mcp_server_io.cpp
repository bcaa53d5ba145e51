// Line input and output of the MCP server on raw file descriptors.
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "api/mcp/mcp_server_detail.h"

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
            // line's end; the next line starts after it.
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
