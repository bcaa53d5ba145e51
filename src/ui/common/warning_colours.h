// Warning and error lines of a command log painted in the warning colour,
// the window's counterpart of the console's red lines. A line that begins
// with a blank continues the line before it and takes its colour; every
// other line gets the log's text colour explicitly, so a plain line after a
// red one is never red by inheritance.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace kelvara::ui::common {

inline constexpr const char* WARNING_COLOUR = "#e53935";

// Colours the blocks from `first_block` to the last; with `force` every one
// of them is red. The continuation does not carry over from blocks before
// `first_block`. A first block at or past the end changes nothing.
void colour_warning_blocks(QPlainTextEdit* log, int first_block, bool force = false);

// Appends `text` as a new paragraph and colours only the blocks it added.
void append_with_warnings(QPlainTextEdit* log, const QString& text, bool force = false);

}  // namespace kelvara::ui::common
