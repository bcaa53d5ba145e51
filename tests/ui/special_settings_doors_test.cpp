// "Use total pile length" at the window's door and the console's: ticked in
// the Variable Pile Length dialog and set by `set`, it gives the same
// settings, and the sweep the same lengths.
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/base/json.h"
#include "special_end_to_end.h"
#include "ui/dialogs/special_settings/special_dialogs.h"

namespace kelvara::ui::dialogs::test {
namespace {

// The special-analyses example, its sweep set to 8 lengths down to 14 of a
// 28 long pile whose maximum length is not entered.
core::Project sweep_of_eight() {
    core::Project p = special_example();
    const double total = p.pile_total_length;
    EXPECT_GT(total, 14.0);
    auto& sp = p.special;
    sp.var_len_enabled = true;
    sp.var_len_distribution = 0;
    sp.var_len_count = 8;
    sp.var_len_bottom = 14.0;
    sp.var_len_top = 0.0;
    sp.var_len_increment = 0.0;
    sp.var_len_use_total = core::Value();
    return p;
}

std::string lengths(api::Session& s) {
    const api::Reply r = s.command("special varlen");
    EXPECT_TRUE(r.ok) << r.text;
    return r.ok ? core::to_json(r.data) : r.text;
}

TEST(SpecialSettingsDoors, UseTotalPileLengthGivesOneProjectThroughTheDialogAndTheConsole) {
    const core::Project before = sweep_of_eight();
    const auto dialog = special_settings::make_variable_length_dialog(before, nullptr);
    qobject_cast<QCheckBox*>(dialog->control("var_len_use_total"))->setChecked(true);
    QTest::mouseClick(dialog->ok_button(), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    core::Project windowed = before;
    windowed.special = dialog->edited();

    api::Session console(before);
    const api::Reply r = console.command("set special.var_len_use_total yes");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(console.project().special, windowed.special);
    EXPECT_EQ(static_cast<double>(console.project().special.var_len_top), static_cast<double>(before.pile_total_length));

    api::Session from_window(windowed);
    EXPECT_EQ(lengths(console), lengths(from_window));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::test
