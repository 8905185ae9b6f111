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

#include "editor/field_document.h"
#include "editor_fixture.h"
#include "level/map_format.h"
#include "temp_dir.h"

namespace trellin {
namespace {

constexpr Cell kLaid{15, 15};  // bricks, laid before each open
const QString kInvalid = "' is not a valid integer value.";

// The error box's text for a message too long to show whole: its first 799 and last 200
// characters around an ellipsis.
QString shortened(const QString& sentence) {
    return sentence.left(799) + QChar(0x2026) + sentence.right(200);
}

// The numbered test map: cell (x, y) holds a palette material that changes from cell to
// cell.
std::int32_t numberedCode(int x, int y) { return materialAt((x + 2 * y) % kMaterialCount).code; }

std::string numberedMapText() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) grid.set(x, y, numberedCode(x, y));
    }
    return formatMap(grid);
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

// Opens `path` in a window that has bricks laid at kLaid: the error box shows `error` ("" for
// none), the grid becomes `grid`, the field shows its cells, and it shows exactly what it
// showed before when the grid is unchanged.
void expectOpen(const std::string& path, const QString& error, const MapGrid& grid,
                const std::function<void(Editor&)>& open = {}) {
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
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            ASSERT_EQ(squareOf(editor.picture(), x, y), expectedSquare(grid.at(x, y)))
                << "cell " << x << "," << y;
        }
    }
}

TEST(EditorFaults, OpenOfFilesThatAreNoMapOrBarelyOne) {
    TempDir dir;
    std::string longLine;
    for (int n = 0; n < kMapFileLines; ++n) {
        longLine += (n == 30 ? std::string(10u << 20, '9') : "-2") + std::string("\r\n");
    }
    MapGrid firstThirty = laidGrid();
    for (int n = 0; n < 30; ++n) firstThirty.set(n % 21 + 1, n / 21 + 1, -2);
    MapGrid numbered = laidGrid();
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) numbered.set(x, y, numberedCode(x, y));
    }

    struct Case {
        const char* name;
        std::function<std::string()> make;  // the path to open
        QString error;
        MapGrid grid;
    };
    const auto file = [&](const char* name, const std::string& bytes) {
        writeBytes(dir.file(name), bytes);
        return dir.file(name);
    };
    const Case cases[] = {
        {"folder", [&] { return dir.path().string(); }, cannotOpen(dir.path().string()),
         laidGrid()},
        {"FIFO without a writer",
         [&] {
             ::mkfifo(dir.file("fifo").c_str(), 0666);
             return dir.file("fifo");
         },
         cannotOpen(dir.file("fifo")), laidGrid()},
        {"/dev/zero", [] { return std::string("/dev/zero"); }, cannotOpen("/dev/zero"), laidGrid()},
        {"empty file", [&] { return file("empty.trq", ""); }, "", laidGrid()},
        {"4,096 NUL bytes", [&] { return file("nul.trq", std::string(4096, '\0')); },
         shortened("'" + QString(4096, QChar(0x2400)) + kInvalid), laidGrid()},
        {"a 10 MB 31st line", [&] { return file("long.trq", longLine); },
         shortened("'" + QString(10 << 20, '9') + kInvalid), firstThirty},
        {"1 GB sparse file starting with a map",
         [&] {
             const std::string path = file("sparse.trq", numberedMapText());
             return ::truncate(path.c_str(), off_t{1} << 30) == 0 ? path : "(truncate failed)";
         },
         "", numbered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectOpen(c.make(), c.error, c.grid);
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
    writeBytes(path, numberedMapText());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    expectOpen(path, cannotOpen(path), laidGrid(), [&](Editor& editor) {
        // Only this thread reads as the other user, and only for the Open.
        if (::geteuid() == 0) ::setfsuid(65534);
        editor.click(&MainWindow::openMapButton, path);
        if (::geteuid() == 0) ::setfsuid(0);
    });
}

TEST(EditorFaults, OpenOfAMapInASparseFileReadsOnlyTheMap) {
    TempDir dir;
    const std::string path = dir.file("sparse.trq");
    writeBytes(path, numberedMapText());
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
    Editor editor;
    editor.click(&MainWindow::openMapButton, path);
    EXPECT_TRUE(editor.prompts.errors.empty());
    EXPECT_EQ(editor.bufferText(), QString::fromStdString(numberedMapText()).replace("\r\n", "\n"));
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

// Typed text: "\n" is Enter, U+2028 is Shift+Enter.
void type(QPlainTextEdit* box, const QString& text) {
    box->setFocus();
    QString run;
    for (const QChar ch : text) {
        if (ch != '\n' && ch != QChar::LineSeparator) {
            run += ch;
            continue;
        }
        box->insertPlainText(run);
        run.clear();
        QTest::keyClick(box, Qt::Key_Return,
                        ch == '\n' ? Qt::NoModifier : Qt::KeyboardModifier::ShiftModifier);
    }
    box->insertPlainText(run);
}

TEST(EditorFaults, SaveCodeOfTextTheCodePageLacks) {
    struct Case {
        QString typed;
        std::string bytes;
    };
    const QChar loneHigh(0xD83D);
    const Case cases[] = {
        {QString::fromUtf8("café"), "caf?"},
        {QString::fromUtf8("cafe\xCC\x81"), "cafe?"},  // e and a combining acute accent
        {QString::fromUtf8("中文 level"), "?? level"},
        {QString::fromUtf8("😀🇺🇦👍🏽"), "?????"},
        {QString("a") + loneHigh + "b", "a?b"},
        {QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"),
         [] {
             std::string s;
             for (int b = 0xC0; b <= 0xFF; ++b) s += static_cast<char>(b);
             return s;
         }()},
        {QString::fromUtf8("ЁёЄєІіЇїЎўҐґ№"),
         "\xA8\xB8\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2\xA5\xB4\xB9"},
        {QString::fromUtf8("Уровень 1\nуровень\u2028два\n\né\tend\n"),
         "\xD3\xF0\xEE\xE2\xE5\xED\xFC 1\r\n\xF3\xF0\xEE\xE2\xE5\xED\xFC\r\n\xE4\xE2\xE0\r\n\r\n?"
         "\tend\r\n"},
    };
    TempDir dir;
    Editor editor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        editor.codeBox()->clear();
        type(editor.codeBox(), c.typed);
        const std::string path = dir.file("code.txt");
        editor.click(&MainWindow::saveCodeButton, path);
        EXPECT_EQ(readBytes(path), c.bytes);
    }
    EXPECT_TRUE(editor.prompts.errors.empty());
}

}  // namespace
}  // namespace trellin
