// Looking at a dialog on the desktop as a person sees it: its frame from the
// window manager on the screen's free area, and what of it is cut (a button
// cut by an edge or too narrow for its text, a layout given less than its
// least size); and which buttons of a pop-up open one. The host runs each
// dialog the window opens until it is framed, keeps what it saw and a
// screen of it, and closes it again.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "support/button_text.h"
#include "support/time_bounds.h"
#include "desktop_events.h"
#include "x_server.h"
#include "ui/common/dialogs.h"
#include "ui/common/table_look.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window::desktop {

inline QRect free_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Wayland tells a client neither where its windows are nor what the
// compositor's panels take: Weston places each window itself, wholly on
// the area its panel leaves free where the window fits that area, and
// sizes a maximised window to that area.
inline bool on_wayland() { return QGuiApplication::platformName().startsWith(QStringLiteral("wayland")); }

// A part of the screen given in Qt's pixels, grabbed at the server's: Qt
// scales the part, where a whole screen's grab cut by it would be cut in
// the wrong pixels on a scaled screen.
inline QImage grab_screen(const QRect& part) {
    return QGuiApplication::primaryScreen()->grabWindow(0, part.x(), part.y(), part.width(), part.height()).toImage();
}

// The folder this run's screen grabs go to, made if missing: the build's
// screens/ folder, in a folder of the test's own where CTest names one
// (KELVARA_SCREENS_FOLDER), as the desktop tests of one program run side by
// side at several sizes and scales and would write the same files.
inline QString screens_folder() {
    QString folder = QStringLiteral(KELVARA_BINARY_DIR "/screens");
    const QString own = qEnvironmentVariable("KELVARA_SCREENS_FOLDER");
    if (!own.isEmpty()) folder += QLatin1Char('/') + own;
    QDir().mkpath(folder);
    return folder;
}

// Framed as the platform tells it now: a window manager that frames a
// window where it stands sends no move, and the widget's cached frame then
// stays the bare client's for good.
inline bool framed(const QWidget& w) {
    if (!w.isVisible()) return false;
    const QWindow* native = w.windowHandle();
    const QRect frame = native != nullptr ? native->frameGeometry() : w.frameGeometry();
    return w.geometry().top() > frame.top();
}

// Waits for the window manager to frame w, however long a loaded machine
// keeps it from that, up to the bound against a hang: false when it never
// did, and a test that looks at the framed window cannot judge it then.
inline bool awaited_frame(const QWidget& w) {
    return wait_for([&w] { return framed(w); }, static_cast<int>(kelvara::testing::HANG_BOUND.count()));
}

// Where a window's frame lay beside the free area (Qt's, or the server's
// for a frame the server gave), for a failure's message.
inline std::string frame_beside_free_area(const std::string& what, const QRect& frame,
                                          const QRect& area = free_area()) {
    return what + ": frame at (" + std::to_string(frame.x()) + ", " + std::to_string(frame.y()) + "), " +
           std::to_string(frame.width()) + " x " + std::to_string(frame.height()) + " on a free area of " +
           std::to_string(area.width()) + " x " + std::to_string(area.height()) + " at (" +
           std::to_string(area.x()) + ", " + std::to_string(area.y()) + ")";
}

// The frame once the window manager has framed the window and left it
// where it is (two looks in a row agree: the server's frame where it tells
// one, on Wayland Qt's); the last look when it never stands still.
inline std::optional<QRect> standing_frame(const QWidget& w) {
    std::optional<QRect> last;
    std::optional<QRect> now;
    wait_for([&] {
        now = !framed(w) ? std::nullopt : on_wayland() ? std::optional<QRect>(w.frameGeometry()) : x_frame(w);
        const bool still = now && last && *now == *last;
        last = now;
        // The next look after the manager has had a turn.
        if (!still) settle(100);
        return still;
    });
    return now;
}

// Adds a soil by the Soil Parameters pop-up's own button: true once the
// project holds it, and then the keeper is done with the pop-up's growth
// and the window manager has left its frame standing (it answers the
// growth in its own time: the frame it then holds still is the one looked
// at).
inline bool add_soil_and_settle(MainWindow& win, const QDialog& popup) {
    auto& soils = dynamic_cast<panels::SoilParamsPanel&>(win.panel(Step::soil_params));
    const std::size_t before = win.document().project().soils.size();
    soils.button(panels::ADD_SOIL)->click();
    if (!wait_for([&] { return win.document().project().soils.size() == before + 1; })) return false;
    wait_for([&popup] { return !keeper_watches(popup); });
    standing_frame(popup);
    return true;
}

