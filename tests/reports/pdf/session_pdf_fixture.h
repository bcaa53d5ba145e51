// A scripting session on the soft-clay example with the report layer, whose
// PDF exports go to the test's own folder and are read back by poppler.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"
#include "core/base/utf8.h"
#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf::testing {

// The text as UTF-8, for a command that names it.
inline std::string utf8_of(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) core::append_utf8(out, c);
    return out;
}

class SessionPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        ensure_gui_application();
        session_.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
        attach_report_layer(session_);
    }
    // The reply of a command that must succeed.
    api::Reply command(const std::string& text) {
        api::Reply reply = session_.command(text);
        EXPECT_TRUE(reply.ok) << text.substr(0, 200) << ": " << reply.text;
        return reply;
    }
    std::string path(const char* name) const { return (dir_.path() / name).string(); }

    api::Session session_;
    kelvara::testing::TempDir dir_;
};

}  // namespace kelvara::reports::pdf::testing
