// What many window tests share: an environment variable set for a scope,
// and a dialog host that answers every message box alike and keeps what
// was asked.
#pragma once

#include <vector>

#include <QByteArray>

#include "support/temp_dir.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::test {

// testing::ScopedEnv that also takes Qt's byte arrays.
class ScopedEnv : public kelvara::testing::ScopedEnv {
public:
    using kelvara::testing::ScopedEnv::ScopedEnv;
    ScopedEnv(const char* name, const QByteArray& value) : kelvara::testing::ScopedEnv(name, value.constData()) {}
};

// Answers every message box with `answer` and keeps what was asked; runs no
// other dialog.
class RecordingHost : public common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::vector<common::MessageRequest> requests;
};

}  // namespace kelvara::ui::test
