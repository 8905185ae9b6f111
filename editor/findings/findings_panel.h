// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editor/field/field_view.h"
#include "level/checks/level_findings.h"
#include "level/grid/geometry.h"

class QListWidget;
class QListWidgetItem;

namespace trellin {

class Announcer;
class FieldDocument;

// The Check window, beside the editor's window: lists the findings of the document's field
// (levelFindings() with the reach check), one item each, or the one item "no findings". While it is
// shown the list follows every change of the field, and marksChanged() names the cells the
// findings are about, each marked as a fault or a question to play-test, those of the current
// item as chosen; hidden, it names none. A screen reader hears each item after "error:" or
// "play-test:", the ends of the list when a key would go past them, and why choosing an item
// went nowhere; when a change of the field changes the findings, findingsChanged() tells how
// in words, for the window to say after the change's own sentence. Moving through the list
// reports the finding's first cell through cellChosen(); choosing an item (Enter, double
// click) does so with `focus` set, for the field to take the keyboard. Changes nothing in the
// document.
// Requires: `document` outlives the panel.
class FindingsPanel : public QDialog {
    Q_OBJECT
public:
    explicit FindingsPanel(FieldDocument& document, QWidget* parent = nullptr);

    // Checks the field and shows the list, its first item current, with the keyboard.
    void check();
    // Where the code box's text comes from (in code page 1251): a text that is not the
    // field's level code is listed too, as a finding that does not fail the level. Checked
    // again, without a word, by codeTextChanged().
    void setCodeText(std::function<std::string()> codeText);
    void codeTextChanged();

    const std::vector<LevelFinding>& findings() const { return findings_; }
    QListWidget* list() const { return list_; }

signals:
    void cellChosen(Cell cell, bool focus);
    void marksChanged(const std::vector<FieldMark>& marks);
    // E.g. "2 findings now: box at column 3, row 5 is unreachable by these rules".
    void findingsChanged(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Runs the check again and shows its findings, keeping the current row where it can;
    // with `tell`, says how they changed, if they did.
    void refresh(bool tell);
    void choose(QListWidgetItem* item, bool focus);
    // Tells the findings' marks, the current item's chosen.
    void mark();
    // On its first showing: beside the window, where it hides none of the field.
    void placeBesideParent();

    FieldDocument& document_;
    QListWidget* list_ = nullptr;
    std::vector<LevelFinding> findings_;
    std::function<std::string()> codeText_;
    Announcer* announcer_ = nullptr;
    bool placed_ = false;
};

}  // namespace trellin
