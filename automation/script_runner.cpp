/*
 * Runs a script against the live windows and returns 0 when every step it ran held, or 1 after
 * reporting the first failure with its line on stderr. The file is read, parsed and checked
 * against the available hooks before any step runs. Each step is then carried out and the
 * application left to settle before the next. The line after "sim after-transfers" is the
 * exception: it is kept in armed_ and run by a callback from inside a later operation, and its
 * result waits in armed_result_ until the main loop looks at it.
 */
#include "automation/script_runner.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <optional>

#include "cli/command_line.h"
#include "ui/bridge_session.h"
#include "ui/prompts.h"
#include "files/name_bytes.h"
#include "automation/script_controls.h"
#include "automation/script_parser.h"
#include "automation/script_result.h"
#include "automation/sim_syntax.h"
#include "link/trace.h"
#include "files/file_identity.h"
#include "files/input_file.h"
#include "files/stop_signals.h"

namespace zq {

namespace {

// A step is finished only when what it left pending has run: posted events,
// the paints they cause, and what those in turn post.
// Until the bridge session has nothing left (what a step started has
// finished, its results shown) and the events that followed have run.
// A few rounds at most: a running timer (the RAM view's scroll) submits
// work all the time.
void Settle(BridgeSession* session) {
    // The count is taken before the wait, so work submitted by an event handler during the round
    // shows as a difference and gets a round of its own. Without a session there is no work to
    // count and one round is enough.
    for (int round = 0; round < 5; ++round) {
        const uint64_t before = session ? session->submitted() : 0;
        if (session) session->Wait_Idle();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (!session || session->submitted() == before) return;
    }
}

// Once QCoreApplication::exit has been called (by quit(), or by the last
// window closing), every event loop started afterwards returns -1 at once.
// That is the only public trace of a pending quit.
bool Quit_Requested() {
    // The probe ends itself with 0 through the timer, so -1 can only come from a pending quit.
    // With the probe as its context, a timer that never got to fire goes away with it.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    return probe.exec() == -1;
}

// A wait that keeps the application alive: paints, timers and posted events go on, where a plain
// sleep would freeze the very thing the script waits for.
void Run_Event_Loop_For(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Mismatches are reported on one line, so line breaks are shown as \n.
QString Shown(const QString& text) {
    QString out = text;
    // Backslashes must come first. Done later, this would double the ones put in below, and a line
    // break would look the same as a typed backslash and n.
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\r"));
    out.replace(u'\t', QStringLiteral("\\t"));
    return '"' + out + '"';
}

QString Mismatch(const QString& what, const QString& actual, const QString& expected) {
    QString report = QString("%1 is %2, expected %3").arg(what, Shown(actual), Shown(expected));
    // Code listings run to many lines; point at where they part.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // Up to 20 equal characters the difference is easy to see. With 21 the report says "from
    // character 22", counted in the texts themselves and not in their escaped form.
    if (at > 20) report += QString(" (they differ from character %1)").arg(at + 1);
    return report;
}

// Gives the target as the script writes it, Main.Edit1 or Main."Save", so a report can be matched
// with its line.
QString Target_Name(const ScriptStep& step) {
    if (step.control.isEmpty()) return step.form;
    return step.form + '.' + (step.by_caption ? '"' + step.control + '"' : step.control);
}

// Translated here so that the parser can stay free of the user interface and its types.
Prompts::Answer To_Prompt(ScriptAnswer a) {
    switch (a) {
        case ScriptAnswer::Ok:
            return Prompts::Answer::Ok;
        case ScriptAnswer::Cancel:
            return Prompts::Answer::Cancel;
        case ScriptAnswer::Yes:
            return Prompts::Answer::Yes;
        case ScriptAnswer::No:
            return Prompts::Answer::No;
    }
    return Prompts::Answer::Ok;
}

// "sim after-transfers N": the line after it runs from inside an operation.
bool Arms_Next_Line(const ScriptStep& step) {
    // Asked twice by Run: before the start, to make sure a line follows, and after the step has
    // run, to arm that line.
    if (step.action != ScriptAction::Sim) return false;
    const auto command = Parse_Sim_Command(step.argument);
    return command && command->kind == SimCommand::Kind::AfterTransfers;
}

// Run uses the result unchecked, but only for a step that Arms_Next_Line has just accepted.
std::optional<uint32_t> Count_Of(const ScriptStep& step) {
    const auto command = Parse_Sim_Command(step.argument);
    if (!command) return std::nullopt;
    return command->number;
}

}  // namespace

// Nothing is read before Run. Hooks may be left empty: each is tested before its first use, and a
// step that cannot do without one is refused.
ScriptRunner::ScriptRunner(QString path, ScriptHooks hooks)
    : path_(std::move(path)), hooks_(std::move(hooks)) {}

void ScriptRunner::Report(int line, const QString& what) const {
    const QString text = line > 0 ? QString("%1:%2: %3").arg(path_).arg(line).arg(what)
                                  : QString("%1: %2").arg(path_, what);
    // A value from the script may hold any byte (a file name that is not
    // UTF-8 comes back as its bytes); the terminal gets text escaped as in
    // every other message.
    std::string shown = Shown_Name(Name_Bytes(text));
    shown += '\n';
    std::fputs(shown.c_str(), stderr);
    std::fflush(stderr);
}

// Looked up afresh for each step and not kept, because any step may close a window or open it
// again.
Result<QWidget*> ScriptRunner::Form(const QString& cls) const {
    QWidget* form = hooks_.find_form ? hooks_.find_form(cls) : nullptr;
    if (!form) return Refused(QString("there is no window %1").arg(cls));
    return form;
}

int ScriptRunner::Run() {
    prompts().Set_Scripted(true);

    // Judged before opening: opening a pipe with no writer would block.
    if (const Result<> script = Check_Script_File(path_.toStdString()); !script) {
        Report(0, QString::fromStdString(script.reason()));
        return 1;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        Report(0, "cannot read the script: " + file.errorString());
        return 1;
    }
    // One byte more than allowed is asked for: a file of exactly the limit passes, and one that
    // has grown since the check above is noticed without reading all of it.
    const QByteArray bytes = file.read(kMaxScriptBytes + 1);
    if (bytes.size() > kMaxScriptBytes) {
        Report(0, QString("the script grew past %1 bytes while being read").arg(kMaxScriptBytes));
        return 1;
    }
    const ParsedScript script = Parse_Script(Decode_Keeping_Bytes(bytes));
    if (!script.ok()) {
        Report(script.error_line, script.error);
        return 1;
    }
    // Found before the first step, so that a script which cannot finish does not start. It also
    // lets Run_Step call the hook without testing it.
    if (!hooks_.sim_command) {
        for (const ScriptStep& step : script.steps) {
            if (step.action == ScriptAction::Sim) {
                Report(step.line, "sim commands need the simulated board (--simulate)");
                return 1;
            }
        }
    }

    // This also keeps the index in range where the main loop steps on to the line to be armed.
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const ScriptStep& step = script.steps[i];
        if (Arms_Next_Line(step) && i + 1 == script.steps.size()) {
            Report(step.line, "'sim after-transfers' needs a line after it to run");
            return 1;
        }
    }

