// The application's one style sheet. Widgets take a special look by object
// name (PrimaryButton, DialogBody, Caption, UnitLabel, FieldLabel,
// SegButton, ...) or by the dynamic properties invalid (line edits) and
// kosong (empty tables), each followed by a re-polish of the widget.
#pragma once

#include <QString>

#include "drawing/common/palette.h"

namespace kelvara::ui::common {
using drawing::common::Palette;

// The complete sheet for palette p. Every key the sheet names must be in p
// (core::KeyError naming the key otherwise, and no partial sheet); values are inserted
// unchecked. Url references point into icon_dir_url() and image_dir_url().
QString build_qss(const Palette& p);

}  // namespace kelvara::ui::common
