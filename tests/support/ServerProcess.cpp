/*
 * Runs the binary's serve command as a child process. start() forks a child whose standard output
 * is a pipe and whose standard error goes to the log file, then blocks until the first output line
 * names the port. kill() ends and reaps that child, and the destructor relies on it.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

ServerProcess::ServerProcess(std::filesystem::path binary, std::vector<std::string> args,
                             std::string writeKey, std::string operatorToken, std::filesystem::path log)
    : binary_(std::move(binary)),
      args_(std::move(args)),
      writeKey_(std::move(writeKey)),
      operatorToken_(std::move(operatorToken)),
      log_(std::move(log)) {}

ServerProcess::~ServerProcess() {
    kill();
}

int ServerProcess::start() {
    std::vector<std::string> words = {binary_.string(), "serve"};
    words.insert(words.end(), args_.begin(), args_.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The child sees these three variables and nothing else of the parent's environment.
    std::vector<std::string> environment = {"MERGEARMY_WRITE_KEY=" + writeKey_,
                                            "MERGEARMY_OPERATOR_TOKEN=" + operatorToken_,
                                            "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    // dup2 clears close-on-exec on the child's descriptor 1 alone. Once the parent has closed its
    // write end, a child that exits early ends the read loop instead of blocking it.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    const std::string log = log_.string();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("no fork");
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) ::dup2(fd, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("listening on http://", 0) != 0 || colon == std::string::npos)
        throw std::runtime_error("the server did not start (see " + log + "): " + line);
    port_ = std::stoi(line.substr(colon + 1));
    return port_;
}

void ServerProcess::kill() {
    // pid_ is -1 after the wait, so a repeated call never signals a process id that has since been
    // reused.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
