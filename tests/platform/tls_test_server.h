#pragma once
// An HTTPS server on 127.0.0.1 for tests: a fresh self-signed certificate
// for the address (made with the openssl tool), cpp-httplib's SSL server on
// its own thread, and the certificate's path for the client to trust.
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net_test_server.h"

namespace vp::testing {

class TlsTestServer {
public:
    explicit TlsTestServer(const std::string& dir) : dir_(dir) {
        std::filesystem::create_directories(dir_);
        cert_ = dir_ + "/cert.pem";
        key_ = dir_ + "/key.pem";
        std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                          " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          key_ + "' -out '" + cert_ + "' >/dev/null 2>&1";
        ok_ = std::system(cmd.c_str()) == 0;
        if (ok_) server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
    }
    ~TlsTestServer() { Stop(); }

    bool ok() const { return ok_ && server_ && server_->is_valid(); }
    httplib::SSLServer& http() { return *server_; }
    const std::string& certFile() const { return cert_; }

    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        WaitFor([this] { return server_->is_running(); });
    }
    void Stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    std::string Url(const std::string& path = "") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::string dir_, cert_, key_;
    bool ok_ = false;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace vp::testing