    // Whatever way Run ends, no armed line may run after it.
    struct Disarm {
        // The callback holds this runner, and armed_ points into the local list of steps. Declared
        // after the script, this object is destroyed before it, so neither the callback nor the
        // pointer is left when the steps are gone.
        ScriptRunner& runner;
        ~Disarm() {
            if (runner.hooks_.after_transfers) runner.hooks_.after_transfers(-1, {});
            runner.armed_ = nullptr;
        }
    } disarm{*this};

    // The first step waits for the connect the tool started with.
    Settle(hooks_.session);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        // A stop signal ends the script where it is; the tool says why.
        if (Stop_Signal() != 0) return 1;
        const ScriptStep& step = script.steps[i];
        Result<> done = Run_Patiently(step);
        // The sim step itself has already run and succeeded; only then is the following line
        // handed over.
        if (done && Arms_Next_Line(step)) {
            if (!hooks_.after_transfers) {
                done = Refused("'sim after-transfers' needs the simulated board's transfer count");
            } else if (armed_) {
                done =
                    Refused(QString("line %1 has not run yet: one 'sim after-transfers' at a time")
                                .arg(armed_line_));
            } else {
                // Moves past the armed line so the loop does not run it in its turn as well. The
                // reference step still means the sim line, while i now stands on the armed one.
                // All three members are set before the callback is given away, so it finds them
                // ready whenever it comes.
                ++i;
                armed_ = &script.steps[i];
                armed_line_ = armed_->line;
                armed_result_ = {};
                hooks_.after_transfers(int(*Count_Of(step)), [this] { Run_Armed(); });
            }
        }
        if (!done) {
            Report(step.line, Reason_Text(done));
            return 1;
        }
        Settle(hooks_.session);
        // No line armed and a failed result mean that the armed line ran during this step and did
        // not hold. It is reported under its own number, not under that of the step that set it
        // off.
        if (!armed_ && !armed_result_) {
            Report(armed_line_, Reason_Text(armed_result_) + " (run from inside the operation)");
            return 1;
        }
        // Ending the tool is a proper last step, such as closing the main window. With lines left
        // it is a failure, reported at the first line that can no longer run.
        if (Quit_Requested()) {
            if (i + 1 == script.steps.size()) return 0;
            Report(script.steps[i + 1].line,
                   QString("the tool ended at line %1; nothing after it can run").arg(step.line));
            return 1;
        }
    }
    // Without this a script whose count was set too high would reach its end and pass with one
    // line untested.
    if (armed_) {
        Report(armed_line_, "never ran: fewer transfers passed than 'sim after-transfers' asked");
        return 1;
    }
    return 0;
}

