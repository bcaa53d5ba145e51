#include "ui/runs/progress_in_window.h"

#include <algorithm>

#include <QEvent>
#include <QProgressDialog>
#include <QWidget>

namespace kelvara::ui::runs {

namespace {

// Keeps the panel in the middle of its window, inside it where the window
// is smaller than the panel.
class KeptInTheMiddle : public QObject {
public:
    KeptInTheMiddle(QWidget& panel, QWidget& host) : QObject(&panel), panel_(panel), host_(host) {
        host.installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (watched == &host_ && ev->type() == QEvent::Resize) place();
        return false;
    }

private:
    void place() {
        const QSize size = panel_.sizeHint().expandedTo(panel_.minimumSizeHint()).boundedTo(host_.size());
        panel_.resize(size);
        panel_.move(std::max(0, (host_.width() - size.width()) / 2), std::max(0, (host_.height() - size.height()) / 2));
        panel_.raise();
    }
    QWidget& panel_;
    QWidget& host_;
};

}  // namespace

void show_inside(QProgressDialog& dialog, QWidget& host) {
    const QString title = dialog.windowTitle();
    dialog.setParent(&host, Qt::Widget);
    dialog.setAccessibleName(title);
    // A window's frame, drawn by the style: the panel stands out from the
    // fields under it.
    dialog.setObjectName(QStringLiteral("runProgressPanel"));
    dialog.setAttribute(Qt::WA_StyledBackground, true);
    dialog.setAutoFillBackground(true);
    dialog.setStyleSheet(QStringLiteral("#runProgressPanel { border: 1px solid palette(dark); }"));
    new KeptInTheMiddle(dialog, host);
}

}  // namespace kelvara::ui::runs
