// Function windows whose engines come in later versions: each exists with
// its class, caption and place, so the tool bar and the window rules work
// the same as they will with the full windows.
#pragma once

#include <QWidget>

namespace zq {

class FunctionWindow : public QWidget {
    Q_OBJECT
public:
    FunctionWindow(const QString& caption, const QString& object_name);
};

class TFlashForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TFlashForm1() : FunctionWindow("SPI Flash Tool", "FlashForm1") {}
};

class TMPUWriteForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TMPUWriteForm1() : FunctionWindow("MPU Write Tool", "MPUWriteForm1") {}
};

class TRAMViewForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TRAMViewForm1() : FunctionWindow("Memory View Tool", "RAMViewForm1") {}
};

class TDMAForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TDMAForm1() : FunctionWindow("DMA Tool", "DMAForm1") {}
};

class TBTEForm2 : public FunctionWindow {
    Q_OBJECT
public:
    TBTEForm2() : FunctionWindow("BTE", "BTEForm2") {}
};

class TPIPForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TPIPForm1() : FunctionWindow("PIP Function", "PIPForm1") {}
public slots:
    // The OFF actions of PIP 1 and PIP 2, run by the main window's close.
    void SpeedButton2Click();
    void SpeedButton5Click();
};

}  // namespace zq
