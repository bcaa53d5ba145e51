// Starting the built executables as a user starts them.
#pragma once

#include <cctype>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace kelvara::testing {

struct Outcome {
    int code;
    std::string out;
};

// Runs a shell command line with a private data folder; captures stdout.
inline Outcome run(const std::string& exe, const std::string& args, const std::filesystem::path& appdata,
                   bool stderr_too = false, const std::string& env = "") {
    std::string cmd = env + " APPDATA='" + appdata.string() + "' '" + std::string(KELVARA_BIN_DIR) + "/" + exe +
                      "' " + args + (stderr_too ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out};
}

struct Captured {
    int code = -1;  // the exit code, or -1 when a signal ended the shell
    std::string out;
};

// A shell command line; standard error joins standard output.
inline Captured shell(const std::string& command) {
    Captured c;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return c;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) c.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// Whether the shell finds program.
inline bool have(const std::string& program) { return shell("command -v " + program + " >/dev/null").code == 0; }

struct Finished {
    int code;  // the exit code, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs kelvara-cli with exactly these arguments (no shell between), in the
// folder `dir`, which also holds its data folder; standard input reads
// `input`, standard output and standard error are files. `usage`, when
// given, receives what the program used (its peak memory among it).
inline Finished run_cli(const std::vector<std::string>& args, const std::filesystem::path& dir,
                        const std::string& input = "", struct rusage* usage = nullptr) {
    const std::filesystem::path io = dir / ".io";
    std::filesystem::create_directories(io);
    write_file(io / "in", input);
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        redirect_standard_streams(io);
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        ::setenv("APPDATA", (dir / ".appdata").c_str(), 1);
        // A window another test has open serves this user's pipe, and a
        // console MCP server started here would hand it its calls: unless
        // the test names a pipe itself, the program looks for one of its own.
        std::string pipe = "kelvara-test-" + dir.filename().string();
        for (char& c : pipe)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
        ::setenv("KELVARA_MCP_PIPE", pipe.c_str(), 0);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage used {};
    ::wait4(pid, &status, 0, &used);
    if (usage) *usage = used;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(io / "out"), read_file(io / "err")};
}

}  // namespace kelvara::testing
