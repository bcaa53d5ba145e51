// The writing side of SharedList (shared_list.h), kept apart for length.
#pragma once

#include "core/project/shared_list.h"

namespace kelvara::core::project {

// Lays out a new list's chunks: chunks of another list taken as they are,
// and runs of records between them gathered into chunks of their own.
template <class E, std::size_t N>
class SharedList<E, N>::Builder {
public:
    // Flushing first keeps the order: the records gathered so far stand before this chunk. The
    // chunk is then held by both lists, not copied.
    void share(const Piece& p) {
        flush();
        put(p.items);
    }
    void add(const E& e) { run_.push_back(e); }
    // The records [first, last) of `list`: its chunks wholly inside taken as
    // they are, the records of the others copied.
    void take(const SharedList& list, std::size_t first, std::size_t last) {
        const Piece* ps = list.pieces();
        // An empty range starts at the chunk count, so piece_at is not asked. With chunks ending
        // at 100, 200 and 300, taking [50, 250) copies records 50 to 99, shares the middle chunk
        // and copies 200 to 249.
        for (std::size_t k = first < last ? piece_at(ps, list.chunks(), first) : list.chunks();
             k < list.chunks() && start_of(ps, k) < last; ++k) {
            const std::size_t s = start_of(ps, k), e = ps[k].end;
            if (s >= first && e <= last) {
                share(ps[k]);
                continue;
            }
            for (std::size_t i = std::max(s, first); i < std::min(e, last); ++i) add((*ps[k].items)[i - s]);
        }
    }
    // The run gathered so far, as one chunk when it is small enough.
    void flush() {
        if (run_.empty()) return;
        std::size_t at = 0;
        // N records are cut off only while more than max_chunk remain, so the last chunk is no
        // sliver: at N = 128 a run of 600 becomes 128, 128, 128 and 216, while one of 256 stays
        // whole and is moved.
        for (; run_.size() - at > max_chunk; at += N)
            put(std::make_shared<Items>(run_.begin() + static_cast<std::ptrdiff_t>(at),
                                        run_.begin() + static_cast<std::ptrdiff_t>(at + N)));
        if (at == 0) put(std::make_shared<Items>(std::move(run_)));
        else put(std::make_shared<Items>(run_.begin() + static_cast<std::ptrdiff_t>(at), run_.end()));
        // A moved-from vector has no promised content, so the run is made empty before more
        // records are added.
        run_ = Items();
    }
    void start_with(Items items) { run_ = std::move(items); }
    // Null when nothing was put, the same state as a cleared list.
    std::shared_ptr<Header> done() {
        flush();
        return std::move(h_);
    }

private:
    void put(std::shared_ptr<Items> items) {
        if (!h_) h_ = std::make_shared<Header>();
        // Ends are running totals: a chunk starts where the one before it ends, and piece_at
        // searches them as a sorted row.
        const std::size_t end = (h_->pieces.empty() ? 0 : h_->pieces.back().end) + items->size();
        h_->pieces.push_back(Piece{std::move(items), end});
    }
    Items run_;
    std::shared_ptr<Header> h_;
};

template <class E, std::size_t N>
void SharedList<E, N>::assign(std::vector<E> items) {
    if (items.empty()) {
        h_.reset();
        return;
    }
    Builder b;
    b.start_with(std::move(items));
    h_ = b.done();
}

template <class E, std::size_t N>
template <class... A>
E& SharedList<E, N>::emplace_back(A&&... args) {
    Header& h = own();
    const std::size_t total = h.pieces.empty() ? 0 : h.pieces.back().end;
    // Room kept for appends to come, else room doubling up to a chunk.
    const std::size_t coming = h.room > total ? h.room - total : 0;
    // A last chunk of N or more, which inserts or an assigned run can leave, is not appended to; a
    // new one is started instead.
    if (h.pieces.empty() || size_of(h.pieces.data(), h.pieces.size() - 1) >= N) {
        auto fresh = std::make_shared<Items>();
        // With 300 records still to come at N = 128 the chunk takes room for 128 at once; with
        // none reserved it starts at 1.
        fresh->reserve(std::clamp<std::size_t>(coming, 1, N));
        h.pieces.push_back(Piece{std::move(fresh), total});
    }
    Piece& last = h.pieces.back();
    Items& v = own_piece(last, 1);
    // The last chunk holds fewer than N here, so the new capacity has room for at least one more.
    // Without reserved room it doubles: 1, 2, 4 and on up to N.
    if (v.size() == v.capacity())
        v.reserve(std::min(N, v.size() + std::max<std::size_t>(1, coming > 0 ? coming : v.size())));
    E& out = v.emplace_back(std::forward<A>(args)...);
    ++last.end;
    return out;
}

template <class E, std::size_t N>
void SharedList<E, N>::insert(std::size_t i, E e) {
    if (i >= size()) {
        emplace_back(std::move(e));
        return;
    }
    Header& h = own();
    const std::size_t k = piece_at(h.pieces.data(), h.pieces.size(), i);
    Items& v = own_piece(h.pieces[k], 1);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(i - start_of(h.pieces.data(), k)), std::move(e));
    // Chunks from k on end one record later; k's start is the end of the chunk before it and
    // stays.
    shift_ends(h, k, 1);
    if (v.size() > max_chunk) split(h, k);
}

