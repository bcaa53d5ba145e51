// The status bar's fields, each read-out after a thin separator.
#include "ui/main_window/status_bar.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// Keeps the zoom read-out on the canvas' real scale. Every change of the
// view's transform (the zoom steps, the wheel, a fit) repaints the
// viewport, so the read-out is brought up to date as the viewport paints.
class ZoomReadout : public QObject {
public:
    ZoomReadout(CanvasView& view, QLabel& label) : QObject(&label), view_(view), label_(label) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString text = zoom_text(view_.zoom_factor());
            if (label_.text() != text) {
                label_.setText(text);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CanvasView& view_;
    QLabel& label_;
};

// The message field: it gives up its width before any read-out does, and a
// message longer than the field shows shortened after a whole word with an
// ellipsis, never cut off in the middle of a word. Its text stays whole.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {MESSAGE_MIN_WIDTH, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* ev) override {
        const QRect room = contentsRect();
        const QString shown = elide_at_word(text(), fontMetrics(), room.width());
        if (shown == text()) {
            QLabel::paintEvent(ev);
            return;
        }
        QPainter painter(this);
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    }

private:
    static constexpr int MESSAGE_MIN_WIDTH = 40;
};

// Keeps every read-out whole on a narrow bar, and the message whole where
// it takes at most two thirds of the bar (a run's longest report on a
// window 1280 px wide): the read-outs are dropped, with their
// separators, the least important first (zoom, elevation, units, mode),
// while the message would not show whole; a longer message is shortened,
// down to MESSAGE_ROOM, before a read-out goes for it. The command toggle
// and the modified marker always stay.
class FieldFitter : public QObject {
public:
    struct Field {
        QWidget* separator;
        QWidget* field;
    };
    static constexpr int MESSAGE_ROOM = 200;

    FieldFitter(QStatusBar& bar, QWidget& message, std::vector<QWidget*> kept, std::vector<Field> droppable)
        : QObject(&bar), bar_(bar), message_(message), kept_(std::move(kept)), droppable_(std::move(droppable)) {
        bar.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                                 event->type() == QEvent::Show)) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

    void fit() {
        if (!bar_.isVisible()) return;
        const int spacing = std::max(0, bar_.layout() != nullptr ? bar_.layout()->spacing() : 0);
        const QMargins margins = bar_.layout() != nullptr ? bar_.layout()->contentsMargins() : QMargins();
        const int width = bar_.contentsRect().width() - margins.left() - margins.right();
        const int message = std::clamp(message_.sizeHint().width(), MESSAGE_ROOM, std::max(MESSAGE_ROOM, 2 * width / 3));
        int room = width - message;
        for (const QSizeGrip* grip : bar_.findChildren<QSizeGrip*>()) {
            if (grip->isVisible()) room -= grip->width() + spacing;
        }
        for (const QWidget* w : kept_) room -= w->sizeHint().width() + spacing;
        bool fits = true;
        for (const Field& f : droppable_) {
            const int need = f.separator->sizeHint().width() + f.field->sizeHint().width() + 2 * spacing;
            fits = fits && need <= room;
            if (fits) room -= need;
            if (f.field->isHidden() == fits) {
                f.separator->setVisible(fits);
                f.field->setVisible(fits);
            }
        }
    }

private:
    QStatusBar& bar_;
    QWidget& message_;
    std::vector<QWidget*> kept_;
    std::vector<Field> droppable_;
};

}  // namespace

StatusBar::StatusBar(MainWindow& win) : win_(win), mono_font_(QStringLiteral("Consolas"), 9) {
    mono_font_.setStyleHint(QFont::Monospace);
}

QWidget* StatusBar::separator() {
    auto* line = new QFrame(&win_);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QString::fromStdString(theme_palette().at("border"))));
    return line;
}

