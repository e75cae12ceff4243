/*
 * Starts the real programs the server tests need and cleans up after them. Constructors do the
 * starting and never throw a verdict: a failure shows only as running() staying false or port()
 * staying 0, so callers check these before going on. A cluster's uri() is handed to ServerProcess
 * as its --db argument, and the server's port is read from the first line it prints. RecordedGames
 * supplies the request bodies. A server should be destroyed before the cluster or folder it uses.
 */
#pragma once
// What the server's tests start for real: a PostgreSQL 15 cluster in a temporary folder (as
// an unprivileged user, on a unix socket of its own) and orrivale-server processes on
// loopback; both stopped by their destructors.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

// mkdtemp overwrites the six X's in place, so it gets a writable, NUL-terminated copy instead of
// the string itself. The result is empty on failure, and removing the folder is up to the caller.
inline std::string TempDir(const char* tag) {
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/orrivale-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PostgresCluster {
  public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin/";
    PostgresCluster() {
        m_dir = TempDir("pg");
        if (m_dir.empty()) return;
        // The server refuses to run as root: as root, the cluster belongs to nobody.
        if (geteuid() == 0) {
            // mkdtemp creates the folder for its owner alone, so without the new owner initdb
            // could not write into it after dropping root.
            if (chown(m_dir.c_str(), 65534, 65534) != 0) return;
            m_as = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
        }
        // initdb wants an empty directory, so the data gets a subfolder while the logs and the
        // socket sit beside it.
        std::string data = m_dir + "/data";
        if (Run(std::string(kBin) + "initdb -D " + data +
                " -U orrivale --auth=trust -E UTF8 --no-sync >" + m_dir + "/initdb.log 2>&1") != 0)
            return;
        // No TCP at all: the socket lives in the cluster's folder, so parallel tests never
        // meet.
        if (Run(std::string(kBin) + "pg_ctl -D " + data + " -l " + m_dir +
                "/server.log -w -t 60 -o \"-k " + m_dir +
                " -c listen_addresses='' -c max_connections=200\" start >/dev/null 2>&1") != 0)
            return;
        // Set only after pg_ctl -w has seen the server accept connections, so a true running()
        // means uri() can be used at once.
        m_running = true;
    }
    ~PostgresCluster() {
        // The data is deleted next, so an immediate stop without a final checkpoint is enough; -w
        // keeps remove_all from running under a live server.
        if (m_running)
            Run(std::string(kBin) + "pg_ctl -D " + m_dir +
                "/data -m immediate -w stop >/dev/null 2>&1");
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    bool running() const { return m_running; }
    // The host is empty before the slash and given as a folder in the query, which makes libpq use
    // the unix socket there.
    std::string uri() const { return "postgresql://orrivale@/postgres?host=" + m_dir; }
    std::string log() const { return ReadFile(m_dir + "/server.log"); }

  private:
    int Run(const std::string& cmd) { return std::system((m_as + cmd).c_str()); }
    std::string m_dir;
    std::string m_as;
    bool m_running = false;
};

class ServerProcess {
  public:
    static std::string Binary() { return std::string(ORRIVALE_BUILD_DIR) + "orrivale-server"; }

    // Returns when the child has printed a line, closed its stdout or let 30 seconds pass; in the
    // last two cases port() normally stays 0.
    explicit ServerProcess(std::vector<std::string> args, std::string logPath = {}) {
        if (logPath.empty()) {
            m_ownDir = TempDir("srvlog");
            logPath = m_ownDir + "/server.log";
        }
        m_log = logPath;
        int out[2];
        // The pipe has to exist before the fork so that both processes share it.
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            int err = open(m_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) dup2(err, 2);
            close(out[0]);
            // Port 0 lets the kernel pick a free port, so servers running side by side do not
            // collide; the real number comes back through the pipe.
            std::vector<std::string> all = {Binary(), "--listen", "127.0.0.1:0"};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
        // With the parent's write end closed, read reports the end of the stream as soon as the
        // child is gone, instead of waiting out the 30 seconds.
        close(out[1]);
        std::string line;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until && line.find('\n') == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char c[256];
            ssize_t n = read(out[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, (size_t)n);
        }
        close(out[0]);
        auto colon = line.rfind(':', line.find(" ("));
        if (line.find("listening on") != std::string::npos && colon != std::string::npos)
            m_port = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess() {
        // Once Wait has reaped the child its pid may belong to another process, so it must not be
        // signalled again.
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (!m_ownDir.empty()) std::filesystem::remove_all(m_ownDir);
    }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    std::string log() const { return ReadFile(m_log); }
    void Signal(int sig) { kill(m_pid, sig); }
    // The exit status (or 128 + the signal), -1 when it has not ended within the time.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(20)) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                // A child ended by SIGKILL, signal 9, gives 137; one whose execv failed gives 127.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

  private:
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_exited = false;
    std::string m_log;
    std::string m_ownDir;  // the log's folder when no path was given
};

}  // namespace server_test

namespace server_test {

// Games played by the simulator's bot, recorded as the game records them: real replays.
inline std::vector<std::string> RecordedGames(const std::string& dir, int games, int seed) {
    std::string cmd = std::string(ORRIVALE_BUILD_DIR) + "tools/orrivale-sim autoplay --games " +
                      std::to_string(games) + " --seed " + std::to_string(seed) + " --record " +
                      dir + " >/dev/null 2>&1";
    std::vector<std::string> out;
    if (std::system(cmd.c_str()) != 0) return out;
    // The simulator's files count from 1, the returned vector from 0. A failed run gives an empty
    // vector, which callers catch by comparing sizes.
    for (int k = 1; k <= games; ++k)
        out.push_back(ReadFile(dir + "/game-" + std::to_string(k) + ".json"));
    return out;
}

}  // namespace server_test
