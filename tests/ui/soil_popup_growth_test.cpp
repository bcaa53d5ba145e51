// The Soil Parameters pop-up of a project whose soil models have short
// names, opened beside the sidebar, widened by a soil added with a model of
// a longer name: its frame stays on the screen's free area, its buttons in
// reach. It runs again on a 1366x768 laptop scaled by 1.25
// (SoilPopupGrowthOnALaptopScaled1_25), where it grows past the right edge
// from where it opened.
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/common/palette.h"
#include "ui/common/dialogs.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/soil_params/soil_params_panel.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::main_window {
namespace {

// Takes the model named in the soil material dialog, then OK, saving the
// material with its strengths still zero.
class ModelPicker : public common::DialogHost {
public:
    explicit ModelPicker(const char* model) : model_(model) {}
    int exec_dialog(QDialog& dialog) override {
        auto& d = dynamic_cast<dialogs::soil_material::SoilMaterialDialog&>(dialog);
        d.model_combo()->setCurrentIndex(d.model_combo()->findData(QString::fromLatin1(model_)));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return d.result();
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        return r.buttons.testFlag(QMessageBox::Save) ? QMessageBox::Save : QMessageBox::Ok;
    }

private:
    const char* model_;
};

void settle_growth() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

TEST(SoilPopupGrowth, ASoilWithALongerModelNameWidensThePopupWithinTheScreen) {
    const std::unique_ptr<QObject> keeper(window_keeper::install_window_keeper(qApp));
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    const std::filesystem::path examples =
        std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    MainWindow win;
    win.document().project_for_change() = core::batch::load_project((examples / "soft_clay_pile.kelv").string());
    win.refresh_all_from_project(true);
    win.showMaximized();
    settle_growth();
    win.step_popups().set_active(Step::soil_params, true);
    settle_growth();
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::soil_params));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    const QRect area = popup->screen()->availableGeometry();
    ASSERT_TRUE(area.contains(popup->frameGeometry()));

    ModelPicker picker("stiff_clay_nfw");
    const common::ScopedDialogHost scope(picker);
    auto& soils = dynamic_cast<panels::SoilParamsPanel&>(win.panel(Step::soil_params));
    const std::size_t before = win.document().project().soils.size();
    soils.add_material();
    settle_growth();
    ASSERT_EQ(win.document().project().soils.size(), before + 1);
    ASSERT_EQ(win.document().project().soils.back().model_key, "stiff_clay_nfw");
    const QRect frame = popup->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame at (" << frame.x() << ", " << frame.y() << "), " << frame.width()
                                      << " x " << frame.height() << " on a free area " << area.width() << " x "
                                      << area.height();
    for (const QAbstractButton* b : popup->button_box()->buttons()) {
        const QRect shown(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(area.contains(shown)) << b->text().toStdString();
    }
    win.step_popups().close_all(false);
}

}  // namespace
}  // namespace kelvara::ui::main_window
