// The program options dialog through Qt's accessibility interfaces: every
// page's fields are announced by their own labels.
#include "options_dialog_support.h"

#include "accessibility_walker.h"

namespace kelvara::ui::main_window::testing_support {
namespace {

using AccessibleOptions = OptionsTest;

TEST_F(AccessibleOptions, EveryPageOfTheProgramOptionsNamesItsFields) {
    QStringList offenders;
    QStringList names;
    run([&](OptionsDialog& d) {
        offenders = test::accessibility_offenders(&d);
        for (const char* key : {"n_cycles", "n_increments", "max_iterations", "convergence_tol", "deflection_limit"})
            names << d.numeric_field(key)->accessibleName();
        click_cancel(d);
    });
    EXPECT_EQ(offenders.join(u'\n').toStdString(), "");
    EXPECT_EQ(names, (QStringList{"Number of Cycles", "Number of Pile Increments", "Maximum Number of Iterations",
                                  "Convergence Tolerance on Deflections", "Deflection Iteration Limit at Pile Head"}));
}

}  // namespace
}  // namespace kelvara::ui::main_window::testing_support
