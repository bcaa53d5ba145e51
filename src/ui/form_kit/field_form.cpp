/*
 * Turns a list of field specifications into rows of labelled editors and moves values between
 * those editors and a parameter map. The constructor sorts the fields into groups, picks one or
 * two columns for each group and has FieldFormBuilder make the rows. Each row registers an entry
 * (a getter, a setter and the editor) under its key, and values(), validate() and load() then walk
 * those entries in the order they were registered. A field with a top and a bottom value registers
 * two entries whose editors follow each other while they hold the same text. Editors are connected
 * to the change callback only after their first value is in place.
 */
#include "ui/form_kit/field_form.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "ui/form_kit/field_widgets.h"

namespace kelvara::ui::form_kit {

using core::Value;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;
using common::NumericLineEdit;

namespace {

// Added to a field's key to name its bottom value, both in the parameters read and in values():
// "width" gives "width_bottom".
constexpr const char* BOTTOM_SUFFIX = "_bottom";
// Scaled by the top's size but never below 1: at a top of 2000 a difference up to 2e-9 counts as
// equal, at a top of 0.5 one up to 1e-12.
constexpr double BOTTOM_TOLERANCE = 1e-12;

using drawing::common::qtext;

void arrange(QFormLayout* form) {
    form->setLabelAlignment(Qt::AlignRight);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setContentsMargins(10, 10, 10, 10);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
}

// Also makes the "top:" and "bottom:" words of a pair. The label has no parent until a layout
// takes it, so a caller that only measures one must delete it.
QLabel* unit_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("UnitLabel"));
    return label;
}

// A value as a real, when it is one: numbers, truth values and texts that
// hold a number literal.
std::optional<double> as_real(const Value& v) {
    if (v.is_bool() || v.is_small_int() || v.is_real()) return v.to_double();
    // When the conversion throws, the value counts as no real at all, so the pair code below
    // treats it as different from zero and from the top.
    if (v.is_bigint()) {
        try {
            return v.to_double();
        } catch (const core::Error&) {
            return std::nullopt;
        }
    }
    if (v.is_text()) return core::parse_float(v.as_text());
    return std::nullopt;
}

// Gives the labels of one column a common minimum width: the widest text plus 6, but no more than
// LABEL_WIDTH_CAP. A longer label wraps, since add_row turns word wrap on.
void size_labels(const std::vector<QLabel*>& labels) {
    if (labels.empty()) return;
    int width = 0;
    for (QLabel* label : labels) {
        // Measure with the font the stylesheet gives labels.
        label->ensurePolished();
        width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()));
    }
    width = std::min(width + 6, LABEL_WIDTH_CAP);
    for (QLabel* label : labels) label->setMinimumWidth(width);
}

