// The sheets of a workbook made and deflated side by side, a few ahead of
// the packer that takes them in order. Workers only read the plan and fill
// the slot they took; a slot passes to the packer under the lock. The
// result does not depend on the number of workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "reports/ooxml/ooxml_zip.h"
#include "reports/xlsx/xlsx_parts.h"

namespace kelvara::reports::detail::xlsx {

class SheetMaker {
public:
    SheetMaker(const WorkbookPlan& plan, unsigned workers);
    // Stops the workers (after the sheet each is making) and waits for them.
    ~SheetMaker();
    SheetMaker(const SheetMaker&) = delete;
    SheetMaker& operator=(const SheetMaker&) = delete;

    // The deflated text of sheet i; sheets are taken in order, each once.
    // An error of making it (a cancel among them) is raised here.
    DeflatedStream take(std::size_t i);

private:
    struct Slot {
        std::optional<DeflatedStream> part;
        std::exception_ptr error;
    };
    void run_worker();
    DeflatedStream make(std::size_t i) const;

    const WorkbookPlan& plan_;
    std::mutex mutex_;
    std::condition_variable work_;   // a sheet may be taken, or stop
    std::condition_variable ready_;  // a sheet is made
    std::vector<Slot> slots_;
    std::size_t next_ = 0;   // the next sheet to hand to a worker
    std::size_t taken_ = 0;  // sheets before this one are with the packer
    std::size_t ahead_ = 0;  // how many sheets past `taken_` may be made
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

// How many workers a workbook of `sheets` sheets gets besides the packer.
unsigned sheet_workers(std::size_t sheets);

}  // namespace kelvara::reports::detail::xlsx
