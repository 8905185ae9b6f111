// SPDX-License-Identifier: MIT
// Runs the editor tests inside one QApplication; listing them needs no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Gives each test a state folder of its own, so that no test meets the recovery copies of
// the windows another test left.
class OwnStateFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        state_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_->path()));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { state_.reset(); }

    std::unique_ptr<QTemporaryDir> state_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnStateFolder);
    return RUN_ALL_TESTS();
}
