// SPDX-License-Identifier: MIT
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>

#include "editor/field/field_document.h"
#include "editor/session/code_page_text.h"
#include "editor/window/swatch.h"
#include "editor_fixture.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/text/error_text.h"
#include "tests/support/random_map.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Drives the window's buttons for saving, opening, level codes and segments, then checks the
// files, grid, drawn field and text boxes they leave behind. A test queues the dialog replies
// first, clicks, and then reads the outcome from disk, from the window or from what the prompts
// recorded. The order matters, because a click runs its command, dialogs included, before it
// returns. Opening over laid cells takes a further reply from a separate queue, closeAnswers.
// Cells count from 1 and run along a row first, in a grid of 21 by 21 stored cells of which 20 by
// 20 are shown.
class CommandsTest : public EditorTest {
protected:
    void click(const char* button) { control<QPushButton>(button)->click(); }
    // Queues the path that a coming file dialog returns. One call here or to cancel() goes with
    // each dialog, made before the click that opens it.
    void answer(const std::string& path) {
        prompts.answers.push_back(QString::fromStdString(path));
    }
    // An empty optional stands for a dialog closed without a choice, as distinct from a chosen
    // path that turns out to be unusable.
    void cancel() { prompts.answers.push_back(std::nullopt); }
    // toPlainText turns no-break spaces into ordinary ones, so a test that cares about them has to
    // compare codePageBytes of the document instead.
    QString codeText() { return mainWindow.levelCodeBox()->toPlainText(); }

    // The map file of a grid that is 0 except for `cells`.
    static std::string mapText(const std::vector<std::pair<Cell, int>>& cells) {
        MapGrid grid;
        // Column comes first, then row. Column 21 and row 21 are valid here as well: they are
        // stored in the file although the field does not show them.
        for (const auto& [cell, value] : cells) grid.set(cell.x, cell.y, value);
        return formatMap(grid);
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files written by
    // another.
    TempDir dir;
};

// Joins `times` copies of `piece` with nothing between them, so a line end has to be part of the
// piece. Zero or a negative count gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(CommandsTest, SaveWritesTheMapFileOfAFreshGrid) {
    const std::string path = dir.file("fresh.trq");
    answer(path);
    mainWindow.saveMapButton()->click();
    // 441 is 21 times 21, one line for each stored cell, the hidden last row and column included.
    // The file ends its lines with CR LF and the buffer holds the same lines with LF, hence two
    // expected texts.
    EXPECT_EQ(readBytes(path), repeated("0\r\n", 441));
    EXPECT_EQ(bufferText(), QString::fromStdString(repeated("0\n", 441)));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].setup.name, "SaveDialog2");
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(CommandsTest, SaveBuildsTheTextBeforeTheDialogAndCancelWritesNothing) {
    select(9);
    clickCell(1, 1);
    cancel();
    mainWindow.saveMapButton()->click();
    // The first line is cell 1,1 and the second is its right-hand neighbour 2,1. The text is
    // already in the buffer although the dialog was cancelled, which shows that it was built
    // before the question.
    EXPECT_TRUE(bufferText().startsWith("-6\n0\n"));
    EXPECT_EQ(bufferText().count('\n'), 441);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(CommandsTest, SaveOfLaidMaterialsReadsBackTheSame) {
    select(0);
    clickCell(20, 20);
    select(7);
    clickCell(1, 20);
    const std::string path = dir.file("laid.trq");
    answer(path);
    mainWindow.saveMapButton()->click();
    // The number passed to select is not the stored code: 0 lays -2 and 7 lays -4. The expected
    // bytes come from formatMap directly, so the window must write just what the library would for
    // these two cells.
    EXPECT_EQ(readBytes(path), mapText({{{20, 20}, -2}, {{1, 20}, -4}}));
}

TEST_F(CommandsTest, DialogsHaveTheirSetupAndOfferThePathLastChosen) {
    const std::string a = dir.file("a.trq");
    const std::string b = dir.file("b.txt");
    // This Save creates a.trq, so the Open that follows has a file to read. The third asking
    // offers a again and the fifth offers b, each from the earlier choice in the same dialog.
    answer(a);
    mainWindow.saveMapButton()->click();
    answer(a);
    mainWindow.openMapButton()->click();
    cancel();
    mainWindow.saveMapButton()->click();
    answer(b);
    mainWindow.saveCodeButton()->click();
    answer(b);
    mainWindow.saveCodeButton()->click();
    // Stops the test if a dialog is missing or extra, since the loop below indexes five entries.
    ASSERT_EQ(prompts.asked.size(), 5u);
    const auto& asked = prompts.asked;
    struct Want {
        const char* name;
        bool save;
        const char* type;
        const char* pattern;
        const char* suffix;
        QString offered;
        // Heard first: Save's and Save code's dialogs are told apart by ear.
        const char* purpose;
    };
    const Want want[] = {
        {"SaveDialog2", true, "Trellin file", "*.trq", "trq", "", "saving the level"},
        {"OpenDialog1", false, "Trellin file", "*.trq", "trq", "", "opening a level"},
        {"SaveDialog2", true, "Trellin file", "*.trq", "trq", QString::fromStdString(a),
         "saving the level"},
        {"SaveDialog1", true, "text file", "*.txt", "txt", "", "saving the level code"},
        {"SaveDialog1", true, "text file", "*.txt", "txt", QString::fromStdString(b),
         "saving the level code"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].setup.name, want[i].name);
        EXPECT_EQ(asked[i].setup.save, want[i].save);
        EXPECT_EQ(asked[i].setup.fileTypeName, want[i].type);
        EXPECT_EQ(asked[i].setup.pattern, want[i].pattern);
        EXPECT_EQ(asked[i].setup.defaultSuffix, want[i].suffix);
        EXPECT_EQ(asked[i].offered, want[i].offered);
        EXPECT_EQ(asked[i].setup.purpose, want[i].purpose);
    }
    // A cancelled dialog keeps the path chosen before.
    EXPECT_EQ(mainWindow.saveMapDialog().lastPath(), QString::fromStdString(a));
}