// The label as a screen reader should say it, without line breaks or closing colons: "Depth ::"
// becomes "Depth".
QString accessible_label(const FieldSpec& f) {
    QString text = qtext(f.label).simplified();
    while (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// What the two editors of a top/bottom pair share.
struct PairBinding {
    // While a textEdited handler runs, the top editor already holds the new text, so only this
    // copy can tell whether the bottom matched the top before the keystroke.
    QString top;               // the top's text as last recorded
    bool bottom_leads = false; // typing in the bottom drives the top
};

}  // namespace

// Builds the rows of one form; a friend of FieldForm so that the form's
// public face stays the operations its owners use.
class FieldFormBuilder {
public:
    // `stacked`: a tapered field's bottom value stands under its top value,
    // not beside it.
    FieldFormBuilder(FieldForm& form, const core::Map& params, const std::string& system, bool two_columns,
                     bool stacked)
        : form_(form), params_(params), system_(system), two_columns_(two_columns), stacked_(stacked) {}

    // Makes one field's editor, registers it and puts it in the form. The label goes into
    // column_labels so that size_labels can align the column once all its rows exist; a Bool row
    // adds none.
    void add_row(const FieldSpec& f, QFormLayout* form, std::vector<QLabel*>& column_labels);

private:
    Value param_or(const std::string& key, const Value& fallback) const {
        const Value* v = params_.get(key);
        return v != nullptr ? *v : fallback;
    }
    void add_bottom(const FieldSpec& f, const FieldWidget& top, QHBoxLayout* row, const QString& suffix);

    // The form, parameters and system name are held by reference, so a builder must not outlive
    // the constructor call that makes it.
    FieldForm& form_;
    const core::Map& params_;
    const std::string& system_;
    bool two_columns_;
    bool stacked_;
};

void FieldFormBuilder::add_row(const FieldSpec& f, QFormLayout* form, std::vector<QLabel*>& column_labels) {
    FieldWidget made = make_widget(f, param_or(f.key, f.default_value), system_);
    if (two_columns_) {
        // The fixed limits keep two columns compact. widen_to_choices must come after them,
        // because it raises whichever limit would cut off the longest choice.
        if (auto* combo = qobject_cast<QComboBox*>(made.widget)) {
            combo->setMinimumWidth(130);
            combo->setMaximumWidth(200);
            widen_to_choices(*combo);
        }
    }
    // Registered before add_bottom runs: that call replaces this entry's setter, and the top's key
    // has to stand before the bottom's in order_.
    form_.add_entry(f.key, {made.get, made.set, made.widget});
    if (!f.hint.empty()) made.widget->setToolTip(qtext(f.hint));
    const QString suffix = unit_suffix(system_, f.unit);

    // A truth value carries its label on the check box itself, so the row gets no entry in labels_
    // and row_label() returns null for it.
    if (f.kind == FieldKind::Bool) {
        static_cast<QCheckBox*>(made.widget)->setText(drawing::common::display_text(qtext(f.label)));
        auto* container = new QWidget;
        container->setMinimumHeight(drawing::common::FIELD_H);
        auto* row = new QHBoxLayout(container);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(made.widget);
        row->addStretch();
        form->addRow(container);
        form_.containers_[f.key] = container;
        form_.wire(made.widget);
        return;
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The same layout as row unless the pair is stacked; the test bottom_row != row further down
    // decides between one line and two.
    QHBoxLayout* bottom_row = row;
    if (f.top_bottom && stacked_) {
        bottom_row = new QHBoxLayout;
        bottom_row->setContentsMargins(0, 0, 0, 0);
        bottom_row->setSpacing(4);
    }
    if (f.top_bottom) {
        QLabel* top = unit_label(QStringLiteral("top:"));
        // Stacked, the two values start level.
        if (stacked_) {
            const std::unique_ptr<QLabel> bottom(unit_label(QStringLiteral("bottom:")));
            top->setMinimumWidth(bottom->sizeHint().width());
        }
        row->addWidget(top);
    }
    row->addWidget(made.widget);
    const bool numeric = f.kind == FieldKind::Float || f.kind == FieldKind::Int;
    if (!suffix.isEmpty() && numeric) row->addWidget(unit_label(suffix));
    // The field is announced by its own label, kept through rebuilds and on
    // tabs not shown yet; the unit stays a suffix beside it.
    const QString name = accessible_label(f);
    made.widget->setAccessibleName(f.top_bottom ? name + QStringLiteral(", top") : name);
    if (f.top_bottom) add_bottom(f, made, bottom_row, !suffix.isEmpty() && numeric ? suffix : QString());
    // Comes after add_bottom, so that in a side-by-side pair the stretch ends up behind the
    // bottom's editor and not between the two.
    row->addStretch();
    auto* container = new QWidget;
    if (bottom_row != row) {
        bottom_row->addStretch();
        auto* lines = new QVBoxLayout(container);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        lines->addLayout(row);
        lines->addLayout(bottom_row);
    } else {
        container->setLayout(row);
    }
    QLabel* label = new QLabel(FieldForm::field_label(f));
    label->setObjectName(QStringLiteral("FieldLabel"));
    label->setWordWrap(true);
    form->addRow(label, container);
    column_labels.push_back(label);
    form_.labels_[f.key] = label;
    form_.containers_[f.key] = container;
    form_.wire(made.widget);
}

void FieldFormBuilder::add_bottom(const FieldSpec& f, const FieldWidget& top, QHBoxLayout* row,
                                  const QString& suffix) {
    const std::string bottom_key = f.key + BOTTOM_SUFFIX;
    // A missing bottom reads as 0, which the setter below shows as the top's value.
    const Value stored_bottom = param_or(bottom_key, Value(0.0));
    FieldWidget bottom = make_widget(f, stored_bottom, system_);
    auto* top_edit = qobject_cast<NumericLineEdit*>(top.widget);
    auto* bottom_edit = qobject_cast<NumericLineEdit*>(bottom.widget);
    std::function<Value()> get = bottom.get;
    std::function<void(const Value&)> set = bottom.set;

    // Only two numeric line edits are tied together. With any other editor the bottom keeps its
    // plain getter and setter and is independent of the top.
    if (top_edit != nullptr && bottom_edit != nullptr) {
        bottom_edit->configure_range(f.lo, f.hi, true);
        // Shared, because the handlers and the top's setter each keep a copy and go on using it
        // after this function returns.
        auto bind = std::make_shared<PairBinding>(PairBinding{top_edit->text()});
        // The bottom follows when it is blank or still shows the top's last recorded text. A
        // bottom typed to the same text as the top therefore follows it too.
        auto follows = [bottom_edit, bind] {
            const QString b = bottom_edit->text().trimmed();
            return b.isEmpty() || b == bind->top.trimmed();
        };
        // With both at "12", typing 3 in the top gives "123"; the record still says "12", so the
        // bottom matches it and becomes "123". Recording the new text before asking follows()
        // would break this. Qt emits textEdited for typing but not for setText, so the two
        // handlers do not set each other off.
        QObject::connect(top_edit, &QLineEdit::textEdited, bottom_edit, [bottom_edit, bind, follows](const QString& t) {
            bind->bottom_leads = false;
            if (follows()) bottom_edit->setText(t);
            bind->top = t;
        });
        // Typing "45" in the bottom under a blank top copies "4" and then "45". After the first
        // key the top is no longer blank, so without the flag the copying would stop at "4". Once
        // the bottom's edit is finished, later typing there leaves a filled top alone.
        QObject::connect(bottom_edit, &QLineEdit::textEdited, top_edit, [top_edit, bind](const QString& t) {
            if (top_edit->text().trimmed().isEmpty()) bind->bottom_leads = true;
            if (bind->bottom_leads) {
                top_edit->setText(t);
                bind->top = t;
            }
        });
        QObject::connect(bottom_edit, &QLineEdit::editingFinished, bottom_edit, [bind] { bind->bottom_leads = false; });

        auto plain_top_set = top.set;
        // Replaces the setter add_row registered, so load() moves a following bottom along with
        // the top. Whether it follows must be asked before the top changes, while the editors and
        // the record still agree.
        form_.entries_[f.key].set = [top_edit, bottom_edit, bind, follows, plain_top_set](const Value& v) {
            const bool followed = follows();
            plain_top_set(v);
            if (followed) bottom_edit->setText(top_edit->text());
            bind->top = top_edit->text();
        };
        auto plain_bottom_set = bottom.set;
        // A stored bottom of 0 (or none, or empty) means a uniform pile: the
        // bottom shows the top's value.
        set = [top_edit, bottom_edit, plain_bottom_set](const Value& v) {
            const bool same_as_top = v.is_none() || (v.is_text() && v.as_text().empty()) || as_real(v) == 0.0;
            if (same_as_top) {
                bottom_edit->setText(top_edit->text());
            } else {
                plain_bottom_set(v);
            }
        };
        auto plain_bottom_get = bottom.get;
        auto top_get = top.get;
        // A blank bottom, or one equal to the top, is stored as 0.
        get = [plain_bottom_get, top_get]() -> Value {
            const Value v = plain_bottom_get();
            if (v.is_none()) return Value(0.0);
            const Value t = top_get();
            if (t.is_none()) return v;
            const std::optional<double> vr = as_real(v);
            const std::optional<double> tr = as_real(t);
            if (vr && tr && std::fabs(*vr - *tr) <= BOTTOM_TOLERANCE * std::max(1.0, std::fabs(*tr))) return Value(0.0);
            return v;
        };
        set(stored_bottom);
    }

    bottom.widget->setToolTip(QString::fromUtf8(BOTTOM_HINT));
    bottom.widget->setAccessibleName(accessible_label(f) + QStringLiteral(", bottom"));
    row->addWidget(unit_label(QStringLiteral("bottom:")));
    row->addWidget(bottom.widget);
    if (!suffix.isEmpty()) row->addWidget(unit_label(suffix));
    form_.add_entry(bottom_key, {get, set, bottom.widget});
    // No report comes from the first fill above, since the editor is connected only here.
    form_.wire(bottom.widget);
}

FieldForm::FieldForm(const std::vector<FieldSpec>& fields, const core::Map& params, const std::string& system,
                     Options options)
    : QWidget(options.parent), on_change_(std::move(options.on_change)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    // A list and not a map, so groups appear in the order their first field does. The pointers
    // refer into fields and are used only during construction.
    std::vector<std::pair<std::string, std::vector<const FieldSpec*>>> groups;
    for (const FieldSpec& f : fields) {
        const std::string name = f.group.empty() ? std::string(DEFAULT_GROUP) : f.group;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
        if (it == groups.end()) {
            groups.emplace_back(name, std::vector<const FieldSpec*>{});
            it = std::prev(groups.end());
        }
        it->second.push_back(&f);
    }

    for (const auto& [name, members] : groups) {
        QWidget* container = nullptr;
        if (options.grouped) {
            container = new QGroupBox(drawing::common::display_text(qtext(name)));
        } else {
            container = new QWidget;
        }
        // Fields marked alt do not count towards the two-column threshold, though they still get
        // rows and count in the split below. One field with a top and a bottom keeps its whole
        // group in a single column.
        const auto shown = std::count_if(members.begin(), members.end(), [](const FieldSpec* f) { return !f->alt; });
        const bool tapered = std::any_of(members.begin(), members.end(), [](const FieldSpec* f) { return f->top_bottom; });
        const bool two_columns = shown >= TWO_COLUMN_MIN && !tapered && options.max_columns >= 2;

        std::vector<QFormLayout*> forms;
        if (two_columns) {
            auto* columns = new QHBoxLayout(container);
            columns->setContentsMargins(0, 0, 0, 0);
            columns->setSpacing(14);
            for (int c = 0; c < 2; ++c) {
                auto* holder = new QWidget;
                forms.push_back(new QFormLayout(holder));
                columns->addWidget(holder, 0, Qt::AlignTop);
            }
            columns->addStretch(1);
        } else {
            forms.push_back(new QFormLayout(container));
        }
        for (QFormLayout* form : forms) {
            arrange(form);
            if (options.narrow) form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        }

        // The first column takes the extra row of an odd count: 7 members split into 4 and 3.
        // Fields read down the first column, then down the second.
        const std::size_t boundary = (members.size() + 1) / 2;
        std::vector<std::vector<QLabel*>> column_labels(forms.size());
        FieldFormBuilder builder(*this, params, system, two_columns, options.narrow);
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::size_t c = (!two_columns || i < boundary) ? 0 : 1;
            builder.add_row(*members[i], forms[c], column_labels[c]);
        }
        // Runs after the group's rows are all made, since the width depends on the longest label.
        // Each column is measured by itself.
        for (const auto& labels : column_labels) size_labels(labels);
        outer->addWidget(container);
    }
    if (options.add_stretch) outer->addStretch(0);
}

// The plain hyphen in "p-y" becomes a non-breaking one, so that the wrapping label cannot split
// the term across two lines.
QString FieldForm::field_label(const FieldSpec& f) {
    QString text = qtext(f.label);
    text.replace(QStringLiteral("p-y"), QStringLiteral("p\u2011y"));
    return text + u':';
}

// A key registered again replaces its entry but keeps its first place, so order_ holds each key
// once and the entries_.at() calls in the loops below find every key.
void FieldForm::add_entry(const std::string& key, Entry entry) {
    if (entries_.find(key) == entries_.end()) order_.push_back(key);
    entries_[key] = std::move(entry);
}

// A line edit reports when its edit is finished, not at each keystroke; the other kinds report
// each change of value, which in Qt includes changes made by code. Without a callback nothing is
// connected, so the callback must be set before the rows are built.
void FieldForm::wire(QWidget* editor) {
    if (!on_change_) return;
    auto relay = [this] { on_change_(); };
    if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        connect(check, &QCheckBox::toggled, this, relay);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        connect(combo, &QComboBox::currentIndexChanged, this, relay);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        connect(spin, &QSpinBox::valueChanged, this, relay);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(editor)) {
        connect(dspin, &QDoubleSpinBox::valueChanged, this, relay);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::editingFinished, this, relay);
    }
}

