// A list of records that copies share until one of them is written: a
// project's undo steps, the window's history baseline and a run's input
// are copies of the whole project, and a large project's bulk (a load test
// of thousands of levels with their profiles) mostly stays as it was from
// one copy to the next. Reading goes through the const side only; writing
// asks for edit(), which first makes the list this copy's own when another
// copy still holds it.
//
// A list held by several copies is never written, so copies on different
// threads may read it at once; one copy itself is no more shareable
// between threads than a std::vector.
//
// The list also remembers whether its content was judged valid as it
// stands (checked): a write through edit(), which may change it, forgets
// that, so an edit that does not reach the list need not judge it again.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace kelvara::core::project {

template <class E>
class SharedList {
public:
    using value_type = E;
    using const_iterator = typename std::vector<E>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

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

    const std::vector<E>& get() const { return items_ ? items_->items : empty_list(); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const E& operator[](std::size_t i) const { return get()[i]; }
    const E& front() const { return get().front(); }
    const E& back() const { return get().back(); }

    // The list for writing, this copy's own.
    std::vector<E>& edit() {
        if (!items_) items_ = std::make_shared<Block>();
        else if (items_.use_count() > 1) items_ = std::make_shared<Block>(items_->items);
        else items_->checked.store(false);
        return items_->items;
    }
    void clear() { items_.reset(); }

    // Whether the content was judged valid as it stands; an empty list has
    // nothing to judge.
    bool checked() const { return !items_ || items_->checked.load(); }
    // Says that the content, as it stands, was judged valid. For every copy
    // that holds this list: its content is the same.
    void mark_checked() const {
        if (items_) items_->checked.store(true);
    }

    // Whether another copy holds the same list (no copy was written since).
    bool shares_with(const SharedList& other) const { return items_ && items_ == other.items_; }

    bool operator==(const SharedList& other) const { return items_ == other.items_ || get() == other.get(); }

private:
    struct Block {
        Block() = default;
        explicit Block(std::vector<E> v) : items(std::move(v)) {}
        std::vector<E> items;
        std::atomic<bool> checked{false};
    };

    void assign(std::vector<E> items) {
        if (items.empty()) items_.reset();
        else items_ = std::make_shared<Block>(std::move(items));
    }
    static const std::vector<E>& empty_list() {
        static const std::vector<E> none;
        return none;
    }

    std::shared_ptr<Block> items_;
};

}  // namespace kelvara::core::project
