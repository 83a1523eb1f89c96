/*
 * Makes a certificate chain, writes a configuration, starts the server as a child process and
 * stops it on destruction. Start does the work in a fixed order: certificates, port,
 * configuration, process, then polling until a connection succeeds. Url, CaFile and ErrorLog only
 * build strings from the folder and port that Start stored, so they are meaningful after it. A
 * client that is given CaFile can verify the server, and one that is not has no reason to trust
 * it.
 */
#pragma once
// A real nginx on 127.0.0.1 serving a folder over HTTPS, with a certificate
// for 127.0.0.1 signed by a throwaway certificate authority made with
// openssl, for tests that the app verifies what it downloads. It runs in the
// foreground of its own process (no daemon, no workers) and is stopped with
// the test.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Passed to posix_spawn so that the child inherits this process's environment. POSIX leaves the
// declaration to the program.
extern char** environ;

namespace vp::testing {

// Owns at most one child process. pid_ is 0 while there is none to stop, and the destructor relies
// on that.
class NginxHttps {
public:
    static bool Available() {
        return std::filesystem::exists("/usr/sbin/nginx") && std::filesystem::exists("/usr/bin/openssl");
    }

    // Makes the authority and the certificate under `dir` and serves `root`.
    bool Start(const std::string& dir, const std::string& root) {
        dir_ = dir;
        std::filesystem::create_directories(dir + "/tmp");
        // Clients match the host against these names, and a URL with a numeric address needs an IP
        // entry. The signing step below reads the file through -extfile.
        std::ofstream(dir + "/san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
        const std::string q = "cd '" + dir + "' && ";
        // Each step needs files from those before it: the authority, then the server's key and
        // request, then the signature. The chain stops at the first nonzero status. The `cd` makes
        // the bare file names land in dir.
        if (Run(q + "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Voiced Photos test CA' "
                    "-keyout ca.key -out ca.pem") ||
            Run(q + "openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout server.key -out server.csr") ||
            Run(q + "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                    "-extfile san.ext -out server.pem"))
            return false;
        // Chosen before the configuration is written, because the listen line contains it.
        port_ = FreePort();
        // With no daemon and no separate master, the spawned process is the server itself, so pid_
        // is the right one to wait for and signal. The temporary paths point into dir, so nginx
        // needs no system folders for them. The stream is a temporary that closes at the end of
        // the statement, so the file is complete before nginx reads it.
        std::ofstream(dir + "/nginx.conf")
            << "daemon off;\nmaster_process off;\npid " << dir << "/nginx.pid;\nerror_log " << dir
            << "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log off;\n"
            << "  client_body_temp_path " << dir << "/tmp;\n  proxy_temp_path " << dir << "/tmp;\n"
            << "  fastcgi_temp_path " << dir << "/tmp;\n  uwsgi_temp_path " << dir << "/tmp;\n"
            << "  scgi_temp_path " << dir << "/tmp;\n  types { application/zip zip; }\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << " ssl;\n    ssl_certificate " << dir
            << "/server.pem;\n    ssl_certificate_key " << dir << "/server.key;\n    root " << root
            << ";\n  }\n}\n";
        std::string conf = dir + "/nginx.conf";
        std::string prefix = dir + "/";
        const char* argv[] = {"/usr/sbin/nginx", "-p", prefix.c_str(), "-c", conf.c_str(), nullptr};
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
        // Ready once it accepts connections.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (Accepts()) return true;
            int status;
            // WNOHANG returns 0 while the child runs and its pid once it has exited, for example
            // over a bad configuration. The child is then reaped, so pid_ is cleared to keep the
            // destructor from signalling a number that may be reused.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // On a timeout pid_ stays set, and the destructor still stops the process.
        return false;
    }

    ~NginxHttps() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            // Waits until the server has really gone, so no zombie is left and its files are no
            // longer in use.
            waitpid(pid_, &status, 0);
        }
    }

    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    std::string CaFile() const { return dir_ + "/ca.pem"; }
    std::string ErrorLog() const { return dir_ + "/error.log"; }

private:
    static int Run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

    // Binding to port 0 makes the kernel pick a free port, which getsockname then reads back. The
    // socket is closed so that nginx can bind the same number.
    static int FreePort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }

    // Tests only that the TCP connection is accepted, with no TLS handshake. Each try uses a new
    // socket.
    bool Accepts() const {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        return ok;
    }

    std::string dir_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace vp::testing