QWidget* FieldForm::widget(const std::string& key) const {
    const auto* entry = core::entry_or_null(entries_, key);
    return entry != nullptr ? entry->editor : nullptr;
}

QLabel* FieldForm::row_label(const std::string& key) const {
    return core::value_or_null(labels_, key);
}

QWidget* FieldForm::row_container(const std::string& key) const {
    return core::value_or_null(containers_, key);
}

// Returns false only for a key without an editor. A pair's bottom has an editor but no label or
// container of its own: asking for its key returns true and changes nothing, and it shows or hides
// with the top's row.
bool FieldForm::set_row_visible(const std::string& key, bool visible) {
    if (widget(key) == nullptr) return false;
    if (QLabel* label = row_label(key)) label->setVisible(visible);
    if (QWidget* container = row_container(key)) container->setVisible(visible);
    return true;
}

// Each getter reads its editor at the time of the call, so a bottom is compared with the top as it
// stands now.
core::Map FieldForm::values() const {
    core::Map out;
    for (const std::string& key : order_) out.set(key, entries_.at(key).get());
    return out;
}

// Goes on after a failure so that each numeric field gets its check, and its mark when mark is
// set. Editors of other kinds are passed over.
bool FieldForm::validate(bool mark) {
    bool ok = true;
    for (const std::string& key : order_) {
        auto* edit = qobject_cast<NumericLineEdit*>(entries_.at(key).editor);
        // A disabled field does not apply: its blank value never blocks.
        if (edit == nullptr || !edit->isEnabled()) continue;
        if (!edit->validate_value(mark)) ok = false;
    }
    return ok;
}

