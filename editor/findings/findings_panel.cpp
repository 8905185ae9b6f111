// SPDX-License-Identifier: MIT
#include "editor/findings/findings_panel.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/field/announcer.h"
#include "editor/field/beside_window.h"
#include "editor/field/field_document.h"
#include "level/formats/code_text_check.h"

namespace trellin {
namespace {

// The item's finding, as its index in findings_; none for "no findings".
constexpr int kFindingRole = Qt::UserRole;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

bool listed(const std::vector<LevelFinding>& findings, const LevelFinding& finding) {
    return std::find(findings.begin(), findings.end(), finding) != findings.end();
}

// How the findings went from `before` to `now`: their number, then the new ones, or else the
// ones gone.
QString changeWords(const std::vector<LevelFinding>& before, const std::vector<LevelFinding>& now) {
    if (now.empty()) return "no findings now";
    QString words = QString("%1 finding%2 now").arg(now.size()).arg(now.size() == 1 ? "" : "s");
    QStringList added;
    for (const LevelFinding& f : now) {
        if (!listed(before, f)) added << fromUtf8(f.text);
    }
    if (!added.isEmpty()) return words + ": " + added.join("; ");
    QStringList gone;
    for (const LevelFinding& f : before) {
        if (!listed(now, f)) gone << fromUtf8(f.text);
    }
    return words + ", gone: " + gone.join("; ");
}

}  // namespace

FindingsPanel::FindingsPanel(FieldDocument& document, QWidget* parent)
    : QDialog(parent), document_(document) {
    setObjectName("CheckPanel");
    setWindowTitle("Check");
    setModal(false);
    list_ = new QListWidget(this);
    list_->setObjectName("Findings");
    list_->setAccessibleName("Findings");
    list_->setWordWrap(true);
    list_->setUniformItemSizes(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter chooses the current finding; only Escape and the button close.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(460, 260);

    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { choose(item, false); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(item, true); });
    list_->installEventFilter(this);
    connect(&document_, &FieldDocument::cellsChanged, this, [this] {
        if (isVisible()) refresh(true);
    });
    // Its own: the window's is in another window, which the screen reader may not follow.
    announcer_ = new Announcer(this);
}

void FindingsPanel::check() {
    refresh(false);
    if (!placed_) placeBesideParent();
    show();
    raise();
    activateWindow();
    list_->setCurrentRow(0);
    list_->setFocus(Qt::OtherFocusReason);
}

void FindingsPanel::placeBesideParent() {
    placed_ = true;
    placeBesideItsWindow(*this);
}

void FindingsPanel::setCodeText(std::function<std::string()> codeText) {
    codeText_ = std::move(codeText);
}

void FindingsPanel::codeTextChanged() {
    // Quietly: the reader already echoes what is typed.
    if (isVisible()) refresh(false);
}

void FindingsPanel::refresh(bool tell) {
    std::vector<LevelFinding> findings = levelFindings(document_.grid(), true);
    if (codeText_) {
        if (std::optional<std::string> text = codeTextFinding(codeText_(), document_.grid()))
            findings.push_back({std::move(*text), false, {}});
    }
    const bool same = findings == findings_ && list_->count() > 0;
    if (tell && !same) emit findingsChanged(changeWords(findings_, findings));
    findings_ = std::move(findings);
    if (!same) {
        const int row = list_->currentRow();
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (std::size_t i = 0; i < findings_.size(); ++i) {
            const QString text = QString::fromStdString(findings_[i].text);
            auto* item = new QListWidgetItem(text, list_);
            item->setData(kFindingRole, static_cast<int>(i));
            // The frames tell a fault from a question by sight; this tells it by ear.
            item->setData(Qt::AccessibleTextRole,
                          (findings_[i].fails ? "error: " : "play-test: ") + text);
        }
        if (findings_.empty()) new QListWidgetItem("no findings", list_);
        list_->setCurrentRow(std::clamp(row, 0, list_->count() - 1));
    }
    mark();
}

void FindingsPanel::mark() {
    const QListWidgetItem* current = list_->currentItem();
    const QVariant chosen = current != nullptr ? current->data(kFindingRole) : QVariant();
    std::vector<FieldMark> marks;
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        const bool isChosen = chosen.isValid() && chosen.toInt() == static_cast<int>(i);
        for (const Cell c : findings_[i].cells) marks.push_back({c, findings_[i].fails, isChosen});
    }
    emit marksChanged(marks);
}

void FindingsPanel::choose(QListWidgetItem* item, bool focus) {
    if (item == nullptr) return;
    if (!focus) mark();
    const QVariant index = item->data(kFindingRole);
    if (!index.isValid()) {
        if (focus) announcer_->say("no findings: nothing to go to");
        return;
    }
    const LevelFinding& finding = findings_.at(static_cast<std::size_t>(index.toInt()));
    if (finding.cells.empty() || !inField(finding.cells.front())) {
        if (focus) announcer_->say("this finding has no cell on the field to go to");
        return;
    }
    emit cellChosen(finding.cells.front(), focus);
}

bool FindingsPanel::eventFilter(QObject* watched, QEvent* event) {
    // A list says nothing when a key would take it past an end.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const int row = list_->currentRow();
        const bool plain = key->modifiers() == Qt::NoModifier;
        const int k = key->key();
        if (plain && row == list_->count() - 1 &&
            (k == Qt::Key_Down || k == Qt::Key_PageDown || k == Qt::Key_End)) {
            announcer_->say("end of the list");
        } else if (plain && row == 0 &&
                   (k == Qt::Key_Up || k == Qt::Key_PageUp || k == Qt::Key_Home)) {
            announcer_->say("top of the list");
        }
    }
    // A list that takes the focus with its current item already set says only how many items
    // it has; the item is the focus a screen reader should read.
    // Sent after the list's own focus event, which Qt sends once this one is handled.
    if (watched == list_ && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, this, [this] {
            if (!list_->hasFocus() || list_->currentRow() < 0) return;
            QAccessibleEvent focus(list_, QAccessible::Focus);
            focus.setChild(list_->currentRow());
            QAccessible::updateAccessibility(&focus);
        });
    }
    return QDialog::eventFilter(watched, event);
}

void FindingsPanel::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    emit marksChanged({});
}

}  // namespace trellin