template <class E, std::size_t N>
void SharedList<E, N>::erase(std::size_t i) {
    Header& h = own();
    const std::size_t k = piece_at(h.pieces.data(), h.pieces.size(), i);
    Items& v = own_piece(h.pieces[k], 0);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i - start_of(h.pieces.data(), k)));
    shift_ends(h, k, -1);
    // No chunk may stay empty: an iterator steps onto the next chunk's first record without
    // looking whether there is one. Either branch may free the chunk behind v, so v is not used
    // after this.
    if (v.empty()) h.pieces.erase(h.pieces.begin() + static_cast<std::ptrdiff_t>(k));
    else merge_small(h, k);
}

template <class E, std::size_t N>
void SharedList<E, N>::resize(std::size_t n) {
    if (n == 0) {
        // Still a write: the empty list it leaves is no longer judged.
        own().pieces.clear();
        return;
    }
    if (n >= size()) {
        // Reserving first lets new chunks take their room at once. It also counts as a write, so
        // the judgement is forgotten even when n is the present size.
        reserve(n);
        while (size() < n) emplace_back();
        return;
    }
    Header& h = own();
    // The chunk of the last record kept becomes the last chunk. With ends 128, 256 and 300 and n =
    // 200, two chunks stay and the second keeps 72 records.
    const std::size_t k = piece_at(h.pieces.data(), h.pieces.size(), n - 1);
    h.pieces.resize(k + 1);
    Items& v = own_piece(h.pieces[k], 0);
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(n - start_of(h.pieces.data(), k)), v.end());
    h.pieces[k].end = n;
}

// A chunk grown past the largest becomes two of half its size.
template <class E, std::size_t N>
void SharedList<E, N>::split(Header& h, std::size_t k) {
    // insert has just made this chunk the copy's own, so its records may be moved out; a chunk
    // that other copies hold must not come here.
    Items& v = *h.pieces[k].items;
    const auto half = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    auto head = std::make_shared<Items>(std::make_move_iterator(v.begin()), std::make_move_iterator(half));
    auto tail = std::make_shared<Items>(std::make_move_iterator(half), std::make_move_iterator(v.end()));
    // Read before the assignment below, which frees v. At N = 128 a chunk of 257 ending at 1000
    // becomes 128 ending at 871 and 129 ending at 1000.
    const std::size_t end = h.pieces[k].end;
    h.pieces[k] = Piece{std::move(head), end - tail->size()};
    h.pieces.insert(h.pieces.begin() + static_cast<std::ptrdiff_t>(k + 1), Piece{std::move(tail), end});
}

// A chunk that erasing left small joins its smaller neighbour, when the two
// fit in one chunk: many small chunks would make the header, which every
// written copy holds, long.
template <class E, std::size_t N>
void SharedList<E, N>::merge_small(Header& h, std::size_t k) {
    const Piece* ps = h.pieces.data();
    const std::size_t count = h.pieces.size(), own_size = size_of(ps, k);
    if (own_size >= N / 4 || count < 2) return;
    // N + 1 stands for a missing neighbour: it cannot pass the size test below, so first stays
    // inside the header.
    const std::size_t left = k > 0 ? size_of(ps, k - 1) : N + 1;
    const std::size_t right = k + 1 < count ? size_of(ps, k + 1) : N + 1;
    const std::size_t with = std::min(left, right);
    if (own_size + with > N) return;
    const std::size_t first = left <= right ? k - 1 : k;
    // Copied, not moved, as other copies may hold the neighbour. At N = 128 a chunk of 31 between
    // chunks of 90 and 120 joins the left one, making 121.
    auto joined = std::make_shared<Items>();
    joined->reserve(own_size + with);
    for (std::size_t j = first; j <= first + 1; ++j)
        joined->insert(joined->end(), ps[j].items->begin(), ps[j].items->end());
    const std::size_t end = ps[first + 1].end;
    h.pieces[first] = Piece{std::move(joined), end};
    h.pieces.erase(h.pieces.begin() + static_cast<std::ptrdiff_t>(first + 1));
}

