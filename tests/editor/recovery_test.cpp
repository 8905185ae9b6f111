// SPDX-License-Identifier: MIT
// The window's recovery copy: kept after each change, gone with nothing unsaved, offered and
// laid back at the next start; a folder that cannot be written is told once.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUndoStack>
#include <ctime>
#include <filesystem>

#include "editor/recovery/recovery_keeper.h"
#include "editor/recovery/recovery_offer.h"
#include "editor/session/code_page_text.h"
#include "editor/session/level_session.h"
#include "editor_fixture.h"
#include "level/formats/map_format.h"
#include "level/recovery/recovery_copy.h"
#include "level/recovery/recovery_store.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Windows made one after another over one state folder of the test's own, as successive
// starts of the program would see it.
class RecoveryTest : public ::testing::Test {
protected:
    // XDG_STATE_HOME has to point into the temporary folder before a window is made, so that the
    // recovery folder lies in it and no test touches the user's own state. A failed assertion in
    // SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(state.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }

    // Each window sits behind its own unique_ptr, so the returned reference stays good when the
    // vector grows with later starts. All windows share one prompts object, so its answers and
    // records run on across starts unless a test clears them.
    MainWindow& start() {
        windows.push_back(std::make_unique<MainWindow>(prompts));
        MainWindow& window = *windows.back();
        window.show();
        // A cell is 16 pixels wide and counted from 1: pixel 81 lies in the sixth column (81 / 16
        // = 5, plus 1) and pixel 97 in the seventh row.
        window.trackPointer(5 * 16 + 1, 6 * 16 + 1);  // cell (6, 7)
        return window;
    }
    // As a crash ends a window: no close, the copy stays.
    void crash(MainWindow& window) {
        // The copy must be on disk before the window goes, or the next start could find an older
        // one or none.
        window.recovery().waitIdle();
        // The slot is emptied, not erased, so the other windows keep their places. The caller's
        // reference dangles after this: whatever a test needs from the window must be copied out
        // first.
        for (auto& w : windows) {
            if (w.get() == &window) w.reset();
        }
    }

    // Asked for on each call instead of being stored, since a test may set another state folder
    // after SetUp.
    std::string folder() const { return userRecoveryFolder(); }
    // Lists the files whose names end in the suffix, in no set order; an empty suffix matches
    // every entry.
    std::vector<std::string> files(const std::string& suffix) const {
        std::vector<std::string> found;
        // A folder not made yet counts as empty: directory_iterator would throw on a missing one.
        if (!std::filesystem::is_directory(folder())) return found;
        for (const auto& e : std::filesystem::directory_iterator(folder())) {
            if (e.path().string().ends_with(suffix)) found.push_back(e.path().string());
        }
        return found;
    }
    // Gives nothing when there is no copy and also when there are several, so a check on it proves
    // the count as well. It reads the disk anew each time; call waitIdle() on the window first, or
    // the answer may be out of date.
    std::optional<RecoveryCopy> onlyCopy() const {
        const auto copies = files(".copy");
        if (copies.size() != 1) return std::nullopt;
        return parseRecoveryCopyFile(readBytes(copies.front())).copy;
    }

    // Members are destroyed in reverse order, so the windows go first, while the prompts and the
    // state folder still exist.
    QTemporaryDir state;
    FakePrompts prompts;
    std::vector<std::unique_ptr<MainWindow>> windows;
};

