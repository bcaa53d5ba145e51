#include "ui/threads/thread_handoff.h"

#include <QCoreApplication>
#include <QString>

#include "drawing/common/drawing_threads.h"

namespace kelvara::ui::threads {

QThreadPool* window_pool() {
    // Made on the first job, while the application runs, and never deleted:
    // jobs may still be handed to it as the program ends. Its threads are
    // let go, every job done, where Qt lets its own pool's go.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setObjectName(QStringLiteral("Kelvara jobs"));
        // At most as many at once as there are drawing threads beside
        // them: each render holds a whole scene in memory.
        made->setMaxThreadCount(drawing::common::DRAWING_THREADS);
        qAddPostRoutine([] { window_pool()->waitForDone(); });
        return made;
    }();
    return pool;
}

}  // namespace kelvara::ui::threads
