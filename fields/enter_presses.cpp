/*
 * An event filter owned by the window turns a plain Enter or Return into a click on the focused
 * button. It acts only on key presses that reach the window itself, so a focused widget that
 * accepts the key keeps it.
 */
#include "fields/enter_presses.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace zq {

namespace {

class EnterPresses : public QObject {
public:
    explicit EnterPresses(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Enter on the keypad carries KeypadModifier, so that bit is masked out; with Shift, Ctrl
        // or Alt held the key passes through.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        // A key a button ignored travels up to its window: press it here.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window_ || !focus->isEnabled()) return false;
        if (auto* push = qobject_cast<QPushButton*>(focus)) {
            push->click();
            return true;
        }
        if (auto* tool = qobject_cast<QToolButton*>(focus)) {
            tool->click();
            return true;
        }
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

void Let_Enter_Press_Buttons(QWidget* window) {
    window->installEventFilter(new EnterPresses(window));
}

}  // namespace zq