TEST_F(RecoveryTest, FollowsEveryChangeAndGoesWithNothingUnsaved) {
    MainWindow& window = start();
    window.pressCell(Qt::LeftButton);
    window.recovery().waitIdle();
    std::optional<RecoveryCopy> copy = onlyCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mapText, formatMap(window.document().grid()));
    EXPECT_EQ(copy->sourcePath, "");
    // The times are in milliseconds, so the copy may be up to a minute off the clock. Values of
    // this size fit a double exactly.
    EXPECT_NEAR(static_cast<double>(copy->changedAt),
                static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 60'000);

    window.document().history()->undo();  // back to the start
    window.recovery().waitIdle();
    EXPECT_TRUE(files(".copy").empty());
    // Redo leaves the saved state again, so a copy that was deleted has to come back with the same
    // map.
    window.document().history()->redo();
    window.recovery().waitIdle();
    ASSERT_TRUE(onlyCopy());
    EXPECT_EQ(onlyCopy()->mapText, formatMap(window.document().grid()));

    // Typed text alone is unsaved work; Make level's is not.
    window.document().history()->undo();
    // With the press undone, the field has nothing unsaved, and the copy below can come from the
    // typed text alone.
    QTest::keyClicks(window.levelCodeBox(), "1,2");
    window.recovery().waitIdle();
    ASSERT_TRUE(onlyCopy());
    EXPECT_EQ(onlyCopy()->codeText, "1,2");
    window.makeLevelCode();
    window.recovery().waitIdle();
    EXPECT_TRUE(files(".copy").empty());
}

TEST_F(RecoveryTest, SavedStateAndNormalCloseLeaveNothing) {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("level.trq"));
    MainWindow& window = start();
    window.pressCell(Qt::LeftButton);
    // Answers are queued before the call that asks. The level has no file yet, so saving asks for
    // a path and takes this one.
    prompts.answers.push_back(path);
    ASSERT_TRUE(window.saveMap());
    window.recovery().waitIdle();
    EXPECT_TRUE(files(".copy").empty());
    // The right button changes the cell that was just saved, so there is unsaved work again, this
    // time in a level that has a file.
    window.pressCell(Qt::RightButton);
    window.recovery().waitIdle();
    ASSERT_TRUE(onlyCopy());
    EXPECT_EQ(onlyCopy()->sourcePath, dir.file("level.trq"));
    // The change above is unsaved, so closing asks first. Discard lets the window close and the
    // copy go.
    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    EXPECT_TRUE(window.close());
    // The empty suffix lists everything, so no lock or other file may stay behind either.
    EXPECT_TRUE(files("").empty());
}

// The crashed window gets work of several kinds: a border cell, a single cell, a fill and typed
// text. The next start must bring all of it back, and as a single undo step.
TEST_F(RecoveryTest, RestoreLaysTheCopyAsOneChangedStepWithItsTextAndSource) {
    TempDir dir;
    MainWindow& crashed = start();
    const std::string levels = dir.file("levels");
    std::filesystem::create_directory(levels);
    // The file lies in a named subfolder because the question shows name and folder apart:
    // "old.trq (in .../levels)".
    const std::string old = levels + "/old.trq";
    crashed.session().save(old);
    // Pixel 321 is just past the 20 cells of 16 pixels, so this press lands in the border, which
    // must be restored too.
    crashed.trackPointer(20 * 16 + 1, 20 * 16 + 1);  // (21, 21), the border
    crashed.pressCell(Qt::LeftButton);
    crashed.trackPointer(1, 1);
    crashed.pressCell(Qt::LeftButton);
    crashed.trackPointer(10 * 16, 10 * 16);
    crashed.pressCell(Qt::LeftButton, Qt::ControlModifier);  // a fill
    crashed.levelCodeBox()->insertPlainText(QString::fromUtf8("typed Я"));
    // Taken by value: the window they come from is destroyed by crash() below.
    const MapGrid grid = crashed.document().grid();
    const FieldPicture picture = crashed.document().picture();
    crash(crashed);

    MainWindow& window = start();
    prompts.restoreAnswers.push_back(RestoreAnswer::Restore);
    window.offerRecovery();
    ASSERT_EQ(prompts.restoreQuestions.size(), 1u);
    // Only the start is compared, because the time that follows depends on when the test runs.
    EXPECT_TRUE(prompts.restoreQuestions[0].text.startsWith(
        QString::fromStdString("Trellin was closed without saving. Restore the unsaved "
                               "level?\n\nFrom: old.trq (in " +
                               levels + ")\nLast changed: ")))
        << prompts.restoreQuestions[0].text.toStdString();
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(window.document().grid(), grid);
    ASSERT_TRUE(window.document().picture().exists());
    EXPECT_TRUE(std::equal(picture.pixels(), picture.pixels() + kFieldPixels * kFieldPixels,
                           window.document().picture().pixels()));
    // However many cells the copy changes, laying it counts as one step, so a single undo can take
    // it back.
    EXPECT_EQ(window.document().history()->count(), 1);
    EXPECT_TRUE(window.document().isModified());
    EXPECT_EQ(window.levelCodeBox()->toPlainText(), QString::fromUtf8("typed Я"));
    EXPECT_TRUE(window.levelCodeBox()->document()->isModified());
    // The adopted copy is the window's own: one copy, nothing offered to another start.
    window.recovery().waitIdle();
    EXPECT_EQ(files(".copy").size(), 1u);
    EXPECT_EQ(onlyCopy()->mapText, formatMap(grid));
    // The running window holds its copy, so a search for copies left behind finds none.
    EXPECT_FALSE(claimNewestOrphan(folder()).newest);

    // No answer means the file dialog is cancelled: nothing is saved, but the path it offered is
    // on record for the check below.
    prompts.answers.push_back(std::nullopt);
    window.saveMap();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].offered, QString::fromStdString(old));

    // Undo takes the restore back as one step: nothing unsaved in the field.
    window.document().history()->undo();
    EXPECT_EQ(window.document().grid(), MapGrid{});
}

