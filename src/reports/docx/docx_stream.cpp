// The document's markup made while it is packed. A large report's body is a
// hundred megabytes of table markup: rather than one string of it that the
// packer then copies, worker threads make each table into a chunk of its
// own a few pieces ahead of the packer, which compresses them in document
// order on the calling thread. Workers only read the report and write the
// chunk they took; a chunk passes to the reader under the lock.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"

namespace kelvara::reports::detail::docx {

namespace {

// Room for a table's markup: a data cell takes some three hundred bytes.
std::size_t expected_size(const Table& table) {
    return 4096 + table.rows.size() * table.headers.size() * 300;
}

std::string table_markup(const Table& table) {
    std::string out;
    out.reserve(expected_size(table));
    append_report_table(out, table);
    return out;
}

}  // namespace

struct DocumentStream::State {
    const Body& body;
    const std::string head = document_head();
    const std::string tail = document_tail();
    std::vector<std::size_t> tables;  // the body's table pieces, in order

    // The reader's place: the piece handed out now (-1 the head, body.size()
    // the tail) and what of it is left to hand out.
    std::ptrdiff_t piece = -1;
    std::string current;  // the chunk of a table being handed out
    std::string_view left;
    bool done = false;

    // Shared with the workers, under `mutex`.
    struct Chunk {
        std::string text;
        std::exception_ptr error;
        bool ready = false;
    };
    std::mutex mutex;
    std::condition_variable work;   // a table may be taken, or stop
    std::condition_variable ready;  // a chunk is made
    std::vector<Chunk> chunks;      // by piece
    std::size_t next_table = 0;     // the next of `tables` to take
    std::size_t reading = 0;        // pieces before this one are read
    std::size_t ahead = 0;          // how many pieces past `reading` may be made
    std::size_t idle = 0;           // workers waiting for a table to take
    std::ptrdiff_t awaited = -1;    // the piece whose chunk the reader waits for
    bool stop = false;
    std::vector<std::thread> workers;

    State(const Body& b, unsigned worker_count) : body(b), chunks(b.size()) {
        for (std::size_t i = 0; i < body.size(); ++i)
            if (body[i].table != nullptr) tables.push_back(i);
        left = head;
        worker_count = static_cast<unsigned>(std::min<std::size_t>(worker_count, tables.size()));
        ahead = 4 * static_cast<std::size_t>(worker_count);
        // A machine that will not start another thread gets its tables made
        // by fewer workers, or by the reader alone.
        for (unsigned w = 0; w < worker_count; ++w) {
            try {
                workers.emplace_back([this] { run_worker(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~State() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        work.notify_all();
        for (std::thread& t : workers) t.join();
    }

    // A table may be taken now (under the lock).
    bool takeable() const { return next_table < tables.size() && tables[next_table] < reading + ahead; }

    void run_worker() {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            work.wait(lock, [&] { return stop || next_table == tables.size() || takeable(); });
            --idle;
            if (stop || next_table == tables.size()) return;
            const std::size_t at = tables[next_table++];
            lock.unlock();
            std::string text;
            std::exception_ptr error;
            try {
                text = table_markup(*body[at].table);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            chunks[at].text = std::move(text);
            chunks[at].error = error;
            chunks[at].ready = true;
            if (awaited == static_cast<std::ptrdiff_t>(at)) ready.notify_one();
        }
    }

    // The markup of table piece `at`: the workers' chunk, or made here when
    // no worker has taken the table yet (the reader does not wait for a
    // worker to be woken and scheduled for it).
    std::string take_table(std::size_t at) {
        if (workers.empty()) return table_markup(*body[at].table);
        std::unique_lock lock(mutex);
        if (!chunks[at].ready && next_table < tables.size() && tables[next_table] == at) {
            ++next_table;
            lock.unlock();
            return table_markup(*body[at].table);
        }
        awaited = static_cast<std::ptrdiff_t>(at);
        ready.wait(lock, [&] { return chunks[at].ready; });
        awaited = -1;
        Chunk chunk = std::move(chunks[at]);
        chunks[at] = Chunk{};
        if (chunk.error) std::rethrow_exception(chunk.error);
        return std::move(chunk.text);
    }

    // Moves to the next piece that has something to hand out.
    void advance() {
        current = std::string();
        left = {};
        while (left.empty() && !done) {
            ++piece;
            if (!workers.empty()) {
                std::size_t wake = 0;
                {
                    const std::lock_guard lock(mutex);
                    reading = static_cast<std::size_t>(piece);
                    if (idle > 0 && takeable()) wake = idle;
                }
                // Only workers with a table to take are woken.
                if (wake == 1) work.notify_one();
                else if (wake > 1) work.notify_all();
            }
            if (piece == static_cast<std::ptrdiff_t>(body.size())) {
                left = tail;
            } else if (piece > static_cast<std::ptrdiff_t>(body.size())) {
                done = true;
            } else if (const BodyPiece& p = body[static_cast<std::size_t>(piece)]; p.table != nullptr) {
                check_cancel();
                current = take_table(static_cast<std::size_t>(piece));
                left = current;
            } else {
                left = p.markup;
            }
        }
    }
};

DocumentStream::DocumentStream(const Body& body, unsigned workers) : state_(std::make_unique<State>(body, workers)) {}

DocumentStream::~DocumentStream() = default;

std::size_t DocumentStream::read(char* out, std::size_t size) {
    State& s = *state_;
    std::size_t given = 0;
    while (given < size) {
        if (s.left.empty()) {
            if (s.done) break;
            s.advance();
            continue;
        }
        const std::size_t n = std::min(size - given, s.left.size());
        std::memcpy(out + given, s.left.data(), n);
        s.left.remove_prefix(n);
        given += n;
    }
    return given;
}

unsigned markup_workers(const Body& body) {
    const std::size_t tables =
        static_cast<std::size_t>(std::count_if(body.begin(), body.end(), [](const BodyPiece& p) { return p.table; }));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({cores - 1, 8, tables}));
}

}  // namespace kelvara::reports::detail::docx