// Whether the size of window w is final now: the layouts' requests
// posted are delivered, Qt holds the window at the size the program last
// gave it (no answer of the manager's to an older request since), and the
// server at Qt's size too (the manager has answered the last request). At
// a scale of 1.5 the server's whole pixels bring a size back a pixel of
// Qt's off the one asked (674 x 442 asked, 673 x 441 held): a growth still
// to come is many pixels away.
inline bool size_answered(const QWidget& w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!w.isVisible()) return false;
    const QSize asked = own_resizes().asked(w).value_or(w.size());
    if (std::abs(w.width() - asked.width()) > 1 || std::abs(w.height() - asked.height()) > 1) return false;
    // Wayland tells a client nothing of the compositor's but its answers.
    if (on_wayland()) return true;
    const std::optional<XFramed> held = x_framed(w);
    if (!held) return false;
    const qreal ratio = w.devicePixelRatioF();
    const auto near = [](int server, qreal qt) { return std::abs(server - qRound(qt)) <= 1; };
    return near(held->client.width(), w.width() * ratio) && near(held->client.height(), w.height() * ratio);
}

// Looks, one after the other, at whether a window has settled: its size
// answered at two looks in a row with no resize of the program's between
// them (a layout or a table fitted on a timer could still grow it).
class Settling {
public:
    bool look(const QWidget& w) {
        const bool now = size_answered(w);
        const std::uint64_t asks = own_resizes().asks();
        const bool again = now && asks_ == asks;
        asks_ = now ? std::optional<std::uint64_t>(asks) : std::nullopt;
        return again;
    }

private:
    std::optional<std::uint64_t> asks_;
};

// Waits, however long a loaded machine takes, for window w to settle:
// false when it never did by the bound against a hang, and then a test
// cannot judge its size.
inline bool settled(const QWidget& w) {
    Settling settling;
    return wait_for([&] { return settling.look(w); }, static_cast<int>(kelvara::testing::HANG_BOUND.count()));
}

// A test of the main window on the desktop: the window opened maximised,
// as a person starts the program, before each test and closed after it;
// where WIDEST is not 0, on a desktop whose free area is at most that wide.
template <int WIDEST = 0, class Base = ::testing::Test>
class MainWindowTest : public Base {
protected:
    void SetUp() override {
        if constexpr (WIDEST > 0) {
            ASSERT_LE(free_area().width(), WIDEST);
        }
        ASSERT_TRUE(open_maximised(win));
        standing_frame(*win);
    }
    void TearDown() override { close_window(win); }
    std::unique_ptr<MainWindow> win;
};

// Whether a push button shows its text, and the icon beside it, whole.
inline bool shows_its_text(const QPushButton& b) { return kelvara::testing::shows_its_text(b); }

// The words of a table's column titles too wide for their column: a header
// breaks a title at its blanks and line breaks, and a word wider than the
// room its column gives it is cut at both ends ("lexur" for "Flexure").
// The room is the section less what the header paints round its text: the
// window's table look six pixels a side, Qt's header its margins.
inline QStringList cut_header_words(const QWidget& d) {
    QStringList cut;
    for (const QHeaderView* header : d.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(&d) || header->model() == nullptr) continue;
        const bool own_look = qobject_cast<const common::TableHeader*>(header) != nullptr;
        const int round = own_look ? 12 : 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            const QString title = header->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            for (const QString& word : title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                const int need = header->fontMetrics().horizontalAdvance(word) + round;
                if (need > header->sectionSize(c))
                    cut << QStringLiteral("the word \"%1\" of the column title \"%2\" in %3 px of %4")
                               .arg(word, QString(title).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                               .arg(header->sectionSize(c))
                               .arg(need);
            }
        }
    }
    return cut;
}

// What keeps a person from all of a dialog: a button cut by the dialog's
// edge or by the widget it sits in or too narrow for its text, a layout
// given less room than its content needs, and the dialog's own buttons (OK,
// Cancel) in a scroll area, where they can be scrolled out of view. What
// else lies in a scroll area is reached by scrolling.
inline QStringList cut_parts(const QWidget& d) {
    QStringList cut;
    for (const QDialogButtonBox* box : d.findChildren<QDialogButtonBox*>()) {
        if (!box->isVisibleTo(&d)) continue;
        for (const QWidget* w = box->parentWidget(); w != nullptr && w != &d; w = w->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(w) == nullptr) continue;
            QStringList names;
            for (const QAbstractButton* b : box->buttons()) names << b->text().remove(QLatin1Char('&'));
            cut << QStringLiteral("buttons %1 in a scroll area").arg(names.join(QStringLiteral(", ")));
            break;
        }
    }
    if (const QLayout* layout = d.layout(); layout != nullptr) {
        const QSize least = layout->totalMinimumSize();
        if (least.width() > d.width() || least.height() > d.height()) {
            cut << QStringLiteral("content of %1 x %2 in %3 x %4")
                       .arg(least.width())
                       .arg(least.height())
                       .arg(d.width())
                       .arg(d.height());
        }
    }
    for (const QString& title : cut_header_words(d)) cut << title;
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&d)) continue;
        // The button's rectangle in the coordinates of each widget up to
        // the dialog, cut by each.
        QRect shown(QPoint(0, 0), b->size());
        bool scrolled = false;
        for (const QWidget* w = b; w != &d && w->parentWidget() != nullptr; w = w->parentWidget()) {
            const QWidget* up = w->parentWidget();
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            if (area != nullptr && area->viewport() == up) {
                scrolled = true;
                break;
            }
            const QRect whole = shown.translated(w->pos());
            shown = whole.intersected(up->rect());
            if (shown != whole) break;
        }
        if (const auto* p = qobject_cast<const QPushButton*>(b); p != nullptr && !shows_its_text(*p)) {
            cut << QStringLiteral("the text of button \"%1\" in %2 px").arg(p->text().trimmed()).arg(p->width());
        }
        if (!scrolled && shown.size() != b->size()) {
            cut << QStringLiteral("button \"%1\" %2 x %3 of %4 x %5 on show")
                       .arg(b->text().trimmed())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(b->width())
                       .arg(b->height());
        }
    }
    return cut;
}