TEST_F(RecoveryTest, DiscardDeletesLaterKeepsTwoWindowsKeepTheirOwn) {
    MainWindow& first = start();
    first.pressCell(Qt::LeftButton);
    first.recovery().waitIdle();
    MainWindow& second = start();
    second.offerRecovery();  // the first runs: nothing to offer, nothing asked
    EXPECT_TRUE(prompts.restoreQuestions.empty());
    second.pressCell(Qt::LeftButton);
    second.recovery().waitIdle();
    EXPECT_EQ(files(".copy").size(), 2u);
    // Both windows end without closing, which leaves two copies for the starts below.
    crash(first);
    crash(second);

    MainWindow& later = start();
    // The second copy gets no question in this call: the three questions counted at the end are
    // this one and the two discards.
    prompts.restoreAnswers = {RestoreAnswer::Later};
    later.offerRecovery();
    EXPECT_FALSE(later.document().isModified());
    EXPECT_EQ(files(".copy").size(), 2u);
    MainWindow& discarding = start();
    // Each call to offerRecovery() asks about one copy, so two answers and two calls are needed to
    // be rid of both. The window that answered Later is still open, which shows that it kept no
    // hold on them.
    prompts.restoreAnswers = {RestoreAnswer::Discard, RestoreAnswer::Discard};
    discarding.offerRecovery();
    discarding.offerRecovery();
    EXPECT_EQ(prompts.restoreQuestions.size(), 3u);
    EXPECT_TRUE(files(".copy").empty());
    EXPECT_TRUE(files(".lock").empty());
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(RecoveryTest, TheQuestionTellsWhenAndADamagedCopyIsToldOnce) {
    // Two copies left as files: a new level's, changed at a known moment, and one whose map
    // has a line that does not read.
    std::filesystem::create_directories(folder());
    RecoveryCopy copy;
    copy.mapText = formatMap(MapGrid{});
    // The odd 123 milliseconds must not show: the question gives whole seconds, and the division
    // below drops them (1'780'000'000).
    copy.changedAt = 1'780'000'000'123;
    writeBytes(folder() + "/aaaa.copy", formatRecoveryCopy(copy));
    std::string damaged = formatRecoveryCopy(copy);
    // Finds the first zero that ends a line and puts an x in its place, one byte for one byte, so
    // a single value of the map no longer reads as a number.
    const std::size_t line = damaged.find("0\r\n");
    ASSERT_NE(line, std::string::npos);
    damaged[line] = 'x';
    writeBytes(folder() + "/bbbb.copy", damaged);
    const std::time_t seconds = copy.changedAt / 1000;
    std::tm local{};
    // The question tells local time, so the expected text is built in the same time zone instead
    // of being written out.
    ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
    char when[32];
    // strftime returns 0 when the text does not fit; these 19 characters and the final null do.
    ASSERT_GT(std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local), 0u);

    MainWindow& window = start();
    // One answer is enough: the damaged copy is reported as an error and not offered.
    prompts.restoreAnswers.push_back(RestoreAnswer::Later);
    window.offerRecovery();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text.toStdString(),
              "The recovery copy is damaged (map: 'x' is not a valid integer value): kept as " +
                  folder() + "/bbbb.damaged.");
    ASSERT_EQ(prompts.restoreQuestions.size(), 1u);
    EXPECT_EQ(prompts.restoreQuestions[0].text.toStdString(),
              std::string("Trellin was closed without saving. Restore the unsaved level?\n\n"
                          "From: a new level\nLast changed: ") +
                  when);

    MainWindow& again = start();
    prompts.restoreAnswers.push_back(RestoreAnswer::Later);
    again.offerRecovery();
    // The damaged copy was renamed to end in .damaged, so the second start does not tell of it
    // again. The good one was put off with Later and is asked about once more.
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.restoreQuestions.size(), 2u);
}

