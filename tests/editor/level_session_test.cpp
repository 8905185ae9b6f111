// SPDX-License-Identifier: MIT
// The level's file life with no window: what each file command leaves and what it tells.
#include "editor/session/level_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextDocument>
#include <QUndoStack>
#include <fstream>
#include <sstream>

#include "editor/field/field_document.h"
#include "level/files/map_input.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/text/level_error.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Binary mode keeps carriage returns visible, so line ends can be compared byte for byte. A file
// that can't be opened yields an empty string, not an error.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A map's text with `value` in the field's cell (x, y) and space elsewhere.
std::string mapWith(int x, int y, int value) {
    MapGrid grid;
    grid.set(x, y, value);
    return formatMap(grid);
}

// The order of the members matters: the spies connect to `session`, so they are built after it and
// destroyed before it, and `dir` outlasts them all.
struct SessionTest : ::testing::Test {
    TempDir dir;
    LevelSession session;
    QSignalSpy sourceChanged{&session, &LevelSession::sourceChanged};
    QSignalSpy unsavedWorkChanged{&session, &LevelSession::unsavedWorkChanged};
    QSignalSpy codeChanged{&session, &LevelSession::codeChanged};
    QSignalSpy mapTextRead{&session, &LevelSession::mapTextRead};
};

TEST_F(SessionTest, OpenLaysTheFileAsTheSavedStateAndMakesItTheLevelsFile) {
    const std::string path = dir.file("a.trq");
    const std::string text = mapWith(3, 4, 1);
    write(path, text);
    // Work at (1, 1), a cell the file leaves as space, so that the 0 expected there after Open
    // shows the field replaced, not merged.
    session.field().press({1, 1}, *materialOfCode(1), Tool::Lay);
    ASSERT_TRUE(session.unsavedWork().field);

    session.open(path);
    EXPECT_EQ(session.field().grid().at(3, 4), 1);
    EXPECT_EQ(session.field().grid().at(1, 1), 0);
    EXPECT_FALSE(session.unsavedWork().any());
    EXPECT_EQ(session.sourcePath(), path);
    // Stops the test here on a wrong count, since the next line indexes the first emission.
    ASSERT_EQ(sourceChanged.size(), 1);
    EXPECT_EQ(sourceChanged[0][0].value<std::string>(), path);
    ASSERT_EQ(mapTextRead.size(), 1);
    // As the reader gives it, which stops at the last line's end.
    EXPECT_EQ(mapTextRead[0][0].value<std::string>(), readMapText(path));
    EXPECT_GE(unsavedWorkChanged.size(), 2);  // changed by the press, saved by Open

    // A path through other folders names the file as it is.
    std::filesystem::create_directory(dir.file("sub"));
    session.open(dir.file("sub/../a.trq"));
    EXPECT_EQ(session.sourcePath(), path);
}

TEST_F(SessionTest, OpenThatFailsKeepsTheLevelsFileAndSaysWhatItRead) {
    const std::string good = dir.file("good.trq");
    write(good, mapWith(2, 2, 1));
    session.open(good);
    // Drops the signals of the good open, so the counts below belong to the failing opens alone.
    sourceChanged.clear();
    mapTextRead.clear();

    // Unreadable: nothing changes, and no earlier text stays as the one read.
    EXPECT_THROW(session.open(dir.file("missing.trq")), LevelError);
    EXPECT_EQ(session.field().grid().at(2, 2), 1);
    // The one step is the good open's; the failed open added none.
    EXPECT_EQ(session.field().history()->count(), 1);
    ASSERT_EQ(mapTextRead.size(), 1);
    EXPECT_EQ(mapTextRead[0][0].value<std::string>(), "");

    // Read part way: the cells before the bad line stay, as unsaved work.
    const std::string bad = dir.file("bad.trq");
    // The third line is no number, so reading stops after two values, and what was laid by then
    // becomes the second history step.
    write(bad, "1\r\n1\r\nbricks\r\n");
    EXPECT_THROW(session.open(bad), LevelError);
    EXPECT_EQ(session.field().history()->count(), 2);
    EXPECT_TRUE(session.unsavedWork().field);

    // Checked after both failures, so neither the missing file nor the half-read one may take over
    // as the level's file.
    EXPECT_EQ(session.sourcePath(), good);
    EXPECT_EQ(sourceChanged.size(), 0);
}

TEST_F(SessionTest, SaveWritesTheMapTextAndOnlyASaveThatWroteChangesTheLevel) {
    session.field().press({5, 6}, *materialOfCode(1), Tool::Lay);
    const std::string path = dir.file("saved.trq");
    session.save(path);
    EXPECT_EQ(bytesOf(path), session.mapText());
    EXPECT_EQ(session.mapText(), formatMap(session.field().grid()));
    EXPECT_FALSE(session.unsavedWork().field);
    EXPECT_EQ(session.sourcePath(), path);
    EXPECT_EQ(sourceChanged.size(), 1);

    // Makes the field differ from the saved file, so the failing save has unsaved work that it
    // must leave marked.
    session.field().press({5, 7}, *materialOfCode(1), Tool::Lay);
    EXPECT_THROW(session.save(dir.file("no/such/folder/x.trq")), LevelError);
    EXPECT_TRUE(session.unsavedWork().field);
    EXPECT_EQ(session.sourcePath(), path);
    EXPECT_EQ(sourceChanged.size(), 1);
}

TEST_F(SessionTest, MadeCodeIsTheFieldsAndTypedTextComesBackByTheTextsUndo) {
    session.codeText().setPlainText("typed");
    ASSERT_TRUE(session.unsavedWork().code);
    session.field().press({1, 20}, *materialOfCode(1), Tool::Lay);
    // Forgets the signals from typing, so the count below needs one from makeCode itself.
    codeChanged.clear();

    const QString code = session.makeCode();
    EXPECT_EQ(code.toStdString(), levelCode(session.field().grid()));
    EXPECT_EQ(session.codeText().toPlainText(), code);
    EXPECT_FALSE(session.unsavedWork().code);
    EXPECT_GE(codeChanged.size(), 1);

    // A single undo must bring the typed text back, so makeCode has to replace it as one undoable
    // edit. QTextDocument::setPlainText would not do there, as it resets the undo history.
    session.codeText().undo();
    EXPECT_EQ(session.codeText().toPlainText(), "typed");
}

TEST_F(SessionTest, SaveCodeWritesTheCodePageBytesAndCountsTheTextSaved) {
    session.codeText().setPlainText(QString::fromUtf8("1,2\nЯ"));
    session.codeText().setModified(true);
    const std::string path = dir.file("code.txt");
    // The failing save comes first, while the text is still marked modified; after a good save the
    // check below would prove nothing.
    EXPECT_THROW(session.saveCode(dir.file("no/such/folder/c.txt")), LevelError);
    EXPECT_TRUE(session.unsavedWork().code);
    session.saveCode(path);
    // The line feed becomes CR LF and Я, two bytes in UTF-8, becomes the single byte DF, as in
    // Windows-1251: six bytes in all, with no line end added.
    EXPECT_EQ(bytesOf(path), "1,2\r\n\xDF");
    EXPECT_FALSE(session.unsavedWork().code);
}

}  // namespace
}  // namespace trellin
