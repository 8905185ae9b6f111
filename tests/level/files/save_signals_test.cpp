// SPDX-License-Identifier: MIT
#include "level/files/save_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// In a child with the programs' handling installed: arms a temporary file, runs `during`
// and reports whether the child lived on and the file is still there.
std::string armAndRun(const std::string& temp, const std::function<void()>& during) {
    // The signals are raised in a child because they are expected to end the process. The parent
    // then learns the outcome from the text runInChild returns.
    return runInChild([&]() -> std::string {
        installSaveSignalHandling();
        writeBytes(temp, "partial");
        {
            // The deferral covers only the arming and ends with this block, so a signal raised in
            // during acts at once unless during holds a deferral of its own.
            save_signals::Deferral held;
            if (!save_signals::arm(temp)) return "cannot arm";
        }
        during();
        return std::filesystem::exists(temp) ? "lived, file kept" : "lived, file gone";
    });
}

TEST(SaveSignals, FatalSignalsRemoveTheTemporaryFileAndEndTheProgram) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string temp = dir.file(".trellin-abcdef");
        // The child has to die of the very signal it was sent, not exit with a code, so that its
        // parent sees the true cause. Neither "lived" text can match.
        EXPECT_EQ(armAndRun(temp, [&] { ::raise(sig); }),
                  "(child killed by signal " + std::to_string(sig) + ")");
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

TEST(SaveSignals, HeldBackSignalEndsTheProgramOnlyWhenTheDeferralEnds) {
    TempDir dir;
    const std::string temp = dir.file(".trellin-abcdef");
    const std::string marker = dir.file("reached");
    // Two signals are held back, and the child must die of SIGTERM, the one raised first.
    EXPECT_EQ(armAndRun(temp,
                        [&] {
                            save_signals::Deferral held;
                            ::raise(SIGTERM);
                            ::raise(SIGINT);
                            writeBytes(marker, "");  // still running, the file still there
                            if (!std::filesystem::exists(temp)) writeBytes(marker, "gone early");
                        }),
              "(child killed by signal " + std::to_string(SIGTERM) + ")");
    // An empty marker means that "gone early" was not written. That the marker exists shows the
    // child ran on past both raises.
    EXPECT_EQ(readBytes(marker), "");
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(SaveSignals, DisarmedFileStaysAndSignalsIgnoredAtStartStayIgnored) {
    TempDir dir;
    const std::string temp = dir.file("saved.trq");
    EXPECT_EQ(runInChild([&]() -> std::string {
                  ::signal(SIGHUP, SIG_IGN);  // as under nohup
                  installSaveSignalHandling();
                  writeBytes(temp, "saved");
                  {
                      save_signals::Deferral held;
                      save_signals::arm(temp);
                  }
                  // From here on the file counts as finished: SIGTERM still ends the child, but
                  // must leave saved.trq alone. A death by SIGHUP or SIGXFSZ would show another
                  // signal number in the result.
                  save_signals::disarm();
                  ::raise(SIGHUP);
                  ::raise(SIGXFSZ);
                  ::raise(SIGTERM);
                  return "lived";
              }),
              "(child killed by signal " + std::to_string(SIGTERM) + ")");
    EXPECT_EQ(readBytes(temp), "saved");
}

}  // namespace
}  // namespace trellin
