// A list of records that copies share until one of them is written: a
// project's undo steps, the window's history baseline and a run's input
// are copies of the whole project, and a large project's bulk (a load test
// of thousands of levels with their profiles) mostly stays as it was from
// one copy to the next.
//
// The list is held in chunks of up to a few hundred records, behind a
// small header that copies share. A write makes the header this copy's
// own (a few hundred pointers) and then only the chunk it touches, so a
// copy that adds, deletes, inserts or edits one record holds that chunk
// alone beside what the copy it was made from holds: what an undo step
// keeps grows with its change, not with the list.
//
// A header or chunk held by several copies is never written, so copies on
// different threads may read them at once; one copy itself is no more
// shareable between threads than a std::vector. A copy on another thread
// may also be dropped at any time: a copy writes in place only once the
// count it reads says it holds the part alone, and orders its writes after
// the other thread's last reads (core/base/sole_holder.h).
//
// The list also remembers whether its content was judged valid as it
// stands (checked): any write, which may change it, forgets that, so an
// edit that does not reach the list need not judge it again. Copies that
// share the header share that judgement.
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/base/sole_holder.h"

namespace kelvara::core::project {

template <class E, std::size_t N = 128>
class SharedList {
    static_assert(N >= 4, "a chunk holds a few records at least");
    using Items = std::vector<E>;
    // One chunk, and the number of records up to and with it.
    struct Piece {
        std::shared_ptr<Items> items;
        std::size_t end = 0;
    };

public:
    using value_type = E;
    using size_type = std::size_t;
    // The largest chunk a write leaves (a larger one is split in two).
    static constexpr std::size_t max_chunk = 2 * N;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = E;
        using difference_type = std::ptrdiff_t;
        using pointer = const E*;
        using reference = const E&;

