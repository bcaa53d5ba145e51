// Full Unicode case folding of a text, as a case-insensitive search compares
// texts: "Straße" and "STRASSE" fold alike, which Qt's own folding (one
// character to one) does not give.
#pragma once

#include <QString>

namespace kelvara::ui::dialogs::lrfd_results {

QString full_case_fold(const QString& text);

}  // namespace kelvara::ui::dialogs::lrfd_results
