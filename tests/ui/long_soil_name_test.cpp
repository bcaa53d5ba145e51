// A soil named by 100,000 characters in the window: the Soil Parameters
// pop-up, and every refill after an edit elsewhere, hand its table and its
// card no more of the name than they show, so what an action costs does not
// grow with the name; the Assign Materials choices name it the same way.
// The accessible texts of the cells, the card and the choices keep it whole.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/common/shown_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window::long_soil_name {
namespace {

using drawing::common::MAX_SHOWN_CHARACTERS;

// The look of every table, counting the characters of the cell texts it is
// asked to measure and to paint.
class CountingCells : public common::TableCellDelegate {
public:
    using TableCellDelegate::TableCellDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        note(index);
        TableCellDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        note(index);
        return TableCellDelegate::sizeHint(option, index);
    }
    void reset() const { longest = total = 0; }
    mutable qsizetype longest = 0;
    mutable qsizetype total = 0;

private:
    void note(const QModelIndex& index) const {
        const qsizetype n = index.data(Qt::DisplayRole).toString().size();
        longest = std::max(longest, n);
        total += n;
    }
};

// Dialogs are handed to on_dialog; message boxes answered Ok.
class Host : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override { return on_dialog ? on_dialog(dialog) : QDialog::Rejected; }
    QMessageBox::StandardButton show_message(const common::MessageRequest&) override { return QMessageBox::Ok; }
    std::function<int(QDialog&)> on_dialog;
};

// 100,000 characters as a reader sees them: a decomposed accented letter,
// a flag, a CJK ideograph, an accented letter and a Latin one, repeated.
std::string long_name() {
    const std::string pattern = "e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x";
    std::string name;
    while (name.size() < 20000 * pattern.size()) name += pattern;
    return name;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class LongSoilNameTest : public ::testing::Test {
protected:
    LongSoilNameTest() {
        const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        core::Project p = core::batch::load_project((dir / "layered_sand_clay.kelv").string());
        p.soils.front().name = name;
        win.resize(1280, 720);
        win.show();
        win.document().replace(p);
        win.services().refill(false);
        settle();
    }
    ~LongSoilNameTest() override { win.step_popups().close_all(true); }

    panels::SoilParamsPanel& soils() { return dynamic_cast<panels::SoilParamsPanel&>(win.panel(Step::soil_params)); }
    // Opens the Soil Parameters pop-up and counts its table's cells from then on.
    CountingCells* open_soils() {
        win.step_popups().set_active(Step::soil_params, true);
        settle();
        auto* cells = new CountingCells(soils().table());
        soils().table()->setItemDelegate(cells);
        return cells;
    }

    const std::string name = long_name();
    MainWindow win;
};

TEST_F(LongSoilNameTest, TheSoilTableAndCardShowTheNamesBeginningAndReadItWhole) {
    CountingCells* cells = open_soils();
    QTableWidget* table = soils().table();
    table->selectRow(0);
    StepPopup* popup = win.step_popups().popup(Step::soil_params);
    popup->repaint();
    settle();
    const QString shown = drawing::common::shown_text(std::string_view(name));
    ASSERT_LE(shown.size(), MAX_SHOWN_CHARACTERS + 1);
    ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(table->item(0, 2)->text(), shown);
    EXPECT_EQ(table->item(0, 2)->data(Qt::AccessibleTextRole).toString(), QString::fromStdString(name));
    EXPECT_FALSE(table->item(1, 2)->data(Qt::AccessibleTextRole).isValid()) << "a short name is read as shown";
    EXPECT_GT(cells->total, 0) << "the cells were measured or painted";
    EXPECT_LE(cells->longest, MAX_SHOWN_CHARACTERS + 1);

    QLabel* card = soils().preview_label();
    EXPECT_TRUE(card->text().contains(shown)) << "the card names the soil by its beginning";
    EXPECT_LT(card->text().size(), 2000) << "and holds no more of it";
    EXPECT_EQ(card->accessibleName(), QString::fromStdString(name));
    EXPECT_TRUE(card->accessibleDescription().contains(QStringLiteral("Unit weights")));

    // The name's column is fitted to its beginning, not to the whole name
    // (over a million pixels), and the card wraps a few lines of it rather
    // than thousands: the pop-up fits the screen.
    EXPECT_LT(table->columnWidth(2), 2000);
    const QRect screen = popup->screen()->availableGeometry();
    EXPECT_LE(popup->width(), screen.width());
    EXPECT_LT(card->sizeHint().height(), screen.height());

    table->selectRow(1);
    EXPECT_TRUE(card->accessibleName().isEmpty()) << "a card naming a short name is read as shown";
    EXPECT_EQ(panels::delete_soil_question(win.document().project(), 0),
              QStringLiteral("Delete soil material \"") + shown + QStringLiteral("\"?\n\nLayers using it will become ") +
                  QStringLiteral("UNASSIGNED (no soil resistance): Soft clay."));
}

TEST_F(LongSoilNameTest, EditsMeasureNoMoreOfTheNameThanIsShown) {
    CountingCells* cells = open_soils();
    soils().table()->selectRow(0);
    settle();
    // A new name committed in the soil material dialog: the name's last
    // character changed, the rest as long as before.
    Host host;
    const common::ScopedDialogHost scope(host);
    host.on_dialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<dialogs::soil_material::SoilMaterialDialog&>(dialog);
        QString typed = d.name_edit()->text();
        typed.chop(1);
        d.name_edit()->setText(typed + u'Z');
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return d.result();
    };
    cells->reset();
    soils().edit_material();
    settle();
    win.step_popups().popup(Step::soil_params)->repaint();
    ASSERT_EQ(win.document().project().soils.front().name.size(), name.size());
    EXPECT_EQ(win.document().project().soils.front().name.back(), 'Z');
    EXPECT_GT(cells->total, 0);
    EXPECT_LE(cells->longest, MAX_SHOWN_CHARACTERS + 1);
    win.step_popups().close_all(false);
    settle();

    // A thickness committed in the Geometry pop-up refills the soil table too.
    win.step_popups().set_active(Step::geometry, true);
    settle();
    QTableWidget* layers = dynamic_cast<panels::GeometryPanel&>(win.panel(Step::geometry)).table();
    cells->reset();
    layers->item(0, 1)->setText(QStringLiteral("2.50"));
    settle();
    EXPECT_EQ(win.document().project().layers.front().thickness, 2.5);
    EXPECT_LE(cells->longest, MAX_SHOWN_CHARACTERS + 1);
}

