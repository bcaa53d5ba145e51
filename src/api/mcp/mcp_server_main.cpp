// `kelvara-cli mcp`: the program's tools served on standard input and output.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "api/files/path_confinement.h"
#include "api/mcp/mcp_server.h"
#include "api/session/session.h"

namespace kelvara::api::mcp {

namespace {

// Takes the protocol's file descriptor away from `fd` to a private one that
// child processes do not inherit, and points `fd` at `replacement`: nothing
// the tools print or start can then write into the protocol's output or
// read the client's input.
int take_over(int fd, int replacement) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (own < 0) return fd;
    if (replacement >= 0) ::dup2(replacement, fd);
    return own;
}

}  // namespace

int run_stdio_server() {
    const char* headless = std::getenv("KELVARA_MCP_HEADLESS");
    set_window_forwarding(headless == nullptr || std::string(headless) != "1");

    std::cout.flush();
    std::fflush(stdout);
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int in_fd = take_over(STDIN_FILENO, null_fd);
    if (null_fd >= 0) ::close(null_fd);
    const int out_fd = take_over(STDOUT_FILENO, STDERR_FILENO);

    // Paths from the assistant stay inside the working folder and the
    // client's roots. The folders change only between calls, on the thread
    // that runs them; the lock guards them all the same.
    std::mutex mutex;
    PathConfinement confinement;
    ServerOptions options;
    options.working_folder = mcp_working_folder();
    // Held from the start: a folder put at its name later is not it.
    confinement.set_roots({options.working_folder});
    set_forwarded_roots({options.working_folder}, confinement.root_ids());
    if (const std::string why = working_folder_warning(options.working_folder); !why.empty())
        std::cerr << "kelvara: warning: " << why << '\n';
    options.on_allowed_folders = [&](const std::vector<std::string>& folders) {
        std::lock_guard lock(mutex);
        confinement.set_roots(folders);
        set_forwarded_roots(folders, confinement.root_ids());
    };
    tool_session().set_path_check([&](const std::string& path) {
        std::lock_guard lock(mutex);
        confinement.check(path);
    });
    int status = 0;
    try {
        serve(program_tools(), in_fd, out_fd, options);
    } catch (const std::exception& e) {
        std::cerr << "kelvara: the MCP server stopped: " << e.what() << '\n';
        status = 1;
    }
    tool_session().set_path_check(nullptr);
    return status;
}

}  // namespace kelvara::api::mcp
