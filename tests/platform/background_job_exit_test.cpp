// A background job still running when the process exits finishes first
// (within a bounded wait), so what it stores is not lost and it never
// touches statics already destroyed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/log/Log.h"
#include "platform/net_test_server.h"
#include "platform/prefs/Prefs.h"
#include "platform/task/BackgroundJob.h"

// The child of the test below: starts a slow job that stores a preference,
// then ends the process at once.
TEST(BackgroundJobExit, DISABLED_ExitWhileAJobRuns) {
    const char* path = std::getenv("VP_JOB_EXIT_PREFS");
    if (!path) GTEST_SKIP();
    vp::Log::SetEcho(false);
    ASSERT_TRUE(vp::Prefs::Open(path));
    static auto job = vp::BackgroundJob<bool>::Start([](const std::atomic<bool>&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        vp::Log::Info("the job ends");
        return vp::Prefs::SetString("DB", "stored by the job");
    });
    std::exit(0);
}

TEST(BackgroundJobExit, ExitWaitsForARunningJob) {
    vp::testing::TempDir dir;
    const std::string path = dir / "prefs.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VP_JOB_EXIT_PREFS", path.c_str(), 1);
        execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=BackgroundJobExit.DISABLED_ExitWhileAJobRuns", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vp::Log::SetEcho(false);
    ASSERT_TRUE(vp::Prefs::Open(path));
    EXPECT_EQ(vp::Prefs::GetString("DB"), "stored by the job");
    vp::Prefs::Close();
}

// The child of the test below: jobs that end just as the process exits.
TEST(BackgroundJobExit, DISABLED_JobsEndAsTheProcessExits) {
    if (!std::getenv("VP_JOB_EXIT_RACE")) GTEST_SKIP();
    for (int i = 0; i < 16; ++i) vp::BackgroundJobs::Spawn([](const std::atomic<bool>&) {});
    std::exit(0);
}

// A job's end notifies the exit's wait; the exit must not destroy the lock
// and condition variable while a job still uses them. Under ThreadSanitizer
// (make test-tsan) any report fails the child, and so this test.
TEST(BackgroundJobExit, JobsEndingAsTheProcessExitsLeaveNoRace) {
    for (int run = 0; run < 5; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("VP_JOB_EXIT_RACE", "1", 1);
            execl("/proc/self/exe", "vp_tests", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=BackgroundJobExit.DISABLED_JobsEndAsTheProcessExits", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "run " << run;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
    }
}