TEST_F(LongSoilNameTest, AssignMaterialsNamesTheSoilByItsBeginningAndReadsItWhole) {
    win.step_popups().set_active(Step::assign, true);
    settle();
    auto& assign = dynamic_cast<panels::AssignPanel&>(win.panel(Step::assign));
    const QString shown = drawing::common::shown_text(std::string_view(name));
    const QString whole = QString::fromStdString(name);
    QComboBox* box = assign.material_box(0);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(win.document().project().layers[0].soil_idx, std::optional<std::int64_t>(0));
    EXPECT_EQ(box->itemText(1), shown);
    EXPECT_EQ(box->itemData(1, Qt::AccessibleTextRole).toString(), whole);
    EXPECT_FALSE(box->itemData(2, Qt::AccessibleTextRole).isValid()) << "a short name is read as shown";
    QTableWidget* table = assign.table();
    EXPECT_EQ(table->item(0, 3)->text(), shown);
    EXPECT_EQ(table->item(0, 3)->data(Qt::AccessibleTextRole).toString(), whole);

    // Choosing another soil and the long-named one again, by the box.
    box->setCurrentIndex(2);
    EXPECT_EQ(win.document().project().layers[0].soil_idx, std::optional<std::int64_t>(1));
    EXPECT_EQ(table->item(0, 3)->text(), box->itemText(2));
    EXPECT_FALSE(table->item(0, 3)->data(Qt::AccessibleTextRole).isValid());
    box->setCurrentIndex(1);
    EXPECT_EQ(win.document().project().layers[0].soil_idx, std::optional<std::int64_t>(0));
    EXPECT_EQ(table->item(0, 3)->data(Qt::AccessibleTextRole).toString(), whole);
    // A screen reader's choice sets the cell's text to a choice as shown.
    table->item(1, 3)->setText(shown);
    settle();
    EXPECT_EQ(win.document().project().layers[1].soil_idx, std::optional<std::int64_t>(0));
}

}  // namespace
}  // namespace kelvara::ui::main_window::long_soil_name
