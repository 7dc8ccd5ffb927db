/*
 * Runs jobs as child copies of this same program and hands what they print back to the caller line
 * by line; on native Linux this rests on posix_spawn, pipes and poll. run() builds a ChildPool and
 * gives it to LabScheduler, which works through its start() and awaitEnded(). The end of a child's
 * output is the sign that it is done: the pool then closes the pipe, reaps the process and reports
 * its exit code. runTool() stands apart from the pool: it starts one outside program and blocks
 * until that has ended. Other builds get versions that start nothing.
 */
#include "lab/LabProcesses.h"

#include "lab/LabScheduler.h"

#include <algorithm>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace {

// fd is the read end of the pipe on the child's standard output. Copying a Child does not
// duplicate it; awaitEnded() closes it once, when the output ends.
struct Child {
    int job;
    pid_t pid;
    int fd;
    std::string pending;  // a line not yet ended
};

// readlink() does not end the text with a zero byte, so the string is built from the returned
// length. Empty on failure, which run() turns into an error.
std::string selfProgram() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// On success *child holds the pipe's read end and the caller must close it; on failure both ends
// are closed here and *child is left as it was.
bool spawn(const std::string& program, int job, const LabProcesses::Callbacks& callbacks, Child* child,
           std::string* error) {
    int fds[2];
    // Close-on-exec keeps the raw pipe ends out of the started programs. The copy that dup2 puts
    // at descriptor 1 does not carry the flag, so the child can still write there.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = callbacks.arguments(job);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn;
    // that is why the program name was inserted first.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read() would not report the end of the output
    // after the child has exited.
    close(fds[1]);
    // posix_spawn returns the error code itself, so rc goes to strerror, not errno.
    if (rc != 0) {
        close(fds[0]);
        *error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    *child = {job, pid, fds[0], {}};
    return true;
}

// Reads what is there; false at the end of the child's output.
bool drain(Child& child, const LabProcesses::Callbacks& callbacks) {
    // One read per call, so a child that writes a lot can't keep the others waiting; poll()
    // reports the rest next time.
    char buffer[65536];
    ssize_t n = read(child.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) {
        // A last line without a newline is still delivered.
        if (!child.pending.empty()) callbacks.line(child.job, child.pending);
        return false;
    }
    child.pending.append(buffer, static_cast<size_t>(n));
    size_t start = 0;
    // With "ab\ncd\nef" pending, this delivers "ab" and "cd" and leaves start at 6, so "ef" stays
    // for the next read.
    for (size_t end; (end = child.pending.find('\n', start)) != std::string::npos; start = end + 1)
        callbacks.line(child.job, child.pending.substr(start, end - start));
    child.pending.erase(0, start);
    return true;
}

// Exit code 3 comes back as 3, a kill by signal 9 as -9. The wait is repeated when a signal
// interrupts it.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return -1;
}

}  // namespace

bool LabProcesses::available() {
    return true;
}

// Counts the affinity mask, not the machine: a process bound to 2 of 16 processors gets 2.
// hardware_concurrency() may return 0 when it doesn't know, hence the floor of 1.
int LabProcesses::processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// The children of a sweep: started on demand, their output read as it comes, each reaped when it ends.
class ChildPool : public LabScheduler::Pool {
  public:
    ChildPool(std::string program, const LabProcesses::Callbacks& callbacks)
        : program_(std::move(program)), callbacks_(callbacks) {}

    bool start(int job, std::string* error) override {
        Child child{};
        if (!spawn(program_, job, callbacks_, &child, error)) return false;
        running_.push_back(child);
        return true;
    }

    // Waits up to 200 ms for output and returns how many children ended, 0 on a timeout. The tick
    // comes on each call, so progress moves even while the children are silent.
    int awaitEnded() override {
        std::vector<pollfd> fds;
        for (const Child& c : running_) fds.push_back({c.fd, POLLIN, 0});
        int ready = poll(fds.data(), fds.size(), 200);
        if (callbacks_.tick) callbacks_.tick();
        if (ready <= 0) return 0;
        int ended = 0;
        // Goes from the back: erasing entry i shifts only entries already handled, so fds[i] still
        // matches running_[i] for the rest.
        for (size_t i = running_.size(); i-- > 0;) {
            // Tests for any event, as a closed pipe may show up as POLLHUP without POLLIN.
            if (fds[i].revents == 0) continue;
            if (drain(running_[i], callbacks_)) continue;
            close(running_[i].fd);
            int code = waitFor(running_[i].pid);
            callbacks_.ended(running_[i].job, code);
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            ++ended;
        }
        return ended;
    }

  private:
    std::string program_;
    const LabProcesses::Callbacks& callbacks_;
    std::vector<Child> running_;
};

}  // namespace

bool LabProcesses::run(const std::vector<int>& jobs, int atOnce, const Callbacks& callbacks,
                       std::string* error) {
    const std::string program = selfProgram();
    if (program.empty()) {
        *error = "cannot find this program's own file to start its jobs";
        return false;
    }
    ChildPool pool(program, callbacks);
    return LabScheduler::run(jobs, atOnce, pool, error);
}

bool LabProcesses::runTool(const std::string& program, const std::vector<std::string>& args,
                           const std::string& dir, std::string* output, std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> all = args;
    all.insert(all.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child alone; this process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        *error = program + " could not be started (" + std::strerror(rc) + ")";
        return false;
    }
    char buffer[4096];
    // Reads to the end before waiting: a tool that filled the pipe would block, and waiting for it
    // first would hang both.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        output->append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int code = waitFor(pid);
    // 127 is the customary exit code for a program that could not be found.
    if (code == 127) {
        *error = program + " was not found";
        return false;
    }
    if (code != 0) {
        *error = program + " failed (exit " + std::to_string(code) + ")";
        return false;
    }
    return true;
}

#else

bool LabProcesses::runTool(const std::string& program, const std::vector<std::string>&, const std::string&,
                           std::string*, std::string* error) {
    *error = program + " can't be started from this build";
    return false;
}

bool LabProcesses::available() {
    return false;
}

int LabProcesses::processors() {
    return 1;
}

bool LabProcesses::run(const std::vector<int>&, int, const Callbacks&, std::string* error) {
    *error = "the lab runs its jobs as processes, which this build can't start";
    return false;
}

#endif
