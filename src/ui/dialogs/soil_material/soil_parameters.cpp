// The "Soil Parameters" box of the soil material dialog: the form of the
// chosen model, or the user p-y point table, and the values they give back.
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/soil_material/field_tests.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"
#include "ui/form_kit/table_clipboard.h"

namespace kelvara::ui::dialogs::soil_material {

using core::Map;
using core::Value;

namespace {

QLabel* soil_parameters_caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Caption"));
    label->setWordWrap(true);
    return label;
}

// The dialog's own point rows as the data table edits them in place.
class CurvePointRows : public form_kit::RowList {
public:
    // Keeps a pointer to the caller's vector, not a copy, so that vector must outlive this object
    // and stay the same object. Replacing its contents by assignment is fine, as paste_points
    // does.
    CurvePointRows(std::vector<CurvePoint>& rows, std::function<CurvePoint()> factory)
        : rows_(&rows), factory_(std::move(factory)) {}

    std::size_t size() const override { return rows_->size(); }
    // The attribute names are those of the point and not of the chart: "x" is the deflection y and
    // "y" the soil resistance p, as point_columns() pairs them. An unknown attribute gives nullopt
    // here, while set_field throws for it; an index past the end throws from at().
    std::optional<Value> field(std::size_t i, std::string_view attr) const override {
        const CurvePoint& p = rows_->at(i);
        if (attr == "x") return Value(p.x.value());
        if (attr == "y") return Value(p.y.value());
        return std::nullopt;
    }
    void set_field(std::size_t i, std::string_view attr, const Value& v) override {
        CurvePoint& p = rows_->at(i);
        // A cell without a value is stored as 0.0, since a point here takes two plain numbers.
        const double x = v.is_none() ? 0.0 : v.to_double();
        if (attr == "x") {
            p.x = x;
        } else if (attr == "y") {
            p.y = x;
        } else {
            throw core::KeyError(std::string(attr));
        }
    }
    void insert_new(std::size_t i) override {
        // The new point is made before the insertion, so a factory that looks at the same rows
        // still sees them as they were. An index past the end is cut to the size: with 3 rows, 7
        // appends at position 3.
        CurvePoint p = factory_();
        rows_->insert(rows_->begin() + static_cast<std::ptrdiff_t>(std::min(i, rows_->size())), p);
    }
    // Requires i to be below size(); unlike insert_new, nothing limits it here.
    void erase(std::size_t i) override { rows_->erase(rows_->begin() + static_cast<std::ptrdiff_t>(i)); }

private:
    std::vector<CurvePoint>* rows_;
    std::function<CurvePoint()> factory_;
};

// The order matters: user_points_from_table() takes grid column 0 as the deflection and column 1
// as the resistance. Both have a lower bound of zero.
std::vector<form_kit::Column> point_columns() {
    form_kit::Column y;
    y.header = "Deflection, y";
    y.attr = "x";
    y.unit = "length";
    y.lo = 0.0;
    form_kit::Column p;
    p.header = "Soil resistance, p";
    p.attr = "y";
    p.unit = "p";
    p.lo = 0.0;
    return {y, p};
}

}  // namespace

// Items come off the layout until takeAt gives null, and each is then ours to delete; deleting an
// item does not delete its widget. The point rows are not cleared here, as build_user_table()
// replaces them.
void SoilMaterialDialog::clear_params() {
    while (QLayoutItem* item = par_lay_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of sight at once; gone when the event loop comes round.
            w->hide();
            // Deferred, because the rebuild may run inside a signal from one of these very
            // widgets.
            w->deleteLater();
        }
        delete item;
    }
    // The old widgets live on until the event loop deletes them, so the pointers are dropped now
    // to keep other methods from reading a discarded form or table. The snapshots go with them, as
    // they describe that form only.
    form_ = nullptr;
    user_table_ = nullptr;
    lbl_korelasi_ = nullptr;
    initial_texts_.clear();
    initial_values_ = Map{};
}