template <class E, std::size_t N>
std::size_t SharedList<E, N>::shared_elements_with(const SharedList& other) const {
    // Chunks are matched by address wherever they stand: one shifted by an earlier insert still
    // counts, equal records in separate chunks do not.
    std::vector<const Items*> theirs;
    theirs.reserve(other.chunks());
    for (std::size_t k = 0; k < other.chunks(); ++k) theirs.push_back(other.pieces()[k].items.get());
    std::sort(theirs.begin(), theirs.end());
    std::size_t out = 0;
    for (std::size_t k = 0; k < chunks(); ++k)
        if (std::binary_search(theirs.begin(), theirs.end(), pieces()[k].items.get())) out += size_of(pieces(), k);
    return out;
}

template <class E, std::size_t N>
template <class Visit>
bool SharedList<E, N>::each_unshared(const SharedList& other, Visit visit) const {
    const std::size_t n = std::min(size(), other.size());
    const Piece* a = pieces();
    const Piece* b = other.pieces();
    // Each list has its own chunk and offset, since the two may be cut differently. A shared chunk
    // is skipped only when both stand at its start; one shifted by an insert is visited record by
    // record.
    std::size_t ka = 0, kb = 0, oa = 0, ob = 0;
    for (std::size_t i = 0; i < n;) {
        // One chunk at one place holds the same records in both.
        if (oa == 0 && ob == 0 && a[ka].items == b[kb].items) {
            i += a[ka].items->size();
            ++ka;
            ++kb;
            continue;
        }
        if (!visit(i, (*a[ka].items)[oa], (*b[kb].items)[ob])) return false;
        ++i;
        if (++oa == a[ka].items->size()) {
            ++ka;
            oa = 0;
        }
        if (++ob == b[kb].items->size()) {
            ++kb;
            ob = 0;
        }
    }
    return true;
}

template <class E, std::size_t N>
template <class Same>
void SharedList<E, N>::share_alike(const SharedList& from, Same same) {
    if (shares_with(from) || empty() || from.empty()) return;
    const std::size_t mine = size(), theirs = from.size();
    Builder out;
    std::size_t kept = 0;
    if (mine == theirs) {
        const Piece* ps = from.pieces();
        for (std::size_t k = 0; k < from.chunks(); ++k) {
            const std::size_t s = start_of(ps, k), e = ps[k].end;
            const std::size_t at = piece_at(pieces(), chunks(), s);
            const bool held = start_of(pieces(), at) == s && pieces()[at].items == ps[k].items;
            bool whole = held;
            // whole turns true only at the chunk's last record, so the first unlike record ends
            // the loop with it still false.
            for (std::size_t i = s; !whole && i < e && same((*this)[i], (*ps[k].items)[i - s]); ++i) whole = i + 1 == e;
            if (whole) {
                out.share(ps[k]);
                kept += e - s;
                continue;
            }
            for (std::size_t i = s; i < e; ++i) {
                const E& a = (*this)[i];
                const E& b = (*ps[k].items)[i - s];
                const bool alike_here = same(a, b);
                kept += alike_here ? 1 : 0;
                out.add(alike_here ? b : a);
            }
        }
        // With every record alike the header itself is shared, and a later alike answers without
        // visiting a record.
        if (kept == mine) {
            *this = from;
            return;
        }
    } else {
        const std::size_t fewer = std::min(mine, theirs);
        // The tail may not reach into the head, so no record counts twice: with [a, a] in `from`
        // and [a, a, a] here, head is 2 and tail 0, and the third record is taken from this list.
        std::size_t head = 0, tail = 0;
        while (head < fewer && same((*this)[head], from[head])) ++head;
        while (tail < fewer - head && same((*this)[mine - 1 - tail], from[theirs - 1 - tail])) ++tail;
        kept = head + tail;
        out.take(from, 0, head);
        out.take(*this, head, mine - tail);
        out.take(from, theirs - tail, theirs);
    }
    // With nothing alike the built chunks are dropped and the list stays untouched.
    if (kept == 0) return;
    // Alike, so judged alike: the list's judgement stays as it was.
    const bool was_checked = checked();
    h_ = out.done();
    if (was_checked) mark_checked();
}

}  // namespace kelvara::core::project
