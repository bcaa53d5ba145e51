/*
 * Builds FieldForm from lists of field specs and a map of stored values, then checks the layout,
 * the editors and what values() gives back. Editors are looked up by key and cast to their Qt
 * type, so each test relies on the kind of its field. Stored values go in through the constructor
 * or load() and are converted for display; values() returns them in stored units. Tapered fields
 * get a second editor under the key with "_bottom" added, whose link to the top editor has a
 * fixture of its own. The last test checks the section header band.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "ui/common/numeric_line_edit.h"
#include "core/base/numtext.h"
#include "ui/form_kit/field_form.h"
#include "ui/form_kit/field_widgets.h"

namespace kelvara::ui::form_kit {
namespace {

using core::Map;
using core::Value;
using core::fieldspec::Choice;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;

// The label repeats the key, so a test can find a row by either. A field left without a group ends
// up in the box titled DEFAULT_GROUP.
FieldSpec field(std::string key, FieldKind kind = FieldKind::Float, std::string group = "") {
    FieldSpec f;
    f.key = key;
    f.label = key;
    f.kind = kind;
    f.group = std::move(group);
    return f;
}

// Keys run from f0 to f(n-1) within one group, so a test can work out which column a key lands in.
std::vector<FieldSpec> fields(int n, const std::string& group = "G") {
    std::vector<FieldSpec> out;
    for (int i = 0; i < n; ++i) out.push_back(field("f" + std::to_string(i), FieldKind::Float, group));
    return out;
}

// How many fields of each column the form's single group shows.
std::vector<int> column_sizes(FieldForm& form) {
    std::vector<int> sizes;
    for (QFormLayout* layout : form.findChildren<QFormLayout*>()) sizes.push_back(layout->rowCount());
    return sizes;
}

TEST(FieldFormGrouping, ColumnsFollowShownFieldsTaperAndTheColumnCap) {
    struct Case {
        int plain;
        int alt;
        bool taper;
        int max_columns;
        std::vector<int> columns;
    };
    // Eight plain fields are enough for two columns and seven are not. Alternative fields do not
    // count towards that, though they do take up rows: 7 + 3 stays in one column of 10, while 9 +
    // 2 splits its 11 rows into 6 and 5. A tapered field keeps even 12 rows in one column, and so
    // does a cap of 1. An odd row goes to the first column.
    const std::vector<Case> cases = {
        {8, 0, false, 2, {4, 4}},  {8, 0, false, 1, {8}},   {7, 3, false, 2, {10}},
        {9, 2, false, 2, {6, 5}},  {11, 1, true, 2, {12}}, {9, 0, false, 2, {5, 4}},
    };
    for (const Case& c : cases) {
        std::vector<FieldSpec> specs = fields(c.plain + c.alt);
        // The alternative fields are the last ones of the list.
        for (int i = 0; i < c.alt; ++i) specs[static_cast<std::size_t>(c.plain + i)].alt = true;
        if (c.taper) specs[0].top_bottom = true;
        FieldForm form(specs, Map{}, "SI", {.max_columns = c.max_columns});
        EXPECT_EQ(column_sizes(form), c.columns) << c.plain << "+" << c.alt;
    }
}

TEST(FieldFormGrouping, GroupsInFirstOccurrenceOrderWithLiteralAmpersands) {
    // The first group is interrupted by a field of the default group. Its two fields are still
    // gathered in one box, so the form's keys come out as a, c, b and not in the order of the
    // specs.
    std::vector<FieldSpec> specs = {field("a", FieldKind::Float, "Area & Inertia"), field("b"),
                                    field("c", FieldKind::Float, "Area & Inertia")};
    FieldForm form(specs, Map{});
    const QList<QGroupBox*> boxes = form.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // Qt takes a single ampersand in a title as the mark of a shortcut key; doubled, it is drawn
    // as one.
    EXPECT_EQ(boxes[0]->title(), "Area && Inertia");
    EXPECT_EQ(boxes[1]->title(), DEFAULT_GROUP);
    EXPECT_EQ(form.keys(), (std::vector<std::string>{"a", "c", "b"}));

    FieldForm plain(specs, Map{}, "SI", {.grouped = false});
    EXPECT_TRUE(plain.findChildren<QGroupBox*>().isEmpty());
}

TEST(FieldFormRows, LabelsSuffixesAndCheckBoxRows) {
    FieldSpec width = field("b");
    width.label = "Width/Diameter (for p-y)";
    width.unit = "depth";
    width.hint = "Outer width";
    FieldSpec auto_area = field("auto", FieldKind::Bool);
    auto_area.label = "Auto-compute Area & Inertia from dimensions";
    FieldForm form({width, auto_area}, Map{}, "US");

    QLabel* label = form.row_label("b");
    ASSERT_NE(label, nullptr);
    // The hyphen becomes U+2011, the non-breaking hyphen, because the label wraps and "p-y" could
    // otherwise be split over two lines.
    EXPECT_EQ(label->text(), QString::fromUtf8("Width/Diameter (for p\u2011y):"));
    EXPECT_EQ(label->objectName(), "FieldLabel");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(form.widget("b")->toolTip(), "Outer width");
    // The container holds the editor and its unit but not the field's label, so the unit is the
    // only text found in it.
    QStringList units;
    for (QLabel* l : form.row_container("b")->findChildren<QLabel*>()) units << l->text();
    EXPECT_EQ(units, QStringList{"ft"});

    auto* check = qobject_cast<QCheckBox*>(form.widget("auto"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), "Auto-compute Area && Inertia from dimensions");
    // A check box carries its own text, so its row has no separate label and row_label() returns
    // null. Its container exists all the same and is what gets hidden.
    EXPECT_EQ(form.row_label("auto"), nullptr);
    ASSERT_NE(form.row_container("auto"), nullptr);
    form.set_row_visible("auto", false);
    // The form is never shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() tells whether the child would appear with the form.
    EXPECT_FALSE(form.row_container("auto")->isVisibleTo(&form));
    form.set_row_visible("b", false);
    EXPECT_FALSE(label->isVisibleTo(&form));
    EXPECT_EQ(form.widget("nothing"), nullptr);
}

TEST(FieldFormRows, ACombinationInTwoColumnsIsNarrowedAndLongLabelsCapped) {
    // Eight fields give two columns of four: f0 to f3 and f4 to f7. The label of 200 letters on f1
    // widens its own column up to the cap, f2 included, but has no effect on f5.
    std::vector<FieldSpec> specs = fields(8);
    specs[0].kind = FieldKind::Choice;
    specs[0].choices = {Choice{Value("a"), "A"}};
    specs[1].label = std::string(200, 'W');
    FieldForm form(specs, Map{});
    auto* combo = qobject_cast<QComboBox*>(form.widget("f0"));
    EXPECT_EQ(combo->minimumWidth(), 130);
    EXPECT_EQ(combo->maximumWidth(), 200);
    EXPECT_EQ(form.row_label("f1")->minimumWidth(), LABEL_WIDTH_CAP);
    EXPECT_EQ(form.row_label("f2")->minimumWidth(), LABEL_WIDTH_CAP);
    EXPECT_LT(form.row_label("f5")->minimumWidth(), LABEL_WIDTH_CAP) << "the second column is measured alone";
}

TEST(FieldFormValues, GettersAndSettersSpeakStoredUnits) {
    FieldSpec depth = field("depth");
    depth.unit = "depth";
    FieldSpec count = field("n", FieldKind::Int);
    FieldSpec flag = field("flag", FieldKind::Bool);
    FieldSpec model = field("model", FieldKind::Choice);
    model.choices = {Choice{Value("dss"), "DSS test"}, Choice{Value("uc"), "UC test"}};
    FieldSpec fallback = field("fallback");
    fallback.default_value = Value(2.5);
    // The stored model "old" is not among the choices, and "fallback" is missing from the map.
    // values() must return the first unchanged and the default for the second, so opening a form
    // and saving it loses nothing. The depth likewise comes back as the integer 120.
    FieldForm form({depth, count, flag, model, fallback},
                   Map{{"depth", Value(120)}, {"n", Value(3)}, {"flag", Value(true)}, {"model", Value("old")}},
                   "US");
    EXPECT_EQ(form.values(), (Map{{"depth", Value(120)}, {"n", Value(3)}, {"flag", Value(true)},
                                  {"model", Value("old")}, {"fallback", Value(2.5)}}));
    // Loading is partial: keys left out keep their editors' values and a key without a field is
    // ignored. The stored 24 inches show as 2 feet and are read back as 24.
    form.load(Map{{"depth", Value(24.0)}, {"model", Value("uc")}, {"unknown", Value(1)}});
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.widget("depth"))->text(), "2");
    EXPECT_EQ(form.values().get("depth")->as_real(), 24.0);
    EXPECT_EQ(*form.values().get("model"), Value("uc"));
}

TEST(FieldFormValues, ValidateMarksEveryInvalidEnabledFieldAndSkipsDisabledOnes) {
    std::vector<FieldSpec> specs = fields(3);
    specs[0].lo = 0.0;
    // Three kinds of field at once: f0 is below its limit, f1 is blank, and f2 is blank too but
    // gets disabled before the check.
    FieldForm form(specs, Map{{"f0", Value(-1)}, {"f1", Value("")}, {"f2", Value("")}});
    form.widget("f2")->setEnabled(false);
    // With false, validate() only answers and leaves the editors unmarked, as the next line
    // confirms. Called without an argument, it marks each invalid field and does not stop at the
    // first.
    EXPECT_FALSE(form.validate(false));
    EXPECT_FALSE(form.widget("f0")->property(common::INVALID_PROPERTY).isValid());
    EXPECT_FALSE(form.validate());
    EXPECT_TRUE(form.widget("f0")->property(common::INVALID_PROPERTY).toBool());
    EXPECT_TRUE(form.widget("f1")->property(common::INVALID_PROPERTY).toBool());
    EXPECT_FALSE(form.widget("f2")->property(common::INVALID_PROPERTY).isValid());
    qobject_cast<QLineEdit*>(form.widget("f0"))->setText("1");
    qobject_cast<QLineEdit*>(form.widget("f1"))->setText("1");
    // The form passes although f2 is still blank, since a disabled field is not checked.
    EXPECT_TRUE(form.validate());
}

TEST(FieldFormChanges, EditorsReportFinishedEditsNotKeystrokes) {
    FieldSpec check = field("c", FieldKind::Bool);
    FieldSpec choice = field("m", FieldKind::Choice);
    choice.choices = {Choice{Value("a"), "A"}, Choice{Value("b"), "B"}};
    FieldSpec count = field("n", FieldKind::Int);
    int changes = 0;
    FieldForm form({field("x"), check, choice, count}, Map{}, "SI", {.on_change = [&] { ++changes; }});
    auto* edit = qobject_cast<QLineEdit*>(form.widget("x"));
    QTest::keyClicks(edit, "12");
    EXPECT_EQ(changes, 0);
    // Typing alone never ends the edit, so the signal that Enter or a loss of focus would cause is
    // sent by hand.
    emit edit->editingFinished();
    EXPECT_EQ(changes, 1);
    qobject_cast<QCheckBox*>(form.widget("c"))->toggle();
    qobject_cast<QComboBox*>(form.widget("m"))->setCurrentIndex(1);
    qobject_cast<QSpinBox*>(form.widget("n"))->setValue(5);
    // One finished text edit, one toggle, one new choice and one new count. The last three have no
    // separate end of editing and report at once.
    EXPECT_EQ(changes, 4);

    // Without a callback a finished edit must still be harmless, and the typed value must be
    // readable.
    FieldForm silent({field("x")}, Map{});
    auto* quiet = qobject_cast<QLineEdit*>(silent.widget("x"));
    quiet->setText("3");
    emit quiet->editingFinished();
    EXPECT_EQ(silent.values().get("x")->as_real(), 3.0);
}

// A tapered field: the bottom editor follows the top until it is given a
// value of its own, and a bottom equal to the top is stored as 0.
class TopBottomPair : public ::testing::Test {
protected:
    // The form is created first and owns both editors; the pointers only refer to them. The map
    // has no "d_bottom", so each test starts with a bottom that follows the top at 3.
    TopBottomPair() : form({tapered()}, Map{{"d", Value(3.0)}}) {
        top = qobject_cast<QLineEdit*>(form.widget("d"));
        bottom = qobject_cast<QLineEdit*>(form.widget("d_bottom"));
    }
    // Static because it is called in the constructor's initializer list, while the fixture's own
    // members are still being built.
    static FieldSpec tapered() {
        FieldSpec f = field("d");
        f.top_bottom = true;
        f.unit = "depth";
        f.lo = 0.0;
        return f;
    }
    double bottom_value() { return form.values().get("d_bottom")->as_real(); }
    FieldForm form;
    QLineEdit* top = nullptr;
    QLineEdit* bottom = nullptr;
};

TEST_F(TopBottomPair, AMissingBottomShowsTheTopAndReadsAsZero) {
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(form.keys(), (std::vector<std::string>{"d", "d_bottom"}));
    EXPECT_EQ(bottom->text(), "3");
    // The editor shows the top's 3, but the value read is 0, the stored sign for "same as the
    // top".
    EXPECT_EQ(bottom_value(), 0.0);
    EXPECT_EQ(bottom->toolTip(), QString::fromUtf8(BOTTOM_HINT));
    QStringList captions;
    for (QLabel* l : form.row_container("d")->findChildren<QLabel*>()) captions << l->text();
    EXPECT_EQ(captions, (QStringList{"top:", "m", "bottom:", "m"}));
    EXPECT_TRUE(qobject_cast<common::NumericLineEdit*>(bottom)->allows_blank());
}

TEST_F(TopBottomPair, ABottomOfItsOwnIsKeptAndOneEqualToTheTopReadsAsZero) {
    bottom->setText("2.5");
    EXPECT_EQ(bottom_value(), 2.5);
    // Equality with the top is enough to store 0, even though this 3 was entered as a bottom
    // value. A blank bottom reads as 0 as well.
    bottom->setText("3");
    EXPECT_EQ(bottom_value(), 0.0);
    bottom->clear();
    EXPECT_EQ(bottom_value(), 0.0);
}

TEST_F(TopBottomPair, TypingInTheTopCarriesAFollowingBottomOnly) {
    // Selecting everything makes the typed keys replace the old text. Real key presses are needed,
    // since the bottom has to follow while the user is typing.
    top->selectAll();
    QTest::keyClicks(top, "4.2");
    EXPECT_EQ(bottom->text(), "4.2");
    bottom->selectAll();
    QTest::keyClicks(bottom, "1");
    top->selectAll();
    QTest::keyClicks(top, "5");
    // The bottom was given its own 1, so the top's change to 5 no longer reaches it.
    EXPECT_EQ(bottom->text(), "1");
}

TEST_F(TopBottomPair, TypingInTheBottomLeadsABlankTopUntilTheBottomIsFinished) {
    top->clear();
    bottom->clear();
    // With both editors blank the bottom leads, and the top copies it key by key. Finishing the
    // bottom ends this: the 5 typed next turns the bottom into 1.25 and leaves the top at 1.2.
    QTest::keyClicks(bottom, "1.2");
    EXPECT_EQ(top->text(), "1.2");
    emit bottom->editingFinished();
    QTest::keyClicks(bottom, "5");
    EXPECT_EQ(top->text(), "1.2");
    EXPECT_EQ(bottom->text(), "1.25");
}

TEST_F(TopBottomPair, LoadingCarriesAFollowingBottomAndZeroMeansTheTop) {
    form.load(Map{{"d", Value(6.0)}});
    EXPECT_EQ(bottom->text(), "6");
    form.load(Map{{"d_bottom", Value(4.0)}});
    EXPECT_EQ(bottom->text(), "4");
    // The bottom has held its own 4 since the previous load, so a new top alone must not overwrite
    // it.
    form.load(Map{{"d", Value(7.0)}});
    EXPECT_EQ(bottom->text(), "4");
    for (const Value& same : {Value(0), Value(), Value(""), Value("0.0")}) {
        // Gives the bottom a value of its own before each case; otherwise it would already show
        // the top's 7 and the next load would prove nothing.
        form.load(Map{{"d_bottom", Value(4.0)}});
        form.load(Map{{"d_bottom", same}});
        EXPECT_EQ(bottom->text(), "7") << core::repr(same);
    }
    // Unreadable text stays visible for the user to correct, although it is read as 0.
    form.load(Map{{"d_bottom", Value("abc")}});
    EXPECT_EQ(bottom->text(), "abc");
    EXPECT_EQ(*form.values().get("d_bottom"), Value(0.0)) << "unreadable bottom reads as blank";
}

TEST(FieldFormRows, RowVisibilityAnswersWhetherTheKeyHasAnEditor) {
    FieldSpec d = field("d");
    d.top_bottom = true;
    FieldForm form({d, field("flag", FieldKind::Bool)}, Map{});
    EXPECT_TRUE(form.set_row_visible("flag", false));
    EXPECT_FALSE(form.row_container("flag")->isVisibleTo(&form));
    // The answer says whether the key has an editor, not whether a row was hidden. The bottom
    // shares the row of "d", which therefore has to stay visible.
    EXPECT_TRUE(form.set_row_visible("d_bottom", false)) << "a bottom key has an editor but no row";
    EXPECT_TRUE(form.row_container("d")->isVisibleTo(&form));
    EXPECT_TRUE(form.row_label("d")->isVisibleTo(&form));
    EXPECT_FALSE(form.set_row_visible("missing", false));
}

TEST(FieldFormValues, ValidationIgnoresVisibilityAndLeavesNonNumericFormsAlone) {
    FieldSpec choice = field("m", FieldKind::Choice);
    choice.choices = {Choice{Value("a"), "A"}};
    // None of these fields has a number editor, so even the empty text passes and no widget in the
    // form may carry the invalid mark.
    FieldForm plain({field("c", FieldKind::Bool), choice, field("n", FieldKind::Int), field("t", FieldKind::Text)},
                    Map{{"t", Value("")}});
    EXPECT_TRUE(plain.validate());
    for (QWidget* w : plain.findChildren<QWidget*>()) EXPECT_FALSE(w->property(common::INVALID_PROPERTY).isValid());

    FieldForm form({field("x")}, Map{{"x", Value("abc")}});
    // Hiding a row leaves its editor enabled, and validate() looks at the enabled state alone. To
    // exempt a field, it has to be disabled.
    form.set_row_visible("x", false);
    EXPECT_FALSE(form.validate()) << "a hidden field still holds up a commit while it is enabled";
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.widget("x"))->text(), "abc") << "an invalid entry stays as typed";
    EXPECT_TRUE(form.values().get("x")->is_none());
}

TEST(FieldFormChanges, LoadingNotifiesForChoicesButNotForNumbers) {
    FieldSpec choice = field("m", FieldKind::Choice);
    choice.choices = {Choice{Value("a"), "A"}, Choice{Value("b"), "B"}};
    int changes = 0;
    FieldForm form({field("x"), choice}, Map{}, "SI", {.on_change = [&] { ++changes; }});
    // Loading sets the text of a number editor without the signal for a finished edit, so no
    // change is reported. A choice box reports each change of its index, whoever made it, which
    // gives the single call below.
    form.load(Map{{"x", Value(7.0)}});
    EXPECT_EQ(changes, 0);
    form.load(Map{{"m", Value("b")}, {"x", Value(8.0)}});
    EXPECT_EQ(changes, 1);
    // An empty map changes nothing: both fields keep what the previous load gave them.
    form.load(Map{});
    EXPECT_EQ(form.values(), (Map{{"x", Value(8.0)}, {"m", Value("b")}}));
}

TEST(SectionHeader, ABandWithTheTitleAloneWhateverElseIsPassed) {
    for (const auto& [subtitle, image] : {std::pair<QString, QString>{"", ""}, {"Sub", "pile.png"}}) {
        // The header is created without a parent, so the test has to own it.
        std::unique_ptr<QWidget> header(section_header("Pile Sections", subtitle, image));
        auto* band = header->findChild<QFrame*>("StepBand");
        ASSERT_NE(band, nullptr);
        const auto labels = header->findChildren<QLabel*>();
        // Exactly one label proves that neither the subtitle nor the image added a widget, as both
        // passes of the loop must give the same band.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->objectName(), "StepBandText");
        EXPECT_EQ(labels[0]->text(), "Pile Sections");
        EXPECT_EQ(labels[0]->parentWidget(), band);
        EXPECT_EQ(header->layout()->contentsMargins(), QMargins(0, 0, 0, 6));
        EXPECT_EQ(band->layout()->contentsMargins(), QMargins(9, 0, 9, 0));
    }
}

}  // namespace
}  // namespace kelvara::ui::form_kit
