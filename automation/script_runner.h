// The automation runner behind --script FILE: runs a script's steps against
// the real windows, one after another, and reports the first that fails.
#pragma once

#include <QString>

#include <functional>

#include "base/result.h"

class QWidget;

namespace zq {

class BridgeSession;
struct ScriptStep;
struct SimCommand;

struct ScriptHooks {
    // The top-level window whose class name (without the "zq::" namespace)
    // is cls, e.g. "TDrawForm1"; nullptr if none.
    std::function<QWidget*(const QString& cls)> find_form;
    // The main window's open action for that window ("open TDrawForm1");
    // false if there is none.
    std::function<bool(const QString& cls)> open_form;
    // Whether that open action would work now, or why it would do nothing
    // (its tool button is disabled); unset when it always works.
    std::function<Result<>(const QString& cls)> can_open;
    // "sim ..." lines: done, or why not. Unset when there is no simulated
    // board: a script with a sim line is then refused before its first step.
    std::function<Result<>(const SimCommand& command)> sim_command;
    // "sim after-transfers N": act runs from inside the transfer that ends
    // the next N; act empty disarms. Unset without a simulated board.
    std::function<void(int transfers, std::function<void()> act)> after_transfers;
    // The session the windows hand their work to: a step is over once what
    // it submitted has finished. Null when the windows run their work at
    // once.
    BridgeSession* session = nullptr;
};

class ScriptRunner {
public:
    ScriptRunner(QString path, ScriptHooks hooks);

    // Parses the whole file, then runs every step; 0 if every step and
    // expectation held, else 1 after printing "FILE:LINE: what failed" to
    // stderr (control characters written as \xNN). Call it from inside the event loop once the main
    // window has been shown. When a step ends the application (closing the main window), Run
    // returns after that step, so the caller still gets the result; a step written after it is
    // reported as a failure, since it can never run.
    int Run();

private:
    Result<> Run_Step(const ScriptStep& step);
    // Runs the step; an expectation that does not hold yet is tried again,
    // the event loop running in between, until patience_ms_ has passed.
    Result<> Run_Patiently(const ScriptStep& step);
    Result<QWidget*> Form(const QString& cls) const;
    void Report(int line, const QString& what) const;

    // Runs the line armed by "sim after-transfers" from inside a transfer.
    void Run_Armed();

    QString path_;
    ScriptHooks hooks_;
    // The line that runs from inside an operation, until it has run.
    const ScriptStep* armed_ = nullptr;
    int armed_line_ = 0;
    Result<> armed_result_;  // what the armed line ended with, once it ran
    int patience_ms_ = 0;    // set by "patience MS"; 0 judges expectations at once
};

}  // namespace zq
