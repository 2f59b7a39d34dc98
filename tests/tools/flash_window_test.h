// What the flash window's tests share: a connected simulated board, one
// window made afresh for each case, and its controls by object name.
#pragma once

#include <QObject>
#include <QtTest>

#include <memory>

#include "ui/context.h"
#include "tests/app/window_test_board.h"
#include "tools/flash_form.h"

namespace zq::test {

class FlashWindowTest : public QObject {
protected:
    WindowTestBoard board_;
    std::unique_ptr<TFlashForm1> form_;

    // Once per test program; the window runs no status refresh after a step.
    bool Connect(const sim::Options& options = {}) {
        if (!board_.Connect(options)) return false;
        board_.context.refresh = [] {};
        return true;
    }
    // Once per case.
    bool Open() {
        form_ = std::make_unique<TFlashForm1>(board_.context);
        form_->show();
        return QTest::qWaitForWindowExposed(form_.get());
    }

    template <typename T>
    T* get(const QString& name) {
        T* w = form_->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }
};

}  // namespace zq::test
