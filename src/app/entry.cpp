#include "app/entry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <span>
#include <string_view>
#include <system_error>

#include "app/arguments.h"
#include "app/cli.h"
#include "app/display.h"
#include "app/process.h"
#include "core/log_setup/log_setup.h"
#include "core/log_setup/settings_place.h"
#include "config/version.h"
#include "core/base/address_space.h"
#include "core/base/module_loader.h"
#include "core/section_services/warmup.h"
#include "reports/export/pdf_export.h"

namespace kelvara::app {

namespace {

std::vector<std::string> g_process_args;

// The address space the window takes to come up beyond what the process
// holds when it has loaded the window's library: the toolkit, its fonts and
// threads, the first drawings (some 300 MB in all).
constexpr std::size_t WINDOW_ROOM = 320 * core::MIB;

// What the windowed start says when it cannot go on: the memory or the
// threads it needs were refused.
constexpr const char* RAN_OUT_OF_MEMORY =
    "Kelvara ran out of memory and stopped; close other programs or open a smaller project.";
constexpr const char* NO_THREADS_TO_START =
    "Kelvara could not start: the system would start no thread for it (Resource temporarily unavailable; the "
    "process is at its limit of threads).";

bool is_subcommand(std::string_view word) {
    for (const char* s : SUBCOMMANDS)
        if (word == s) return true;
    return false;
}

// The windowed program lives in its own library so that --version and the
// headless subcommands work where Qt's GUI cannot be loaded. The module
// first says whether the window can use what Qt made of the screens (a
// scale no screen can use is refused in one line, before the logging, which
// speaks on standard error too, starts).
int run_windowed(const std::optional<std::string>& project, const std::function<void()>& start_logging) {
    const std::string module = core::file_beside(own_executable_path(), KELVARA_GUI_LIBRARY);
    const core::ModuleEntry loaded = core::load_module_entry(module, "kelvara_gui_run", "no entry point");
    if (loaded.entry == nullptr) {
        std::cerr << "Could not load the GUI (is the Qt GUI library installed?): " << loaded.error << "\n";
        return 1;
    }
    using RefusalFn = const char* (*)();
    if (const auto refusal = reinterpret_cast<RefusalFn>(
            core::load_module_entry(module, "kelvara_gui_refusal", "no entry point").entry)) {
        if (const char* line = refusal()) {
            std::cerr << line << "\n";
            return 1;
        }
    }
    // The room the window takes to come up, asked before the toolkit
    // starts: a request refused inside Qt ends the process, one refused
    // here stops the start with its sentence.
    core::need_address_space(WINDOW_ROOM);
    start_logging();
    using RunFn = int (*)(const char* project_path);
    auto run = reinterpret_cast<RunFn>(loaded.entry);
    return run(project ? project->c_str() : nullptr);
}

// Said at the console's start, once a process, on standard error: the
// command history and the custom rebar catalogue lie where another user
// may move them aside. The window says it itself, where its user looks
// and in its log.
void warn_of_settings_place() {
    if (const std::string why = core::log_setup::settings_place_warning(); !why.empty())
        std::cerr << "kelvara: warning: " << why << "\n";
}

}  // namespace

std::vector<std::string> process_arguments(int argc, char** argv) {
    g_process_args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return g_process_args;
}

// Text is UTF-8 throughout this program and the streams carry its bytes
// unchanged, so pipes and files already receive UTF-8; a terminal keeps its
// own settings. Nothing needs switching on this platform.
void utf8_if_piped() {}

int main_entry(std::optional<std::vector<std::string>> argv_opt) {
    utf8_if_piped();
    std::vector<std::string> argv = argv_opt ? *argv_opt : g_process_args;

    try {
        // The PDF child of a report export: nothing else of the start-up runs.
        if (!argv.empty() && argv[0] == "--export-worker")
            return reports::run_export_worker(std::span<const std::string>(argv).subspan(1));
        if (!argv.empty() && is_subcommand(argv[0])) {
            warn_of_settings_place();
            return cli_main(argv);
        }

        ParseOutcome parsed = parse_window_args(argv);
        if (parsed.args.help) {
            std::cout << help_text();
            return 0;
        }
        if (parsed.args.version) {
            std::cout << "Kelvara " << app_version << "\n";
            return 0;
        }
        if (parsed.error) {
            std::cerr << usage_text() << "kelvara: error: " << *parsed.error << "\n";
            return 2;
        }
        if (parsed.args.warm_up_kernel) {
            // Warms the kernels for a later process and ends; no logging, no
            // window, the project path and --no-log-file are ignored.
            (void)core::section_services::warm_up_kernel();
            return 0;
        }
        // Without a display Qt would abort the process while it opens the
        // window; say so in one line and name what works without one. A
        // window that would show nowhere says what it is there for, one
        // shown to other machines only where they find it.
        if (const DisplayVerdict display = judge_display(); display.kind != DisplayVerdict::Kind::opens) {
            std::cerr << display.line << "\n";
            if (display.kind == DisplayVerdict::Kind::refused) return 1;
        }
        return run_windowed(parsed.args.project,
                            [&parsed] { core::log_setup::setup_logging(!parsed.args.no_log_file); });
    } catch (const std::bad_alloc&) {
        std::cerr << RAN_OUT_OF_MEMORY << "\n";
        return 1;
    } catch (const std::system_error& e) {
        // A thread the system would not start: for want of room for its
        // stack, or at the process's limit of threads.
        if (core::thread_refused_for_memory(e)) {
            std::cerr << RAN_OUT_OF_MEMORY << "\n";
        } else if (e.code().category() == std::system_category() && e.code().value() == EAGAIN) {
            std::cerr << NO_THREADS_TO_START << "\n";
        } else {
            std::cerr << "Traceback: " << e.what() << "\n";
        }
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "Traceback: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace kelvara::app
