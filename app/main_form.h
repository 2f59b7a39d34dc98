// The main window: a narrow tool bar across the top of the screen, the
// connect and reconnect logic around the bridge link, and the rules that
// enable the tool buttons by connection and chip model.
#pragma once

#include "base/result.h"
#include "link/bridge_link.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <array>

class QColorDialog;

namespace zq {

class Context;

class TFlashForm1;
class TPIPForm1;
class TStatusForm1;

class TMainForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs USB_ON, as its creation handler does, before any other window
    // exists. status_line is shown under the tool bar when not empty (the
    // simulated board says so there).
    explicit TMainForm1(Context& context, const QString& status_line = {});
    ~TMainForm1() override;

    // The other eleven windows, handed over once they are created.
    struct Windows {
        TFlashForm1* flash = nullptr;
        QWidget* mpu_write = nullptr;
        QWidget* ram_view = nullptr;
        QWidget* text = nullptr;
        QWidget* system_set = nullptr;
        QWidget* dma = nullptr;
        QWidget* draw = nullptr;
        TStatusForm1* status = nullptr;
        QWidget* bte = nullptr;
        QWidget* info = nullptr;
        TPIPForm1* pip = nullptr;
        QWidget* record = nullptr;
    };
    void Set_Windows(const Windows& windows);
    const Windows& windows() const { return windows_; }

    QColorDialog* ColorDialog1() const { return colour_dialog_; }

    // Shows a switched window by its class name ("TDrawForm1"), as its open
    // action does; false when no open action shows that window.
    bool Open_Window(const QString& class_name);
    // Whether pressing the window's tool button would open it, or why not
    // (the button is disabled while there is no board).
    Result<> Can_Open(const QString& class_name) const;

public slots:
    // Connect; false when a connection picture could not be loaded, which
    // stops the connect where it stands.
    bool USB_ON();
    void USB_OFF();
    void Button_Enabling();
    // The set of attached USB devices changed: a reconnect, queued behind a
    // running flash step.
    void Device_Change();
    // The line under the tool bar says "The board does not answer." from a
    // transfer that timed out until one goes through again.
    void Show_Answering(bool answering);

    void Open_FlashForm();
    void OpenMPUWriteForm();
    void OpenTextForm();
    void OpenRAMViewForm();
    void OpenSystemSetForm();
    void OpenDMAForm();
    void OpenDrawForm();
    void OpenBTEForm();
    void OpenPIPForm();
    void OpenInfoForm();
    void OpenRecordForm();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* Make_Tool_Button(const char* name, const char* hint, int picture,
                                  void (TMainForm1::*action)());
    bool Load_Connection_Picture(const char* file_name);
    // Tells the person at the bench, once per kind of problem, why a bridge
    // that is on the bus cannot be used (permissions, another program).
    void Tell_Connect_Problem(const ConnectOutcome& outcome);
    // The same, for as long as it lasts, or the board connected when there
    // are several: a line under the tool bar and the connection picture's
    // hint.
    void Show_Connection(const ConnectOutcome& outcome);
    // The connect's second half on the session: the picture, then the claim.
    void Connect_Found(bool found, int serial);
    // The buttons, line and message for a connect that ended; false when
    // the connection picture could not be loaded.
    bool Show_Connect_End(const ConnectOutcome& outcome);
    void Show_Switched(QWidget* window);
    std::array<QWidget*, 11> Switched_Windows() const;
    // The tool button that opens each of Switched_Windows(), in its order.
    std::array<QToolButton*, 11> Switched_Buttons() const;

    Windows windows_;
    QLabel* Image1 = nullptr;
    QLabel* connection_line_ = nullptr;
    QToolButton* FlashButton1 = nullptr;
    QToolButton* MPUButton1 = nullptr;
    QToolButton* TextButton1 = nullptr;
    QToolButton* RAMViewButton1 = nullptr;
    QToolButton* DMAButton1 = nullptr;
    QToolButton* DrawButton1 = nullptr;
    QToolButton* BTEButton1 = nullptr;
    QToolButton* PIPButton1 = nullptr;
    QToolButton* InfolButton1 = nullptr;
    QToolButton* SystemButton1 = nullptr;
    QToolButton* RecordButton = nullptr;
    QToolButton* USBONButton1 = nullptr;
    QToolButton* USBOFFButton1 = nullptr;
    QColorDialog* colour_dialog_ = nullptr;
    bool placed_after_first_show_ = false;
    bool connected_ = false;  // the last connect claimed the bridge
    // Counts the connects started: one that a newer connect overtook (a
    // device change while the user's connect ran) shows nothing and claims
    // nothing more.
    int connect_serial_ = 0;
    bool answering_ = true;
    QString connection_text_;  // the connection line as the last connect left it
    ConnectProblem told_problem_ = ConnectProblem::kNone;

    // What the window works with, handed over by whoever made it.
    Context& context_;
};

}  // namespace zq
