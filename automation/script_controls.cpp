#include "automation/script_controls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <vector>

#include "automation/script_result.h"
#include "ui/bridge_session.h"
#include "fields/value_rules.h"

namespace zq::script {

namespace {

QString Class_Of(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className());
}

// "&Run" is shown as "Run"; "&&" is a literal ampersand.
QString Without_Accelerator(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') out += u'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

template <typename W, typename TextOf>
std::vector<QWidget*> With_Caption(QWidget* form, const QString& caption, TextOf text_of) {
    std::vector<QWidget*> found;
    for (W* w : form->findChildren<W*>())
        if (Without_Accelerator(text_of(w)) == caption) found.push_back(w);
    return found;
}

// A tab page shows no caption of its own: its tab does.
std::vector<QWidget*> Pages_With_Caption(QWidget* form, const QString& caption) {
    std::vector<QWidget*> found;
    for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (Without_Accelerator(tabs->tabText(i)) == caption) found.push_back(tabs->widget(i));
    return found;
}

// The widget a real key press or focus change reaches: the end of the
// focus proxy chain.
QWidget* Focus_Target(QWidget* control) {
    QWidget* w = control;
    while (w->focusProxy()) w = w->focusProxy();
    return w;
}

// A window that is not active takes no focus, and then typing would not move
// the focus out of the field typed before, as it does for a person.
void Give_Focus(QWidget* control) {
    QWidget* window = control->window();
    if (window->isVisible() && QApplication::activeWindow() != window) {
        window->activateWindow();
        QCoreApplication::processEvents();
    }
    control->setFocus(Qt::MouseFocusReason);
}

void Cursor_To_End(QWidget* target) {
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        plain->moveCursor(QTextCursor::End);
    } else if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        rich->moveCursor(QTextCursor::End);
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        if (combo->lineEdit()) combo->lineEdit()->end(false);
    } else if (qobject_cast<QAbstractSpinBox*>(target)) {
        if (auto* inner = target->findChild<QLineEdit*>()) inner->end(false);
    }
}

void Send_Key(QWidget* target, const KeyStroke& stroke) {
    QPointer<QWidget> alive(target);
    QKeyEvent press(QEvent::KeyPress, stroke.key, Qt::NoModifier, stroke.text);
    QCoreApplication::sendEvent(target, &press);
    if (!alive) return;  // the key closed what it was typed into
    QKeyEvent release(QEvent::KeyRelease, stroke.key, Qt::NoModifier, stroke.text);
    QCoreApplication::sendEvent(target, &release);
}

Failure Disabled(QWidget* control) {
    return Refused(
        QString("%1 is disabled")
            .arg(control->objectName().isEmpty() ? Class_Of(control) : control->objectName()));
}

std::optional<int32_t> Number(const QString& text) {
    return Convert_Integer(text.toStdString());
}

// Pages of a tab widget are hidden while another page is current; that says
// nothing about whether the control itself is shown.
bool Is_Tab_Page(const QWidget* w) {
    const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
    return stack && qobject_cast<const QTabWidget*>(stack->parentWidget());
}

class FocusOutCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) ++count;
        return false;
    }
};

}  // namespace

Result<QWidget*> Find_Control(QWidget* form, const ScriptStep& step) {
    const QString where =
        QString("%1.%2").arg(step.form, step.by_caption ? '"' + step.control + '"' : step.control);
    std::vector<QWidget*> found;
    if (!step.by_caption) {
        for (QWidget* w : form->findChildren<QWidget*>(step.control)) found.push_back(w);
    } else {
        auto buttons = [&] {
            return With_Caption<QAbstractButton>(form, step.control,
                                                 [](QAbstractButton* b) { return b->text(); });
        };
        auto labels = [&] {
            return With_Caption<QLabel>(form, step.control, [](QLabel* l) { return l->text(); });
        };
        auto groups = [&] {
            return With_Caption<QGroupBox>(form, step.control,
                                           [](QGroupBox* g) { return g->title(); });
        };
        auto pages = [&] { return Pages_With_Caption(form, step.control); };
        // Kinds in order, the first that has the caption wins: a label beside
        // a button often repeats its caption, and a page's title often
        // reappears on the page. "page" means a tab page before anything else.
        std::vector<std::function<std::vector<QWidget*>()>> kinds = {buttons, labels, groups,
                                                                     pages};
        if (step.action == ScriptAction::Page) kinds = {pages, buttons, labels, groups};
        for (const auto& kind : kinds) {
            found = kind();
            if (!found.empty()) break;
        }
    }
    if (found.size() == 1) return found.front();
    return Refused(found.empty() ? QString("there is no control %1").arg(where)
                                 : QString("%1 names %2 controls").arg(where).arg(found.size()));
}

