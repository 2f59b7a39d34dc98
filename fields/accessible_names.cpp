#include "fields/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <vector>

namespace zq {

namespace {

// A caption as it is read: no mnemonic marks, no trailing colon.
QString Spoken(QString text) {
    text.replace("&&", QChar(0x1)).remove('&').replace(QChar(0x1), "&");
    text = text.simplified();
    while (text.endsWith(':')) text = text.chopped(1).trimmed();
    return text;
}

QString Join(const QString& before, const QString& after) {
    if (before.isEmpty()) return after;
    if (after.isEmpty() || after.startsWith(before)) return after.isEmpty() ? before : after;
    return before + ' ' + after;
}

// A label that says something: not a value ("0", "_") nor a picture.
QString Label_Text(const QLabel* label) {
    if (!label || !label->pixmap().isNull()) return {};
    static const QRegularExpression letter("\\p{L}");
    const QString text = Spoken(label->text());
    return text.contains(letter) ? text : QString();
}

QString Label_Text(const QLayoutItem* item) {
    return item ? Label_Text(qobject_cast<const QLabel*>(item->widget())) : QString();
}

struct Place {
    QLayout* layout;
    int index;
};

// Where w sits among the layouts of its parent: the innermost layout last.
bool Find_In(QLayout* layout, const QWidget* w, std::vector<Place>& path) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        path.push_back({layout, i});
        if (item->widget() == w) return true;
        if (QLayout* inner = item->layout())
            if (Find_In(inner, w, path)) return true;
        path.pop_back();
    }
    return false;
}

// The label found for a control, and the label widget right beside it.
struct Said {
    QString text;
    QLabel* beside = nullptr;
};

Said Beside(QLayoutItem* item) {
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    const QString text = Label_Text(label);
    return {text, text.isEmpty() ? nullptr : label};
}

// In a grid: the label just left of the field on its row, and a heading
// alone above it ("Window Upper-Left corner coordination" over "X:").
Said Grid_Label(QGridLayout* grid, int index) {
    int row, column, rows, columns;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    int left_end = -1;
    Said left;
    // The heading: a label in the row right above over the field's column,
    // or further up one spanning several columns.
    QString heading;
    int heading_row = -1;
    for (int i = 0; i < grid->count(); ++i) {
        int r, c, rs, cs;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (r <= row && row < r + rs && c + cs <= column && c + cs > left_end) {
            left_end = c + cs;
            left = Beside(grid->itemAt(i));
        }
        const QString text = Label_Text(grid->itemAt(i));
        if (!text.isEmpty() && r + rs <= row && r > heading_row && c <= column && column < c + cs &&
            (r + rs == row || cs > 1)) {
            heading = text;
            heading_row = r;
        }
    }
    // Only a short label ("X:", "Width") needs it; a long one says enough.
    if (left.text.size() > 8) heading.clear();
    // A row that starts with two labels is headed by the first: "PIP
    // Window", then "Width :" and its field.
    QLayoutItem* first = grid->itemAtPosition(row, 0);
    QLayoutItem* second = grid->itemAtPosition(row, 1);
    if (first != second && !Label_Text(first).isEmpty() && !Label_Text(second).isEmpty() &&
        Label_Text(first) != left.text && heading.isEmpty())
        heading = Label_Text(first);
    return {Join(heading, left.text), left.beside};
}

// In a row or column: the label right before the control.
Said Box_Label(QLayout* box, int index) {
    for (int i = index - 1; i >= 0; --i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->spacerItem()) continue;
        return Beside(item);
    }
    return {};
}

Said Label_At(const Place& place) {
    if (auto* form = qobject_cast<QFormLayout*>(place.layout)) {
        int row;
        QFormLayout::ItemRole role;
        form->getItemPosition(place.index, &row, &role);
        return role == QFormLayout::FieldRole ? Beside(form->itemAt(row, QFormLayout::LabelRole))
                                              : Said{};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) return Grid_Label(grid, place.index);
    return Box_Label(place.layout, place.index);
}

