// SPDX-License-Identifier: MIT
#include "editor/field/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>

namespace trellin {
namespace {

// A screen reader speaks a notification when it is shown: names and descriptions changing
// elsewhere are dropped (Qt 6.4 sends their events without the new text) or read only when
// the user asks.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<Announcer*>(widget())->sentence();
        return {};
    }
};

// The announcer's bar: a status bar to assistive technologies, nothing on screen.
class AnnouncerBar : public QWidget {
public:
    explicit AnnouncerBar(QWidget* parent) : QWidget(parent) {
        setObjectName("AnnouncerBar");
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }
};

// The bar as a status bar, so that a screen reader leaves out the notification's role word.
class AnnouncerBarAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerBarAccessible(QWidget* bar)
        : QAccessibleWidget(bar, QAccessible::StatusBar) {}
};

QAccessibleInterface* announcerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        if (auto* announcer = qobject_cast<Announcer*>(object))
            return new AnnouncerAccessible(announcer);
    }
    if (auto* bar = dynamic_cast<AnnouncerBar*>(object)) return new AnnouncerBarAccessible(bar);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(new AnnouncerBar(parent)) {
    // Qt asks the newest factory first, and only once the application exists.
    static const bool installed = [] {
        QAccessible::installFactory(announcerFactory);
        return true;
    }();
    (void)installed;
    setObjectName("Announcer");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void Announcer::say(const QString& sentence, bool replace) {
    if (!pending_.isEmpty() && !replace) return;
    schedule();
    pending_ = sentence;
}

void Announcer::follow(const QString& sentence) {
    schedule();
    following_ = sentence;
}

void Announcer::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &Announcer::speak);
}

void Announcer::speak() {
    scheduled_ = false;
    sentence_ = pending_.isEmpty() || following_.isEmpty() ? pending_ + following_
                                                           : pending_ + "; " + following_;
    pending_.clear();
    following_.clear();
    if (QAccessible::isActive()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    emit spoken(sentence_);
}

}  // namespace trellin
