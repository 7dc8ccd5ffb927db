#pragma once
// A server on 127.0.0.1 that answers every connection with bytes of the test's choosing, written as fast as
// the client takes them: a head, then a body that never ends (a plain one or chunked), or a head given a
// byte at a time. It counts what it managed to send, so a test sees how much of the answer a client read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

class RawAnswerServer {
  public:
    enum class Body { None, Endless, EndlessChunks, HeadByteByByte };

    RawAnswerServer(std::string head, Body body) : head_(std::move(head)), body_(body) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawAnswerServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    uint64_t sent() const { return sent_; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }
    void answer(int client) {
        readRequest(client);
        if (body_ == Body::HeadByteByByte) {
            for (char c : head_) {
                if (stopping_ || !send(client, &c, 1)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return;
        }
        if (!send(client, head_.data(), head_.size()) || body_ == Body::None) return;
        std::string chunk(64 * 1024, 'x');
        if (body_ == Body::EndlessChunks) chunk = "10000\r\n" + chunk + "\r\n";  // 0x10000 bytes a chunk
        while (!stopping_ && send(client, chunk.data(), chunk.size())) {
        }
    }
    // The request's head and as much of its body as has come: enough for the client to wait for an answer.
    static void readRequest(int client) {
        char buffer[4096];
        pollfd wait{client, POLLIN, 0};
        while (::poll(&wait, 1, 100) > 0 && ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
    // Sends all of data unless the client went away or the server stops; a full socket is waited on.
    bool send(int client, const char* data, size_t size) {
        while (size > 0) {
            pollfd wait{client, POLLOUT, 0};
            if (stopping_) return false;
            if (::poll(&wait, 1, 20) <= 0) continue;
            const ssize_t written = ::send(client, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (written <= 0) return false;
            sent_ += static_cast<uint64_t>(written);
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    std::string head_;
    Body body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};
