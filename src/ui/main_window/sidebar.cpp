// The step sidebar left of the canvas, its hiding, the command window that
// follows the canvas' right edge as the window moves, and the white title
// bar on every show.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/accessibility/arrow_group.h"
#include "ui/command_line/command_window.h"
#include "ui/common/icons.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/common/title_bar.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

QString text_of(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Scrolls the area its button lies in so that the button shows whole when
// it takes the focus.
class ScrollIntoSight final : public QObject {
public:
    ScrollIntoSight(QScrollArea* area, QObject* parent) : QObject(parent), area_(area) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::FocusIn && area_ != nullptr)
            area_->ensureWidgetVisible(static_cast<QWidget*>(obj), 0, 0);
        return false;
    }

private:
    QPointer<QScrollArea> area_;
};

// Where the window is a little lower than the steps are tall (a laptop's
// screen at 125 %), the steps close up, with less room above and below
// their texts, rather than leave the last below the fold at start; where
// even closed up they do not fit, they keep their room and scroll.
class CloseUpSteps final : public QObject {
public:
    // What closing up takes from each step: two pixels above and below.
    static constexpr int SAVED_PER_STEP = 4;

    CloseUpSteps(QScrollArea* area, QObject* parent) : QObject(parent), area_(area) {
        area->viewport()->installEventFilter(this);
        area->widget()->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        (void)obj;
        if (ev->type() == QEvent::Resize || ev->type() == QEvent::LayoutRequest) fit();
        return false;
    }

private:
    void fit() {
        if (area_ == nullptr || area_->widget() == nullptr) return;
        QWidget* column = area_->widget();
        const QList<QPushButton*> steps = column->findChildren<QPushButton*>(QStringLiteral("StepNavButton"));
        int shown = 0;
        for (const QPushButton* b : steps) shown += b->isVisibleTo(column) ? 1 : 0;
        const int saving = shown * SAVED_PER_STEP;
        const int natural = column->sizeHint().height() + (closed_ ? saving : 0);
        const int room = area_->viewport()->height();
        const bool close = room < natural && natural - saving <= room;
        if (close == closed_) return;
        closed_ = close;
        for (QPushButton* b : steps) {
            b->setProperty("closeUp", close);
            b->style()->unpolish(b);
            b->style()->polish(b);
            b->updateGeometry();
        }
    }

    QPointer<QScrollArea> area_;
    bool closed_ = false;
};

}  // namespace

QWidget* MainWindow::build_sidebar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StepSidebar"));
    bar->setFixedWidth(216);
    // The steps scroll where the window is lower than they are tall (a
    // scaled screen), so that the window can still fit its screen and every
    // step stays in reach.
    auto* scroll = new QScrollArea(bar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    scroll->setWidget(column);
    // The sidebar's own colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 12, 0, 10);
    layout->setSpacing(0);

    auto* header = new QLabel(QStringLiteral("DATA  ·  INPUT"), column);
    header->setObjectName(QStringLiteral("SidebarHeader"));
    layout->addWidget(header);
    layout->addSpacing(6);

    frame_.step_buttons.clear();
    const QString off_tint = QString::fromStdString(theme_palette().at("border_strong"));
    for (const Step step : common::ALL_STEPS) {
        const std::size_t i = common::step_slot(step);
        auto* button =
            new QPushButton(QStringLiteral("  ") + drawing::common::display_text(common::step_label(step)), column);
        button->setObjectName(QStringLiteral("StepNavButton"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // A step that is off shows its icon greyed like its text.
        button->setIcon(common::load_icon_with_off_tint(text_of(drawing::common::STEP_ICONS[i]),
                                                        text_of(drawing::common::STEP_ICON_COLORS[i]), off_tint, 18));
        button->setIconSize(QSize(18, 18));
        // Announced by the step's own name, without the blanks that set
        // the text off from the icon.
        button->setAccessibleName(common::step_label(step));
        // The state change, not the click: a screen reader's toggle action
        // flips the check without clicking, and must open the step too.
        connect(button, &QPushButton::toggled, this, [this, step](bool) {
            step_popups_->set_active(step);
            // Whatever set_active decided, exactly the active step's button
            // stays checked: a refused switch must not leave the clicked
            // button checked beside the open pop-up's.
            for (std::size_t k = 0; k < frame_.step_buttons.size(); ++k) {
                const QSignalBlocker quiet(frame_.step_buttons[k]);
                frame_.step_buttons[k]->setChecked(k == common::step_slot(step_popups_->current_step()));
            }
        });
        // A step reached by the keys is scrolled into sight.
        button->installEventFilter(new ScrollIntoSight(scroll, button));
        layout->addWidget(button);
        frame_.step_buttons.push_back(button);
        if (hidden_steps().contains(step)) {
            button->setVisible(false);
        }
    }
    layout->addStretch(1);
    new CloseUpSteps(scroll, scroll);
    // The steps are one part of the window: the arrow keys move among them
    // and stop at the first and the last rather than going on to the status
    // bar or the canvas, and Tab leaves them for the next part.
    accessibility::make_arrow_group(frame_.step_buttons);
    frame_.sidebar = bar;
    return bar;
}

void MainWindow::toggle_sidebar(bool on) {
    if (frame_.sidebar != nullptr) {
        frame_.sidebar->setVisible(on);
    }
}

void MainWindow::showEvent(QShowEvent* ev) {
    QMainWindow::showEvent(ev);
    common::white_title_bar(this);
}

void MainWindow::moveEvent(QMoveEvent* ev) {
    QMainWindow::moveEvent(ev);
    follow_canvas_edge(*this);
}

}  // namespace kelvara::ui::main_window