        const_iterator() = default;
        reference operator*() const { return (*pieces_[piece_].items)[off_]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() {
            ++pos_;
            if (++off_ == pieces_[piece_].items->size()) {
                ++piece_;
                off_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator--() {
            --pos_;
            if (off_ == 0) {
                --piece_;
                off_ = pieces_[piece_].items->size() - 1;
            } else {
                --off_;
            }
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator was = *this;
            --*this;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            seek(static_cast<std::size_t>(static_cast<difference_type>(pos_) + n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.pos_) - static_cast<difference_type>(b.pos_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.pos_ == b.pos_; }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.pos_ <=> b.pos_;
        }

    private:
        friend class SharedList;
        const_iterator(const Piece* pieces, std::size_t count, std::size_t pos) : pieces_(pieces), count_(count) {
            seek(pos);
        }
        void seek(std::size_t pos) {
            pos_ = pos;
            const std::size_t total = count_ == 0 ? 0 : pieces_[count_ - 1].end;
            if (pos >= total) {
                piece_ = count_;
                off_ = 0;
                return;
            }
            piece_ = piece_at(pieces_, count_, pos);
            off_ = pos - start_of(pieces_, piece_);
        }
        const Piece* pieces_ = nullptr;
        std::size_t count_ = 0, piece_ = 0, off_ = 0, pos_ = 0;
    };
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::vector<E> items) { assign(std::move(items)); }
    SharedList(std::initializer_list<E> items) { assign(std::vector<E>(items)); }
    SharedList& operator=(std::vector<E> items) {
        assign(std::move(items));
        return *this;
    }
    SharedList& operator=(std::initializer_list<E> items) {
        assign(std::vector<E>(items));
        return *this;
    }

    // --- Reading ------------------------------------------------------------
    std::size_t size() const { return h_ && !h_->pieces.empty() ? h_->pieces.back().end : 0; }
    bool empty() const { return size() == 0; }
    const E& operator[](std::size_t i) const {
        const std::size_t k = piece_at(pieces(), chunks(), i);
        return (*h_->pieces[k].items)[i - start_of(pieces(), k)];
    }
    const E& at(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("no such record in the list");
        return (*this)[i];
    }
    const E& front() const { return h_->pieces.front().items->front(); }
    const E& back() const { return h_->pieces.back().items->back(); }
    const_iterator begin() const { return const_iterator(pieces(), chunks(), 0); }
    const_iterator end() const { return const_iterator(pieces(), chunks(), size()); }
    // A vector of its own, for the few uses that need one.
    std::vector<E> to_vector() const { return std::vector<E>(begin(), end()); }

    // --- Writing ------------------------------------------------------------
    // The record at i for writing, in a chunk this copy holds alone.
    E& edit(std::size_t i) {
        Header& h = own();
        const std::size_t k = piece_at(h.pieces.data(), h.pieces.size(), i);
        return own_piece(h.pieces[k], 0)[i - start_of(h.pieces.data(), k)];
    }
    void set(std::size_t i, E e) { edit(i) = std::move(e); }
    template <class... A>
    E& emplace_back(A&&... args);
    void push_back(E e) { emplace_back(std::move(e)); }
    // Puts e before the record at i (at the end when i is the size).
    void insert(std::size_t i, E e);
    void erase(std::size_t i);
    void pop_back() { erase(size() - 1); }
    // The first n records, or these and default ones up to n.
    void resize(std::size_t n);
    // Room for n records in all, kept for the appends that follow so that
    // the chunks they fill hold no unused room.
    void reserve(std::size_t n) {
        Header& h = own();
        h.room = std::max(h.room, n);
    }
    void clear() { h_.reset(); }

    // --- Judgement ----------------------------------------------------------
    // Whether the content was judged valid as it stands; an empty list has
    // nothing to judge.
    bool checked() const { return !h_ || h_->checked.load(); }
    // Says that the content, as it stands, was judged valid. For every copy
    // that holds this list: its content is the same.
    void mark_checked() const {
        if (h_) h_->checked.store(true);
    }

    // --- Sharing ------------------------------------------------------------
    // Whether another copy holds the same list (no copy was written since).
    bool shares_with(const SharedList& other) const { return h_ && h_ == other.h_; }
    // How many of this list's records lie in chunks `other` holds too.
    std::size_t shared_elements_with(const SharedList& other) const;
    // The number of records in each chunk, in order: how the list is laid
    // out, for measures of what its copies share.
    std::vector<std::size_t> chunk_sizes() const {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < chunks(); ++k) out.push_back(size_of(pieces(), k));
        return out;
    }

    // Calls visit(i, mine, theirs) for each place i the two lists both have
    // that they do not hold in one shared chunk, in order, until visit
    // returns false; returns whether it never did.
    template <class Visit>
    bool each_unshared(const SharedList& other, Visit visit) const;
    // Whether the two hold as many records, alike place by place by `same`.
    template <class Same>
    bool alike(const SharedList& other, Same same) const {
        if (shares_with(other)) return true;
        if (size() != other.size()) return false;
        return each_unshared(other, [&](std::size_t, const E& a, const E& b) { return same(a, b); });
    }
    bool operator==(const SharedList& other) const {
        return alike(other, [](const E& a, const E& b) { return a == b; });
    }

    // Lets this list hold `from`'s chunks and records where the two are
    // alike by `same`, its content and judgement kept: lists of one length
    // place by place, others by their common start and end. A list rebuilt
    // wholesale beside `from` that differs from it in a record or two then
    // holds but a chunk or two of its own.
    template <class Same>
    void share_alike(const SharedList& from, Same same);

private:
    struct Header {
        Header() = default;
        // A copy to be written: its judgement is yet to be made.
        Header(const Header& other) : pieces(other.pieces), room(other.room) {}
        std::vector<Piece> pieces;
        std::size_t room = 0;
        std::atomic<bool> checked{false};
    };
    class Builder;

    const Piece* pieces() const { return h_ ? h_->pieces.data() : nullptr; }
    std::size_t chunks() const { return h_ ? h_->pieces.size() : 0; }
    static std::size_t start_of(const Piece* pieces, std::size_t k) { return k == 0 ? 0 : pieces[k - 1].end; }
    static std::size_t size_of(const Piece* pieces, std::size_t k) { return pieces[k].end - start_of(pieces, k); }
    // The chunk that holds record i.
    static std::size_t piece_at(const Piece* pieces, std::size_t count, std::size_t i) {
        if (count == 1) return 0;
        const Piece* at =
            std::upper_bound(pieces, pieces + count, i, [](std::size_t x, const Piece& p) { return x < p.end; });
        return static_cast<std::size_t>(at - pieces);
    }

    // The header for writing, this copy's own.
    Header& own() {
        if (!h_) h_ = std::make_shared<Header>();
        else if (!core::held_alone(h_)) h_ = std::make_shared<Header>(*h_);
        else h_->checked.store(false);
        return *h_;
    }
    // A chunk of a header this copy holds alone, for writing, with room for
    // `extra` more records when it has to be copied.
    static Items& own_piece(Piece& p, std::size_t extra) {
        if (!core::held_alone(p.items)) {
            auto fresh = std::make_shared<Items>();
            fresh->reserve(p.items->size() + extra);
            fresh->insert(fresh->end(), p.items->begin(), p.items->end());
            p.items = std::move(fresh);
        }
        return *p.items;
    }
    static void shift_ends(Header& h, std::size_t from, std::ptrdiff_t by) {
        for (std::size_t k = from; k < h.pieces.size(); ++k)
            h.pieces[k].end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(h.pieces[k].end) + by);
    }
    static void split(Header& h, std::size_t k);
    static void merge_small(Header& h, std::size_t k);
    void assign(std::vector<E> items);

    std::shared_ptr<Header> h_;
};

}  // namespace kelvara::core::project

#include "core/project/shared_list_impl.h"