TEST_F(CommandsTest, SaveToAPlaceThatCannotBeCreatedShowsTheErrorAndKeepsTheText) {
    // The folder "missing" does not exist, and Save does not make it, so creating the file fails.
    // The buffer was filled before that and keeps its 441 lines.
    const std::string path = dir.file("missing/map.trq");
    answer(path);
    mainWindow.saveMapButton()->click();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].caption, "editor_tests");
    EXPECT_EQ(prompts.errors[0].text, QString::fromStdString("Cannot create file " + path + "."));
    EXPECT_EQ(bufferText().count('\n'), 441);
}

TEST_F(CommandsTest, OpenDrawsEachCellReadAndLeavesUnknownCodesUndrawn) {
    clickCell(3, 3);  // bricks, kept on screen under the unknown code 4
    const std::string path = dir.file("map.trq");
    // Cells 21,5 and 2,21 lie outside the shown 20 by 20, so they can be checked in the grid only.
    // Cell 3,3 is where grid and field part: the grid takes the 4, while the square still shows
    // the bricks.
    writeBytes(path, mapText({{{3, 3}, 4}, {{1, 1}, -6}, {{21, 5}, 5}, {{2, 21}, -3}}));
    mainWindow.levelCodeBox()->setPlainText("kept");
    prompts.closeAnswers.push_back(CloseAnswer::Discard);  // the laid cell
    answer(path);
    mainWindow.openMapButton()->click();
    EXPECT_TRUE(prompts.errors.empty());

    MapGrid expected;
    expected.set(3, 3, 4);
    expected.set(1, 1, -6);
    expected.set(21, 5, 5);
    expected.set(2, 21, -3);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    const QImage picture = shown(field());
    EXPECT_EQ(squareOf(picture, 3, 3), expectedSquare(5));
    EXPECT_EQ(squareOf(picture, 1, 1), expectedSquare(-6));
    EXPECT_EQ(squareOf(picture, 20, 20), expectedSquare(0));
    EXPECT_EQ(bufferText(), QString::fromStdString(readBytes(path)).replace("\r\n", "\n"));
    EXPECT_EQ(codeText(), "kept");
}

