// What a screen reader hears: every control that takes input or a click has
// a name, and no two controls in view at once share one, so a user who
// cannot see the window can tell them apart. Walks the accessibility tree
// of every window, of each of its tab pages and of its other layouts.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "ui/context.h"
#include "fields/accessible_names.h"
#include "tests/app/simulated_windows.h"
#include "tests/app/window_views.h"

using namespace zq;

namespace {

// The roles of controls a user types into, picks from or clicks.
bool Takes_Input(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::List:
        case QAccessible::PageTab:
            return true;
        default:
            return false;
    }
}

QString Describe(QAccessibleInterface* node) {
    const QObject* o = node->object();
    return QString("%1(%2)").arg(o ? o->metaObject()->className() : "?",
                                 o ? o->objectName() : QString());
}

// The named controls in view, as "name" -> where each is.
void Collect(QAccessibleInterface* node, QMultiHash<QString, QString>& seen, QStringList& unnamed) {
    if (!node || node->state().invisible) return;
    if (Takes_Input(node->role())) {
        // A list box's name here is its current item (its label comes as a
        // relation): the name it is given is the one other readers take.
        auto* list = qobject_cast<QComboBox*>(node->object());
        const QString name =
            (list ? list->accessibleName() : node->text(QAccessible::Name)).trimmed();
        if (name.isEmpty())
            unnamed << Describe(node);
        else
            seen.insert(name, Describe(node));
        // A list box or spin box's own parts are read as the box.
        if (node->role() == QAccessible::ComboBox || node->role() == QAccessible::SpinBox) return;
    }
    for (int i = 0; i < node->childCount(); ++i) Collect(node->child(i), seen, unnamed);
}

// Empty or shared names among what the window shows now; empty if none.
QString Faults(QWidget* window, const QString& where) {
    QMultiHash<QString, QString> seen;
    QStringList unnamed;
    Collect(QAccessible::queryAccessibleInterface(window), seen, unnamed);
    QStringList faults;
    for (const QString& control : unnamed) faults << where + ": no name on " + control;
    for (const QString& name : seen.uniqueKeys())
        if (seen.count(name) > 1)
            faults << QString("%1: \"%2\" on %3")
                          .arg(where, name, QStringList(seen.values(name)).join(", "));
    return faults.join('\n');
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimulatedWindows> windows_;

private slots:
    void initTestCase() {
        QAccessible::setActive(true);
        windows_ = std::make_unique<test::SimulatedWindows>();
    }

    void cleanupTestCase() { windows_.reset(); }

    void everyControlNamedOnceInView_data() {
        QTest::addColumn<QString>("window");
        for (QWidget* w : windows_->set.all)
            QTest::newRow(qPrintable(Class_Name(w))) << Class_Name(w);
    }
    void everyControlNamedOnceInView() {
        QFETCH(QString, window);
        QWidget* w = windows_->Find(window);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList faults;
        const bool walked = test::For_Each_View(w, [&](const QString& where) {
            const QString found = Faults(w, window + ' ' + where);
            if (!found.isEmpty()) faults << found;
        });
        if (w != windows_->set.main) w->hide();
        QVERIFY(walked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void buildFromPicturesDialogNamed() {
        QWidget* flash = windows_->Find("TFlashForm1");
        QVERIFY(flash);
        flash->show();
        auto* size = flash->findChild<QAbstractButton*>("RadioButton1");
        auto* build = flash->findChild<QAbstractButton*>("PackButton");
        QVERIFY(size && build);
        size->click();
        build->click();
        QDialog* dialog = flash->findChild<QDialog*>("PackDialog");
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QString faults = Faults(dialog, "PackDialog");
        dialog->close();
        flash->hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The names a user hears for controls whose caption alone does not say
    // what they are.
    void namesSayWhatEachIs_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("tool bar picture") << "TMainForm1"
                                          << "FlashButton1"
                                          << "Program SPI Flash";
        QTest::newRow("info button") << "TMainForm1"
                                     << "InfolButton1"
                                     << "Software Information";
        QTest::newRow("field in a group") << "TDrawForm1"
                                          << "Edit1"
                                          << "Active Window X";
        QTest::newRow("field after its label") << "TDrawForm1"
                                               << "Edit9"
                                               << "Color";
        QTest::newRow("point on a sketch") << "TDrawForm1"
                                           << "Edit5"
                                           << "Line Start X";
        QTest::newRow("field under a heading two rows up") << "TMPUWriteForm1"
                                                           << "Edit2"
                                                           << "Active Window Y";
        QTest::newRow("field in a row with its own caption") << "TPIPForm1"
                                                             << "Edit5"
                                                             << "PIP settings Display Window X";
        QTest::newRow("field sharing its cell with a hint")
            << "TSystemSetForm1"
            << "Edit5"
            << "RAM Configuration Canvas Start Address";
        QTest::newRow("palette button") << "TDrawForm1"
                                        << "BitBtn1"
                                        << "Palette Tool";
        QTest::newRow("field under a heading")
            << "TBTEForm2"
            << "Edit3"
            << "SOURCE 0 (S0) Window Upper-Left corner coordination X";
    }
    void namesSayWhatEachIs() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QWidget* w = windows_->Find(window);
        QVERIFY(w);
        auto* c = w->findChild<QWidget*>(control);
        QVERIFY(c);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(c);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), name);
    }

    // A reader that names a list box after its label finds that label tied
    // to it.
    void listBoxTiedToItsLabel() {
        QWidget* w = windows_->Find("TDrawForm1");
        QVERIFY(w);
        auto* fill = w->findChild<QComboBox*>("ComboBox1");
        QVERIFY(fill);
        QCOMPARE(fill->accessibleName(), "Color Fill");
        QStringList labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(fill)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains("Color Fill"), qPrintable(labels.join(", ")));
    }

    // The rules on a small window of their own: a name of its own is kept,
    // a field takes its label and its group, and a name that two controls
    // would share says where each stands.
    void namingRules() {
        QWidget window;
        auto* rows = new QHBoxLayout(&window);
        QLineEdit* fields[2];
        QPushButton* sets[2];
        const char* titles[] = {"Source", "Destination"};
        for (int i = 0; i < 2; ++i) {
            auto* box = new QGroupBox(titles[i], &window);
            auto* grid = new QGridLayout(box);
            grid->addWidget(new QLabel("&X:", box), 0, 0);
            grid->addWidget(fields[i] = new QLineEdit(box), 0, 1);
            grid->addWidget(sets[i] = new QPushButton("Set", box), 1, 0);
            rows->addWidget(box);
        }
        auto* own = new QLineEdit(&window);
        own->setAccessibleName("Mine");
        auto* value = new QLabel("0", &window);
        auto* bare = new QLineEdit(&window);
        bare->setToolTip("Speed");
        rows->addWidget(own);
        rows->addWidget(value);
        rows->addWidget(bare);

        Name_Controls(&window);
        QCOMPARE(fields[0]->accessibleName(), "Source X");
        QCOMPARE(fields[1]->accessibleName(), "Destination X");
        QCOMPARE(sets[0]->accessibleName(), "Source Set");
        QCOMPARE(sets[1]->accessibleName(), "Destination Set");
        QCOMPARE(own->accessibleName(), "Mine");
        // A value beside a field is no label: the tip says what it is.
        QCOMPARE(bare->accessibleName(), "Speed");
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "accessible_names_uitest.moc"