void StatusBar::build(FrameWidgets& f, CanvasView* canvas) {
    QStatusBar* bar = win_.statusBar();
    f.status_message = new MessageLabel(QStringLiteral("Ready"), &win_);
    f.elevation_readout = new QLabel(QStringLiteral("z = –"), &win_);
    f.elevation_readout->setMinimumWidth(120);
    f.elevation_readout->setFont(mono_font_);
    // The application sheet sets one font family on every widget, which
    // would win over the font set here; the field's own sheet keeps the
    // read-out monospaced, so its digits do not jitter as the pointer moves.
    f.elevation_readout->setStyleSheet(QStringLiteral("font-family: %1; font-size: %2pt;")
                                           .arg(QString::fromUtf8(drawing::common::FONT_MONO.data(),
                                                                  static_cast<qsizetype>(drawing::common::FONT_MONO.size())))
                                           .arg(mono_font_.pointSize()));
    f.units_readout = new QLabel(
        QString::fromStdString(core::units::units_label(win_.document().project().options.units)), &win_);
    f.mode_readout = new QLabel(QString(), &win_);
    f.zoom_readout = new QLabel(QStringLiteral("Zoom 100%"), &win_);
    f.zoom_readout->setMinimumWidth(86);
    f.modified_marker = new QLabel(QString(), &win_);

    bar->addWidget(f.status_message, 1);

    auto* toggle = new QToolButton(&win_);
    toggle->setText(QStringLiteral("Command"));
    toggle->setObjectName(QStringLiteral("StatusToggle"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setCursor(Qt::PointingHandCursor);
    QObject::connect(toggle, &QToolButton::toggled, &win_, [&win = win_](bool on) { toggle_command(win, on); });
    f.command_toggle = toggle;
    bar->addPermanentWidget(toggle);

    std::map<QWidget*, QWidget*> separator_of;
    for (QLabel* field : {f.mode_readout, f.elevation_readout, f.units_readout, f.zoom_readout, f.modified_marker}) {
        QWidget* line = separator();
        separator_of[field] = line;
        bar->addPermanentWidget(line);
        bar->addPermanentWidget(field);
    }
    // The read-outs by importance, the first dropped last.
    std::vector<FieldFitter::Field> droppable;
    for (QLabel* field : {f.mode_readout, f.units_readout, f.elevation_readout, f.zoom_readout}) {
        droppable.push_back({separator_of[field], field});
    }
    new FieldFitter(*bar, *f.status_message, {toggle, separator_of[f.modified_marker], f.modified_marker}, std::move(droppable));

    if (canvas != nullptr) {
        canvas->viewport()->installEventFilter(new ZoomReadout(*canvas, *f.zoom_readout));
    }
}

void StatusBar::set_message(const QString& text) {
    if (QLabel* message = win_.frame().status_message) {
        message->setText(text);
        // The whole message, for when the field shows it shortened.
        message->setToolTip(text);
    }
}

void StatusBar::withdraw_message(const QString& text) {
    const QLabel* message = win_.frame().status_message;
    if (message != nullptr && message->text() == text) set_message(QString());
}

void StatusBar::set_results_message(const QString& text) {
    set_message(text);
    results_message_ = text;
}

void StatusBar::restore_results_message(const QString& text) {
    const QLabel* message = win_.frame().status_message;
    if (message != nullptr && message->text() == QString::fromUtf8(RESULTS_CLEARED_TEXT)) {
        set_message(text);
    }
    results_message_ = text;
}

void StatusBar::follow_results() {
    // A dropped run takes its status report with it.
    if (win_.document().has_results() || results_message_.isEmpty()) return;
    const QLabel* message = win_.frame().status_message;
    if (message != nullptr && message->text() == results_message_) {
        set_message(QString::fromUtf8(RESULTS_CLEARED_TEXT));
    }
    results_message_.clear();
}

void StatusBar::show_elevation(QPointF scene_pos) {
    if (QLabel* readout = win_.frame().elevation_readout) {
        readout->setText(
            elevation_text(scene_pos.y(), win_.document().project().options.units, drawing::common::display_decimal_point()));
    }
}

void StatusBar::update_mode() {
    const core::Project& proj = win_.document().project();
    const FrameWidgets& f = win_.frame();
    if (f.mode_readout != nullptr) {
        f.mode_readout->setText(mode_status_text(proj.options.mode));
    }
    if (f.units_readout != nullptr) {
        f.units_readout->setText(QString::fromStdString(core::units::units_label(proj.options.units)));
    }
    if (CanvasView* canvas = win_.view().canvas()) {
        canvas->ruler_unit = units(win_.document(), "depth");
        canvas->viewport()->update();
    }
}

void StatusBar::show_modified(bool modified) {
    if (QLabel* marker = win_.frame().modified_marker) {
        const char* color_key = modified ? "warning" : "text_faint";
        marker->setText(modified ? QStringLiteral("\u25CF Modified") : QStringLiteral("Saved"));
        marker->setStyleSheet(QStringLiteral("color:") + QString::fromStdString(theme_palette().at(color_key)) +
                              QStringLiteral(";"));
    }
}

}  // namespace kelvara::ui::main_window
