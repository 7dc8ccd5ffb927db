#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// `mergearmy serve` as a process of its own, for the tests and benchmarks that kill it or run several.
// The write key and operator token go in through its environment. Ended with SIGKILL when the object goes,
// if it is still running.
class ServerProcess {
  public:
    ServerProcess(std::filesystem::path binary, std::vector<std::string> args, std::string writeKey,
                  std::string operatorToken, std::filesystem::path log);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it and reads the port from its first line; throws std::runtime_error when it doesn't say one.
    int start();
    void kill();  // SIGKILL, and waits for it to be gone
    int port() const { return port_; }

  private:
    std::filesystem::path binary_;
    std::vector<std::string> args_;
    std::string writeKey_, operatorToken_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
    int port_ = 0;
};
