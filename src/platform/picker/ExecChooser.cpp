// File choosers that run as a child process: zenity and kdialog. The title
// and every other argument go in an argument vector (posix_spawnp), never
// through a shell. Cancel is exit status 1 for both.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/log/Log.h"
#include "platform/picker/PickerPlugin.h"
#include "platform/settings/Settings.h"

extern char** environ;

namespace vp {
namespace {

// Looks through PATH as posix_spawnp will, with a fallback list when it is unset. Empty entries
// are skipped.
bool OnPath(const std::string& prog) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + prog).c_str(), X_OK) == 0) return true;
    return false;
}

// Choose and ChooseFile block until the child ends, so Abort has to come from another thread; pid_
// and aborted_ are what the two share. aborted_ is not cleared again, so after an Abort every
// later choice on the same object answers Cancelled.
class ExecChooser : public FileChooser {
public:
    enum Tool { Zenity, Kdialog };
    explicit ExecChooser(Tool tool) : tool_(tool) {}
    const char* name() const override { return tool_ == Zenity ? "zenity" : "kdialog"; }

    PickAnswer Choose(const std::string& title) override {
        if (tool_ == Zenity)
            return Run({"zenity", "--file-selection", "--title=" + title,
                        "--file-filter=Pictures | *.jpg *.jpeg *.png *.JPG *.JPEG *.PNG"});
        const char* home = std::getenv("HOME");
        return Run({"kdialog", "--title", title, "--getopenfilename", home ? home : ".", "image/jpeg image/png"});
    }

    PickAnswer ChooseFile(const ChooseRequest& r) override {
        std::string patterns;
        // Joins the patterns with spaces: "*.png" and "*.jpg" become "*.png *.jpg".
        for (auto& p : r.patterns) patterns += (patterns.empty() ? "" : " ") + p;
        const char* home = std::getenv("HOME");
        // With HOME at /home/user and the name clip.mp4 this is /home/user/clip.mp4; without a
        // name it is the directory alone.
        std::string start = std::string(home ? home : ".") + (r.suggestedName.empty() ? "" : "/" + r.suggestedName);
        if (tool_ == Zenity) {
            std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + r.title};
            // Zenity gets the start path only when saving; an open dialog starts wherever zenity
            // chooses.
            if (r.mode == ChooseRequest::Save) {
                args.push_back("--save");
                args.push_back("--confirm-overwrite");
                args.push_back("--filename=" + start);
            }
            if (!patterns.empty()) args.push_back("--file-filter=" + r.filterName + " | " + patterns);
            return Run(args);
        }
        // Kdialog takes the start path in both modes, and its filter has the patterns before the
        // name, the reverse of zenity's order.
        return Run({"kdialog", "--title", r.title,
                    r.mode == ChooseRequest::Save ? "--getsavefilename" : "--getopenfilename", start,
                    patterns.empty() ? std::string("*") : patterns + "|" + r.filterName});
    }

private:
    // Starts the child with its output on a pipe, collects what it prints, then turns its exit
    // status into an answer. The argv pointers lead into args, which must not change until the
    // spawn is done.
    PickAnswer Run(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        // Close-on-exec keeps both pipe ends out of child processes; the copy made on descriptor 1
        // below does not inherit the flag, so the chooser can still print.
        if (pipe2(out, O_CLOEXEC) != 0) return {PickAnswer::Failed, std::string("pipe: ") + std::strerror(errno)};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // Its own process group, so an abort ends whatever the chooser started.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group numbered like the child's pid, which is what kill(-pid) relies
        // on.
        posix_spawnattr_setpgroup(&attr, 0);
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        // The parent's copy of the write end must go, or the read loop would never see the end of
        // the output.
        close(out[1]);
        // posix_spawnp returns the error number itself, so the message uses rc and not errno.
        if (rc != 0) {
            close(out[0]);
            return {PickAnswer::Failed, std::string("Cannot start ") + name() + ": " + std::strerror(rc)};
        }
        // The pid is stored before aborted_ is read, while Abort sets aborted_ before it reads the
        // pid. Whichever way the two threads interleave, at least one of them sees the other's
        // value and sends the signal.
        pid_ = pid;
        if (aborted_) kill(-pid, SIGTERM);
        std::string text;
        char buf[4096];
        for (;;) {
            // Reads to the end before waiting for the child: one that filled the pipe would block
            // and never exit.
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0) text.append(buf, size_t(n));
            else if (n < 0 && errno == EINTR) continue;
            else break;
        }
        close(out[0]);
        int status = 0;
        // A signal may interrupt the wait, which is then repeated so that the child is collected
        // and its status is known.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        pid_ = -1;
        // An abort counts as Cancelled even if the child had already printed a path.
        if (aborted_) return {PickAnswer::Cancelled, {}};
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Exit status 0 with no path falls through to Failed. The number in that message is the
        // raw wait status, so exit code 5 reads 1280.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty()) return {PickAnswer::Picked, text};
        if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return {PickAnswer::Cancelled, {}};
        return {PickAnswer::Failed, std::string(name()) + " failed (status " + std::to_string(status) + ")"};
    }

public:
    void Abort() override {
        aborted_ = true;
        pid_t pid = pid_;
        if (pid > 0) kill(-pid, SIGTERM);
    }

private:
    Tool tool_;
    std::atomic<pid_t> pid_{-1};
    std::atomic<bool> aborted_{false};
};

}  // namespace

std::unique_ptr<FileChooser> MakePortalChooser();  // PortalChooser.cpp

// In auto, zenity is preferred, then kdialog, then the portal.
std::unique_ptr<FileChooser> PickerPlugin::FindChooser() {
    // "picker_chooser": auto (default), zenity, kdialog or portal.
    std::string want = Settings::Get("picker_chooser", "auto");
    if ((want == "auto" || want == "zenity") && OnPath("zenity")) return std::make_unique<ExecChooser>(ExecChooser::Zenity);
    if ((want == "auto" || want == "kdialog") && OnPath("kdialog"))
        return std::make_unique<ExecChooser>(ExecChooser::Kdialog);
    if (want == "auto" || want == "portal") return MakePortalChooser();
    // Reached when the tool asked for by name is not on the path, or the setting has an unknown
    // value; no other chooser is tried in its place.
    return nullptr;
}

}  // namespace vp