// For a control placed by hand: the label left of it on its row, else the
// one right above it.
Said Placed_Label(const QWidget* w) {
    const QRect at = w->geometry();
    QLabel* left = nullptr;
    QLabel* above = nullptr;
    for (QLabel* label : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect l = label->geometry();
        if (Label_Text(label).isEmpty()) continue;
        if (l.right() <= at.left() && l.top() <= at.center().y() && at.center().y() <= l.bottom() &&
            (!left || l.right() > left->geometry().right()))
            left = label;
        if (l.bottom() <= at.top() && at.top() - l.bottom() <= l.height() &&
            l.left() < at.right() && at.left() < l.right() &&
            (!above || l.bottom() > above->geometry().bottom()))
            above = label;
    }
    QLabel* found = left ? left : above;
    return {Label_Text(found), found};
}

// The label beside the control; where the control shares a cell with its
// hint or a second field, the cell's own label comes first ("Active Window
// Upper-Left corner coordination" then "X").
Said Layout_Label(const QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return {};
    std::vector<Place> path;
    if (!parent->layout() || !Find_In(parent->layout(), w, path)) return Placed_Label(w);
    Said inner = Label_At(path.back());
    if (path.size() > 1) inner.text = Join(Label_At(path[path.size() - 2]).text, inner.text);
    return inner;
}

// What a control stands in, innermost first: its group boxes' titles and
// the captions of its tab pages.
QStringList Surroundings(const QWidget* w) {
    QStringList around;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(p)) {
            if (!Spoken(group->title()).isEmpty()) around << Spoken(group->title());
        } else if (const auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget())) {
            if (const auto* pages = qobject_cast<const QTabWidget*>(stack->parentWidget()))
                around << Spoken(pages->tabText(pages->indexOf(const_cast<QWidget*>(p))));
        }
    }
    return around;
}

bool Toolkit_Part(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w)) return true;
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

}  // namespace

bool Takes_Input(const QWidget* w) {
    if (Toolkit_Part(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

namespace {

Said Field_Name(const QWidget* w) {
    for (const QLabel* label : w->window()->findChildren<QLabel*>())
        if (label->buddy() == w) return {Spoken(label->text()), nullptr};
    Said said = Layout_Label(w);
    if (said.text.isEmpty()) return {Spoken(w->toolTip()), nullptr};
    // A field is read with the group it stands in: "Active Window X".
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(p)) {
            said.text = Join(Spoken(group->title()), said.text);
            break;
        }
    return said;
}

}  // namespace

QString Name_From_Window(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString caption = Spoken(button->text());
        return caption.isEmpty() ? Spoken(button->toolTip()) : caption;
    }
    return Field_Name(w).text;
}

void Name_Controls(QWidget* window) {
    QList<QWidget*> unnamed;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && Takes_Input(w) && w->accessibleName().isEmpty()) unnamed << w;

    QHash<QString, QList<QWidget*>> by_name;
    for (QWidget* w : unnamed) {
        by_name[Name_From_Window(w)] << w;
        // Some readers take a list box's name from the label it is tied to.
        if (qobject_cast<QComboBox*>(w))
            if (QLabel* label = Field_Name(w).beside; label && !label->buddy()) label->setBuddy(w);
    }
    for (auto it = by_name.begin(); it != by_name.end(); ++it) {
        if (it.key().isEmpty()) continue;  // nothing on the window says what they are
        for (QWidget* w : it.value()) {
            QString name = it.key();
            // One name for two controls: each says where it stands.
            if (it.value().size() > 1)
                for (const QString& around : Surroundings(w))
                    if (!name.contains(around)) {
                        name = Join(around, name);
                        break;
                    }
            w->setAccessibleName(name);
        }
    }
}

}  // namespace zq
