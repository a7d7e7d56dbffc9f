// A small HTTP server on 127.0.0.1 for the tests of network reads.
//
// It listens on a free port of the loopback address and answers GET requests
// for the paths a test gave it: the bytes with 200, a status of the test's
// choice, an answer cut short (a length announced and fewer bytes sent before
// the connection closes), or an answer held until the test releases it, so
// that a test can act while a read waits. Any other path gets 404. Each
// connection has a thread of its own; Stop (and the destructor) ends them all,
// held answers included, whatever the test did. Nothing but the loopback
// address is ever used.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HttpServer {
public:
    struct Answer {
        int status = 200;
        std::vector<uint8_t> body;
        bool held = false;     // waits for Release (or Stop, which closes it unanswered)
        std::size_t cutAt = 0; // when not 0: only this many bytes of the body are sent
        bool noLength = false; // no Content-Length: the body ends as the connection closes
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    void Serve(const std::string& path, Answer answer);
    void Serve(const std::string& path, std::vector<uint8_t> body) {
        Serve(path, Answer{200, std::move(body)});
    }

    // Requests for the path so far; waits up to `bound` for there to be at least `count`.
    int Requests(const std::string& path);
    bool WaitForRequests(const std::string& path, int count, std::chrono::milliseconds bound);
    // Lets the held answers go.
    void Release();
    // Stops listening and ends every connection; the port then refuses.
    void Stop();

private:
    void AcceptLoop();
    void AnswerConnection(int fd);

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> requests_;
    bool released_ = false;
    bool stopping_ = false;
    std::vector<int> open_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

} // namespace testsupport