Result<> Set_Value(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // insert() rather than setText(): it edits as a paste does, so the
        // field reports the change as the user's.
        edit->selectAll();
        edit->insert(text);
        return {};
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const auto value = Number(text);
        if (!value)
            return Refused(QString("'%1' is not a number for %2").arg(text, Class_Of(control)));
        spin->setValue(*value);
        return {};
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            return Refused(QString("'%1' is not a number for %2").arg(text, Class_Of(control)));
        spin->setValue(value);
        return {};
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        const auto value = Number(text);
        if (!value)
            return Refused(QString("'%1' is not a position for %2").arg(text, Class_Of(control)));
        slider->setValue(*value);
        return {};
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
        return {};
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
        return {};
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (!combo->isEditable()) return Refused("the list cannot be typed into; use choose");
        combo->setCurrentText(text);
        return {};
    }
    return Refused(QString("cannot set a %1").arg(Class_Of(control)));
}

namespace {

// A character a memo inserts as it is, with no key of its own (Return, Tab).
bool Plain_Character(QChar ch) {
    return ch.unicode() >= 0x20 && ch.unicode() != 0x7F;
}

// How many characters from `at` one key stroke carries. A memo lays out its
// whole paragraph again after every stroke, so one stroke per character
// would take time in the square of the text's length; strokes that grow
// with the text typed so far (as long as it) keep the whole in
// proportion to its length. A field keeps one stroke per character: its
// key filter judges each one.
qsizetype Piece_Length(const QWidget* target, const QString& text, qsizetype at) {
    const bool memo = qobject_cast<const QTextEdit*>(target) != nullptr ||
                      qobject_cast<const QPlainTextEdit*>(target) != nullptr;
    if (!memo || !Plain_Character(text[at])) return 1;
    const qsizetype wanted = std::max<qsizetype>(1, at);
    qsizetype n = 1;
    while (n < wanted && at + n < text.size() && Plain_Character(text[at + n])) ++n;
    // A character outside the first plane is never cut in two.
    if (text[at + n - 1].isHighSurrogate() && at + n < text.size()) ++n;
    return n;
}

}  // namespace

Result<> Type_Text(QWidget* control, const QString& text, BridgeSession* session) {
    if (!control->isEnabled()) return Disabled(control);
    Give_Focus(control);
    QWidget* target = Focus_Target(control);
    Cursor_To_End(target);
    QPointer<QWidget> alive(target);
    for (qsizetype at = 0; at < text.size();) {
        if (!alive) return Refused("the control went away while typing");
        const qsizetype n = Piece_Length(target, text, at);
        KeyStroke stroke = Character_Stroke(text[at]);
        if (n > 1) stroke.text = text.mid(at, n);
        Send_Key(target, stroke);
        QCoreApplication::processEvents();  // as between a person's key strokes
        // What a stroke sent goes out before the next one: the bridge would
        // otherwise send only the latest of the moves that waited, and a
        // script's trace would depend on the machine's speed.
        if (session) session->Wait_Idle();
        at += n;
    }
    return {};
}

Result<> Press_Key(QWidget* control, const KeyStroke& stroke) {
    if (!control->isEnabled()) return Disabled(control);
    Give_Focus(control);
    Send_Key(Focus_Target(control), stroke);
    return {};
}

Result<> Leave(QWidget* control) {
    QPointer<QWidget> target(Focus_Target(control));
    FocusOutCounter counter;
    target->installEventFilter(&counter);
    if (target->hasFocus()) target->clearFocus();
    // A field that never had the real focus (its window inactive, or only
    // set, not typed into) still runs its exit rule, as leaving it would.
    if (target && counter.count == 0) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(target, &out);
    }
    if (target) target->removeEventFilter(&counter);
    return {};
}

