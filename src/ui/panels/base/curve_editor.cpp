/*
 * Turns a list of curve points into editable table rows, runs the pop-up on them, and hands back a
 * new list only after a change, so the caller decides whether and how to store it.
 */
#include "ui/panels/base/curve_editor.h"

#include "ui/common/dialogs.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"

namespace kelvara::ui::panels {

form_kit::Column curve_column(const char* header, const char* attr, const char* unit) {
    form_kit::Column c;
    c.header = header;
    c.attr = attr;
    c.unit = unit;
    return c;
}

std::optional<std::vector<core::CurvePoint>> edit_curve(const QString& title, std::vector<form_kit::Column> columns,
                                                        const std::vector<core::CurvePoint>& points,
                                                        const std::string& system, QWidget* parent) {
    namespace input = dialogs::input_data;
    auto* dialog = new input::CurveTableDialog(
        title, std::move(columns),
        input::table_rows<core::CurvePoint>(points, [] { return core::CurvePoint{0.0, 0.0}; }), system, parent);
    // The dialog is still asked for its edits and records after this call returns, so it must not
    // be set to delete itself on closing.
    common::run_modal(dialog);
    // The pop-up has only Close: however it closed, its edits stand.
    if (!dialog->edited()) return std::nullopt;
    return dialog->records<core::CurvePoint>();
}

QString point_count(std::size_t n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" pt") : QStringLiteral(" pts"));
}

}  // namespace kelvara::ui::panels
