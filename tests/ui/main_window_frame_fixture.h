// A main window for the tests of the frame (menus, toolbar, status bar,
// sidebar, canvas switch, help), built with the standard panels and with
// counters for the 2D and 3D drawings.
#pragma once

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window::testing_support {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowParts parts;
        parts.drawings.model_3d = [this](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
            ++draws_3d;
            return {};
        };
        parts.drawings.model_2d = [this](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
            ++draws_2d;
            return {};
        };
        win = std::make_unique<MainWindow>(std::move(parts));
        draws_2d = 0;
        draws_3d = 0;
    }
    void TearDown() override {
        win.reset();
    }

    // The top-level menu with this title ("&File"), or null.
    QMenu* menu(const QString& title) const {
        for (QAction* a : win->menuBar()->actions()) {
            if (a->menu() != nullptr && a->text() == title) return a->menu();
        }
        return nullptr;
    }
    // The entry of a top-level menu with this text, or null.
    QAction* entry(const QString& title, const QString& text) const {
        if (QMenu* m = menu(title)) {
            for (QAction* a : m->actions()) {
                if (a->text() == text) return a;
            }
        }
        return nullptr;
    }

    std::unique_ptr<MainWindow> win;
    int draws_2d = 0;
    int draws_3d = 0;

private:
};

}  // namespace kelvara::ui::main_window::testing_support
