/*
 * Holds the lookup, caption and update rules that tie the Piedmont field tests to the Esi box. The
 * caption and the dialog both find a test through piedmont_test, where a null result means that
 * Esi is entered directly.
 */
#include "ui/dialogs/soil_material/field_tests.h"

#include <algorithm>
#include <cmath>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/qt_text.h"

namespace kelvara::ui::dialogs::soil_material {

namespace {

using drawing::common::qtext;

}  // namespace

// The pointer refers to the constant table, so it stays valid and must not be deleted.
const PiedmontTest* piedmont_test(std::string_view test) {
    for (const PiedmontTest& t : PIEDMONT_TESTS) {
        if (t.test == test) return &t;
    }
    return nullptr;
}

QString correlation_caption(std::string_view method, double esi, std::string_view units) {
    const PiedmontTest* t = piedmont_test(method);
    if (t == nullptr) {
        return QStringLiteral(
            "Esi is entered directly. To estimate it from a field test instead, choose the test under Field-test "
            "input; only that test's box is then used.");
    }
    const QString formula = qtext(units == core::units::SI ? t->si_formula : t->us_formula);
    // Without a positive result the caption asks for the test value instead of showing a number.
    if (esi > 0.0) {
        return QStringLiteral("Esi is calculated from the ") + qtext(t->name) + QStringLiteral(": ") + formula +
               QStringLiteral(" = ") + drawing::common::fmt_num(esi, ".6g") + u' ' +
               QString::fromStdString(core::units::u(units, "unit_weight")) +
               QStringLiteral(". You can still type your own Esi; Field-test input then changes to 'Enter Esi "
                              "directly'.");
    }
    return QStringLiteral("Enter the ") + qtext(t->name) + QStringLiteral(" value; Esi is then calculated with ") +
           formula + u'.';
}

bool esi_needs_update(std::optional<double> current, double esi) {
    if (!current) return true;
    // The tolerance absorbs the box's six-digit rounding: for 123456.7 the box holds 123457, which
    // is 0.3 off against an allowed 12.3, so it is not rewritten. The 1e-12 floor keeps the limit
    // above zero when the result is 0.
    return std::fabs(*current - esi) > 0.0001 * std::max(std::fabs(esi), 1e-12);
}

// NaN also fails the comparison and gives 0.
QString esi_text(double esi) { return drawing::common::fmt_num(esi > 0.0 ? esi : 0.0, ".6g"); }

}  // namespace kelvara::ui::dialogs::soil_material
