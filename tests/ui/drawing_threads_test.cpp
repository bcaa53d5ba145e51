// The threads Qt's raster engine draws on are the ones the program started
// before drawing, also after the pool let its threads go: a large image
// conversion and a smooth scaling start no thread of their own, and the
// started threads do their shares.
#include <sys/types.h>

#include <QImage>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "drawing/common/drawing_threads.h"

namespace kelvara::drawing::common {
namespace {

std::set<pid_t> tasks() {
    std::set<pid_t> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(static_cast<pid_t>(std::stol(e.path().filename().string())));
    return ids;
}

// The processor time a thread has used, in clock ticks (user and system);
// 0 for a thread that has ended.
long ticks_of(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // Past the name in parentheses, which may hold spaces: the state is the
    // 3rd field, user and system time the 14th and 15th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) rest >> field;
    long user = 0;
    long system = 0;
    rest >> user >> system;
    return user + system;
}

long ticks_of(const std::set<pid_t>& tids) {
    long sum = 0;
    for (const pid_t t : tids) sum += ticks_of(t);
    return sum;
}

TEST(DrawingThreads, TheRasterEngineDrawsOnTheThreadsStartedAfterThePoolLetThemGo) {
    ASSERT_TRUE(drawing_threads_ready());
    QThreadPool::globalInstance()->waitForDone();
    const std::set<pid_t> let_go = tasks();
    ASSERT_TRUE(drawing_threads_ready());
    std::set<pid_t> started;
    for (const pid_t t : tasks())
        if (!let_go.contains(t)) started.insert(t);
    ASSERT_GE(static_cast<int>(started.size()), DRAWING_THREADS) << "the check started no threads again";

    QImage picture(3000, 3000, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const long before = ticks_of(started);
    // Enough rounds that the shares the started threads draw show in their
    // processor time, which the kernel counts by whole ticks.
    for (int round = 0; round < 40 && ticks_of(started) - before < 5; ++round) {
        const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
        const QImage scaled = picture.scaled(2999 - round, 2999, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_FALSE(converted.isNull());
        ASSERT_FALSE(scaled.isNull());
    }
    EXPECT_GE(ticks_of(started) - before, 5) << "the started threads drew no share";
    for (const pid_t t : tasks())
        EXPECT_TRUE(let_go.contains(t) || started.contains(t)) << "the drawing started thread " << t;
}

}  // namespace
}  // namespace kelvara::drawing::common
