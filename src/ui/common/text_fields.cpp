/*
 * Tests a widget's run-time type; classes derived from either count too, and null gives false.
 */
#include "ui/common/text_fields.h"

#include <QLineEdit>

#include "ui/common/long_line_edit.h"

namespace kelvara::ui::common {

bool is_line_field(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const LongLineEdit*>(w) != nullptr;
}

}  // namespace kelvara::ui::common