// Rebuilds the box from mat_ alone, so edits still held only in the old form are lost unless they
// were stored first. The layout and the preview timer must already exist.
void SoilMaterialDialog::build_params() {
    clear_params();
    if (!model_known()) {
        // The parameters of a model this version cannot show are kept as
        // stored: no form reads them, and OK writes nothing into them.
        par_lay_->addWidget(soil_parameters_caption(QStringLiteral("The p-y model '") + QString::fromStdString(mat_.model_key) +
                                    QStringLiteral("' is not available in this version of the program. Its "
                                                   "parameters are kept as stored; choose a model from the list "
                                                   "to replace it.")));
        par_lay_->addStretch(1);
        return;
    }
    const core::fieldspec::TypeSpec& spec = core::soil_models::get(mat_.model_key);
    // Works on the dialog's own parameters and must come before the form is built, because the
    // form takes its values from them.
    if (mat_.model_key == "iso_clay") core::soil_models::iso_pi_to_choice(mat_.params);

    if (!spec.fields.empty()) {
        form_kit::FieldForm::Options options;
        options.grouped = false;
        options.on_change = [this] { refresh_preview(); };
        options.add_stretch = false;
        options.max_columns = 1;
        form_ = new form_kit::FieldForm(spec.fields, mat_.params, units_, std::move(options));
        for (const std::string& key : form_->keys()) {
            if (auto* line = qobject_cast<QLineEdit*>(form_->widget(key))) {
                // start() on a running timer restarts it, so a burst of typing leads to one
                // refresh after the last key.
                connect(line, &QLineEdit::textChanged, preview_timer_, qOverload<>(&QTimer::start));
                initial_texts_[key] = line->text();
            }
        }
        // Taken before the two attach calls below, so anything they alter in the form shows up as
        // a difference from this snapshot.
        initial_values_ = form_->values();
        par_lay_->addWidget(form_);
        if (!spec.note.empty()) par_lay_->addWidget(soil_parameters_caption(QString::fromStdString(spec.note)));
        attach_correlation();
        attach_enhanced();
    } else {
        par_lay_->addWidget(soil_parameters_caption(spec.note.empty() ? QStringLiteral("No parameters required for this model.")
                                                      : QString::fromStdString(spec.note)));
        if (mat_.model_key == USER_PY_KEY) build_user_table();
    }
    par_lay_->addStretch(1);
}