Result<> Choose(QWidget* control, const QString& choice) {
    if (!control->isEnabled()) return Disabled(control);
    auto pick = [&](int count, auto text_at) -> std::optional<int> {
        for (int i = 0; i < count; ++i)
            if (text_at(i) == choice) return i;
        const auto index = Choice_Index(choice);
        if (index && *index < count) return *index;
        return std::nullopt;
    };
    auto missing = [&](int count) {
        return Refused(Choice_Index(choice)
                           ? QString("there is no item %1 among %2").arg(choice).arg(count)
                           : QString("there is no item '%1'").arg(choice));
    };
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        const auto i = pick(combo->count(), [combo](int k) { return combo->itemText(k); });
        if (!i) return missing(combo->count());
        combo->setCurrentIndex(*i);
        // A person's choice also fires these, a program's setCurrentIndex not.
        emit combo->activated(*i);
        emit combo->textActivated(combo->itemText(*i));
        return {};
    }
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        const auto i = pick(list->count(), [list](int k) { return list->item(k)->text(); });
        if (!i) return missing(list->count());
        list->setCurrentRow(*i);
        emit list->clicked(list->model()->index(*i, 0));
        return {};
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        const auto i =
            pick(tabs->count(), [tabs](int k) { return Without_Accelerator(tabs->tabText(k)); });
        if (!i) return missing(tabs->count());
        tabs->setCurrentIndex(*i);
        return {};
    }
    return Refused(QString("cannot choose in a %1").arg(Class_Of(control)));
}

Result<> Check(QWidget* control, bool on) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return Refused(QString("cannot check a %1").arg(Class_Of(control)));
    if (!button->isEnabled()) return Disabled(control);
    if (qobject_cast<QRadioButton*>(button)) {
        if (!on) return Refused("a radio button is cleared by checking another of its group");
        button->click();
        return {};
    }
    if (!button->isCheckable())
        return Refused(QString("%1 cannot be checked").arg(control->objectName()));
    // Clicking runs the handlers a person's click runs; a box with three
    // states may need a second step past "partially checked".
    if (button->isChecked() != on) button->click();
    if (button->isChecked() != on) button->setChecked(on);
    return {};
}

Result<> Click(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return Refused(QString("cannot click a %1; use mouse").arg(Class_Of(control)));
    if (!button->isEnabled()) return Disabled(control);
    button->click();
    return {};
}

Result<> Show_Page(QWidget* control) {
    // Outer tab widgets first, so an inner page is shown (and its show
    // handler runs) once its own tab widget is on screen.
    std::vector<std::pair<QTabWidget*, QWidget*>> pages;
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (!Is_Tab_Page(w)) continue;
        pages.emplace_back(qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()), w);
    }
    if (pages.empty() || pages.front().second != control)
        return Refused(QString("%1 is not a tab page").arg(control->objectName()));
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        it->first->setCurrentWidget(it->second);
    return {};
}

Result<> Mouse(QWidget* control, const MouseStep& mouse) {
    if (!control->isEnabled()) return Disabled(control);
    const QPointF local(mouse.x, mouse.y);
    const QPointF global = control->mapToGlobal(local);
    if (!mouse.click) {
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(control, &move);
        return {};
    }
    QPointer<QWidget> alive(control);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control, &press);
    if (!alive) return {};
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(control, &release);
    return {};
}

std::optional<QString> Text_Of(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control)) {
        QString text = qobject_cast<QPlainTextEdit*>(control)
                           ? qobject_cast<QPlainTextEdit*>(control)->toPlainText()
                           : qobject_cast<QTextEdit*>(control)->toPlainText();
        // A memo's lines joined by \n: a final line break starts no line.
        if (text.endsWith(u'\n')) text.chop(1);
        return text;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) return QString::number(spin->value());
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) return spin->cleanText();
    if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        return QString::number(slider->value());
    if (auto* bar = qobject_cast<QProgressBar*>(control)) return QString::number(bar->value());
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) return tabs->tabText(tabs->currentIndex());
    return std::nullopt;
}

std::optional<bool> In_State(QWidget* control, QWidget* form, ScriptState state) {
    switch (state) {
        case ScriptState::Visible:
        case ScriptState::Hidden: {
            bool shown = form->isVisible();
            if (control != form) {
                // A control is visible when nothing between it and its form is
                // hidden, whether or not its form or tab page is on screen.
                shown = true;
                for (QWidget* w = control; w && w != form; w = w->parentWidget())
                    if (w->isHidden() && !Is_Tab_Page(w)) shown = false;
            }
            return state == ScriptState::Visible ? shown : !shown;
        }
        case ScriptState::Enabled:
            return control->isEnabled();
        case ScriptState::Disabled:
            return !control->isEnabled();
        case ScriptState::Checked:
        case ScriptState::Unchecked: {
            bool checked = false;
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                if (!button->isCheckable()) return std::nullopt;
                checked = button->isChecked();
            } else if (auto* group = qobject_cast<QGroupBox*>(control);
                       group && group->isCheckable()) {
                checked = group->isChecked();
            } else {
                return std::nullopt;
            }
            return state == ScriptState::Checked ? checked : !checked;
        }
        case ScriptState::Running:
        case ScriptState::Stopped:
            return std::nullopt;  // a timer's states; a control has none
    }
    return std::nullopt;
}

}  // namespace zq::script
