// SPDX-License-Identifier: MIT
// The Play window: play by real keys, drawn over the field and heard, and the way to win.
#include <QLabel>
#include <QPushButton>

#include "editor/field/announcer.h"
#include "editor/field/field_editor.h"
#include "editor/play/play_controller.h"
#include "editor/play/play_panel.h"
#include "level/play/route.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/reach_maps.h"

// gtest shows a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace trellin {
namespace {

// A room: the player on bricks, a ladder whose top is rescue ladder, one box on the right.
const std::vector<std::string> kRoom = {"....S...", "....S...", "..P.H$..", "########", "", "", "",
                                        "",         "",         "",         "",         "", "", "",
                                        "",         "",         "",         "",         "", ""};

constexpr QRgb kPlayer = qRgb(0xff, 0xa0, 0x00);
constexpr QRgb kTaken = qRgb(0x20, 0xc0, 0x20);

class PlayTest : public EditorTest {
protected:
    void lay(const std::vector<std::string>& rows) {
        grid = drawn(rows);
        mainWindow.document().layField(grid);
        // Its sentence said before the keys that follow.
        QCoreApplication::processEvents();
    }
    // F5 on the field, as a user presses it.
    void pressPlay() {
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
        field()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field(), Qt::Key_F5);
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    }
    PlayPanel* panel() { return mainWindow.playPanel(); }
    // What the announcer says once the key's event is done.
    QString heardAfter(QWidget* where, Qt::Key key) {
        QTest::keyClick(where, key);
        QCoreApplication::processEvents();
        return mainWindow.announcer()->sentence();
    }
    QRgb centre(const QImage& image, Cell cell) {
        return image.pixel((cell.x - 1) * 16 + 8, (cell.y - 1) * 16 + 8);
    }

    MapGrid grid;
};

