/*
 * Supplies the plot kit with one long-lived prompt object. Asked for a picture path, it runs a
 * save dialog that opens in the project's folder, and a cancelled dialog comes back as an empty
 * string.
 */
#include "ui/common/chart_export.h"

#include <QFileDialog>

#include "drawing/plots/plot_style.h"
#include "ui/common/dialogs.h"
#include "ui/common/file_dialogs.h"

namespace kelvara::ui::common {

namespace {

class WindowExportPrompt final : public drawing::plots::ExportPrompt {
public:
    QString picture_file(QWidget& chart, const QString& title) override {
        auto* dialog = new QFileDialog(chart.window(), title, QString(), QStringLiteral("PNG image (*.png)"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(QStringLiteral("png"));
        open_in(*dialog, project_folder());
        // run_modal only schedules the dialog's deletion, so its selection can still be read here
        // and in the return below.
        if (run_modal(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
        return dialog->selectedFiles().constFirst();
    }

    void report_failure(QWidget& chart, const QString& title, const QString& reason) override {
        critical(&chart, title, reason);
    }
};

}  // namespace

void install_chart_export_prompt() {
    // Static because the plot kit is handed a bare pointer, which has to stay valid after this
    // function returns.
    static WindowExportPrompt prompt;
    drawing::plots::install_export_prompt(&prompt);
}

}  // namespace kelvara::ui::common