void SoilMaterialDialog::build_user_table() {
    const Value* stored = mat_.params.get("points");
    StoredPoints points = points_from_stored(stored);
    // Copied before the rows are moved into user_rows_ below; in the other order this snapshot
    // would be empty.
    built_rows_ = points.rows;
    built_rows_complete_ = points.complete;
    built_points_value_ = stored != nullptr ? *stored : Value();
    user_rows_ = std::move(points.rows);

    form_kit::DataTable::Options options;
    options.system = units_;
    options.commit = [this] { user_points_changed(); };
    options.min_rows = 3;
    auto rows = std::make_unique<CurvePointRows>(user_rows_, [this] { return next_point(user_rows_, units_); });
    user_table_ = new form_kit::DataTable(point_columns(), std::move(rows), std::move(options));
    user_table_->setObjectName(QStringLiteral("UserPyPointsTable"));
    // Limited to the table and its children, so that Paste elsewhere in the dialog keeps its usual
    // meaning.
    auto* paste = new QShortcut(QKeySequence::Paste, user_table_->table(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, [this] {
        if (const QClipboard* clip = QGuiApplication::clipboard()) paste_points(clip->text());
    });
    par_lay_->addWidget(user_table_, 1);
}

void SoilMaterialDialog::user_points_changed() {
    sync_user_points();
    refresh_preview();
}

// Overwrites the stored list even if no point was changed, and a mere preview gets here too;
// built_points_value_ still holds the list as it was. The model check keeps "points" out of
// another model's parameters.
void SoilMaterialDialog::sync_user_points() {
    if (mat_.model_key != USER_PY_KEY) return;
    mat_.params.set("points", points_value(user_rows_));
}

void SoilMaterialDialog::paste_points(const QString& text) {
    if (user_table_ == nullptr) return;
    try {
        // Reading and checking work on local rows, so an error thrown on the way leaves user_rows_
        // and the table as they were.
        const std::vector<Map> pasted = form_kit::paste_rows<Map>(text.toStdString(), user_table_->columns(), [] { return Map{}; },
                                           drawing::common::display_decimal_point() == QStringLiteral(","), units_);
        std::vector<CurvePoint> rows;
        rows.reserve(pasted.size());
        for (const Map& m : pasted) rows.push_back(CurvePoint{m.at("x").to_double(), m.at("y").to_double()});
        // The cells refuse what the columns' bounds do not allow; so does a paste.
        check_points(rows);
        user_rows_ = std::move(rows);
    } catch (const core::Error& e) {
        common::warning(this, QString::fromUtf8(USER_PY_TITLE), QString::fromStdString(e.what()));
        return;
    }
    // The grid does not follow the vector by itself, so it is refilled before the change is passed
    // on.
    user_table_->refresh();
    user_points_changed();
}

std::vector<std::array<double, 2>> SoilMaterialDialog::user_points_from_table() const {
    if (user_table_ == nullptr) return {};
    const QTableWidget* grid = user_table_->table();
    std::vector<std::array<PointCell, 2>> cells(static_cast<std::size_t>(grid->rowCount()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const std::size_t row = static_cast<std::size_t>(r);
        // The grid can have more rows than there are points. With 4 grid rows and 3 points, the
        // last row passes on its text but no held number.
        const bool held = row < user_rows_.size();
        for (int c = 0; c < 2; ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            PointCell& cell = cells[row][static_cast<std::size_t>(c)];
            if (item != nullptr) cell.text = item->text();
            if (held) cell.held = c == 0 ? user_rows_[row].x.value() : user_rows_[row].y.value();
        }
    }
    return read_point_cells(cells);
}

// Line edits are compared by text: 5 changed to 6 and back counts as untouched, while 5 retyped as
// 5.0 counts as edited. Other fields are compared by value, and one missing from either map counts
// as edited.
bool SoilMaterialDialog::field_untouched(const std::string& key, const Map& now) const {
    if (const auto text = initial_texts_.find(key); text != initial_texts_.end()) {
        const auto* line = qobject_cast<const QLineEdit*>(form_->widget(key));
        return line != nullptr && line->text() == text->second;
    }
    const Value* first = initial_values_.get(key);
    const Value* value = now.get(key);
    return first != nullptr && value != nullptr && *first == *value;
}

Map SoilMaterialDialog::edited_form_values() const {
    Map out;
    if (form_ == nullptr) return out;
    const Map now = form_->values();
    // The Piedmont Esi box follows the chosen field test by itself: while
    // neither the choice nor a test value was edited, what it shows is not
    // the user's edit.
    bool correlation_untouched = false;
    if (lbl_korelasi_ != nullptr) {
        correlation_untouched = field_untouched(PIEDMONT_TEST_KEY, now);
        for (const PiedmontTest& t : PIEDMONT_TESTS) {
            const std::string key(t.input_key);
            // One edited test value is enough to make this false, and it then stays false for the
            // rest of the loop.
            if (now.contains(key)) correlation_untouched = correlation_untouched && field_untouched(key, now);
        }
    }
    for (const auto& [key, value] : now) {
        // With a stored Esi of 100 and a box showing 120, an untouched choice and untouched tests
        // give back 100.
        const bool untouched = field_untouched(key, now) || (key == PIEDMONT_ESI_KEY && correlation_untouched);
        const Value* stored = mat_.params.get(key);
        if (!untouched) {
            out.set(key, value);
        } else if (stored != nullptr) {
            // Exactly as stored: no rounding to the digits shown, no unit
            // conversion, the number kind kept.
            out.set(key, *stored);
        }
        // An untouched field the material never had stays absent.
    }
    return out;
}

// Lays the form's values over a copy of the stored parameters, so keys without a field in the form
// are carried along. Only the user points are written into mat_ on the way; with no form the
// overlay is empty.
Map SoilMaterialDialog::preview_parameters() {
    if (mat_.model_key == USER_PY_KEY) sync_user_points();
    Map params = mat_.params;
    for (const auto& [key, value] : edited_form_values()) params.set(key, value);
    return params;
}

}  // namespace kelvara::ui::dialogs::soil_material