void ScriptRunner::Run_Armed() {
    // Cleared before the step runs: should the step itself cause another call, that one finds
    // nothing armed and returns. There is no caller to hand a result to, so it is stored for Run.
    // The step is tried once, without patience.
    const ScriptStep* step = armed_;
    if (!step) return;
    armed_ = nullptr;
    armed_result_ = Run_Step(*step);
}

Result<> ScriptRunner::Run_Patiently(const ScriptStep& step) {
    // Only expectations are tried again, since they just look; a second click or typed text would
    // act twice. With a patience of 0 the first answer stands.
    Result<> held = Run_Step(step);
    const bool expectation = step.action == ScriptAction::Expect ||
                             step.action == ScriptAction::ExpectState ||
                             step.action == ScriptAction::ExpectMessage;
    if (held || !expectation || patience_ms_ == 0) return held;
    QElapsedTimer waited;
    waited.start();
    // The time is looked at between tries, so a long Settle can carry a step past its limit. A
    // stop signal ends the waiting early.
    while (!held && waited.elapsed() < patience_ms_ && Stop_Signal() == 0) {
        Run_Event_Loop_For(10);
        Settle(hooks_.session);
        held = Run_Step(step);
    }
    if (!held)
        return Refused(Reason_Text(held) + QString(" (still after %1 ms)").arg(patience_ms_));
    return held;
}

