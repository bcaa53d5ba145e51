/*
 * Lets the user shift the pile against the soil, read a geometry report and edit the output
 * depths. Changes go through edit with a refill, and fill then rewrites the shift box, the
 * position text and the count from the document. The report is costly for many layers, so fill
 * only marks it as owed; it is written once the widget is visible, about to be shown or read
 * through report(). An explicit request from the report button cancels that debt and writes at
 * once.
 */
#include "ui/panels/output_depths/output_depths_panel.h"

#include <cmath>
#include <functional>
#include <utility>

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/output_depths/depth_summary.h"
#include "ui/panels/base/curve_editor.h"
#include "ui/panels/base/panel_frame.h"

namespace kelvara::ui::panels {

namespace {

const char* const SHIFT_TIP =
    "Positive moves the pile DOWN in the soil profile, negative UP. Layer thicknesses are unchanged.";

// The layout hands the widgets to the returned row as their parent, and the stretch at the end
// keeps them to the left.
QWidget* button_row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) lay->addWidget(w);
    lay->addStretch(1);
    return row;
}

// Calls back as the watched widget is about to be shown.
class ShowWatch : public QObject {
public:
    // The watcher is a child of the widget it watches, so it is deleted along with it and the
    // caller need not keep a pointer.
    ShowWatch(QWidget* watched, std::function<void()> shown) : QObject(watched), shown_(std::move(shown)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Runs before the widget handles its own show event, so the text is in place by then. The
        // event is then passed on through the base class and not swallowed.
        if (event->type() == QEvent::Show) shown_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("Caption"));
    return label;
}

}  // namespace

OutputDepthsPanel::OutputDepthsPanel(PanelHost& host) : StepPanel(Step::output_depths, host) {}

QWidget* OutputDepthsPanel::build() {
    auto [panel, lay] = panel_frame(
        QStringLiteral("Output Depths for p-y Curves & Pile Elevation Shift"),
        QStringLiteral("Shift of pile head vs soil profile; and depths at which to print generated p-y curves."));
    auto [box, box_lay] = group_box(QStringLiteral("Shift Pile Elevation in Soil Profile"));
    shift_ = number_box({}, 100, QStringLiteral("0"));
    // The getter and setter tie the box to the stored shift; an emptied box stores 0.0.
    bind_number(shift_, {[](const core::Project& p) { return std::optional<double>(p.elevation_shift); },
                         [](core::Project& p, std::optional<double> v) { p.elevation_shift = v.value_or(0.0); },
                         "depth", 0.0});
    box_lay->addWidget(field_row(QStringLiteral("Elevation Shift"), shift_, "depth"));
    shift_button_ = new QPushButton(QStringLiteral("  Shift Pile Elevation"));
    shift_button_->setToolTip(QString::fromLatin1(SHIFT_TIP));
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(shift_button_, &QPushButton::clicked, shift_button_, [this] { apply_shift(); });
    box_lay->addWidget(button_row({shift_button_}));
    shift_label_ = caption(QString::fromUtf8("\u2014"));
    shift_label_->setWordWrap(true);
    box_lay->addWidget(shift_label_);

    ground_ = number_box(QStringLiteral("0"), 100);
    box_lay->addWidget(field_row(QStringLiteral("Elevation of Ground Surface"), ground_, "depth"));
    depths_ = new QRadioButton(QStringLiteral("Depths Below Pile Head"));
    datum_ = new QRadioButton(QStringLiteral("Elevations Relative to Datum"));
    depths_->setChecked(true);
    // The group makes the two choices exclude each other; it belongs to the panel and is deleted
    // with it.
    auto* choice = new QButtonGroup(panel);
    choice->setExclusive(true);
    choice->addButton(depths_);
    choice->addButton(datum_);
    report_button_ = new QPushButton(QStringLiteral("  View Elevations Report"));
    QObject::connect(report_button_, &QPushButton::clicked, report_button_, [this] { view_report(); });
    box_lay->addWidget(button_row({depths_, datum_, report_button_}));
    report_ = new QPlainTextEdit;
    report_->setReadOnly(true);
    report_->setObjectName(QStringLiteral("MonoReport"));
    report_->setAccessibleName(QStringLiteral("Elevations Report"));
    report_->setLineWrapMode(QPlainTextEdit::NoWrap);
    report_->setMinimumHeight(150);
    // Pays an owed report when the widget comes into view; without it a report put off while
    // hidden would show old text.
    new ShowWatch(report_, [this] { pay_report(); });
    box_lay->addWidget(report_);
    lay->addWidget(box);

    depths_button_ = new QPushButton(QStringLiteral("  ") + QString::fromUtf8("Output Depths of p-y Curves\u2026"));
    QObject::connect(depths_button_, &QPushButton::clicked, depths_button_, [this] { edit_output_depths(); });
    lay->addWidget(button_row({depths_button_}));
    count_ = caption(QString::fromUtf8("\u2014"));
    lay->addWidget(count_);
    lay->addStretch(1);
    return panel;
}

