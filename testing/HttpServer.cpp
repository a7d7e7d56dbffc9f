/*
 * Serves canned HTTP answers over loopback sockets. The constructor starts one thread that accepts
 * connections, and each connection gets a thread that reads a request, looks up its answer, waits
 * if that answer is held, sends it and closes. The mutex guards the answers, request counts, flags
 * and open descriptors shared with the test's thread, and the one condition variable signals new
 * requests, Release and Stop. Stop must wake all these threads before it joins them.
 */
#include "testing/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// A send may take fewer bytes than offered, so this loops over the rest. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of a SIGPIPE that would end the test process.
void SendAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

HttpServer::HttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it was.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    }
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    Stop();
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Serve(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(m_);
    answers_[path] = std::move(answer);
}

int HttpServer::Requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    return requests_[path];
}

bool HttpServer::WaitForRequests(const std::string& path, int count, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, bound, [&] { return requests_[path] >= count; });
}

void HttpServer::Release() {
    std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
}

void HttpServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        // Connections waiting for a request or a held answer end now.
        for (int fd : open_) {
            ::shutdown(fd, SHUT_RDWR);
        }
        cv_.notify_all();
    }
    // The byte in the pipe wakes the accept loop, whose poll has no timeout. The lock is released
    // by now because the threads joined below need it to finish.
    char c = 1;
    (void)!::write(wake_[1], &c, 1);
    // The acceptor goes first: it alone adds to connections_, so the list no longer changes while
    // it is walked.
    acceptor_.join();
    for (std::thread& t : connections_) {
        t.join();
    }
    ::close(listen_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void HttpServer::AcceptLoop() {
    for (;;) {
        pollfd p[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (p[1].revents) {
            return;
        }
        if (!(p[0].revents & POLLIN)) {
            continue;
        }
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_);
        // A connection accepted after Stop went through open_ would miss its shutdown, so it is
        // closed here.
        if (stopping_) {
            ::close(fd);
            return;
        }
        open_.push_back(fd);
        connections_.emplace_back([this, fd] { AnswerConnection(fd); });
    }
}

void HttpServer::AnswerConnection(int fd) {
    // The request line and headers, at most 16 KiB.
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::string path;
    if (request.rfind("GET ", 0) == 0) {
        std::size_t end = request.find(' ', 4);
        path = request.substr(4, end == std::string::npos ? std::string::npos : end - 4);
    }
    Answer answer{404, {}};
    bool answered = false;
    {
        std::unique_lock<std::mutex> lock(m_);
        if (!path.empty()) {
            // Counted before any wait, so a test can see that a held request has arrived and then
            // call Release.
            ++requests_[path];
            cv_.notify_all();
        }
        auto it = answers_.find(path);
        if (it != answers_.end()) {
            // A copy, so a later Serve for the path does not alter an answer already being held or
            // sent.
            answer = it->second;
        }
        if (answer.held) {
            cv_.wait(lock, [&] { return released_ || stopping_; });
        }
        answered = !stopping_ && !path.empty();
    }
    if (answered) {
        std::string head =
            "HTTP/1.1 " + std::to_string(answer.status) + (answer.status == 200 ? " OK" : " Error") + "\r\n";
        if (!answer.noLength) {
            head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        }
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        SendAll(fd, head.data(), head.size());
        // The header above announces the full size: with a body of 100 bytes and cutAt 40, it says
        // 100 and 40 are sent.
        std::size_t send = answer.cutAt ? std::min(answer.cutAt, answer.body.size()) : answer.body.size();
        SendAll(fd, answer.body.data(), send);
    }
    std::lock_guard<std::mutex> lock(m_);
    // Removed under the lock before the close, so that Stop cannot shut down a descriptor number
    // the system has reused.
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    ::close(fd);
}

} // namespace testsupport
