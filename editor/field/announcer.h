// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

namespace trellin {

// Tells screen readers what a command did, in one short sentence, without moving the focus.
// Assistive technologies see it as a notification whose name is the sentence, inside a
// status bar of its own: Orca speaks a status bar's notification as the sentence alone, where
// any other notification starts with the role word "notification". It is shown to them,
// never on screen (it and its bar have no size and paint nothing). Of the sentences said
// while one event is handled, the first is spoken once that event is done: a command's own
// result, not what follows from it (a paste's new selection). Throws nothing but
// std::bad_alloc.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // With `replace`, the sentence takes the place of one said before it in the same event:
    // a command's last word on what it did (Open's file name over the field's change).
    void say(const QString& sentence, bool replace = false);
    // A sentence that follows from the event's command, spoken after its own in the same
    // breath (or alone when the command says nothing); the last one said in the event counts.
    void follow(const QString& sentence);
    // The sentence spoken last; empty before the first.
    QString sentence() const { return sentence_; }

signals:
    // After the sentence went to assistive technologies.
    void spoken(const QString& sentence);

private:
    void speak();

    void schedule();

    QString sentence_;
    QString pending_;
    QString following_;
    bool scheduled_ = false;
};

}  // namespace trellin
