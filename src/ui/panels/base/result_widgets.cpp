/*
 * Puts the result widgets into their no-results state, either by a direct reset or through a
 * connection that calls it when the document reports changed results and has none.
 */
#include "ui/panels/base/result_widgets.h"

#include <QAbstractButton>
#include <QGraphicsScene>
#include <QLabel>

#include "ui/document/project_document.h"

namespace kelvara::ui::panels {

void ResultWidgets::reset() const {
    if (plot_scene) plot_scene->clear();
    if (plot_hint) plot_hint->setText(QString::fromUtf8(RESULT_PLOT_HINT));
    if (summary) summary->setText(QString::fromUtf8(RESULT_SUMMARY_HINT));
    for (QAbstractButton* button : {summary_button.data(), py_curves_button.data(), report_button.data()}) {
        if (button != nullptr) button->setEnabled(false);
    }
    for (const QPointer<QAbstractButton>& button : plot_buttons) {
        if (button) button->setEnabled(false);
    }
}

void reset_when_results_dropped(document::ProjectDocument& doc, ResultWidgets widgets, QObject* context) {
    // The lambda holds its own guarded pointers but only a reference to doc. As doc is the sender,
    // the connection ends with it, as it does with context.
    QObject::connect(&doc, &document::ProjectDocument::results_changed, context, [&doc, widgets = std::move(widgets)] {
        if (!doc.has_results()) widgets.reset();
    });
}

}  // namespace kelvara::ui::panels
