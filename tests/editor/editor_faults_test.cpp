// SPDX-License-Identifier: MIT
// Files that are no map, places that cannot be written and text the code page lacks, each
// taken through the window's buttons: the error box says what went wrong and the map on
// screen is only ever changed by cells actually read.
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QPushButton>
#include <filesystem>
#include <functional>
#include <set>

#include "editor/field/field_document.h"
#include "editor_fixture.h"
#include "level/formats/map_format.h"
#include "tests/support/bad_map_files.h"
#include "tests/support/sample_grids.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

constexpr Cell kLaid{15, 15};  // bricks, laid before each open

// The error box's text for a message too long to show whole: its first 799 and last 200
// characters around an ellipsis.
QString shortened(const QString& sentence) {
    return sentence.left(799) + QChar(0x2026) + sentence.right(200);
}

// One window, shown nowhere, driven through its buttons with a fake dialog seam.
struct Editor {
    FakePrompts prompts;
    MainWindow window{prompts};

    Editor() {
        window.trackPointer((kLaid.x - 1) * 16 + 4, (kLaid.y - 1) * 16 + 4);
        window.pressCell(Qt::LeftButton);
    }
    using Button = QPushButton* (MainWindow::*)() const;
    void click(Button button, const std::string& path) {
        // Open asks first about the laid cell.
        if (button == &MainWindow::openMapButton && window.document().isModified())
            prompts.closeAnswers.push_back(CloseAnswer::Discard);
        prompts.answers.push_back(QString::fromStdString(path));
        (window.*button)()->click();
    }
    QImage picture() const { return window.fieldView()->image(); }
    QString bufferText() const { return window.mapTextBuffer()->toPlainText(); }
    QPlainTextEdit* codeBox() const { return window.levelCodeBox(); }
    // As UTF-8, which a failing check prints readably.
    std::vector<std::string> errorTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : prompts.errors) texts.push_back(shown.text.toStdString());
        return texts;
    }
};

// Every path under `root`, with "/" after folders.
std::set<std::string> tree(const std::filesystem::path& root) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        out.insert(entry.path().lexically_relative(root).string() +
                   (entry.is_directory() ? "/" : ""));
    }
    return out;
}

MapGrid laidGrid() {
    MapGrid grid;
    grid.set(kLaid.x, kLaid.y, 5);
    return grid;
}

QString cannotOpen(const std::string& path) {
    return "Cannot open file " + QString::fromStdString(path) + ".";
}

// The error box's text for the reader's `message` ("" for none): a sentence, shortened
// where it is too long to show whole.
QString shownError(const std::string& message) {
    if (message.empty()) return "";
    const QString sentence = QString::fromStdString(message) + ".";
    return sentence.size() > 1000 ? shortened(sentence) : sentence;
}

// Opens `path` in a window that has bricks laid at kLaid: the error box shows `error` ("" for
// none), the grid becomes `grid`, the field shows its cells, and it shows exactly what it
// showed before when the grid is unchanged. Where `buffer` is set, the map text buffer holds
// it.
void expectOpen(const std::string& path, const QString& error, const MapGrid& grid,
                const std::function<void(Editor&)>& open = {},
                const std::optional<QString>& buffer = {}) {
    Editor editor;
    const QImage laid = editor.picture();
    if (open) {
        open(editor);
    } else {
        editor.click(&MainWindow::openMapButton, path);
    }
    EXPECT_EQ(editor.errorTexts(), error.isEmpty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{error.toStdString()});
    EXPECT_EQ(editor.window.document().grid(), grid);
    if (grid == laidGrid()) {
        EXPECT_EQ(editor.picture(), laid);
    }
    if (buffer) {
        EXPECT_TRUE(editor.bufferText() == *buffer);
    }
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            ASSERT_EQ(squareOf(editor.picture(), x, y), expectedSquare(grid.at(x, y)))
                << "cell " << x << "," << y;
        }
    }
}

TEST(EditorFaults, OpenOfFilesThatAreNoMapOrBarelyOne) {
    for (const BadMapFile& c : badMapFiles()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        MapGrid grid = laidGrid();
        c.read(grid);
        std::optional<QString> buffer;
        if (c.mapText) buffer = QString::fromStdString(*c.mapText).replace("\r\n", "\n");
        expectOpen(path, shownError(c.error(path)), grid, {}, buffer);
    }
}

TEST(EditorFaults, OpenOfAFileTheUserMayNotRead) {
    if (::geteuid() == 0) {
        // Only the file's mode may stop the read: the folder is open to all.
        ::setfsuid(65534);
        const bool dropped = ::setfsuid(static_cast<uid_t>(-1)) == 65534;
        ::setfsuid(0);
        if (!dropped) GTEST_SKIP() << "cannot take the file system identity of user 65534";
    }
    TempDir dir;
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    const std::string path = dir.file("secret.trq");
    writeBytes(path, formatMap(materialPatternGrid()));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    expectOpen(path, cannotOpen(path), laidGrid(), [&](Editor& editor) {
        // Only this thread reads as the other user, and only for the Open.
        if (::geteuid() == 0) ::setfsuid(65534);
        editor.click(&MainWindow::openMapButton, path);
        if (::geteuid() == 0) ::setfsuid(0);
    });
}

TEST(EditorFaults, SaveWhereNoFileCanBeCreated) {
    struct Case {
        Editor::Button button;
        const char* what;
        const char* name;  // under the folder, which holds one empty folder "sub"
    };
    const Case cases[] = {
        {&MainWindow::saveMapButton, "Save", "missing/map.trq"},
        {&MainWindow::saveMapButton, "Save", "sub"},
        {&MainWindow::saveCodeButton, "Save code", "missing/code.txt"},
        {&MainWindow::saveCodeButton, "Save code", "sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.name);
        TempDir dir;
        std::filesystem::create_directory(dir.file("sub"));
        Editor editor;
        editor.codeBox()->setPlainText("25,2,");
        editor.click(c.button, dir.file(c.name));
        EXPECT_EQ(editor.errorTexts(),
                  std::vector<std::string>{"Cannot create file " + dir.file(c.name) + "."});
        EXPECT_EQ(tree(dir.path()), std::set<std::string>{"sub/"});
    }
}

}  // namespace
}  // namespace trellin
