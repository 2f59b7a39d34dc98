// The twelve windows, created once in their fixed order and kept for the
// life of the process.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "app/main_form.h"

namespace zq {

class Context;

struct WindowSet {
    TMainForm1* main = nullptr;
    TStatusForm1* status = nullptr;
    std::vector<QWidget*> all;  // in creation order, the main window first
};

// Creates the main window (which connects), then the other eleven, each
// placing itself; wires the status window's services into the context.
WindowSet Create_Windows(Context& context, const QString& main_status_line);

// Makes window a window owned by main (no task bar entry of its own), where
// it was placed.
void Own_By_Main(QWidget* window, QWidget* main);

// The window whose class name, without namespace, is cls ("TDrawForm1").
QWidget* Find_Window(const WindowSet& set, const QString& cls);

}  // namespace zq
