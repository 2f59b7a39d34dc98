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

class TTextForm1 : public FunctionWindow {
    Q_OBJECT
public:
    TTextForm1() : FunctionWindow("Text Tool", "TextForm1") {}
};

}  // namespace zq
