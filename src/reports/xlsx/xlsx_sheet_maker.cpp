/*
 * Makes and deflates sheets on worker threads while the packer asks for them in order. Workers
 * claim indexes from one shared counter, work unlocked and leave a part or an exception in the
 * slot. take() moves the window on, then makes an unclaimed sheet itself or waits for its slot.
 * One mutex guards the counters, slots and stop flag.
 */
#include "reports/xlsx/xlsx_sheet_maker.h"

#include <algorithm>
#include <system_error>

namespace kelvara::reports::detail::xlsx {

// Four cores and three sheets give min(3, 8, 2) = 2 workers; a single core or sheet gives none.
unsigned sheet_workers(std::size_t sheets) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({cores - 1, 8, sheets > 1 ? sheets - 1 : 0}));
}

SheetMaker::SheetMaker(const WorkbookPlan& plan, unsigned workers) : plan_(plan), slots_(plan.sheets.size()) {
    ahead_ = 16 + 4 * static_cast<std::size_t>(workers);
    // A machine that will not start another thread gets its sheets made by
    // fewer workers, or by the packer alone.
    for (unsigned w = 0; w < workers; ++w) {
        try {
            workers_.emplace_back([this] { run_worker(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

SheetMaker::~SheetMaker() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : workers_) t.join();
}

DeflatedStream SheetMaker::make(std::size_t i) const {
    const SheetPlan& sheet = plan_.sheets[i];
    return ooxml::deflate_part(sheet.table ? sheet_xml(sheet, i == 0) : placeholder_sheet_xml(), PACKAGE_NAME);
}

void SheetMaker::run_worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With taken_ 3 and ahead_ 20, sheets up to index 22 may begin, which bounds the parts
        // waiting in memory.
        work_.wait(lock, [this] { return stop_ || (next_ < slots_.size() && next_ < taken_ + ahead_); });
        if (stop_) return;
        const std::size_t i = next_++;
        lock.unlock();
        Slot made;
        try {
            made.part = make(i);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it waits here
            // for take().
            made.error = std::current_exception();
        }
        lock.lock();
        slots_[i] = std::move(made);
        ready_.notify_all();
    }
}

DeflatedStream SheetMaker::take(std::size_t i) {
    std::unique_lock lock(mutex_);
    taken_ = i + 1;
    work_.notify_all();
    if (next_ == i) {
        // No worker has begun it: the packer makes it rather than wait.
        ++next_;
        lock.unlock();
        return make(i);
    }
    ready_.wait(lock, [&] { return slots_[i].part || slots_[i].error; });
    Slot slot = std::move(slots_[i]);
    // A moved-from optional still counts as filled, so the slot is emptied.
    slots_[i] = Slot{};
    lock.unlock();
    if (slot.error) std::rethrow_exception(slot.error);
    return std::move(*slot.part);
}

}  // namespace kelvara::reports::detail::xlsx
