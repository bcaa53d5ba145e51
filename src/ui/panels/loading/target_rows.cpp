/*
 * Compiles TargetRows for four record types, matching the header's extern template declarations
 * one for one.
 */
#include "ui/panels/loading/target_rows.h"

namespace kelvara::ui::panels::loading {

template class TargetRows<core::PileHeadLoad>;
template class TargetRows<core::DistLoadPoint>;
template class TargetRows<core::SoilMovementPoint>;
template class TargetRows<core::ConcentratedLoad>;

}  // namespace kelvara::ui::panels::loading