TEST_F(CommandsTest, OpenShowsExactlyTheLibrarysPictureOfTheMap) {
    // The fixed seed gives the same map on each run, so a failure can be repeated.
    std::mt19937 rng(8);
    MapGrid grid = randomMaterialMap(rng, 3, MapGrid::kStored);
    grid.set(4, 4, 3);  // no tile: stays white
    grid.set(9, 1, -7);
    const std::string text = formatMap(grid);
    const std::string path = dir.file("random.trq");
    writeBytes(path, text);
    answer(path);
    mainWindow.openMapButton()->click();
    ASSERT_TRUE(prompts.errors.empty());

    MapGrid read;
    FieldPicture library;
    // Draws each cell from the callback, by which time parseMap has stored its value in `read`.
    // This builds the expected picture without the window.
    parseMap(text, read, [&](int x, int y) { library.drawCode({x, y}, read.at(x, y)); });
    // Checked before the comparison, so that the window is not measured against a picture nothing
    // was drawn into.
    ASSERT_TRUE(library.exists());
    const QImage shownField = shown(field());
    for (int y = 0; y < FieldPicture::kSize; ++y) {
        for (int x = 0; x < FieldPicture::kSize; ++x) {
            // ASSERT ends the test at the first wrong pixel instead of reporting thousands of
            // them.
            ASSERT_EQ(shownField.pixel(x, y),
                      library.isWhite(x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                << x << "," << y;
        }
    }
}

TEST_F(CommandsTest, OpenOfAShortFileRedrawsEveryCellWithItsOwnValue) {
    select(5);
    clickCell(5, 5);
    const std::string path = dir.file("row.trq");
    // 21 lines fill exactly the first row, hidden column 21 included, and the file ends there.
    // Cells it does not reach keep their values, so 5,5 still holds the 6 laid above.
    writeBytes(path, repeated("-2\r\n", 21));
    prompts.closeAnswers.push_back(CloseAnswer::Discard);  // the laid cell
    answer(path);
    mainWindow.openMapButton()->click();
    const QImage picture = shown(field());
    for (int x = 1; x <= 20; ++x) EXPECT_EQ(squareOf(picture, x, 1), expectedSquare(-2)) << x;
    EXPECT_EQ(squareOf(picture, 5, 5), expectedSquare(6));
    EXPECT_EQ(squareOf(picture, 20, 20), expectedSquare(0));
    EXPECT_EQ(mainWindow.document().grid().at(21, 1), -2);
    EXPECT_EQ(mainWindow.document().grid().at(5, 5), 6);
}

TEST_F(CommandsTest, OpenStopsAtABadLineWithTheCellsBeforeItDrawn) {
    select(5);
    clickCell(10, 2);  // concrete, kept
    std::string text;
    for (int n = 0; n < 441; ++n) {
        // Index 30 is cell 10,2: 30 / 21 leaves one full row above, and the remainder 9 means nine
        // cells before it. So row 1 is -5, cells 1 to 9 of row 2 are 2, and the bad line meets the
        // concrete laid at 10,2. Its bytes are two Cyrillic letters in code page 1251 and a Latin
        // c, which the error text must show decoded.
        text += n == 30 ? std::string("\xE0\xE1\x63") : n < 21 ? "-5" : "2";
        text += "\r\n";
    }
    const std::string path = dir.file("bad.trq");
    writeBytes(path, text);
    prompts.closeAnswers.push_back(CloseAnswer::Discard);  // the laid cell
    answer(path);
    mainWindow.openMapButton()->click();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text, QString::fromUtf8("'абc' is not a valid integer value."));
    const QImage picture = shown(field());
    for (int x = 1; x <= 20; ++x) EXPECT_EQ(squareOf(picture, x, 1), expectedSquare(-5)) << x;
    for (int x = 1; x <= 9; ++x) {
        EXPECT_EQ(mainWindow.document().grid().at(x, 2), 2);
        EXPECT_EQ(squareOf(picture, x, 2), expectedSquare(2)) << x;
    }
    // The bad line leaves its own cell as it was, and reading goes no further: 11,2 would be 2 if
    // the next line had been used.
    EXPECT_EQ(mainWindow.document().grid().at(10, 2), 6);
    EXPECT_EQ(squareOf(picture, 10, 2), expectedSquare(6));
    EXPECT_EQ(mainWindow.document().grid().at(11, 2), 0);
    EXPECT_TRUE(bufferText().startsWith(QString::fromUtf8("-5\n")));
}

TEST_F(CommandsTest, OpenOfAHugeBadLineShowsAShortenedErrorAndChangesNothing) {
    const std::string path = dir.file("huge.trq");
    // The faulty line is the first one, so no cell is read before the error. Shortening must keep
    // the end of the message, where the "z" that spoils the number stands.
    writeBytes(path, std::string(10'000'000, '7') + "z\r\n");
    answer(path);
    mainWindow.openMapButton()->click();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_LE(static_cast<std::size_t>(prompts.errors[0].text.size()), kMaxShownErrorChars);
    EXPECT_TRUE(prompts.errors[0].text.endsWith("7z' is not a valid integer value."));
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
}

TEST_F(CommandsTest, OpenOfAMissingFileShowsTheErrorAndChangesNothing) {
    cancel();
    // Save builds its text before asking, so a cancelled Save fills the buffer without writing a
    // file. Without this the later buffer check would look at a buffer that had never been filled.
    mainWindow.saveMapButton()->click();  // fills the map text buffer
    clickCell(2, 2);
    const QImage before = shown(field());
    const std::string path = dir.file("none.trq");
    prompts.closeAnswers.push_back(CloseAnswer::Discard);  // the laid cell
    answer(path);
    mainWindow.openMapButton()->click();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].text, QString::fromStdString("Cannot open file " + path + "."));
    EXPECT_EQ(bufferText(), "");
    EXPECT_EQ(shown(field()), before);
    EXPECT_EQ(mainWindow.document().grid().at(2, 2), 5);
}

