// SPDX-License-Identifier: MIT
// Opening a map from outside the window: the command line's map and a dropped file.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "editor/field/field_document.h"
#include "editor/window/command_line.h"
#include "editor/window/window_start.h"
#include "editor_fixture.h"
#include "level/formats/map_format.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Checks that a map named at start or dropped on the window is loaded just as the Open button
// would load it, and that the arguments are read correctly. In both routes the request returns
// first and the map is read only when the event loop next runs, so the tests check for no change
// and then let events run. Grids built here are written to disk and compared with the window by
// expectPlayerMapShown, which must be given the same position. The argument tests need no window:
// they compare the request returned by readCommandLine.
std::string mapWithPlayerAt(int x, int y) {
    MapGrid grid;
    grid.set(x, y, -6);
    grid.set(2, 2, 5);
    return formatMap(grid);
}

// Rebuilds the grid of mapWithPlayerAt and compares both the stored cells and the drawn squares.
// The position must not be 1,1 or 2,1, because the buffer is expected to begin with two zeros, nor
// 2,2 or 20,20, whose squares are checked for other codes.
void expectPlayerMapShown(MainWindow& window, int x, int y) {
    MapGrid expected;
    expected.set(x, y, -6);
    expected.set(2, 2, 5);
    EXPECT_EQ(window.document().grid(), expected);
    const QImage picture =
        window.fieldView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(squareOf(picture, x, y), expectedSquare(-6));
    EXPECT_EQ(squareOf(picture, 2, 2), expectedSquare(5));
    EXPECT_EQ(squareOf(picture, 20, 20), expectedSquare(0));
    EXPECT_TRUE(window.mapTextBuffer()->toPlainText().startsWith("0\n0\n"));
}

// Records whether the window was on screen when the error box came.
class WatchingPrompts : public FakePrompts {
public:
    // Set after construction, because the window itself needs the prompts first. Until then an
    // error counts as shown without a visible window.
    QWidget* window = nullptr;
    std::vector<bool> windowVisibleAtError;
    void showError(const QString& caption, const QString& text) override {
        windowVisibleAtError.push_back(window != nullptr && window->isVisible());
        // Passing the call on keeps the base class's error list filled, so entry i of
        // windowVisibleAtError belongs to entry i of errors.
        FakePrompts::showError(caption, text);
    }
};

TEST(MapArgumentTest, OpensTheMapOnceTheWindowIsUp) {
    TempDir dir;
    const std::string path = dir.file("level one.trq");
    writeBytes(path, mapWithPlayerAt(7, 3));
    // Declared before the window, which refers to it, so that it is destroyed after it.
    FakePrompts prompts;
    MainWindow window(prompts);
    showWindow(window, QString::fromStdString(path));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.document().grid(), MapGrid());  // read only once the event loop runs
    // Runs the event loop until the cell appears or the wait times out; a plain check here would
    // come too early.
    QTRY_VERIFY(window.document().grid().at(7, 3) == -6);
    expectPlayerMapShown(window, 7, 3);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.asked.empty());  // no dialog
}

TEST(MapArgumentTest, ABadMapShowsItsErrorOverTheShownWindow) {
    TempDir dir;
    const std::string path = dir.file("bad.trq");
    // The two good lines fill 1,1 and 2,1 before the third fails, so those cells are kept and 3,1
    // stays 0.
    writeBytes(path, "5\r\n5\r\nbrick\r\n");
    WatchingPrompts prompts;
    MainWindow window(prompts);
    prompts.window = &window;
    showWindow(window, QString::fromStdString(path));
    EXPECT_TRUE(prompts.errors.empty());
    QTRY_COMPARE(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text, "'brick' is not a valid integer value.");
    EXPECT_EQ(prompts.windowVisibleAtError, std::vector<bool>{true});
    EXPECT_EQ(window.document().grid().at(1, 1), 5);
    EXPECT_EQ(window.document().grid().at(2, 1), 5);
    EXPECT_EQ(window.document().grid().at(3, 1), 0);
}

TEST(MapArgumentTest, AMissingMapShowsOpensError) {
    TempDir dir;
    const std::string path = dir.file("none.trq");
    FakePrompts prompts;
    MainWindow window(prompts);
    showWindow(window, QString::fromStdString(path));
    QTRY_COMPARE(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text, QString::fromStdString("Cannot open file " + path + "."));
    EXPECT_EQ(window.document().grid(), MapGrid());
}

class DropTest : public EditorTest {
protected:
    // Drags `urls` over the window and drops them; whether the window took the drop.
    bool drop(const QList<QUrl>& urls) {
        // A copy, not a reference, so it still holds the old cells when compared after the drop.
        const MapGrid before = mainWindow.document().grid();
        QMimeData data;
        data.setUrls(urls);
        const QPoint point = mainWindow.rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainWindow, &enter);
        QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainWindow, &dropped);
        // Both events are sent whatever the first one's answer, so this catches a window that
        // takes the drag but refuses the drop, or the other way round.
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        EXPECT_EQ(mainWindow.document().grid(), before);  // read only after the drop has ended
        // Lets the opening put off by the drop run now, so callers can check its result as soon as
        // this returns.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    TempDir dir;
};

