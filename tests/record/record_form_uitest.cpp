// The Record window over the process's record: what a window's operation
// adds, what the list shows, Delete and Clear, and saving.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "graphics/draw_form.h"
#include "record/record_capture.h"
#include "record/record_form.h"
#include "tests/app/window_test_board.h"

using namespace zq;

// Operations are run by clicking the drawing window's buttons; the record that both windows share
// through board_.context is then checked directly and through the list. board_ is declared before
// the windows built on its context, so it is destroyed after them. Qt Test runs the private slots
// as tests, except initTestCase, init and cleanup, which it calls around them.
class RecordFormTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    std::unique_ptr<TDrawForm1> draw_;
    std::unique_ptr<TRecordForm1> form_;
    QTemporaryDir dir_;

    QListWidget* list() { return form_->findChild<QListWidget*>("ListBox1"); }
    // The lookup is by object name and gives a null pointer for an unknown one, so names must
    // match the form exactly. The handler runs inside click, so results can be checked on the next
    // line.
    void click(QWidget* form, const QString& name) { form->findChild<QPushButton*>(name)->click(); }
    // A file that cannot be opened reads as an empty string, so a contains check on it fails.
    QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // Runs once before the first test. If it fails, Qt Test skips the rest, which all need the
    // board.
    void initTestCase() { QVERIFY(board_.Connect()); }

    void init() {
        board_.Reset();
        // The record belongs to the shared context and outlives a test, so it is emptied for each
        // test to count its entries from zero.
        board_.context.record.Clear();
        draw_ = std::make_unique<TDrawForm1>(board_.context);
        draw_->show();
        form_ = std::make_unique<TRecordForm1>(board_.context);
        form_->show();
    }

    void cleanup() {
        form_.reset();
        draw_.reset();
        // The record lives on after both windows are gone. Without this, a callback left in it
        // could be called by the next init's Clear and reach a destroyed form.
        board_.context.record.changed = nullptr;
    }

    void aRunIsRecordedWithItsValuesAndListing() {
        QCOMPARE(form_->windowTitle(), QString("Record"));
        draw_->findChild<QLineEdit*>("Edit9")->setText("xF800");
        // The replay must name this choice as #1, by its position and not by the item's text.
        draw_->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1);
        click(draw_.get(), "Button2");
        const auto& entries = board_.context.record.entries();
        QCOMPARE(entries.size(), size_t(1));
        const RecordEntry& e = entries[0];
        QCOMPARE(QString::fromStdString(e.window), QString("TDrawForm1"));
        QStringList listing;
        for (const std::string& line : e.listing) listing << QString::fromStdString(line);
        // The recorded listing is held against what the window itself shows, so the two cannot
        // drift apart.
        QCOMPARE(listing.join('\n'), draw_->findChild<QPlainTextEdit*>("Memo1")->toPlainText());
        QVERIFY(!e.failed);
        QStringList replay;
        for (const std::string& line : e.replay) replay << QString::fromStdString(line);
        QVERIFY2(replay.contains("choose TDrawForm1.ComboBox1 #1"), qPrintable(replay.join('|')));
        QVERIFY(replay.contains("set TDrawForm1.Edit9 xF800"));
        // The click has to come last; replayed earlier, it would run the operation before its
        // values are set.
        QCOMPARE(replay.last(), QString("click TDrawForm1.Button2"));
        // The list follows, the new entry chosen.
        QCOMPARE(list()->count(), 1);
        QCOMPARE(list()->currentItem()->text(), QString::fromStdString(Entry_Summary(e)));
    }

    // A file name with a line break would read back as two script lines, the
    // second one the name's own: the operation is listed but not replayed.
    void aReplayThatWouldSplitIsDropped() {
        // One result serves all three calls, so the entries can differ only in their replay lines.
        const OperationResult sent{{"W(*data);"}, true, {}};
        Record_Operation(board_.context.record, draw_.get(),
                         {"file /tmp/a\nsim unplug 1", "click TDrawForm1.Button2"}, sent);
        // A lone carriage return at the end is enough to drop the replay, not just a line feed in
        // the middle.
        Record_Operation(board_.context.record, draw_.get(), {"file /tmp/a.bmp\r"}, sent);
        Record_Operation(board_.context.record, draw_.get(),
                         {"set TDrawForm1.Edit9 1", "click TDrawForm1.Button2"}, sent);
        const auto& entries = board_.context.record.entries();
        QCOMPARE(entries.size(), size_t(3));
        QVERIFY(entries[0].replay.empty());
        QVERIFY(entries[1].replay.empty());
        QCOMPARE(entries[2].replay.size(), size_t(2));
        QCOMPARE(entries[0].listing, entries[2].listing);
    }

    void deleteRemovesTheChosenEntryAndClearAll() {
        for (const char* button : {"Button2", "Button5", "Button7"}) click(draw_.get(), button);
        QCOMPARE(list()->count(), 3);
        // The middle one of three is chosen, so the row that moves up into its place can be
        // recognised by its text.
        list()->setCurrentRow(1);
        const QString third = list()->item(2)->text();
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(list()->count(), 2);
        QCOMPARE(list()->item(1)->text(), third);
        // Row 1 stays chosen and now holds the former third entry.
        QCOMPARE(list()->currentRow(), 1);
        // The answer has to be queued before the click, because the handler asks its question
        // inside that click.
        prompts().Queue_Answer(Prompts::Answer::Yes);
        click(form_.get(), "Button3");
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(list()->count(), 0);
        QVERIFY(board_.context.record.entries().empty());
        QTest::keyClick(list(), Qt::Key_Delete);  // nothing chosen: nothing happens
    }

    // The whole record would go at one click: Clear asks, and No keeps it.
    void clearAsksAndNoKeepsTheEntries() {
        for (const char* button : {"Button2", "Button5"}) click(draw_.get(), button);
        prompts().Queue_Answer(Prompts::Answer::No);
        click(form_.get(), "Button3");
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QCOMPARE(prompts().last_text(),
                 QString("Remove all 2 recorded operations? They cannot be brought back."));
        // The list and the record beneath it are checked separately, as one could be emptied
        // without the other.
        QCOMPARE(list()->count(), 2);
        QCOMPARE(board_.context.record.entries().size(), size_t(2));
    }

    // Each entry names its window by caption and what the run drew.
    void entriesTellTheirOperationsApart() {
        for (const char* button : {"Button2", "Button5"}) click(draw_.get(), button);
        // Nothing was typed in this test, so the coordinates are the ones the drawing window
        // starts with.
        QCOMPARE(list()->item(0)->text(),
                 QString("Draw Function: Line: Line Start 100,100 Line End 250,250"));
        QVERIFY2(list()->item(1)->text().startsWith("Draw Function: Circle"),
                 qPrintable(list()->item(1)->text()));
    }

    void savesAsCAndAsScript() {
        click(draw_.get(), "Button2");
        const QString c = dir_.filePath("sitting.c");
        const QString script = dir_.filePath("sitting.zqs");
        prompts().Queue_File(Prompts::FileChoice{c, 1});
        click(form_.get(), "Button1");
        QCOMPARE(form_->findChild<QLabel*>("Label2")->text(), QString("Saved as \"%1\".").arg(c));
        prompts().Queue_File(Prompts::FileChoice{script, 1});
        click(form_.get(), "Button2");
        // The expected text runs from the function header into the first entry's comment, so
        // nothing may stand between them.
        QVERIFY(read(c).contains("void zq_record(void)\n{\n    /* Draw Function: Line: "));
        QVERIFY(read(c).contains("Draw_Line("));
        QVERIFY(read(script).contains("open TDrawForm1\n"));
        QVERIFY(read(script).contains("click TDrawForm1.Button2\n"));
        // A cancelled dialog writes nothing.
        prompts().Queue_File(std::nullopt);
        click(form_.get(), "Button1");
    }

    void aFileThatCannotBeWrittenIsSaidAndKept() {
        click(draw_.get(), "Button2");
        // The folder in this path is not created by the test, which is what makes the save fail.
        const QString missing = dir_.filePath("no such folder/sitting.c");
        prompts().Queue_File(Prompts::FileChoice{missing, 1});
        click(form_.get(), "Button1");
        QCOMPARE(prompts().last_caption(), QString("Record"));
        QVERIFY2(prompts().last_text().startsWith("The record could not be saved as"),
                 qPrintable(prompts().last_text()));
        QVERIFY(!QFile::exists(missing));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RecordFormTest)
#include "record_form_uitest.moc"
