// Picture packs in the windows: the SPI flash tool's "Build From
// Pictures..." dialog (list, order, depth, alignment, the files it saves
// and the image it loads) and the DMA window's "From Picture Map...", then
// the whole way: built, programmed with Auto, copied by DMA onto the canvas.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>

#include "ui/context.h"
#include "ui/prompts.h"
#include "state/snapshot.h"
#include "tests/app/window_test_board.h"
#include "tests/tools/bmp_writer.h"
#include "tools/dma_form.h"
#include "tools/flash_form.h"
#include "tools/pack_dialog.h"
#include "tools/picture_file.h"
#include "tools/pixel_encoding.h"

using namespace zq;

// Drives the flash tool, its pack dialog and the DMA window by clicking their buttons, against one
// simulated board. QtTest runs the slots in order on a single object, so the connected board, its
// status snapshot and the pictures written by initTestCase are shared by the slots after it. File
// pickers are answered from a queue. The longest slot takes pictures from files through the built
// image and the flash to canvas memory, and compares the bytes there.
class PackWindowsTest : public QObject {
    Q_OBJECT

private:
    test::WindowTestBoard board_;
    QTemporaryDir dir_;

    QString Path(const char* name) const { return dir_.filePath(name); }
    // Finds a descendant widget by type and object name. A wrong name ends the whole run, since
    // callers use the pointer unchecked.
    template <typename W>
    static W* get(QWidget* parent, const char* name) {
        W* w = parent->findChild<W*>(name);
        if (!w) qFatal("no %s", name);
        return w;
    }
    static QString Slurp(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Opens the dialog from a flash window with a size chosen.
    static TPackDialog* Open_Dialog(TFlashForm1& flash) {
        // PackButton is disabled until a size is picked, and clicking a disabled button does
        // nothing, so this comes first. The dialog belongs to the flash window, and the returned
        // pointer is good only while that lives.
        get<QRadioButton>(&flash, "RadioButton2")->click();
        get<QPushButton>(&flash, "PackButton")->click();
        return get<TPackDialog>(&flash, "PackDialog");
    }
    static void Add(TPackDialog* d, const QString& path) {
        // Queued before the click, because the button's handler asks for the file during the
        // click.
        prompts().Queue_File(Prompts::FileChoice{path, 1});
        get<QPushButton>(d, "AddButton")->click();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        sim::Options options;
        options.erase_ms = 1;
        QVERIFY(board_.Connect(options));
        board_.context.Refresh_Status();

        QImage clear(33, 17, QImage::Format_ARGB32);
        // Alpha wraps at 256: pixel (0, 0) gets 0, fully clear, and (31, 16) gets 264 & 255 = 8.
        // The clear corner still carries blue 200, which must not show on the canvas.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 33; ++x)
                clear.setPixel(x, y, qRgba(x * 7, y * 15, 200, (x * 8 + y) & 0xFF));
        QVERIFY(clear.save(Path("clear.png")));
        test::Write_File(Path("wide.bmp").toStdString(),
                         test::Bmp_Bytes(100, 50, 24, test::Pattern_Rgb));
        QImage photo(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) photo.setPixel(x, y, test::Pattern_Rgb(x, y));
        QVERIFY(photo.save(Path("photo.jpg"), "JPEG", 90));
    }

    void dialogListsOrdersAndDefaultsToTheCanvasDepth() {
        TFlashForm1 flash(board_.context);
        flash.show();
        QVERIFY(!get<QPushButton>(&flash, "PackButton")->isEnabled());
        // Set before the dialog opens, since the depth box takes its first choice from the
        // snapshot: code 2 gives 24 bpp, code 1 gives 16.
        board_.context.snapshot.canvas_depth_code = 2;
        TPackDialog* d = Open_Dialog(flash);
        QCOMPARE(get<QComboBox>(d, "DepthBox")->currentText(), QString("24 bpp"));
        QCOMPARE(get<QLineEdit>(d, "AlignEdit")->text(), QString("4"));
        for (const char* name : {"clear.png", "wide.bmp", "photo.jpg"}) Add(d, Path(name));
        prompts().Queue_File(std::nullopt);  // a cancelled pick adds nothing
        get<QPushButton>(d, "AddButton")->click();
        // No row is selected by hand, so this relies on the picture added last being the current
        // row: clear, wide, photo becomes clear, photo, wide.
        get<QPushButton>(d, "UpButton")->click();  // photo before wide
        QCOMPARE(d->pictures(),
                 QStringList({Path("clear.png"), Path("photo.jpg"), Path("wide.bmp")}));
        get<QListWidget>(d, "PictureList")->setCurrentRow(0);
        get<QPushButton>(d, "UpButton")->click();  // already first: stays
        // The selection follows the moved picture: Down gives photo, clear, wide with clear still
        // current, so Remove takes out clear.
        get<QPushButton>(d, "DownButton")->click();
        get<QPushButton>(d, "RemoveButton")->click();
        QCOMPARE(d->pictures(), QStringList({Path("photo.jpg"), Path("wide.bmp")}));
        // The list shows the names; the whole path is the hint.
        QCOMPARE(get<QListWidget>(d, "PictureList")->item(0)->text(), QString("photo.jpg"));
        QCOMPARE(get<QListWidget>(d, "PictureList")->item(0)->toolTip(), Path("photo.jpg"));
        d->grab().save(QDir::temp().filePath("zq_pack_dialog.png"));
        flash.grab().save(QDir::temp().filePath("zq_flash_form_pack.png"));
        // The snapshot outlives this slot, and builtProgrammedAndShownByDma expects its dialog to
        // start at 16 bpp.
        board_.context.snapshot.canvas_depth_code = 1;
    }

    void aPictureThatCannotBeReadWritesNothing() {
        TFlashForm1 flash(board_.context);
        flash.show();
        TPackDialog* d = Open_Dialog(flash);
        Add(d, Path("clear.png"));
        Add(d, Path("missing.png"));
        prompts().Queue_File(Prompts::FileChoice{Path("bad.bin"), 1});
        get<QPushButton>(d, "BuildButton")->click();
        QCOMPARE(prompts().last_caption(), QString("Warning!!"));
        QVERIFY2(prompts().last_text().contains("missing.png"), qPrintable(prompts().last_text()));
        QVERIFY(!QFile::exists(Path("bad.bin")));
        QVERIFY(!QFile::exists(Path("bad.h")));
        QVERIFY(!QFile::exists(Path("bad.csv")));
        // After a successful build this label shows the image's size; here it is unchanged, so no
        // image was loaded.
        QCOMPARE(get<QLabel>(&flash, "Label11")->text(), QString("_"));
    }

    // Built at 16 bpp a sector apart, loaded, programmed with Auto, and each
    // picture copied by DMA with the map's values: the canvas then holds
    // what the MPU write tool sends for the BMP and the JPEG.
    void builtProgrammedAndShownByDma() {
        TFlashForm1 flash(board_.context);
        flash.show();
        TPackDialog* d = Open_Dialog(flash);
        QCOMPARE(get<QComboBox>(d, "DepthBox")->currentText(), QString("16 bpp"));
        get<QLineEdit>(d, "AlignEdit")->setText("4096");
        for (const char* name : {"clear.png", "wide.bmp", "photo.jpg"}) Add(d, Path(name));
        prompts().Queue_File(Prompts::FileChoice{Path("pack.bin"), 1});
        get<QPushButton>(d, "BuildButton")->click();
        // The PNG's 33 x 17 x 2 = 1122 bytes lie at 0. The BMP's 10000 bytes run from 0x1000 to
        // 0x3710, which rounds up to 0x4000 for the JPEG. Its 8192 bytes end the file at 0x6000,
        // with no padding after them.
        const qint64 size = QFileInfo(Path("pack.bin")).size();
        QCOMPARE(size, qint64(0x4000 + 64 * 64 * 2));  // the BMP takes three sectors
        QCOMPARE(get<QLabel>(&flash, "Label11")->text(), QString::number(size));
        QVERIFY(Slurp(Path("pack.h")).contains("#define WIDE_ADDRESS 0x00001000u"));
        // Where the header and map went.
        QCOMPARE(prompts().last_caption(), QString("Build From Pictures"));
        QCOMPARE(prompts().last_text(),
                 QString("3 pictures packed into pack.bin.\nBeside it in %1: the header pack.h "
                         "and the map pack.csv.")
                     .arg(QDir::toNativeSeparators(QFileInfo(Path("pack.bin")).absolutePath())));
        get<QCheckBox>(&flash, "CheckBox1")->setChecked(true);
        get<QPushButton>(&flash, "Button7")->click();
        QCOMPARE(get<QLabel>(&flash, "Label5")->text(), QString("Complete"));

        TDMAForm1 dma(board_.context);
        dma.show();
        prompts().Queue_File(Prompts::FileChoice{Path("pack.csv"), 1});
        get<QPushButton>(&dma, "PictureMapButton")->click();
        auto* box = get<QComboBox>(&dma, "PictureMapBox");
        QCOMPARE(box->count(), 3);
        // Left edges that keep the pictures apart: they cover columns 0 to 32, 40 to 139 and 150
        // to 213.
        const int at_x[3] = {0, 40, 150};
        for (int i = 0; i < 3; ++i) {
            box->setCurrentIndex(i);
            get<QLineEdit>(&dma, "Edit5")->setText(QString::number(at_x[i]));
            get<QPushButton>(&dma, "Button3")->click();
        }
        QCOMPARE(get<QLineEdit>(&dma, "Edit3")->text(), QString::number(0x4000));
        QCOMPARE(get<QLineEdit>(&dma, "Edit7")->text(), QString("64"));
        QCOMPARE(get<QLineEdit>(&dma, "Edit8")->text(), QString("64"));
        QVERIFY(!get<QCheckBox>(&dma, "CheckBox1")->isChecked());
        dma.grab().save(QDir::temp().filePath("zq_dma_form_map.png"));

        const auto& ram = board_.board().ram();
        // Copies a w x h rectangle at the top of the canvas out of memory. A line is 1024 pixels
        // of 2 bytes, so with x0 = 40 row 1 begins at (1024 + 40) * 2 = 2128.
        auto shown = [&](int x0, int w, int h) {
            std::vector<uint8_t> v;
            for (int y = 0; y < h; ++y) {
                const size_t row = (size_t(y) * 1024 + size_t(x0)) * 2;
                v.insert(v.end(), ram.begin() + qsizetype(row),
                         ram.begin() + qsizetype(row + size_t(w) * 2));
            }
            return v;
        };
        // The expected bytes come from decoding the same files again: JPEG is lossy, so the
        // pattern photo.jpg was drawn from would not match exactly.
        const auto bmp = pixels::Load_Picture(Path("wide.bmp"), pixels::PictureKind::Bmp);
        const auto jpg = pixels::Load_Picture(Path("photo.jpg"), pixels::PictureKind::Jpeg);
        QVERIFY(bmp.picture && jpg.picture);
        QVERIFY(shown(40, 100, 50) == *pixels::Encode_Picture(bmp.picture->pixels, 1));
        QVERIFY(shown(150, 64, 64) == *pixels::Encode_Picture(jpg.picture->pixels, 1));
        // The transparent picture's first pixel is clear: black beneath.
        QCOMPARE(ram[0], uint8_t(0));
        QCOMPARE(ram[1], uint8_t(0));
    }

    void mapsThatCannotBeReadAreRefused() {
        TDMAForm1 dma(board_.context);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the window reads it.
        std::ofstream(Path("bad.csv").toStdString()) << "name,file\nx,y\n";
        for (const QString& path : {Path("bad.csv"), Path("none.csv")}) {
            const int before = prompts().message_count();
            prompts().Queue_File(Prompts::FileChoice{path, 1});
            get<QPushButton>(&dma, "PictureMapButton")->click();
            QCOMPARE(prompts().message_count(), before + 1);
            QVERIFY(!get<QComboBox>(&dma, "PictureMapBox")->isEnabled());
            QCOMPARE(get<QLineEdit>(&dma, "Edit3")->text(), QString("0"));
        }
    }

    void aPictureEndingPast16MiBChecksTheWideBox() {
        TDMAForm1 dma(board_.context);
        // Both pictures start at 0xFFF000. The first's 4096 bytes end exactly at 0x1000000, where
        // 24-bit addresses still suffice; the second has one more line of 128 bytes, ends at
        // 0x1000080 and needs the wide form.
        std::ofstream(Path("wide.csv").toStdString())
            << "name,file,address,width,height,depth,length\n"
               "low,low.png,0xFFF000,64,32,16,4096\n"
               "high,high.png,0xFFF000,64,33,16,4224\n";
        prompts().Queue_File(Prompts::FileChoice{Path("wide.csv"), 1});
        get<QPushButton>(&dma, "PictureMapButton")->click();
        QVERIFY(!get<QCheckBox>(&dma, "CheckBox1")->isChecked());
        get<QComboBox>(&dma, "PictureMapBox")->setCurrentIndex(1);
        QVERIFY(get<QCheckBox>(&dma, "CheckBox1")->isChecked());
        QCOMPARE(get<QLineEdit>(&dma, "Edit8")->text(), QString("33"));
    }
};

// Creates the QApplication the widgets need and runs the slots. The .moc file follows because the
// Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(PackWindowsTest)
#include "pack_windows_uitest.moc"