TEST_F(PlayTest, KeysPlayTheFieldDrawnOverThePictureHeardAndEscapeLeavesItAsBefore) {
    lay(kRoom);
    const bool modified = mainWindow.document().isModified();
    const QImage plain = shown(field());
    pressPlay();
    EXPECT_EQ(panel()->windowTitle(), "Play");
    EXPECT_TRUE(mainWindow.playing());
    EXPECT_EQ(panel()->boxesLabel()->text(), "0 of 1");
    EXPECT_EQ(panel()->stateLabel()->text(), "playing");
    EXPECT_EQ(centre(shown(field()), Cell(3, 3)), kPlayer);

    // Each key heard as the engine's own sentence of that move, from the field and from the
    // Play window alike.
    Play reference(grid);
    struct Press {
        QWidget* where;
        Qt::Key key;
        Move move;
    };
    const std::vector<Press> presses = {{field(), Qt::Key_Right, Move::Right},
                                        {panel(), Qt::Key_A, Move::DigLeft},
                                        {field(), Qt::Key_Space, Move::Wait},
                                        {panel(), Qt::Key_Right, Move::Right},
                                        {field(), Qt::Key_Right, Move::Right}};
    std::vector<QString> heard;
    for (const Press& p : presses) {
        const QString expected = QString::fromStdString(sentenceOf(reference.step(p.move)));
        heard.push_back(heardAfter(p.where, p.key));
        EXPECT_EQ(heard.back(), expected);
    }
    EXPECT_EQ(heard[0], "moved to column 4");
    EXPECT_EQ(heard[1], "dug the bricks at column 3, row 4");
    EXPECT_EQ(heard[4], "moved to column 6, took box 1 of 1, the rescue ladders are out");
    EXPECT_EQ(panel()->boxesLabel()->text(), "1 of 1");
    EXPECT_EQ(panel()->movesLabel()->text(), "5");
    EXPECT_EQ(panel()->holesLabel()->text(), "1");
    EXPECT_EQ(panel()->stateLabel()->text(), "playing");

    // The player, the box taken, the hole and the rescue ladders, over the picture only.
    const QImage playing = shown(field());
    EXPECT_EQ(centre(playing, Cell(6, 3)), kPlayer);
    for (const Cell c : {Cell(6, 3), Cell(3, 4), Cell(5, 1), Cell(5, 2)})
        EXPECT_NE(squareOf(playing, c.x, c.y), squareOf(plain, c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(squareOf(playing, 1, 1), squareOf(plain, 1, 1));
    EXPECT_EQ(squareOf(playing, 8, 3), squareOf(plain, 8, 3));

    // Up the ladder and the rescue ladders to row 1: won.
    heardAfter(field(), Qt::Key_Left);
    EXPECT_EQ(centre(shown(field()), Cell(6, 3)), kTaken);
    EXPECT_EQ(centre(shown(field()), Cell(5, 3)), kPlayer);
    heardAfter(field(), Qt::Key_Up);
    const QString last = heardAfter(field(), Qt::Key_Up);
    EXPECT_TRUE(last.endsWith("won in 8 moves")) << last.toStdString();
    EXPECT_EQ(panel()->stateLabel()->text(), "won in 8 moves");

    // Escape ends play: the window goes, the field is as before to the pixel, the map too.
    EXPECT_EQ(heardAfter(field(), Qt::Key_Escape), "play ended");
    EXPECT_FALSE(mainWindow.playing());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(shown(field()), plain);
    EXPECT_EQ(mainWindow.document().grid(), grid);
    EXPECT_EQ(mainWindow.document().isModified(), modified);
    // The field's keys are its own again: the arrows move the cursor.
    const Cell cursor = field()->cursorCell();
    QTest::keyClick(field(), Qt::Key_Right);
    EXPECT_EQ(field()->cursorCell(), Cell(cursor.x + 1, cursor.y));
}

TEST_F(PlayTest, AnEditOrAPressOnTheFieldEndsPlayFirst) {
    lay(kRoom);
    const QImage plain = shown(field());
    // Delete on the field clears the cursor's cell, bricks: an edit, which ends play.
    field()->setCursorCell({1, 4});
    pressPlay();
    heardAfter(field(), Qt::Key_Right);
    QTest::keyClick(field(), Qt::Key_Delete);
    EXPECT_EQ(mainWindow.document().grid().at(1, 4), 0);
    EXPECT_FALSE(mainWindow.playing());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(field()->playOverlay() == PlayOverlay{});
    mainWindow.fieldEditor().undo();
    EXPECT_EQ(mainWindow.document().grid(), grid);
    EXPECT_EQ(shown(field()), plain);

    // X flips the field wherever the focus is: it, too, ends play.
    pressPlay();
    heardAfter(panel(), Qt::Key_Right);
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow; }));
    field()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_NE(mainWindow.document().grid(), grid);
    EXPECT_FALSE(mainWindow.playing());
    mainWindow.fieldEditor().undo();

    // A press on the field, here one that lays nothing, ends play too.
    pressPlay();
    heardAfter(field(), Qt::Key_Right);
    clickCell(10, 10, Qt::MiddleButton);
    EXPECT_FALSE(mainWindow.playing());
    EXPECT_EQ(shown(field()), plain);
    EXPECT_EQ(mainWindow.document().grid(), grid);
}

TEST_F(PlayTest, AFallOntoAnEnemyLosesAndSaysWhyUntilRestarted) {
    lay({"....", "P...", "#.##", "#E##", "", "", "", "", "", "",
         "",     "",     "",     "",     "", "", "", "", "", ""});
    pressPlay();
    Play reference(grid);
    const QString lost = QString::fromStdString(sentenceOf(reference.step(Move::Right)));
    ASSERT_EQ(reference.outcome(), Play::Outcome::Lost);
    EXPECT_EQ(heardAfter(field(), Qt::Key_Right), lost);
    EXPECT_TRUE(panel()->stateLabel()->text().startsWith("lost: fell onto the enemy at"))
        << panel()->stateLabel()->text().toStdString();
    EXPECT_TRUE(lost.endsWith(panel()->stateLabel()->text()));
    // Play is over: a move changes nothing and says so.
    EXPECT_EQ(heardAfter(panel(), Qt::Key_Left), panel()->stateLabel()->text());
    EXPECT_EQ(panel()->movesLabel()->text(), "1");
    EXPECT_EQ(heardAfter(panel(), Qt::Key_R), "restarted");
    EXPECT_EQ(panel()->stateLabel()->text(), "playing");
    EXPECT_EQ(panel()->movesLabel()->text(), "0");
    EXPECT_EQ(mainWindow.playController()->play()->player(), Cell(1, 2));
}

