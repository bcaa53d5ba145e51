// Pictures of the Loading step's panel in the build's screens folder: the
// soft-clay example's pile-head table and its profile tabs, in SI and in
// US units.
#include <string_view>

#include <QTabWidget>

#include "canvas_test_support.h"
#include "loading_panel_fixture.h"

namespace kelvara::ui::panels::loading {
namespace {

using test::LoadingWindow;

class LoadingScreens : public LoadingWindow {
protected:
    QImage grab_tab(int tab) {
        QWidget* w = win.panel_widget(common::Step::loading);
        panel().tabs()->setCurrentIndex(tab);
        w->resize(760, 640);
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return w->grab().toImage();
    }
};

TEST_F(LoadingScreens, TheSoftClayExampleInSiAndUs) {
    for (const char* units : {"SI", "US"}) {
        core::Project p = test::example_project("soft_clay_pile.kelv");
        p.options.units = units;
        // Depths are stored in inches in US projects.
        const double d = std::string_view(units) == "US" ? 40.0 : 1.0;
        p.distributed_loads = {{0.0, 5.0, 3.0 * d, 5.0}, {3.0 * d, 5.0, 6.0 * d, 0.0}};
        p.concentrated_loads = {{2.0 * d, 20.0, 0.0}, {4.0 * d, 0.0, 15.0}};
        load(p);
        const QString tag = QString::fromLatin1(units).toLower();
        EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(grab_tab(0), QStringLiteral("loading_panel_head_") + tag)) << units;
        EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(grab_tab(1), QStringLiteral("loading_panel_distributed_") + tag))
            << units;
        EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(grab_tab(3), QStringLiteral("loading_panel_concentrated_") + tag))
            << units;
        EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(grab_tab(4), QStringLiteral("loading_panel_special_") + tag))
            << units;
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