// The buttons of a pop-up that open a dialog of the program: those whose
// text ends in an ellipsis (also on a page of the pop-up not on show) and
// the section editor's, but for those that ask for a file.
inline std::vector<QPushButton*> dialog_buttons(QWidget& popup) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : popup.findChildren<QPushButton*>()) {
        const QString t = b->text().trimmed();
        if (b->isHidden() || !b->isEnabled()) continue;
        if (!t.endsWith(QChar(0x2026)) && t != QStringLiteral("Edit Section")) continue;
        bool file = false;
        for (const char* word : {"Import", "Export Word", "Export PDF", "Export Excel", "Browse", "File"}) {
            file = file || t.contains(QLatin1String(word));
        }
        if (!file) out.push_back(b);
    }
    return out;
}

struct Seen {
    QString title;
    QRect frame;  // in Qt's pixels
    QStringList cut;
    std::optional<QRect> server_frame;  // in the server's, as it holds it
    // Looked at once its size was final; where it never settled, what was
    // seen judges nothing.
    bool settled = true;
};

// Shows each dialog the window runs until the window manager has framed
// it, keeps its frame and a screen of it, and closes it again.
class FramingHost : public common::DialogHost {
public:
    // Runs the dialog modally, as the window does, and closes it once the
    // window manager has framed it and it has been looked at.
    int exec_dialog(QDialog& d) override {
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        Settling settling;
        QObject::connect(&poll, &QTimer::timeout, &d, [&] {
            // Looked at once placed and its size final: framed, the keeper
            // done placing it, the manager's answer to its last resize in.
            const bool placed = framed(d) && !keeper_watches(d);
            const bool final_size = placed && settling.look(d);
            if (!final_size && clock.elapsed() < kelvara::testing::HANG_BOUND.count()) return;
            poll.stop();
            look_at(d, final_size);
            if (inside) inside(d);
            // What inside closed keeps the answer it gave.
            if (d.isVisible()) d.done(QDialog::Rejected);
        });
        poll.start(50);
        const int result = d.exec();
        // The next dialog opens once the manager has taken this one's frame
        // down: a window mapped again before that stays without a frame.
        wait_for([&d] { return x_frame_down(d); });
        return result;
    }
    // Looks at window w once its size is final, or says it never was.
    void look_when_settled(const QWidget& w) { look_at(w, settled(w)); }
    QMessageBox::StandardButton show_message(const common::MessageRequest& r) override {
        messages.push_back(r.title);
        for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (r.buttons.testFlag(b)) return b;
        }
        return QMessageBox::NoButton;
    }
    void look_at(const QWidget& d, bool settled = true) {
        seen.push_back({d.windowTitle(), d.frameGeometry(), cut_parts(d), x_frame(d), settled});
        QString name = d.windowTitle().toLower();
        for (QChar& c : name) {
            if (!c.isLetterOrNumber()) c = QLatin1Char('_');
        }
        // Wayland lets no program grab the screen.
        const QImage shot = grab_screen(d.frameGeometry().intersected(free_area()));
        if (!shot.isNull())
            shot.save(QStringLiteral("%1/desktop_fit_%2%3_%4.png")
                          .arg(screens_folder())
                          .arg(screens_prefix)
                          .arg(seen.size())
                          .arg(name));
    }
    std::vector<Seen> seen;
    std::vector<QString> messages;
    // What is opened from a dialog while it is open, before it closes; a
    // dialog it answers itself is not closed again.
    std::function<void(QDialog&)> inside;
    // Keeps the screens of one project apart from another's.
    QString screens_prefix;
};

}  // namespace kelvara::ui::main_window::desktop
