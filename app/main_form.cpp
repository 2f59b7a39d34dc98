#include "app/main_form.h"

#include <initializer_list>
#include <QApplication>
#include <QShowEvent>
#include <QTimer>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QVBoxLayout>

#include <memory>

#include "ui/bridge_busy.h"
#include "ui/context.h"
#include "ui/prompts.h"
#include "ui/window_fit.h"
#include "app/flash_step_indicator.h"
#include "app/tool_pictures.h"
#include "fields/text_colour.h"
#include "fields/toolkit_messages.h"
#include "graphics/pip_form.h"
#include "tools/flash_form.h"
#include "state/status_form.h"

namespace zq {

namespace {
const char* kCaption = "ZQ5198_99_92(M)_94(M) AP v1.1.0.0";
constexpr int kFlashPicture = 0;
}  // namespace

TMainForm1::TMainForm1(Context& context, const QString& status_line) : context_(context) {
    setObjectName("MainForm1");
    setWindowTitle(kCaption);
    context_.main_window = this;
    context_.enable_ram_view = [this](bool enabled) { RAMViewButton1->setEnabled(enabled); };

    colour_dialog_ = new QColorDialog(this);
    colour_dialog_->setObjectName("ColorDialog1");
    context_.colour_dialog = colour_dialog_;

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(0);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(0);
    row2->setSpacing(0);
    rows->addLayout(row1);
    rows->addLayout(row2);

    FlashButton1 = Make_Tool_Button("FlashButton1", "Program SPI Flash", kFlashPicture,
                                    &TMainForm1::Open_FlashForm);
    MPUButton1 = Make_Tool_Button("MPUButton1", "MPU Write Tool", 1, &TMainForm1::OpenMPUWriteForm);
    TextButton1 = Make_Tool_Button("TextButton1", "Text Function", 2, &TMainForm1::OpenTextForm);
    RAMViewButton1 =
        Make_Tool_Button("RAMViewButton1", "RAM View", 3, &TMainForm1::OpenRAMViewForm);
    DMAButton1 = Make_Tool_Button("DMAButton1", "DMA Function", 5, &TMainForm1::OpenDMAForm);
    DrawButton1 = Make_Tool_Button("DrawButton1", "Drawing Function", 6, &TMainForm1::OpenDrawForm);
    BTEButton1 = Make_Tool_Button("BTEButton1", "BTE Function", 7, &TMainForm1::OpenBTEForm);
    PIPButton1 = Make_Tool_Button("PIPButton1", "PIP Function", 8, &TMainForm1::OpenPIPForm);
    for (QToolButton* b : {FlashButton1, MPUButton1, TextButton1, RAMViewButton1, DMAButton1,
                           DrawButton1, BTEButton1}) {
        b->setEnabled(false);
        row1->addWidget(b);
    }
    row1->addStretch();
    PIPButton1->setEnabled(false);
    row2->addWidget(PIPButton1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    row2->addSpacing(4);
    row2->addWidget(separator);
    row2->addSpacing(4);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setToolTip("USB Connection Status");
    Image1->setFixedSize(64, 64);
    Image1->setAlignment(Qt::AlignCenter);
    row2->addWidget(Image1);

    InfolButton1 =
        Make_Tool_Button("InfolButton1", "Software Information", 9, &TMainForm1::OpenInfoForm);
    row2->addWidget(InfolButton1);
    // The system settings window is created and placed, but its button is
    // never shown, so the tool bar offers no way to open it.
    SystemButton1 =
        Make_Tool_Button("SystemButton1", "System Settings", 4, &TMainForm1::OpenSystemSetForm);
    SystemButton1->setVisible(false);
    row2->addWidget(SystemButton1);
    // Never seen: their states carry the link state for the device-change
    // handler, the disabled one shown pressed.
    USBONButton1 = new QToolButton(this);
    USBONButton1->setObjectName("USBONButton1");
    USBONButton1->setText("USB ON");
    USBONButton1->setToolTip("USB ON");
    USBONButton1->setCheckable(true);
    USBONButton1->setVisible(false);
    connect(USBONButton1, &QToolButton::clicked, this, &TMainForm1::USB_ON);
    USBOFFButton1 = new QToolButton(this);
    USBOFFButton1->setObjectName("USBOFFButton1");
    USBOFFButton1->setText("USB OFF");
    USBOFFButton1->setToolTip("USB OFF");
    USBOFFButton1->setCheckable(true);
    USBOFFButton1->setVisible(false);
    connect(USBOFFButton1, &QToolButton::clicked, this, &TMainForm1::USB_OFF);
    // Before any connect the link is closed.
    USBOFFButton1->setEnabled(false);
    USBOFFButton1->setChecked(true);
    row2->addWidget(USBONButton1);
    row2->addWidget(USBOFFButton1);
    // Last on the tool bar: the record of the sitting's operations.
    RecordButton = Make_Tool_Button("RecordButton", "Record", 10, &TMainForm1::OpenRecordForm);
    RecordButton->setText("Record");
    RecordButton->setEnabled(false);
    row2->addWidget(RecordButton);
    row2->addStretch();

    // Why a board on the bus is not connected, for as long as it is not;
    // or which board is, when there are several.
    connection_line_ = new QLabel(this);
    connection_line_->setObjectName("ConnectionLine");
    connection_line_->setContentsMargins(4, 2, 4, 2);
    connection_line_->setWordWrap(true);
    connection_line_->setVisible(false);
    rows->addWidget(connection_line_);
    if (!status_line.isEmpty()) {
        auto* line = new QLabel(status_line, this);
        line->setObjectName("SimulationStatusLine");
        line->setContentsMargins(4, 2, 4, 2);
        Set_Text_Colour(line, QColor(0x8a4b00));
        rows->addWidget(line);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The tool bar's hints show on hover while a function window is the
    // active one too, as it mostly is (a running flash step tells its
    // progress in the flash button's hint).
    setAttribute(Qt::WA_AlwaysShowToolTips);

    USB_ON();
}

TMainForm1::~TMainForm1() {
    // The other windows outlive this one in tests: they must not reach it.
    if (context_.main_window == this) {
        context_.main_window = nullptr;
        context_.enable_ram_view = nullptr;
    }
    if (context_.colour_dialog == colour_dialog_) context_.colour_dialog = nullptr;
}

QToolButton* TMainForm1::Make_Tool_Button(const char* name, const char* hint, int picture,
                                          void (TMainForm1::*action)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(QIcon(Tool_Picture(picture)));
    b->setIconSize(QSize(64, 64));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, action);
    return b;
}

void TMainForm1::Set_Windows(const Windows& w) {
    windows_ = w;
    if (!w.flash) return;
    // A step that runs with the flash window out of sight still shows here.
    auto* indicator = new FlashStepIndicator(FlashButton1, kFlashPicture);
    connect(w.flash, &TFlashForm1::Step_Running, indicator, &FlashStepIndicator::Show);
    connect(w.flash, &TFlashForm1::Steps_Over, indicator, &FlashStepIndicator::Clear);
}

std::array<QWidget*, 11> TMainForm1::Switched_Windows() const {
    return {windows_.flash,      windows_.mpu_write, windows_.text,  windows_.ram_view,
            windows_.system_set, windows_.dma,       windows_.draw,  windows_.bte,
            windows_.pip,        windows_.info,      windows_.record};
}

void TMainForm1::Show_Switched(QWidget* window) {
    if (!window) return;
    // Showing a hidden window runs its show handler; a visible one comes to
    // the front. The status window is not switched and stays.
    window->show();
    window->raise();
    window->activateWindow();
    for (QWidget* other : Switched_Windows())
        if (other && other != window) other->hide();
}

void TMainForm1::Open_FlashForm() {
    Show_Switched(windows_.flash);
}
void TMainForm1::OpenMPUWriteForm() {
    Show_Switched(windows_.mpu_write);
}
void TMainForm1::OpenTextForm() {
    Show_Switched(windows_.text);
}
void TMainForm1::OpenRAMViewForm() {
    Show_Switched(windows_.ram_view);
}
void TMainForm1::OpenSystemSetForm() {
    Show_Switched(windows_.system_set);
}
void TMainForm1::OpenDMAForm() {
    Show_Switched(windows_.dma);
}
void TMainForm1::OpenDrawForm() {
    Show_Switched(windows_.draw);
}
void TMainForm1::OpenBTEForm() {
    Show_Switched(windows_.bte);
}
void TMainForm1::OpenPIPForm() {
    Show_Switched(windows_.pip);
}
void TMainForm1::OpenInfoForm() {
    Show_Switched(windows_.info);
}
void TMainForm1::OpenRecordForm() {
    Show_Switched(windows_.record);
}

std::array<QToolButton*, 11> TMainForm1::Switched_Buttons() const {
    return {FlashButton1, MPUButton1, TextButton1, RAMViewButton1, SystemButton1, DMAButton1,
            DrawButton1,  BTEButton1, PIPButton1,  InfolButton1,   RecordButton};
}

bool TMainForm1::Open_Window(const QString& class_name) {
    if (!Can_Open(class_name)) return false;
    for (QWidget* w : Switched_Windows()) {
        if (w && Class_Name(w) == class_name) {
            Show_Switched(w);
            return true;
        }
    }
    return false;
}

Result<> TMainForm1::Can_Open(const QString& class_name) const {
    const auto windows = Switched_Windows();
    const auto buttons = Switched_Buttons();
    for (size_t i = 0; i < windows.size(); ++i)
        if (windows[i] && Class_Name(windows[i]) == class_name && buttons[i] &&
            !buttons[i]->isEnabled())
            return Failure{QString("%1 cannot be opened: its tool button \"%2\" is disabled")
                               .arg(class_name, buttons[i]->toolTip())
                               .toStdString()};
    return {};
}

bool TMainForm1::Load_Connection_Picture(const char* file_name) {
    const QString& folder = context_.connection_pictures;
    const QString path =
        (folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder) + "/" + file_name;
    QFile file(path);
    QString reason;
    QPixmap picture;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        QImageReader reader(&file);
        const QImage image = reader.read();
        if (image.isNull())
            reason = reader.errorString();
        else
            picture = QPixmap::fromImage(
                image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    if (picture.isNull()) {
        prompts().Message(kApplicationTitle, QString::fromStdString(Cannot_Open_File_Message(
                                                 path.toStdString(), reason.toStdString())));
        return false;
    }
    Image1->setPixmap(picture);
    return true;
}

bool TMainForm1::USB_ON() {
    Move_Frame_To(this, QPoint(0, 0));
    // On the session's thread, behind whatever runs: the windows stay usable
    // while the bus is walked and a silent board times out.
    auto found = std::make_shared<bool>(false);
    const int serial = ++connect_serial_;
    context_.Session().Submit_After(
        this,
        [found](OperationBus bus) {
            // A connect starts from a closed link. One still open was opened
            // by a connect queued just before (a device change that came
            // while the user's connect ran): closed first, as USB OFF would,
            // or the second open could not claim.
            if (bus.link.bridge_handle) bus.link.Disconnect();
            *found = bus.link.Find_And_Open();
            if (!*found) bus.link.bridge_connected = 0;
            return OperationResult{};
        },
        [this, found, serial](const OperationResult&) { Connect_Found(*found, serial); });
    return true;
}

void TMainForm1::Connect_Found(bool found, int serial) {
    if (serial != connect_serial_) return;  // a newer connect runs
    if (found && !Load_Connection_Picture("usb_on.ico")) return;
    auto outcome = std::make_shared<ConnectOutcome>();
    context_.Session().Submit_After(
        this,
        [found, outcome](OperationBus bus) {
            // A newer connect may have closed the link since the find.
            if (found && bus.link.bridge_handle)
                bus.link.bridge_connected = bus.link.Claim_Interface() ? 1 : 0;
            *outcome = bus.link.Outcome();
            return OperationResult{};
        },
        [this, outcome, serial](const OperationResult&) {
            if (serial != connect_serial_) return;
            if (!Show_Connect_End(*outcome)) return;
            // Before the first show its show handling does this.
            if (placed_after_first_show_) Button_Enabling();
        });
}

bool TMainForm1::Show_Connect_End(const ConnectOutcome& outcome) {
    const bool claimed = outcome.connected;
    if (claimed) {
        USBONButton1->setEnabled(false);
        USBONButton1->setChecked(true);
        USBOFFButton1->setEnabled(true);
        USBOFFButton1->setChecked(false);
    } else {
        // No board, or one that could not be claimed (another program holds
        // it): not connected either way, and the next device change tries
        // again.
        if (!Load_Connection_Picture("usb_off.ico")) return false;
        USBOFFButton1->setEnabled(false);
        USBOFFButton1->setChecked(true);
        USBONButton1->setEnabled(true);
        USBONButton1->setChecked(false);
    }
    connected_ = claimed;
    Show_Connection(outcome);
    Tell_Connect_Problem(outcome);
    return true;
}

void TMainForm1::Show_Connection(const ConnectOutcome& outcome) {
    QString line = QString::fromStdString(outcome.problem_summary);
    QString hint = "USB Connection Status";
    if (!line.isEmpty()) {
        hint += ": not connected. " + line;
        line += " Not connected; the tool tries again when a USB device is plugged in or out.";
    } else if (outcome.connected && outcome.bridges_on_bus > 1) {
        // With several boards on the bus the person must see which one the
        // windows talk to.
        const QString board =
            QString("the board at port %1 (USB %2)")
                .arg(QString::fromStdString(outcome.port.empty() ? "?" : outcome.port),
                     QString::fromStdString(outcome.device_name));
        line = "Connected to " + board + "; " + QString::number(outcome.bridges_on_bus) +
               " bridge boards are on the bus.";
        hint += ": " + board;
    }
    Image1->setToolTip(hint);
    connection_text_ = line;
    Show_Answering(answering_);
}

void TMainForm1::Show_Answering(bool answering) {
    answering_ = answering;
    const QString line = answering ? connection_text_ : QString("The board does not answer.");
    connection_line_->setText(line);
    connection_line_->setVisible(!line.isEmpty());
}

void TMainForm1::Tell_Connect_Problem(const ConnectOutcome& outcome) {
    if (outcome.problem == ConnectProblem::kNone) told_problem_ = ConnectProblem::kNone;
    if (outcome.problem_text.empty() || outcome.problem == told_problem_) return;
    told_problem_ = outcome.problem;
    prompts().Message(kApplicationTitle, QString::fromStdString(outcome.problem_text));
}

void TMainForm1::USB_OFF() {
    const auto disconnected = [this](int32_t close_result) {
        if (close_result != 0) return;
        if (!Load_Connection_Picture("usb_off.ico")) return;
        USBOFFButton1->setEnabled(false);
        USBOFFButton1->setChecked(true);
        USBONButton1->setEnabled(true);
        USBONButton1->setChecked(false);
    };
    auto close_result = std::make_shared<int32_t>(0);
    context_.Session().Submit_After(
        this,
        [close_result](OperationBus bus) {
            bus.link.Disconnect();
            *close_result = bus.link.last_close_result;
            return OperationResult{};
        },
        [close_result, disconnected](const OperationResult&) { disconnected(*close_result); });
}

void TMainForm1::Device_Change() {
    // The reconnect waits behind a running step (a bridge that left ends the
    // step by itself, as a lost board).
    if (USBOFFButton1->isEnabled()) USB_OFF();
    USB_ON();
}

void TMainForm1::Button_Enabling() {
    if (connected_) {
        FlashButton1->setEnabled(true);
        MPUButton1->setEnabled(true);
        TextButton1->setEnabled(true);
        context_.Enable_RAM_View_By_Model();
        DMAButton1->setEnabled(true);
        DrawButton1->setEnabled(true);
        BTEButton1->setEnabled(true);
        PIPButton1->setEnabled(true);
        RecordButton->setEnabled(true);
        if (windows_.status) {
            windows_.status->show();
            windows_.status->Refresh();
        }
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             windows_.flash, windows_.mpu_write, windows_.text, windows_.ram_view, windows_.dma,
             windows_.draw, windows_.bte, windows_.pip, windows_.status})
        if (w) w->close();
    for (QToolButton* b : {FlashButton1, MPUButton1, TextButton1, RAMViewButton1, DMAButton1,
                           DrawButton1, BTEButton1, PIPButton1, RecordButton})
        b->setEnabled(false);
}

void TMainForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous() || placed_after_first_show_) return;
    // The frame's size is known only now: place the other windows again so
    // they sit just below and beside it.
    placed_after_first_show_ = true;
    for (QWidget* w : Switched_Windows())
        if (w) Place_Below_Main(w, this);
    if (windows_.status) {
        Place_Beside_Main(windows_.status, this);
        windows_.status->show();
    }
    Button_Enabling();
}

void TMainForm1::closeEvent(QCloseEvent* event) {
    // The process must not outlive its windows holding the board: a close
    // during a flash step cancels it first and closes when it has stopped.
    BridgeSession& session = context_.Session();
    if (!session.step().isEmpty()) {
        event->ignore();
        Cancel_Step_To_Close(session, this, [this] {
            if (windows_.flash) windows_.flash->CancelClick();
        });
        return;
    }
    // PIP windows left on would keep showing on the panel after the tool
    // has gone: switch them off, PIP 1 first.
    ControllerSnapshot& s = context_.snapshot;
    if (s.pip1_enabled == 1 && windows_.pip) windows_.pip->Switch_Off(0);
    if (s.pip2_enabled == 1 && windows_.pip) windows_.pip->Switch_Off(1);
    // The close-down goes out before the tool ends.
    session.Wait_Idle();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace zq