TEST_F(CommandsTest, OpenLeavesTheFilesTextInTheBufferWithLineFeeds) {
    struct Case {
        const char* name;
        std::string bytes;
        QString buffer;
    };
    // CR LF, a lone LF and a lone CR each count as one line end. In "\r\n\n\r3\r\n\r\n" that makes
    // three line ends before the 3 and two after it. Only the buffer is checked, whatever the
    // parser makes of the text, since some of these lines are not numbers.
    const std::vector<Case> cases = {
        {"CR LF after each line", "1\r\n-2\r\n", "1\n-2\n"},
        {"none after the last line", "1\r\n-2", "1\n-2"},
        {"line feeds only", "1\n-2\n", "1\n-2\n"},
        {"carriage returns only", "1\r-2\r", "1\n-2\n"},
        {"a line end first, then blank lines", "\r\n\n\r3\r\n\r\n", "\n\n\n3\n\n"},
        {"one line, no line end", "7", "7"},
        {"code page bytes; the no-break space reads back as a space", "\xE0\xA0\xB9\r\n5",
         QString::fromUtf8("\u0430 \u2116\n5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("text.trq");
        writeBytes(path, c.bytes);
        // One window serves all cases, so an earlier one may leave it modified. The reply is
        // queued only when Open will ask, or it would stay behind for a later question.
        if (mainWindow.document().isModified())
            prompts.closeAnswers.push_back(CloseAnswer::Discard);
        answer(path);
        mainWindow.openMapButton()->click();
        EXPECT_EQ(bufferText(), c.buffer);
        // An empty queue proves that Open got as far as its file dialog and took the path.
        EXPECT_TRUE(prompts.answers.empty());
    }
}

TEST_F(CommandsTest, OpenCancelledChangesNothing) {
    const std::string path = dir.file("a.trq");
    // A complete, valid map of a visible material, so opening it in spite of the cancel would
    // change both the grid and the picture.
    writeBytes(path, repeated("6\r\n", 441));
    cancel();
    mainWindow.openMapButton()->click();
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
    EXPECT_FALSE(mainWindow.document().picture().exists());
}

TEST_F(CommandsTest, MakeLevelPutsTheLevelCodeIntoTheCodeBox) {
    mainWindow.makeLevelButton()->click();
    // The counts after each 20 add up to the shown field: 3 * 121 + 37 = 400 = 20 * 20. Filling
    // the bottom row then takes 20 cells from the last run, 37 - 20 = 17, and adds "26,20,".
    EXPECT_EQ(codeText(), "20,121,20,121,20,121,20,37,");
    select(5);
    for (int x = 1; x <= 20; ++x) clickCell(x, 20);
    mainWindow.makeLevelButton()->click();
    EXPECT_EQ(codeText(), "20,121,20,121,20,121,20,17,26,20,");
    // A second click on an unchanged grid gives the same text, so the code replaces the box's
    // content and is not appended.
    mainWindow.makeLevelButton()->click();
    EXPECT_EQ(codeText(), "20,121,20,121,20,121,20,17,26,20,");
}

// Types `text` into `box`: "\n" is Enter, U+2028 is Shift+Enter.
void type(QPlainTextEdit* box, const QString& text) {
    box->setFocus();
    QString run;
    for (const QChar ch : text) {
        if (ch != '\n' && ch != QChar::LineSeparator) {
            run += ch;
            continue;
        }
        // Puts in the characters gathered so far before the key press, so that the break lands
        // after them. Breaks go through real key events to exercise the box's own handling of
        // Enter and Shift+Enter.
        box->insertPlainText(run);
        run.clear();
        QTest::keyClick(box, Qt::Key_Return,
                        ch == '\n' ? Qt::NoModifier : Qt::KeyboardModifier::ShiftModifier);
    }
    // Adds what follows the last break; for text without a break, such as "25,2,", this is the
    // only insertion.
    box->insertPlainText(run);
}

TEST_F(CommandsTest, SaveCodeWritesTheBoxAsCodePage1251WithCrLf) {
    auto* codeBox = mainWindow.levelCodeBox();
    struct Case {
        QString typed;
        std::string bytes;
    };
    // Half of a surrogate pair, which is no character by itself; it must come out as a single "?".
    const QChar loneHigh(0xD83D);
    // A character the code page lacks becomes one "?" per code point, not per UTF-16 unit or
    // visible symbol. The emoji row has five: a face, two flag letters, a thumb and its skin tone.
    // The combining accent is likewise replaced alone, leaving the "e" before it. Enter and
    // Shift+Enter both become CR LF.
    const Case cases[] = {
        {"", ""},
        {"25,2,", "25,2,"},
        {"12\n34\n", "12\r\n34\r\n"},
        {QString::fromUtf8("Б\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80z"), "\xC1\xA0\x88?z"},
        {QString::fromUtf8("\xE4\xB8\xAD"), "?"},
        {QString::fromUtf8("café"), "caf?"},
        {QString::fromUtf8("cafe\xCC\x81"), "cafe?"},  // e and a combining acute accent
        {QString::fromUtf8("中文 level"), "?? level"},
        {QString::fromUtf8("😀🇺🇦👍🏽"), "?????"},
        {QString("a") + loneHigh + "b", "a?b"},
        {QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"),
         [] {
             std::string s;
             // The counter is an int because a byte could never exceed 0xFF, and the loop would
             // not end. The 64 values match the alphabet above in order, capitals first.
             for (int b = 0xC0; b <= 0xFF; ++b) s += static_cast<char>(b);
             return s;
         }()},
        {QString::fromUtf8("ЁёЄєІіЇїЎўҐґ№"),
         "\xA8\xB8\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2\xA5\xB4\xB9"},
        {QString::fromUtf8("Уровень 1\nуровень\u2028два\n\né\tend\n"),
         "\xD3\xF0\xEE\xE2\xE5\xED\xFC 1\r\n\xF3\xF0\xEE\xE2\xE5\xED\xFC\r\n\xE4\xE2\xE0\r\n\r\n?"
         "\tend\r\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        codeBox->clear();
        type(codeBox, c.typed);
        // A new file name for each case keeps bytes saved by an earlier case from passing for this
        // one's.
        const std::string path = dir.file("code" + std::to_string(i++) + ".txt");
        answer(path);
        mainWindow.saveCodeButton()->click();
        EXPECT_EQ(readBytes(path), c.bytes);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(CommandsTest, SaveCodeWritesTheLevelCodeOrTheEditedText) {
    select(9);
    clickCell(1, 1);
    mainWindow.makeLevelButton()->click();
    const std::string path = dir.file("level.txt");
    answer(path);
    mainWindow.saveCodeButton()->click();
    EXPECT_EQ(readBytes(path), levelCode(mainWindow.document().grid()));
    EXPECT_EQ(readBytes(path).substr(0, 3), "-6,");

    auto* codeBox = mainWindow.levelCodeBox();
    // Moves the caret to the end so the typed "7," follows the code. Saving to the same path then
    // replaces the file with the box's text as edited, not with a code made afresh from the grid.
    codeBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(codeBox, "7,");
    answer(path);
    mainWindow.saveCodeButton()->click();
    EXPECT_EQ(readBytes(path), levelCode(mainWindow.document().grid()) + "7,");
}

// Copy, Cut and Paste by their keys carry the box's text as Save code writes it.
TEST_F(CommandsTest, CopyAndCutFromTheCodeBoxKeepNoBreakSpaces) {
    auto* codeBox = mainWindow.levelCodeBox();
    const QString nbsp(QChar::Nbsp);
    type(codeBox, "5" + nbsp + "5,\n" + nbsp + "7" + QChar::LineSeparator + "8");
    const std::string saved = codePageBytes(*codeBox->document());
    // The literal is split because a hex escape takes in all hex digits after it: "\xA0" followed
    // directly by 5 would be read as one larger number.
    ASSERT_EQ(saved,
              "5\xA0"
              "5,\r\n\xA0"
              "7\r\n8");
    // Shift+Enter's line separator reaches the clipboard as "\n", the same as Enter's break, while
    // the no-break spaces stay.
    const QString copied = "5" + nbsp + "5,\n" + nbsp + "7\n8";
    QClipboard* clipboard = QGuiApplication::clipboard();

    QTest::keyClick(codeBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codeBox, Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->mimeData()->formats(), QStringList{"text/plain"});
    EXPECT_EQ(clipboard->text(), copied);

    // A part, from the first no-break space to the second, across the line break.
    QTextCursor part = codeBox->textCursor();
    // Position 0 is the first 5, 1 the no-break space, 2 and 3 are "5,", 4 is the break and 5 the
    // second no-break space. An end of 6 therefore takes it in and stops before the 7.
    part.setPosition(1);
    part.setPosition(6, QTextCursor::KeepAnchor);
    codeBox->setTextCursor(part);
    QTest::keyClick(codeBox, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), nbsp + "5,\n" + nbsp);

    clipboard->clear();
    QTest::keyClick(codeBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(codeBox, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), copied);
    EXPECT_EQ(codeText(), "");
    QTest::keyClick(codeBox, Qt::Key_V, Qt::ControlModifier);
    // The pasted text has an ordinary break where the separator was, but both are saved as CR LF,
    // so the bytes match again.
    EXPECT_EQ(codePageBytes(*codeBox->document()), saved);
}

TEST_F(CommandsTest, SaveCodeToAFolderShowsTheError) {
    const std::string path = dir.file("folder");
    std::filesystem::create_directory(path);
    mainWindow.levelCodeBox()->setPlainText("new");
    answer(path);
    mainWindow.saveCodeButton()->click();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].caption, "editor_tests");
    EXPECT_EQ(prompts.errors[0].text, QString::fromStdString("Cannot create file " + path + "."));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(CommandsTest, GenerateReplacesTheBufferWithTheSegmentList) {
    // The cancelled Save fills the buffer with the map text, so the check below shows that the
    // segment list replaces it.
    cancel();
    mainWindow.saveMapButton()->click();
    for (int x = 3; x <= 7; ++x) clickCell(x, 4);
    mainWindow.segmentsButton()->click();
    EXPECT_EQ(bufferText(), "3,7,4,0,5,");
}

// Closing right after laying materials asks first (CloseQuestionTest in history_test.cpp);
// once they are saved it asks nothing.
TEST_F(CommandsTest, ClosingAfterLayingMaterialsAndSavingAsksNothing) {
    clickCell(5, 5);
    clickCell(6, 5);
    answer(dir.file("saved.trq"));
    mainWindow.saveMapButton()->click();
    // Drops the record of Save's own dialog, which would fail the check that closing asked
    // nothing.
    prompts.asked.clear();
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(mainWindow.close());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace trellin