TEST_F(PlayTest, AFieldWithoutOnePlayerIsNotPlayedAndSaysWhy) {
    std::vector<std::string> rows = kRoom;
    rows[2] = "....H$..";
    lay(rows);
    const QImage plain = shown(field());
    pressPlay();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mainWindow.playing());
    EXPECT_EQ(panel()->stateLabel()->text(), "cannot play: the field needs exactly one player");
    EXPECT_EQ(mainWindow.announcer()->sentence(),
              "cannot play: the field needs exactly one player");
    EXPECT_EQ(shown(field()), plain);
}

TEST_F(PlayTest, TheWayToWinIsShownOnATimerSteppedAndContinuedByHand) {
    lay(kRoom);
    const std::optional<std::vector<Move>> route = winningRoute(grid);
    ASSERT_TRUE(route);
    ASSERT_GE(route->size(), 3u);
    pressPlay();
    // Shown from the start, whatever was played before.
    heardAfter(field(), Qt::Key_Left);
    EXPECT_EQ(heardAfter(panel(), Qt::Key_W),
              QString("a way to win in %1 moves").arg(route->size()));
    EXPECT_TRUE(mainWindow.playController()->routeRunning());
    const QString won = QString("won in %1 moves").arg(route->size());
    // At its pace, with room for a busy machine.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return panel()->stateLabel()->text() == won; },
                        static_cast<int>(route->size()) * PlayController::kRouteMoveMs + 5000));
    EXPECT_EQ(panel()->stateLabel()->text(), won);
    QCoreApplication::processEvents();
    EXPECT_EQ(mainWindow.announcer()->sentence().right(won.size()), won);

    // Stepped: each N one move of the way, as the engine plays it.
    EXPECT_EQ(heardAfter(panel(), Qt::Key_R), "restarted");
    Play reference(grid);
    for (std::size_t i = 0; i < 2; ++i) {
        const QString expected = QString::fromStdString(sentenceOf(reference.step((*route)[i])));
        EXPECT_EQ(heardAfter(field(), Qt::Key_N), expected);
    }
    EXPECT_FALSE(mainWindow.playController()->routeRunning());
    EXPECT_EQ(panel()->movesLabel()->text(), "2");
    EXPECT_EQ(mainWindow.playController()->play()->player(), reference.player());
    // By hand from there, then the way again from the start, stopped by W.
    heardAfter(panel(), Qt::Key_Space);
    EXPECT_EQ(panel()->movesLabel()->text(), "3");
    EXPECT_FALSE(mainWindow.playController()->routeAt());
    panel()->routeButton()->click();
    EXPECT_EQ(panel()->routeButton()->text(), "Stop");
    EXPECT_EQ(panel()->movesLabel()->text(), "0");
    QTest::keyClick(panel(), Qt::Key_W);
    EXPECT_FALSE(mainWindow.playController()->routeRunning());
    EXPECT_EQ(panel()->routeButton()->text(), "Show a way to win");
    EXPECT_EQ(mainWindow.playController()->play()->outcome(), Play::Outcome::Playing);
}

TEST_F(PlayTest, ALevelWithoutAWayWithoutDiggingSaysPlayTestIt) {
    // The box lies under bricks: only digging reaches it.
    std::vector<std::string> rows = kRoom;
    rows[2] = "..P.H...";
    rows[4] = "#####$##";
    rows[5] = "########";
    lay(rows);
    ASSERT_FALSE(winningRoute(grid));
    pressPlay();
    EXPECT_EQ(heardAfter(panel(), Qt::Key_W), "no way without digging: play-test it");
    EXPECT_FALSE(mainWindow.playController()->routeRunning());
    EXPECT_EQ(panel()->movesLabel()->text(), "0");
}

}  // namespace
}  // namespace trellin