Result<> ScriptRunner::Run_Step(const ScriptStep& step) {
    // Actions that need no control are finished in this switch; the rest fall out of it to the
    // lookup below. The readers' results are dereferenced unchecked because Parse_Script has
    // accepted the same text with the same functions.
    switch (step.action) {
        case ScriptAction::Open:
            // Asked first because it can say why the form may not be opened, while open_form only
            // tells whether it worked.
            if (hooks_.can_open)
                if (Result<> can = hooks_.can_open(step.form); !can) return can;
            if (!hooks_.open_form || !hooks_.open_form(step.form))
                return Refused(QString("the main window has no open action for %1").arg(step.form));
            return {};
        case ScriptAction::Close: {
            // What close() returns is not looked at, so a window that declines to close does not
            // fail the step; a script that cares has to follow with an expect-state.
            const Result<QWidget*> form = Form(step.form);
            if (!form) return Failure{form.reason()};
            (*form)->close();
            return {};
        }
        case ScriptAction::Answer:
            // Only queued: an answer line has to stand before the line that brings up the message.
            // The same goes for file and colour, where an empty optional stands for cancel.
            prompts().Queue_Answer(To_Prompt(*Answer_Word(step.argument)));
            return {};
        case ScriptAction::File: {
            const FileAnswer file = *File_Answer(step.argument);
            if (file.cancel)
                prompts().Queue_File(std::nullopt);
            else
                prompts().Queue_File(Prompts::FileChoice{file.path, file.filter_index});
            return {};
        }
        case ScriptAction::Colour: {
            // fromRgb ignores the alpha byte, so the plain 0xRRGGBB value gives an opaque colour.
            const ColourAnswer colour = *Colour_Answer(step.argument);
            if (colour.cancel)
                prompts().Queue_Colour(std::nullopt);
            else
                prompts().Queue_Colour(QColor::fromRgb(colour.rgb));
            return {};
        }
        case ScriptAction::ExpectMessage: {
            // Caption and text are joined by one blank: a box titled Error that says No device is
            // matched by "expect-message Error No device".
            if (prompts().message_count() == 0) return Refused("no message box has been shown");
            const QString actual = prompts().last_caption() + ' ' + prompts().last_text();
            if (actual != step.argument)
                return Refused(Mismatch("the last message", actual, step.argument));
            return {};
        }
        case ScriptAction::Wait:
            Run_Event_Loop_For(step.argument.toInt());
            return {};
        case ScriptAction::Patience:
            // Holds for the expectations that follow, until another patience line changes it.
            patience_ms_ = step.argument.toInt();
            return {};
        case ScriptAction::Sim: {
            const SimCommand command = *Parse_Sim_Command(step.argument);
            if (command.kind == SimCommand::Kind::SavePanel &&
                Same_File(Name_Bytes(command.path), path_.toStdString()))
                return Refused(
                    "'sim save-panel' names the script itself; the picture would "
                    "replace the script");
            return hooks_.sim_command(command);
        }
        default:
            break;
    }

    // Every other action works on a control, or for expect-state the form.
    const Result<QWidget*> found_form = Form(step.form);
    if (!found_form) return Failure{found_form.reason()};
    QWidget* form = *found_form;
    if (step.action == ScriptAction::ExpectState) {
        const ScriptState state = *State_Word(step.argument);
        // A timer is no widget, so Find_Control could not return it; it is found by its object
        // name among the form's children, at any depth.
        if (state == ScriptState::Running || state == ScriptState::Stopped) {
            const auto* timer = form->findChild<QTimer*>(step.control);
            if (!timer) return Refused(QString("%1 has no timer %2").arg(step.form, step.control));
            if (timer->isActive() != (state == ScriptState::Running))
                return Refused(QString("%1 is not %2").arg(Target_Name(step), step.argument));
            return {};
        }
    }
    // Stays the form only for an expect-state without a control, as the parser demands a control
    // for the other actions that get this far.
    QWidget* control = form;
    if (!step.control.isEmpty()) {
        const Result<QWidget*> found = script::Find_Control(form, step);
        if (!found) return Failure{found.reason()};
        control = *found;
    }

    // A control disabled during a flash step: the refusal says what runs.
    const QPointer<QWidget> target(control);
    // The action has already run when this is called; it only adds to a refusal, and only if the
    // control still exists, is disabled, and there is a session to ask.
    const auto say_step = [this, &target](Result<> done) -> Result<> {
        if (done || !target || target->isEnabled() || !hooks_.session) return done;
        return Refused(QString::fromStdString(done.reason()) + hooks_.session->While_Step_Text());
    };
    switch (step.action) {
        case ScriptAction::Page:
            return script::Show_Page(control);
        case ScriptAction::Set:
            return say_step(script::Set_Value(control, step.argument));
        case ScriptAction::Type:
            return say_step(script::Type_Text(control, step.argument, hooks_.session));
        case ScriptAction::Leave:
            return script::Leave(control);
        case ScriptAction::Key:
            return say_step(script::Press_Key(control, *Key_Stroke(step.argument)));
        case ScriptAction::Choose:
            return say_step(script::Choose(control, step.argument));
        case ScriptAction::Check:
            return say_step(script::Check(control, step.argument == "1"));
        case ScriptAction::Click:
            return say_step(script::Click(control));
        case ScriptAction::Mouse:
            return say_step(script::Mouse(control, *Mouse_Step(step.argument)));
        case ScriptAction::Expect: {
            // No text at all differs from an empty one: a control that shows an empty text meets
            // an expect without argument, while one that has no text to show is refused.
            const auto text = script::Text_Of(control);
            if (!text) return Refused(QString("%1 shows no text").arg(Target_Name(step)));
            if (*text != step.argument)
                return Refused(Mismatch(Target_Name(step), *text, step.argument));
            return {};
        }
        case ScriptAction::ExpectState: {
            // Nothing means that the state makes no sense for this control, and is reported apart
            // from a state that merely does not hold. Running and stopped have been dealt with
            // above.
            const auto held = script::In_State(control, form, *State_Word(step.argument));
            if (!held)
                return Refused(QString("%1 cannot be %2").arg(Target_Name(step), step.argument));
            if (!*held)
                return Refused(QString("%1 is not %2").arg(Target_Name(step), step.argument));
            return {};
        }
        default:
            return {};
    }
}

}  // namespace zq
