// Every numeric field of every section type fed text, NaN, infinities,
// negative and huge numbers: a text that is no number never reaches the
// section and keeps every other edit out until it is corrected (the status
// line says which field); a number the field accepts is stored as typed and
// the dependent inputs cope with it; OK still works afterwards.
#include <cmath>

#include <QLabel>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/field_form.h"
#include "section_editor_test_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using core::Value;
using namespace test_support;

// No number of the section's own fields is NaN.
::testing::AssertionResult no_nan(const core::Map& p) {
    for (const auto& [k, v] : p)
        if (v.is_real() && std::isnan(v.as_real())) return ::testing::AssertionFailure() << k << " is NaN";
    return ::testing::AssertionSuccess();
}

TEST(SectionEditorBadInput, EveryNumericFieldOfEveryType) {
    ui::test::RecordingHost host;
    host.answer = QMessageBox::Save;
    const common::ScopedDialogHost scoped(host);
    for (const auto& [type, label] : core::sections::labels()) {
        SCOPED_TRACE(type);
        auto d = dialog_for(type, {{"length", 5.0}, {"num_bars", 8}});
        for (form_kit::FieldForm* form : d->forms()) {
            for (const std::string& key : form->keys()) {
                auto* edit = qobject_cast<common::NumericLineEdit*>(form->widget(key));
                if (edit == nullptr || !edit->isEnabled()) continue;
                SCOPED_TRACE(key);
                const QString shown = edit->text();
                for (const char* text : {"abc", "nan", "inf", "-inf", "1e400", "1.5.2", ""}) {
                    // A bottom field may be blank: the member is uniform.
                    if (*text == '\0' && edit->allows_blank()) continue;
                    const core::Map before = d->result_section().params;
                    finish_typing(edit, QString::fromUtf8(text));
                    EXPECT_EQ(d->result_section().params, before) << text;
                    EXPECT_FALSE(d->status_label()->isHidden()) << text;
                }
                for (const double x : {-1.0, 1e300}) {
                    finish_typing(edit, QString::fromStdString(core::repr_float(x)));
                    const bool accepted = edit->validate_value(false);
                    EXPECT_EQ(d->status_label()->isHidden(), accepted) << x;
                    EXPECT_TRUE(no_nan(d->result_section().params)) << x;
                    if (accepted && d->result_section().params.contains(key) && edit->isEnabled()) {
                        const Value& stored = d->result_section().params.at(key);
                        // Fields the pass fills in from a formula or a table show
                        // their own value again.
                        if (edit->text() == QString::fromStdString(core::repr_float(x))) {
                            EXPECT_EQ(stored, Value(x)) << x;
                        }
                    }
                }
                finish_typing(edit, shown);
            }
        }
        EXPECT_TRUE(d->status_label()->isHidden());
        d->accept_if_valid();
        EXPECT_TRUE(no_nan(d->result_section().params));
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