// A key missing from params keeps what its editor shows, except that a bottom following its top
// moves with it. Keys the form does not have are ignored.
void FieldForm::load(const core::Map& params) {
    for (const std::string& key : order_) {
        if (const Value* v = params.get(key)) entries_.at(key).set(*v);
    }
}

// The widget is returned without a parent, so the caller has to place it in a layout or otherwise
// own it.
QWidget* section_header(const QString& title, const QString& /*subtitle*/, const QString& /*image*/) {
    auto* outer = new QWidget;
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(5);
    auto* band = new QFrame;
    band->setObjectName(QStringLiteral("StepBand"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(9, 0, 9, 0);
    row->setSpacing(0);
    auto* text = new QLabel(title);
    text->setObjectName(QStringLiteral("StepBandText"));
    row->addWidget(text);
    row->addStretch(1);
    column->addWidget(band);
    return outer;
}

// Raises the box's width limits until the longest item it holds now fits; it never lowers them.
// Items added later are not counted.
void widen_to_choices(QComboBox& combo) {
    combo.ensurePolished();
    // The box's frame, paddings and arrow, measured at a width it may have.
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.editable = combo.isEditable();
    opt.rect = QRect(0, 0, 400, std::max(combo.height(), 20));
    // If the text area comes out 370 wide in the 400 wide trial box, the frame and arrow take 30.
    // A longest item of 190 then needs 220, and a maximum of 200 and a minimum of 130 both rise to
    // 220.
    const int chrome =
        opt.rect.width() - combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo).width();
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i) {
        int w = combo.fontMetrics().horizontalAdvance(combo.itemText(i));
        // An icon takes its own width plus a gap of 4 beside the text.
        if (!combo.itemIcon(i).isNull()) w += combo.iconSize().width() + 4;
        widest = std::max(widest, w);
    }
    const int need = widest + chrome;
    if (combo.maximumWidth() < need) combo.setMaximumWidth(need);
    if (combo.minimumWidth() < need) combo.setMinimumWidth(need);
}

}  // namespace kelvara::ui::form_kit
