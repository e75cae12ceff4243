#pragma once
// Runs the built programs (build/orrivale, build/orrivale-dev) from a test: exit code and
// stderr, or stdout; a program killed by a signal answers 128 + the signal.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ProgramRun {

inline std::filesystem::path Path(const std::string& name) {
    // build/tests/test_app -> build/NAME
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

// timeoutSeconds > 0: the program is killed (SIGKILL) when it runs longer.
inline int Run(const std::string& name, const std::string& args, std::string& err,
               int timeoutSeconds = 0) {
    std::filesystem::path errFile =
        std::filesystem::temp_directory_path() / ("orrivale-run-err-" + std::to_string(::getpid()));
    std::string cmd =
        (timeoutSeconds > 0 ? "timeout -s KILL " + std::to_string(timeoutSeconds) + " "
                            : std::string()) +
        Path(name).string() + " " + args + " >/dev/null 2>" + errFile.string();
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errFile);
    // A program the timeout killed answers 137 (128 + SIGKILL) through timeout itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What the program writes to stdout.
inline std::string Output(const std::string& name, const std::string& args) {
    std::string out;
    FILE* p = ::popen((Path(name).string() + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

// A fresh folder under the temporary one, removed by the caller.
inline std::filesystem::path Scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("orrivale-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace ProgramRun
