#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv::db::testing {

// A child program for tests and tools. It dies with the thread that started it, so a crashed
// test leaves no server or database behind; it can run as another user (the database refuses
// to run as root).
class ChildProcess {
  public:
    struct Options {
        std::optional<uid_t> uid;
        std::optional<gid_t> gid;
        bool captureStdout = false;  // read lines with ReadLine
        std::string outputFile;      // otherwise stdout and stderr go here ("" = inherited)
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False (with the reason) when the program cannot be started.
    bool Start(const std::vector<std::string>& argv, const Options& options, std::string& error);

    // One line of the child's stdout, without the newline; false on timeout or end.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);

    bool Running();
    void Signal(int signal);
    // Waits for the exit and answers the exit status (128 + signal for a signal), or -1 after
    // the timeout.
    int Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    pid_t Pid() const { return pid_; }

    // Runs a program to its end: its exit status, or -1 when it did not start.
    static int Run(const std::vector<std::string>& argv, const Options& options,
                   std::string& error);

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

}  // namespace qv::db::testing
