#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port (HTTPS with the test
// authority, or plain HTTP), listening on its own thread for the life of a
// test, plus a gate that lets a handler hold a response until the test opens
// it.
#include <httplib.h>

#include <cstdlib>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/net/UrlLoader.h"

namespace vp::testing {

// Polls `done` until it holds, giving up after a generous deadline so a
// broken loader fails the test instead of hanging it.
template <class F>
bool WaitFor(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The authority that every HTTPS TestServer of this process serves a
// certificate of: a key and a self-signed certificate for 127.0.0.1, made
// once with the openssl tool (an EC key, so quickly). Empty when the tool is
// missing.
const std::string& TestCaFile();

// The app sends data only over https, so the loopback servers speak it: each
// serves the process's test certificate, and Start() makes the URL loader
// (and so the storage download and the probe) trust it. Scheme::Http gives a
// plain server, for the tests that check it is refused.
enum class Scheme { Https, Http };

class TestServer {
public:
    explicit TestServer(Scheme scheme = Scheme::Https);
    ~TestServer() { Stop(); }

    httplib::Server& http() { return *server_; }

    // Binds and starts serving; routes must be added before.
    void Start();

    void Stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return (scheme_ == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
               path;
    }
    // The PEM file a client must trust for this server (empty for http).
    std::string CaFile() const { return scheme_ == Scheme::Https ? TestCaFile() : std::string(); }

private:
    Scheme scheme_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
};

// Opened once; waiting handlers give up after a minute so a failed test
// cannot hang the run.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        cv_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// A fresh directory under the system temp dir, removed at the end.
class TempDir {
public:
    // Removed at the end only by the process that made it, so that a
    // forked child that exits cannot take it from its parent.
    struct KeepInForks {};

    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vp-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    explicit TempDir(KeepInForks) : TempDir() { owner_ = ::getpid(); }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty() && (owner_ == 0 || owner_ == ::getpid())) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    pid_t owner_ = 0;
};

inline const std::string& TestCaFile() {
    static TempDir dir(TempDir::KeepInForks{});
    static const std::string file = [] {
        const std::string cert = dir / "cert.pem", key = dir / "key.pem";
        const std::string cmd =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0 ? cert : std::string();
    }();
    return file;
}

inline TestServer::TestServer(Scheme scheme) : scheme_(scheme) {
    if (scheme_ == Scheme::Https && !TestCaFile().empty()) {
        const std::string key = std::filesystem::path(TestCaFile()).parent_path() / "key.pem";
        server_ = std::make_unique<httplib::SSLServer>(TestCaFile().c_str(), key.c_str());
    } else {
        // Without the openssl tool the HTTPS tests fail on their first load
        // rather than pass against something else.
        server_ = std::make_unique<httplib::Server>();
    }
}

inline void TestServer::Start() {
    if (scheme_ == Scheme::Https) {
        auto options = vp::UrlLoader::Options();
        options.ca_file = TestCaFile();
        vp::UrlLoader::SetOptions(options);
    }
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ < 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    WaitFor([this] { return server_->is_running(); });
}

}  // namespace vp::testing