TEST_F(RecoveryTest, TheCopyKeepsTheCodeBoxsTextExactly) {
    MainWindow& crashed = start();
    QPlainTextEdit& box = *crashed.levelCodeBox();
    box.setFocus();
    // A no-break space, a paragraph's end and a line break within one.
    QTest::keyClicks(&box, QString::fromUtf8("5\u00a05"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "1");
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&box, "2");
    // The raw text keeps U+2029, U+2028 and the no-break space. toPlainText() would turn them into
    // line feeds and a plain space and hide a loss.
    const QString typed = box.document()->toRawText();
    ASSERT_EQ(typed, QString::fromUtf8("5\u00a05\u20291\u20282"));
    const std::string saved = codePageBytes(*box.document());
    crashed.recovery().waitIdle();
    ASSERT_TRUE(onlyCopy());
    // In the copy a paragraph's end becomes a line feed, while the line break stays U+2028, so the
    // two can be told apart when the text is laid back.
    EXPECT_EQ(onlyCopy()->codeText, "5\u00a05\n1\u20282");
    crash(crashed);

    MainWindow& window = start();
    prompts.restoreAnswers.push_back(RestoreAnswer::Restore);
    window.offerRecovery();
    EXPECT_EQ(window.levelCodeBox()->document()->toRawText(), typed);
    EXPECT_EQ(codePageBytes(*window.levelCodeBox()->document()), saved);
}

TEST_F(RecoveryTest, AMapFileBecomesTheLevelsFileOnlyWhenOpenReadItWhole) {
    TempDir dir;
    const std::string good = dir.file("good.trq");
    writeBytes(dir.file("hello.trq"), "hello");
    // Two lines that read as numbers and then one that does not, so reading fails partway instead
    // of at the start.
    writeBytes(dir.file("half.trq"), "5\r\n-2\r\nhello\r\n");
    // Four ways for an open to fail: no number at all, a bad third line, a missing file and a
    // folder. Each time the level must stay tied to the file it was last saved to.
    for (const std::string& bad : {dir.file("hello.trq"), dir.file("half.trq"),
                                   dir.file("missing.trq"), dir.path().string()}) {
        // The prompts outlive each round, so the records counted below are cleared first.
        prompts.errors.clear();
        prompts.restoreQuestions.clear();
        MainWindow& crashed = start();
        crashed.pressCell(Qt::LeftButton);
        prompts.answers.push_back(QString::fromStdString(good));
        // Saving gives the level its file and leaves nothing unsaved, so openMap() goes straight
        // to asking for a path.
        ASSERT_TRUE(crashed.saveMap());
        prompts.answers.push_back(QString::fromStdString(bad));
        crashed.openMap();
        EXPECT_EQ(prompts.errors.size(), 1u) << bad;
        // A change after the failed open gives the window unsaved work, and so a copy whose source
        // can be checked.
        crashed.trackPointer(1, 1);
        crashed.pressCell(Qt::LeftButton);
        EXPECT_EQ(crashed.session().sourcePath(), good) << bad;
        crashed.recovery().waitIdle();
        ASSERT_TRUE(onlyCopy()) << bad;
        EXPECT_EQ(onlyCopy()->sourcePath, good) << bad;
        crash(crashed);

        MainWindow& window = start();
        prompts.restoreAnswers.push_back(RestoreAnswer::Restore);
        window.offerRecovery();
        ASSERT_EQ(prompts.restoreQuestions.size(), 1u) << bad;
        EXPECT_TRUE(prompts.restoreQuestions[0].text.contains("From: good.trq (in "))
            << prompts.restoreQuestions[0].text.toStdString();
        prompts.answers.push_back(std::nullopt);
        window.saveMap();
        EXPECT_EQ(prompts.asked.back().offered.toStdString(), good) << bad;
        // The restored work is unsaved, so closing asks. The normal close removes the copy;
        // otherwise the next round would find two and onlyCopy() would give nothing.
        prompts.closeAnswers.push_back(CloseAnswer::Discard);
        window.close();
    }
}

