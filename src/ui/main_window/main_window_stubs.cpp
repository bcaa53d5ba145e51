// Stand-ins for the window members that other files of this folder will
// implement (menus, toolbar, status bar, sidebar, canvas switch, about, the
// step dialog, the input filter). Whoever implements a member removes its
// stand-in here.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

// ---- step_dialog.cpp ----
namespace {

class PlainStepPopup : public StepPopup {
public:
    PlainStepPopup(MainWindow& win, int idx, QWidget* panel) : StepPopup(&win), win_(win), idx_(idx) {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(panel);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        lay->addWidget(box);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    int step_index() const override { return idx_; }
    void open_popup() override {
        if (!isVisible()) take_snapshot();
        show();
        raise();
        activateWindow();
    }
    void take_snapshot() override { snapshot_ = win_.proj; }
    bool validate_draft() override { return true; }
    void reject() override {
        if (snapshot_) win_.restore(*snapshot_, false);
        snapshot_.reset();
        QDialog::reject();
    }
    void accept() override {
        snapshot_.reset();
        QDialog::accept();
    }

private:
    MainWindow& win_;
    int idx_;
    std::optional<core::Project> snapshot_;
};

}  // namespace

StepPopup* create_step_dialog(MainWindow& win, int idx, QWidget* panel) { return new PlainStepPopup(win, idx, panel); }

}  // namespace kelvara::ui::main_window
