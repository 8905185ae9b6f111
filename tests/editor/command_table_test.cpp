// SPDX-License-Identifier: MIT
// The command table against the README's key tables, and its keys against each other.
#include "editor/commands/command_table.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "level/grid/material.h"

namespace trellin {
namespace {

// The first cells of the rows of every "| Keys | Does |" table in the README.
QStringList readmeKeyRows() {
    QFile file(TRELLIN_README);
    // EXPECT, since ASSERT needs a function that returns void. If the open fails, no rows are read
    // and the caller's size check stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TRELLIN_README;
    QStringList rows;
    bool inKeyTable = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (!line.startsWith('|')) {
            inKeyTable = false;
            continue;
        }
        const QStringList cells = line.split('|');
        // The bar that opens the line leaves an empty piece at index 0, so "| Keys | Does |" has
        // "Keys" at 1 and "Does" at 2. value() gives an empty string where a row has fewer cells.
        const QString first = cells.value(1).trimmed();
        if (first == "Keys" && cells.value(2).trimmed() == "Does") {
            inKeyTable = true;
        } else if (inKeyTable && !first.startsWith("---")) {
            rows.append(first);
        }
    }
    return rows;
}

bool isPointerOrModifierRow(const QString& row) {
    // Buttons and tools belong to the pointer; a "Shift + ..." row tells what Shift does with
    // keys the table lists.
    return row.contains("click") || row.contains("drag") || row.startsWith("Shift + ");
}

TEST(CommandTable, TheReadmeListsEveryKeyOfTheTableAndNoOther) {
    const QStringList rows = readmeKeyRows();
    // Too few rows mean the key tables were not recognised; stopping here avoids a long list of
    // keys reported as missing.
    ASSERT_GE(rows.size(), 15);
    QSet<QString> readmeKeys;
    // Taken by value, because the note in brackets is cut from it below.
    for (QString row : rows) {
        if (isPointerOrModifierRow(row)) continue;
        // "Ctrl+A (field focused)": the note in brackets says where the keys act.
        row.remove(QRegularExpression(" \\(.*\\)$"));
        // A set, so a key that stands in more than one README table counts once.
        readmeKeys.insert(row);
    }
    QSet<QString> tableKeys;
    for (const Command& command : commandTable()) {
        // Commands without a key have nothing to show in the README's key tables.
        if (!command.keys.isEmpty()) tableKeys.insert(shownKeysOf(command));
    }
    // QSet has no fixed order; sorting makes equal sets give equal text, and a failure shows both
    // lists in full.
    const auto listed = [](const QSet<QString>& keys) {
        QStringList sorted(keys.begin(), keys.end());
        sorted.sort();
        return sorted.join(" | ").toStdString();
    };
    EXPECT_EQ(listed(readmeKeys), listed(tableKeys));
}

// The README's table of materials is the palette's legend: each row's key, code, caption and
// English word.
TEST(CommandTable, TheReadmeListsTheMaterialsAsThePaletteTellsThem) {
    QFile file(TRELLIN_README);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TRELLIN_README;
    QStringList rows;
    bool inTable = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        // The heading must match to the letter, apart from spaces around the line, or no rows are
        // collected.
        if (line == "| Key | Code | Caption | In English |") {
            inTable = true;
        } else if (!line.startsWith('|')) {
            inTable = false;
        } else if (inTable && !line.startsWith("|---")) {
            rows.append(line);
        }
    }
    QStringList expected;
    for (const Material& m : materials()) {
        // Built as a whole README line, so the spacing between the bars counts, and so does the
        // order of the rows, which is that of materials().
        expected.append(QString("| %1 | %2 | %3 | %4 |")
                            .arg(materialKeyOf(m.position))
                            .arg(m.code)
                            .arg(QString::fromUtf8(m.caption.data(), qsizetype(m.caption.size())),
                                 QString::fromUtf8(m.sense.data(), qsizetype(m.sense.size()))));
    }
    EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

// Presses each command's keys, also with the extra modifiers that command passes, and asks the
// others whose scope meets its own whether they would take the same press. Commands in two
// different scopes, neither of them Window, may share a key.
TEST(CommandTable, NoKeyRunsTwoCommands) {
    const std::span<const Command> table = commandTable();
    // Window keys are shortcuts, which Qt tries before the field sees a key: they must not
    // meet any other command's keys either.
    const auto meet = [](KeyScope a, KeyScope b) {
        return a == b || a == KeyScope::Window || b == KeyScope::Window;
    };
    const Qt::KeyboardModifiers all[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                         Qt::ShiftModifier | Qt::ControlModifier, Qt::AltModifier};
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (const QKeySequence& key : table[i].keys) {
            for (const Qt::KeyboardModifiers extra : all) {
                // Skips a combination holding a modifier this command does not pass: if it passes
                // only Shift, then none and Shift are tried, while Ctrl, Shift+Ctrl and Alt are
                // left out.
                if ((extra & ~table[i].passedModifiers) != Qt::NoModifier) continue;
                const QKeyCombination pressed(key[0].keyboardModifiers() | extra, key[0].key());
                for (std::size_t j = 0; j < table.size(); ++j) {
                    if (j == i || !meet(table[i].scope, table[j].scope)) continue;
                    EXPECT_FALSE(commandTakes(table[j], pressed, nullptr))
                        << QKeySequence(pressed).toString().toStdString() << " runs " << table[i].id
                        << " and " << table[j].id;
                }
            }
        }
    }
}

TEST(CommandTable, AKeyTakesItsPassedModifiersAndNoOthers) {
    struct Case {
        std::string_view id;
        QKeyCombination pressed;
        bool taken;
        Qt::KeyboardModifiers passed;
    };
    // The modifiers reported as passed are those beyond the command's own key: Ctrl+Shift+Home
    // runs cursor.first and reports only Shift, as Ctrl belongs to the key and plain Home is
    // refused. The keypad modifier neither blocks a key nor is reported.
    const Case cases[] = {
        {"field.lay", Qt::Key_Space, true, {}},
        {"field.lay", Qt::SHIFT | Qt::CTRL | Qt::Key_Space, true,
         Qt::ShiftModifier | Qt::ControlModifier},
        {"field.lay", Qt::KeypadModifier | Qt::Key_Enter, true, {}},
        {"field.lay", Qt::ALT | Qt::Key_Space, false, {}},
        {"cursor.first", Qt::SHIFT | Qt::CTRL | Qt::Key_Home, true, Qt::ShiftModifier},
        {"cursor.first", Qt::Key_Home, false, {}},
        {"cursor.left", Qt::CTRL | Qt::Key_Left, false, {}},
        {"edit.redo", Qt::CTRL | Qt::Key_Y, true, {}},
        {"edit.undo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, false, {}},
        {"material.10", Qt::KeypadModifier | Qt::Key_0, true, {}},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a commandTakes that takes the key without
        // setting passed fails the test.
        Qt::KeyboardModifiers passed = Qt::MetaModifier;
        const bool taken = commandTakes(commandOf(c.id), c.pressed, &passed);
        const std::string what =
            std::string(c.id) + " " + QKeySequence(c.pressed).toString().toStdString();
        EXPECT_EQ(taken, c.taken) << what;
        // What passed holds after a refusal is left open.
        if (c.taken) {
            EXPECT_EQ(passed, c.passed) << what;
        }
    }
}

}  // namespace
}  // namespace trellin
