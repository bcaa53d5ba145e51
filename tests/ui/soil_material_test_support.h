// What the soil material dialog's tests share: a project of a unit
// system, materials of every p-y model with values that give a curve,
// typing into a real field as a person does, and a dialog host that
// answers message boxes and the colour chooser.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QColorDialog>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/soil_models/registry.h"
#include "ui/common/dialogs.h"

// Texts in failure messages as text, not as arrays of UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelvara::ui::dialogs::soil_material::test {

using core::List;
using core::Map;
using core::Value;

inline core::Project project_of(const std::string& units) {
    core::Project p;
    p.options.units = units;
    return p;
}

// A material of the model with its registry defaults, then over them the
// given parameters.
inline core::SoilMaterial material(const std::string& model, const Map& params = {}, double gamma_unsat = 18.0,
                                   double gamma_sat = 19.0) {
    core::SoilMaterial m;
    m.name = "Test soil";
    m.model_key = model;
    m.gamma_unsat = gamma_unsat;
    m.gamma_sat = gamma_sat;
    m.params = core::soil_models::default_params(model);
    for (const auto& [key, value] : params) m.params.set(key, value);
    return m;
}

inline Value pairs(const std::vector<std::pair<double, double>>& points) {
    List out;
    for (const auto& [x, y] : points) out.push_back(Value(List{Value(x), Value(y)}));
    return Value(std::move(out));
}

// SI values under which each of the 21 models gives a curve at the
// preview's node.
inline std::vector<std::pair<std::string, Map>> curve_giving_params() {
    return {
        {"soft_clay", {{"cu", Value(20.0)}, {"eps50", Value(0.02)}}},
        {"api_soft_clay_j", {{"cu", Value(20.0)}, {"eps50", Value(0.02)}, {"J", Value(0.5)}}},
        {"stiff_clay_fw", {{"cu", Value(100.0)}}},
        {"stiff_clay_nfw", {{"cu", Value(100.0)}, {"eps50", Value(0.005)}}},
        {"mod_stiff_clay_nfw", {{"cu", Value(100.0)}, {"eps50", Value(0.005)}}},
        {"iso_clay", {{"cu", Value(40.0)}}},
        {"sand_reese", {{"phi", Value(35.0)}}},
        {"api_sand", {{"phi", Value(35.0)}}},
        {"small_strain_sand", {{"phi", Value(35.0)}, {"G0", Value(50000.0)}}},
        {"liquefied_sand", {}},
        {"liquefied_sand_hybrid", {{"pu_res", Value(10.0)}, {"n160cs", Value(10.0)}}},
        {"calcareous_sand", {{"qc", Value(5000.0)}}},
        {"weak_rock", {{"qu", Value(5000.0)}, {"Eir", Value(500000.0)}, {"rqd", Value(50.0)}}},
        {"strong_rock", {{"qu", Value(10000.0)}}},
        {"massive_rock", {{"sci", Value(10000.0)}}},
        {"calcareous_rock", {{"phi_res", Value(30.0)}, {"qu", Value(2000.0)}, {"f_drop", Value(0.5)}}},
        {"elastic_subgrade", {{"Es", Value(20000.0)}}},
        {"loess", {{"qc", Value(3000.0)}}},
        {"piedmont", {{"piedmont_test", Value("spt")}, {"spt_n60", Value(10.0)}}},
        {"silt_cemented", {{"cu", Value(20.0)}, {"phi", Value(30.0)}}},
        {"user_py", {{"points", pairs({{0.0, 0.0}, {0.005, 20.0}, {0.02, 40.0}, {0.05, 45.0}})}}},
    };
}

// Types text into a field as a person does: selects what is there, types
// the keys and finishes the edit: with Tab in a dialog on the screen (Enter
// there would press its default button, OK), with Enter otherwise.
// A line edit, or the dialog's long-text Name field.
template <class Field>
void type_into(Field* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, field->window()->isVisible() ? Qt::Key_Tab : Qt::Key_Return);
}

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Answers every message box with `answer`, keeping what was asked, and
// runs the colour chooser as if the user picked `colour` (or cancelled,
// for an invalid colour).
class AnsweringHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        ++dialogs;
        if (auto* chooser = qobject_cast<QColorDialog*>(&dialog)) {
            chooser_title = chooser->windowTitle();
            chooser_start = chooser->currentColor();
            if (!colour.isValid()) return QDialog::Rejected;
            chooser->setCurrentColor(colour);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QColor colour;
    int dialogs = 0;
    QString chooser_title;
    QColor chooser_start;
    std::vector<common::MessageRequest> requests;
};

// An AnsweringHost installed for the life of a scope.
class AnsweringHostScope {
public:
    AnsweringHostScope() : scope_(host_) {}
    AnsweringHost* operator->() { return &host_; }
    AnsweringHost& host() { return host_; }

private:
    AnsweringHost host_;
    common::ScopedDialogHost scope_;
};

}  // namespace kelvara::ui::dialogs::soil_material::test
