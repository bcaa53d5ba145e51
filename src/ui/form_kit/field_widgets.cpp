#include "ui/form_kit/field_widgets.h"

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"

namespace kelvara::ui::form_kit {
namespace {

using core::Value;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;

constexpr int INT_DEFAULT_HI = 1000000;

// Choice values compare as the params map means them: numbers by value
// (1 equals 1.0), everything else by kind and content.
bool field_widgets_same_choice(const Value& a, const Value& b) {
    const bool a_num = a.is_number() || a.is_bool();
    const bool b_num = b.is_number() || b.is_bool();
    if (a_num && b_num && !a.is_bigint() && !b.is_bigint()) return a.to_double() == b.to_double();
    return a == b;
}

QVariant to_variant(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return static_cast<qlonglong>(v.as_int());
    case Value::Kind::Real: return v.as_real();
    case Value::Kind::Text: return QString::fromStdString(v.as_text());
    case Value::Kind::None: return {};
    default: return QString::fromStdString(core::str(v));
    }
}

QString plain_text(const Value& v) { return QString::fromStdString(core::str(v)); }
QString text_or_empty(const Value& v) { return v.is_none() ? QString() : plain_text(v); }

// ---- choice --------------------------------------------------------------

FieldWidget make_choice(const FieldSpec& f, const Value& value) {
    auto* box = new QComboBox;
    // The value behind each item, exact, in item order.
    auto values = std::make_shared<std::vector<Value>>();
    for (const auto& choice : f.choices) {
        box->addItem(QString::fromStdString(choice.label), to_variant(choice.value));
        values->push_back(choice.value);
    }
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(180);
    box->setMaximumWidth(320);

    const std::size_t listed = values->size();
    // A stored value that is none of the choices stays what it is: it gets an
    // item of its own (one at most, after the listed ones) instead of being
    // replaced by the first choice, and the getter returns it unchanged.
    // Null is the exception: it gets no item.
    auto show = [box, values, listed](const Value& v) {
        for (std::size_t i = 0; i < values->size(); ++i) {
            if (i < listed && field_widgets_same_choice((*values)[i], v)) {
                box->setCurrentIndex(static_cast<int>(i));
                return;
            }
        }
        // A stored null is none of the choices but no value to offer either:
        // the box shows no item and the getter gives the null back.
        if (v.is_none()) {
            box->setCurrentIndex(-1);
            return;
        }
        const QString label = plain_text(v);
        if (values->size() == listed) {
            box->addItem(label, to_variant(v));
            values->push_back(v);
        } else {
            box->setItemText(static_cast<int>(listed), label);
            box->setItemData(static_cast<int>(listed), to_variant(v));
            values->back() = v;
        }
        box->setCurrentIndex(static_cast<int>(listed));
    };
    show(value);
    box->setToolTip(box->currentText());
    QObject::connect(box, &QComboBox::currentTextChanged, box, &QComboBox::setToolTip);

    auto get = [box, values]() -> Value {
        const int i = box->currentIndex();
        if (i < 0 || static_cast<std::size_t>(i) >= values->size()) return Value();
        return (*values)[static_cast<std::size_t>(i)];
    };
    return {box, get, show};
}

// ---- int -----------------------------------------------------------------

int int_limit(const std::optional<double>& limit, int fallback) {
    if (!limit) return fallback;
    if (!std::isfinite(*limit) || std::trunc(*limit) < INT_MIN || std::trunc(*limit) > INT_MAX) {
        throw core::ValueError("cannot convert the limit " + core::repr_float(*limit) + " to an integer");
    }
    return static_cast<int>(std::trunc(*limit));
}

// A stored value as a whole number: reals truncated toward zero, texts
// holding a whole number. One beyond 64 bits (a big integer, a huge real or
// text) saturates at the end of its sign, so that callers can tell which
// way it lies; anything else throws, naming the field.
long long whole_number(const Value& v, const std::string& field) {
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    if (v.is_small_int()) return v.as_int();
    if (v.is_bigint()) return v.as_bigint().negative() ? LLONG_MIN : LLONG_MAX;
    if (v.is_real()) {
        const double x = v.as_real();
        if (!std::isfinite(x))
            throw core::OverflowError(field + ": " + core::repr_float(x) + " is not a finite number.");
        const double t = std::trunc(x);
        if (t < static_cast<double>(LLONG_MIN)) return LLONG_MIN;
        if (t >= static_cast<double>(LLONG_MAX)) return LLONG_MAX;
        return static_cast<long long>(t);
    }
    if (v.is_text()) {
        const std::optional<Value> parsed = core::parse_int(v.as_text());
        if (!parsed) throw core::ValueError(field + ": " + core::repr(v) + " is not a whole number.");
        return whole_number(*parsed, field);
    }
    throw core::TypeError(field + ": " + (v.is_list() ? "a list" : v.is_map() ? "a record" : "no value") + " is not a whole number.");
}

// What a field last showed and the stored value behind it: while the text
// is unchanged, the field was not edited and gives the stored value back.
struct Origin {
    QString text;
    Value value;
};

FieldWidget make_int(const FieldSpec& f, const Value& value) {
    // The limits first: one that cannot be read throws before the box exists.
    const int lo = int_limit(f.lo, 0);
    const int hi = int_limit(f.hi, INT_DEFAULT_HI);
    auto* box = new QSpinBox;
    box->setRange(lo, hi);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const bool open_below = !f.lo;
    const bool open_above = !f.hi;

    // Where the field has no limit on a side, a stored value beyond the
    // default range widens the range instead of being clamped: a value
    // nobody edited must come back as it was stored. Beyond the 32 bits of
    // the box, it shows the nearest value it can and the getter gives the
    // stored one back until the field is edited, as the numeric field does.
    // The stored value is kept only when the box could not hold it.
    auto origin = std::make_shared<Origin>();
    const std::string field = f.label.empty() ? f.key : f.label;
    auto show = [box, origin, open_below, open_above](const Value& stored, long long n) {
        const int shown = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
        if (open_below && shown < box->minimum()) box->setMinimum(shown);
        if (open_above && shown > box->maximum()) box->setMaximum(shown);
        box->setValue(shown);
        const bool beyond = (open_above && n > INT_MAX) || (open_below && n < INT_MIN);
        *origin = Origin{box->text(), beyond ? stored : Value()};
    };
    try {
        show(value, whole_number(value, field));
    } catch (const core::Error&) {
        // An unreadable initial value leaves the box where its range put it.
    }
    auto set = [show, field](const Value& v) {
        if (!core::truthy(v) && (v.is_none() || v.is_bool() || v.is_number() || v.is_text())) {
            show(Value(0), 0);
            return;
        }
        show(v, whole_number(v, field));
    };
    auto get = [box, origin]() -> Value {
        if (!origin->value.is_none() && box->text() == origin->text) return origin->value;
        return Value(box->value());
    };
    return {box, get, set};
}

// ---- float ---------------------------------------------------------------

FieldWidget make_numeric(const FieldSpec& f, const Value& value, std::string_view system_view) {
    const std::string system(system_view);
    const std::string unit = f.unit;
    const double k = core::units::unit_display_factor(system, unit);
    auto display_text = [system, unit](const Value& v) -> QString {
        if (v.is_none() || (v.is_text() && v.as_text().empty())) return {};
        if (v.is_bool()) return drawing::common::fmt_num(Value(v.as_bool() ? 1 : 0));
        if (v.is_number()) return drawing::common::fmt_num(core::units::to_display(system, unit, v));
        return plain_text(v);
    };
    auto origin = std::make_shared<Origin>(Origin{display_text(value), value});
    auto* edit = new common::NumericLineEdit(origin->text, nullptr, f.lo, f.hi, false);
    edit->setFixedWidth(120);

    auto get = [edit, origin, k, system, unit]() -> Value {
        // Untouched, a scaled field gives back exactly what was stored:
        // formatting, re-reading and dividing would change the last digits.
        if (k != 1.0 && edit->text() == origin->text && origin->value.is_number()) return origin->value;
        const std::optional<double> typed = edit->numeric_value(std::nullopt);
        if (!typed) return Value();
        return core::units::from_display(system, unit, Value(*typed));
    };
    auto set = [edit, origin, display_text](const Value& v) {
        *origin = Origin{display_text(v), v};
        edit->setText(origin->text);
    };
    return {edit, get, set};
}

}  // namespace

QString unit_suffix(std::string_view system, std::string_view unit_key) {
    if (unit_key.empty()) return {};
    const std::string suffix = core::units::u(system, unit_key);
    return QString::fromStdString(suffix.empty() ? std::string(unit_key) : suffix);
}

FieldWidget make_widget(const FieldSpec& f, const Value& value, std::string_view system) {
    switch (f.kind) {
    case FieldKind::Bool: {
        auto* box = new QCheckBox;
        box->setChecked(core::truthy(value));
        return {box, [box] { return Value(box->isChecked()); }, [box](const Value& v) { box->setChecked(core::truthy(v)); }};
    }
    case FieldKind::Choice: return make_choice(f, value);
    case FieldKind::Int: return make_int(f, value);
    case FieldKind::Text: {
        auto* edit = new QLineEdit(text_or_empty(value));
        edit->setMinimumWidth(220);
        edit->setMaximumWidth(320);
        return {edit, [edit] { return Value(edit->text().toStdString()); },
                [edit](const Value& v) { edit->setText(text_or_empty(v)); }};
    }
    case FieldKind::Float: break;
    }
    return make_numeric(f, value, system);
}

}  // namespace kelvara::ui::form_kit
