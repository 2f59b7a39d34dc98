#include "fields/value_field.h"

#include <QColorDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/prompts.h"
#include "fields/toolkit_messages.h"

namespace zq {

namespace {

class ValueFieldBinding : public QObject {
public:
    ValueFieldBinding(QLineEdit* edit, KeyFilter filter, ExitRule rule, QString blank)
        : QObject(edit), edit_(edit), filter_(filter), rule_(rule), blank_(std::move(blank)) {}

    void Run_Exit() {
        const ExitOutcome out =
            Apply_Exit_Rule(rule_, edit_->text().toStdString(), blank_.toStdString());
        const QString text = QString::fromStdString(out.text);
        if (text != edit_->text()) edit_->setText(text);
        if (!out.message.empty())
            prompts().Message(kWarningCaption, QString::fromStdString(out.message));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != edit_) return false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shortcuts (copy, paste, select all) are not typed characters;
            // pasted text is caught by the conversion when an action reads it.
            if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
            if (key->key() == Qt::Key_Delete) return false;
            // Keys that move between fields or answer the dialog carry a
            // control character but are not typed into the field: they keep
            // their usual meaning, and Tab runs the exit rule of the field it
            // leaves.
            switch (key->key()) {
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Escape:
                    return false;
                default:
                    break;
            }
            const QString text = key->text();
            if (text.isEmpty()) return false;  // arrows, Home, End: no character
            const char32_t ch = text.at(0).unicode();
            return !Key_Allowed(filter_, ch);
        }
        if (event->type() == QEvent::FocusOut) {
            // Leaving means the focus moves to another control of the window.
            // A pop-up menu over the field (paste into an emptied field) or
            // another window coming to the front leaves it where it is.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) Run_Exit();
        }
        return false;
    }

private:
    QLineEdit* edit_;
    KeyFilter filter_;
    ExitRule rule_;
    QString blank_;
};

}  // namespace

void Bind_Value_Field(QLineEdit* edit, KeyFilter filter, ExitRule rule, const QString& blank) {
    auto* binding = new ValueFieldBinding(edit, filter, rule, blank);
    binding->setObjectName("ValueFieldBinding");
    edit->installEventFilter(binding);
}

QLineEdit* New_Edit_Field(int number, const QString& text, QWidget* parent, int width) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString("Edit%1").arg(number));
    edit->setFixedWidth(width);
    Bind_Value_Field(edit, KeyFilter::Hex, ExitRule::BlankReset);
    return edit;
}

void Run_Exit_Rule(QLineEdit* edit) {
    if (auto* b =
            edit->findChild<ValueFieldBinding*>("ValueFieldBinding", Qt::FindDirectChildrenOnly))
        b->Run_Exit();
}

std::optional<int32_t> Read_Field(QLineEdit* edit) {
    const std::string text = edit->text().toStdString();
    const auto value = Convert_Integer(text);
    if (!value)
        prompts().Message(kApplicationTitle,
                          QString::fromStdString(Integer_Conversion_Message(text)));
    return value;
}

void Palette_Tool(QLineEdit* edit, QColorDialog& dialog, int depth_code) {
    const auto colour = prompts().Choose_Colour(dialog);
    if (!colour) return;
    const QColor rgb = colour->toRgb();  // a system colour resolves to its RGB value
    const auto value =
        Palette_Colour(depth_code, static_cast<uint8_t>(rgb.red()),
                       static_cast<uint8_t>(rgb.green()), static_cast<uint8_t>(rgb.blue()));
    if (!value) return;
    edit->setText(QString::fromStdString(Show_Colour(*value, depth_code)));
}

QIcon Palette_Icon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(1, 1, 7, 7, Qt::red);
    p.fillRect(8, 1, 7, 7, Qt::green);
    p.fillRect(1, 8, 7, 7, Qt::blue);
    p.fillRect(8, 8, 7, 7, Qt::yellow);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

}  // namespace zq