TEST_F(RecoveryTest, AWholeOpenNamesItsFileInACopyOfTypedText) {
    TempDir dir;
    const std::string opened = dir.file("opened.trq");
    writeBytes(opened, formatMap(MapGrid{}));
    MainWindow& window = start();
    QTest::keyClicks(window.levelCodeBox(), "1,2");
    prompts.answers.push_back(QString::fromStdString(opened));
    // The typed text is unsaved work, so opening asks about it. Discard lets the open go on, yet
    // the text stays in the box and is still kept, now beside the opened file's path.
    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    window.openMap();
    EXPECT_TRUE(prompts.errors.empty());
    window.recovery().waitIdle();
    ASSERT_TRUE(onlyCopy());
    EXPECT_EQ(onlyCopy()->sourcePath, opened);
    EXPECT_EQ(onlyCopy()->codeText, "1,2");
}

TEST_F(RecoveryTest, ACopyWhoseLockCannotBeTakenIsToldAndKeptAtEachStart) {
    MainWindow& crashed = start();
    crashed.pressCell(Qt::LeftButton);
    // Read before the crash, which destroys the window that knows it.
    const std::string copyPath = crashed.recovery().copyPath();
    crash(crashed);
    // Cuts the five characters of ".copy", as the lock has the same name with another ending.
    const std::string lockPath = copyPath.substr(0, copyPath.size() - 5) + ".lock";
    std::filesystem::remove(lockPath);
    // A folder cannot be opened for writing as a file, so taking the lock fails in the same way at
    // each start.
    std::filesystem::create_directory(lockPath);
    const std::string bytes = readBytes(copyPath);
    for (int run = 1; run <= 2; ++run) {
        MainWindow& window = start();
        window.offerRecovery();
        EXPECT_TRUE(prompts.restoreQuestions.empty());
        // One more error after each start: unlike a damaged copy, this one keeps its name and is
        // reported again.
        ASSERT_EQ(prompts.errors.size(), static_cast<std::size_t>(run));
        EXPECT_EQ(prompts.errors.back().text.toStdString(),
                  "The recovery copy " + copyPath + " cannot be offered: its lock file " +
                      lockPath + " cannot be opened (Is a directory)");
        EXPECT_EQ(readBytes(copyPath), bytes);
    }
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenIsToldOnceAndEditingGoesOn) {
    TempDir dir;
    writeBytes(dir.file("file"), "");
    // Replaces the value from SetUp. The state folder is now an ordinary file, so no folder can be
    // made inside it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdString(dir.file("file"))));
    MainWindow& window = start();
    for (int i = 0; i < 3; ++i) {
        // Left, right, left: each press changes the same cell again, which gives three changes to
        // keep and three history steps.
        window.pressCell(i % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
        window.recovery().waitIdle();
        // Lets queued events run after each change, so that a repeated notice would have been
        // counted by the end.
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text.toStdString(),
              "Unsaved work cannot be kept for recovery after a crash: Cannot create folder " +
                  dir.file("file") + " (Not a directory)");
    EXPECT_EQ(window.document().history()->count(), 3);

    // Once the folder can be made, the work as it stands is handed again, changed or not.
    std::filesystem::remove(dir.file("file"));
    window.recovery().keep();
    window.recovery().waitIdle();
    const std::optional<RecoveryCopy> copy = onlyCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mapText, formatMap(window.document().grid()));
}

}  // namespace
}  // namespace trellin
