// The dialogs on show that one of the window keeper's filters follows, each
// with what that filter keeps of it (Entry, whose dialog member is a
// QPointer<QDialog>), in the order they were shown. A dialog deleted while
// on show drops out the next time the list changes.
#pragma once

#include <algorithm>
#include <vector>

#include <QDialog>
#include <QPointer>

namespace kelvara::ui::window_keeper {

template <typename Entry>
class OpenedDialogs {
public:
    Entry* find(const QDialog& dialog) {
        const auto it = std::find_if(list_.begin(), list_.end(), [&dialog](const Entry& e) { return e.dialog == &dialog; });
        return it != list_.end() ? &*it : nullptr;
    }
    const Entry* find(const QDialog& dialog) const { return const_cast<OpenedDialogs*>(this)->find(dialog); }
    // Follows entry's dialog from its showing on, anew if it was followed.
    Entry& shown(Entry entry) {
        forget(*entry.dialog);
        list_.push_back(std::move(entry));
        return list_.back();
    }
    void forget(const QDialog& dialog) {
        std::erase_if(list_, [&dialog](const Entry& e) { return e.dialog == nullptr || e.dialog == &dialog; });
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<Entry> list_;
};

}  // namespace kelvara::ui::window_keeper