TEST_F(DropTest, OneLocalMapFileIsOpenedAsOpenDoes) {
    const std::string path = dir.file("dropped.trq");
    writeBytes(path, mapWithPlayerAt(4, 9));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(path))}));
    expectPlayerMapShown(mainWindow, 4, 9);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DropTest, ADroppedBadMapShowsOpensError) {
    const std::string path = dir.file("bad.trq");
    writeBytes(path, "x\r\n");
    EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(path))}));
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text, "'x' is not a valid integer value.");
}

TEST_F(DropTest, AnythingButOneLocalFileIsRefusedWithoutAChange) {
    const std::string a = dir.file("a.trq");
    const std::string b = dir.file("b.trq");
    writeBytes(a, mapWithPlayerAt(1, 1));
    writeBytes(b, mapWithPlayerAt(2, 1));
    // The folder has a map's ending, so a check of the name alone would not refuse it.
    std::filesystem::create_directory(dir.file("folder.trq"));
    // Gives the grid, field and buffer content that neither file holds, so any loading would show.
    // The laid cell also leaves unsaved work, and no reply is queued for a question about it.
    select(5);
    clickCell(6, 6);
    mainWindow.mapTextBuffer()->setPlainText("kept");
    const QImage before = shown(field());
    const MapGrid grid = mainWindow.document().grid();

    const std::vector<std::pair<const char*, QList<QUrl>>> refused = {
        {"two files",
         {QUrl::fromLocalFile(QString::fromStdString(a)),
          QUrl::fromLocalFile(QString::fromStdString(b))}},
        {"a folder", {QUrl::fromLocalFile(QString::fromStdString(dir.file("folder.trq")))}},
        {"a remote file", {QUrl("https://example.org/a.trq")}},
        {"nothing", {}},
    };
    // The cases share one window without a reset, since each refusal must leave it exactly as it
    // was.
    for (const auto& [what, urls] : refused) {
        EXPECT_FALSE(drop(urls)) << what;
        EXPECT_EQ(mainWindow.document().grid(), grid) << what;
        EXPECT_EQ(shown(field()), before) << what;
        EXPECT_EQ(bufferText(), "kept") << what;
    }
    EXPECT_TRUE(prompts.errors.empty());
}

TEST(CommandLineTest, ReadsTheMapAndTheOptions) {
    // An exit status means the program should print `text` and end; without one it goes on to
    // start. textStart is compared as a prefix, cut to its own length. A map named next to -h is
    // not passed on, and after "--" a name may begin with a dash.
    struct Case {
        QStringList arguments;
        std::optional<QString> map;
        std::optional<int> status;
        QString textStart;
    };
    const std::vector<Case> cases = {
        {{"trellin"}, std::nullopt, std::nullopt, ""},
        {{"trellin", "maps/one.trq"}, "maps/one.trq", std::nullopt, ""},
        {{"trellin", "--", "-dash.trq"}, "-dash.trq", std::nullopt, ""},
        {{"trellin", "--version"}, std::nullopt, 0, "trellin 9.8.7\n"},
        {{"trellin", "-v"}, std::nullopt, 0, "trellin 9.8.7\n"},
        {{"trellin", "--help"}, std::nullopt, 0, "Usage: trellin [OPTION]... [MAP]\n"},
        {{"trellin", "-h", "a.trq"}, std::nullopt, 0, "Usage: trellin [OPTION]... [MAP]\n"},
        {{"trellin", "--bogus"}, std::nullopt, 2, "trellin: Unknown option 'bogus'.\nUsage:"},
        {{"trellin", "-x", "a.trq"}, std::nullopt, 2, "trellin: Unknown option 'x'.\nUsage:"},
        {{"trellin", "a.trq", "b.trq"}, std::nullopt, 2, "trellin: one map file at most\nUsage:"},
    };
    for (const Case& c : cases) {
        // The version is passed in, so the expected "trellin 9.8.7" does not depend on the
        // program's real version.
        const StartRequest request = readCommandLine(c.arguments, "9.8.7");
        const std::string args = c.arguments.join(' ').toStdString();
        EXPECT_EQ(request.mapPath, c.map) << args;
        EXPECT_EQ(request.exitStatus, c.status) << args;
        EXPECT_EQ(request.text.left(c.textStart.size()), c.textStart) << args;
        if (c.status == 2) {
            EXPECT_TRUE(request.text.endsWith("Try 'trellin --help'.\n")) << args;
        }
    }
}

TEST(CommandLineTest, HelpNamesTheKeysThePointerAndTheDocumentation) {
    const QString help = readCommandLine({"trellin", "--help"}, "1").text;
    // Looks for fragments only, so the help's wording and layout can change as long as each of
    // these is still mentioned.
    for (const char* part : {"--version", "left button", "right button", "Tab", "Left, Up",
                             "dropping", "man trellin", "Ctrl + press", "Ctrl+Z", "Ctrl+Y"}) {
        EXPECT_TRUE(help.contains(part)) << part;
    }
}

}  // namespace
}  // namespace trellin