// The sentence about the head gives a distance without sign and puts the direction in words, while
// the layer 1 figure keeps its sign. A free length of -2 reads as 2 BELOW the ground surface, with
// the top of layer 1 at -2 relative to the head.
QString OutputDepthsPanel::position_text() const {
    const double free = document().project().pile_head_above_ground;
    const QString d = units("depth");
    QString pos;
    if (std::abs(free) < SHIFT_EPS) {
        pos = QStringLiteral("at the ground surface");
    } else if (free > 0.0) {
        pos = display_text(free, "depth") + QStringLiteral(" ") + d + QStringLiteral(" ABOVE the ground surface");
    } else {
        pos = display_text(-free, "depth") + QStringLiteral(" ") + d + QStringLiteral(" BELOW the ground surface");
    }
    return QStringLiteral("Pile head is ") + pos + QStringLiteral(". Top of layer 1 relative to pile head: ") +
           display_text(free, "depth") + QStringLiteral(" ") + d + QStringLiteral(".");
}

void OutputDepthsPanel::fill() {
    if (shift_ == nullptr) return;
    {
        // Marks the document as being filled while the box text is set from code. The inner block
        // ends the guard before the labels and the report are updated.
        const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
        shift_->setText(display_text(document().project().elevation_shift, "depth"));
    }
    shift_label_->setText(position_text());
    owe_report();
    count_->setText(QString::number(document().project().output_depths.size()) +
                    QStringLiteral(" output depth(s) defined."));
}

// Consumes the stored shift: a free length of 2 and a shift of 0.5 leave 1.5 and a shift of 0, so
// pressing the button again does not move the pile twice. A negative shift lengthens the free
// part.
void OutputDepthsPanel::apply_shift() {
    const double shift = document().project().elevation_shift;
    // A stored shift that is no finite number moves nothing.
    if (!std::isfinite(shift) || std::abs(shift) < SHIFT_EPS) {
        // Nothing is edited, so no undo step arises, but the box and labels are brought back to
        // the stored values.
        fill();
        return;
    }
    // One undo step for the new free length and the consumed shift; the
    // refill brings the Sections step's free length up to date too.
    edit([shift](core::Project& p) {
        p.pile_head_above_ground = p.pile_head_above_ground - shift;
        p.elevation_shift = 0.0;
    }, Then::refill);
}

void OutputDepthsPanel::view_report() {
    // Cleared first, or the next show or read would replace the report just asked for with the
    // depth form.
    report_owed_ = false;
    write_report(datum_->isChecked());
}

// A refill leads to the depth form whichever radio button is chosen; the elevation form comes only
// from view_report.
void OutputDepthsPanel::owe_report() {
    report_owed_ = true;
    if (report_->isVisible()) pay_report();
}

void OutputDepthsPanel::pay_report() const {
    if (!report_owed_) return;
    report_owed_ = false;
    // Reading the report through the const accessor may have to write it first. The owed flag is
    // mutable for that reason, and the cast reaches the non-const writer.
    const_cast<OutputDepthsPanel*>(this)->write_report(false);
}

QPlainTextEdit* OutputDepthsPanel::report() const {
    pay_report();
    return report_;
}

void OutputDepthsPanel::write_report(bool datum) {
    if (report_ == nullptr) return;
    const core::Project& p = document().project();
    std::optional<double> ground;
    if (datum) {
        const std::optional<double> typed = ground_->numeric_value(0.0);
        // Text that gives no finite number counts as ground at 0.0. The optional is set either
        // way, so the elevation form is kept.
        ground = typed && std::isfinite(*typed) ? *typed : 0.0;
    }
    const double factor = core::units::unit_display_factor(p.options.units, "depth");
    const QString text = depth_summary(p, units("depth"), ground, factor);
    // The same report written again would only scroll it back to its top.
    if (text != report_->toPlainText()) report_->setPlainText(text);
}

void OutputDepthsPanel::edit_output_depths() {
    const core::Project& p = document().project();
    std::optional<std::vector<core::CurvePoint>> edited =
        edit_curve(QStringLiteral("Output Depths of p-y Curves"), {curve_column("Depth", "x", "depth")},
                   p.output_depths, p.options.units, host().dialog_parent());
    if (edited) {
        // Moves the edited list into the project, so this function object is good for a single
        // run.
        edit([&edited](core::Project& q) { q.output_depths = std::move(*edited); }, Then::refill);
    } else {
        fill();
    }
}

}  // namespace kelvara::ui::panels
