/*
 * Starts a program with fork and execv, then follows it by polling. Start fills pid_ and, when
 * stdout is captured, out_, from which ReadLine cuts lines by way of buffered_. Running is the one
 * place that reaps the child and stores its exit code in status_; Wait loops on it, and Signal and
 * the destructor check status_ before they send anything.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace qv::db::testing {

ChildProcess::~ChildProcess() {
    // A child not yet reaped is killed and then waited for, so that it does not stay behind as a
    // zombie.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        Wait();
    }
    if (out_ >= 0) close(out_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

// Swapping hands this object's former child to other, whose destructor then ends it. In the move
// constructor the members start at their defaults, so other is left owning nothing.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        std::swap(pid_, other.pid_);
        std::swap(out_, other.out_);
        std::swap(buffered_, other.buffered_);
        std::swap(status_, other.status_);
    }
    return *this;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Options& options,
                         std::string& error) {
    if (argv.empty()) {
        error = "nothing to run";
        return false;
    }
    // Everything the child needs is prepared before fork: after it, only system calls.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (options.captureStdout && pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    int outFd = -1;
    if (!options.outputFile.empty()) {
        // O_CLOEXEC closes this descriptor at exec, while the copies made by dup2 do not inherit
        // the flag and stay open in the program.
        outFd = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (outFd < 0) {
            error = "cannot open " + options.outputFile + ": " + std::strerror(errno);
            return false;
        }
        // A group of -1 leaves the group as it is. Failure is ignored because the child writes
        // through the descriptor that is already open.
        if (options.uid) (void)!fchown(outFd, *options.uid, options.gid.value_or(-1));
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        if (options.captureStdout) dup2(pipeFds[1], STDOUT_FILENO);
        if (outFd >= 0) {
            if (!options.captureStdout) dup2(outFd, STDOUT_FILENO);
            dup2(outFd, STDERR_FILENO);
        }
        // Groups go first: after setuid to an ordinary user the process may no longer change them.
        if (options.gid && (setgroups(0, nullptr) != 0 || setgid(*options.gid) != 0)) _exit(126);
        if (options.uid && setuid(*options.uid) != 0) _exit(126);
        // Set after the change of user, which would clear it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent id reveals that.
        if (getppid() != parent) _exit(125);
        execv(args[0], args.data());
        _exit(127);
    }
    if (options.captureStdout) {
        // While the parent held a write end, read would never report the end of the output.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    if (outFd >= 0) close(outFd);
    pid_ = pid;
    status_.reset();
    buffered_.clear();
    return true;
}

bool ChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (const auto nl = buffered_.find('\n'); nl != std::string::npos) {
            line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        if (out_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        // A timeout and an interrupted poll both go back to the top, where the time left is worked
        // out again.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            close(out_);
            out_ = -1;
            return false;
        }
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::Running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // An exit with 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

void ChildProcess::Signal(int signal) {
    // The test keeps the default pid of -1 from kill, which would take it as every process it may
    // signal.
    if (pid_ > 0 && !status_) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_.value_or(-1);
}

int ChildProcess::Run(const std::vector<std::string>& argv, const Options& options,
                      std::string& error) {
    ChildProcess child;
    if (!child.Start(argv, options, error)) return -1;
    // After two minutes this gives -1, and child's destructor kills the program.
    return child.Wait(std::chrono::minutes(2));
}

}  // namespace qv::db::testing
