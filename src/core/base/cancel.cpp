/*
 * Keeps the process-wide cancel event and a count of live InterruptCancels objects; being a count,
 * it lets nested or concurrent ones end in any order.
 */
#include "core/base/cancel.h"

namespace kelvara::core {

CancelEvent CANCEL_EVENT;

namespace {

std::atomic<int> g_interrupt_cancels{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the count");

}  // namespace

InterruptCancels::InterruptCancels() noexcept { g_interrupt_cancels.fetch_add(1, std::memory_order_acq_rel); }

InterruptCancels::~InterruptCancels() { g_interrupt_cancels.fetch_sub(1, std::memory_order_acq_rel); }

bool InterruptCancels::active() noexcept { return g_interrupt_cancels.load(std::memory_order_acquire) > 0; }

}  // namespace kelvara::core
