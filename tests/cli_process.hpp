#pragma once
// Runs vornik-cli as a process of its own (POSIX): its standard input from a file, its standard
// output through a pipe read here, its error output into a file; killed when it takes more than
// ten seconds.

#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace vornik::test {

struct ProcessRun {
    bool finished = false;  // within the time allowed
    int status = -1;        // the exit status; -1 when it ended by a signal
    std::string out, err;
};

// inFile: the standard input; empty for /dev/null.
inline ProcessRun runCliProcess(const std::vector<std::string>& args, const std::string& errFile,
                                const std::string& inFile = "") {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int in = ::open(inFile.empty() ? "/dev/null" : inFile.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::close(out[0]);
        std::vector<char*> argv{const_cast<char*>(VORNIK_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VORNIK_CLI_PATH, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ProcessRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[1 << 16];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 10);
        if (ready > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            run.out.append(buffer, static_cast<std::size_t>(n));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.finished = std::chrono::steady_clock::now() <= deadline;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readBytes(errFile);
    return run;
}

}  // namespace vornik::test

#endif
