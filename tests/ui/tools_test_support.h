// What the tests of the tool dialogs share: clicks on table cells and
// buttons as a person makes them, typing into fields, a message-box host
// that answers from a script, and the PNG screens of the dialogs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include "support/temp_dir.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::test {

inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Shows the window (off screen) so that its widgets have their geometry.
inline void show_now(QWidget& w) {
    w.show();
    settle();
}

inline QPoint cell_centre(QTableWidget* t, int r, int c) {
    t->scrollTo(t->model()->index(r, c));
    return t->visualRect(t->model()->index(r, c)).center();
}

inline void click_cell(QTableWidget* t, int r, int c) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell_centre(t, r, c));
}

inline void double_click_cell(QTableWidget* t, int r, int c) {
    const QPoint at = cell_centre(t, r, c);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
}

inline void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Replaces the text of a field by typing it and finishes the edit with Tab
// (Return would also press the dialog's default button). The field's window
// must be shown.
inline void type_into(QLineEdit* e, const QString& text, Qt::Key finish = Qt::Key_Tab) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, finish);
}

// Answers message boxes from a script (then with `fallback`), keeps what
// was asked, and runs other dialogs through `on_dialog` (rejected without).
class ScriptedHost : public common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        if (on_dialog) return on_dialog(dialog);
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return fallback;
        const QMessageBox::StandardButton a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton fallback = QMessageBox::Ok;
    std::function<int(QDialog&)> on_dialog;
    std::vector<common::MessageRequest> asked;

    QStringList texts() const {
        QStringList out;
        for (const auto& r : asked) out << r.text;
        return out;
    }
};

// A fresh settings folder (the custom rebar catalogue's) for one test.
class ScopedSettingsDir {
public:
    ScopedSettingsDir() : env_("KELVARA_SETTINGS_DIR", dir_.str().c_str()) {}
    std::string catalogue() const { return dir_.str() + "/custom_rebar.json"; }
    const kelvara::testing::TempDir& dir() const { return dir_; }

private:
    kelvara::testing::TempDir dir_;
    kelvara::testing::ScopedEnv env_;
};

inline QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// Writes the window to build/screens/<name>.png and reads it back: on
// disk, of some size and not one flat colour.
inline ::testing::AssertionResult save_screen(QWidget& w, const QString& name) {
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    settle();
    const QString path = screen_path(name);
    if (!w.grab().toImage().save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    const QImage image(path);
    if (image.width() < 100 || image.height() < 50)
        return ::testing::AssertionFailure() << path.toStdString() << " is " << image.width() << "x" << image.height();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    if (colours.size() < 8)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

}  // namespace kelvara::ui::test
