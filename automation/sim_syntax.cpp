/*
 * Turns the text after "sim " into a SimCommand, or into a refusal that quotes what was wrong. The
 * first word is looked up in kCommands, whose row gives both the kind and the sort of argument to
 * expect; the switch on that sort then checks the remaining text and fills the one field it
 * belongs to. Nothing is executed here, so a script can be checked in full before it touches the
 * board.
 */
#include "automation/sim_syntax.h"

#include "automation/script_result.h"
#include "base/number_text.h"
#include "sim/board.h"
#include "sim/options.h"

namespace zq {

namespace {

bool Is_Blank(QChar c) {
    return c == u' ' || c == u'\t';
}

struct FaultName {
    const char* name;
    SimCommand::Fault fault;
};
constexpr FaultName kFaults[] = {{"readback", SimCommand::Fault::Readback},
                                 {"timeout", SimCommand::Fault::Timeout},
                                 {"erase-hang", SimCommand::Fault::EraseHang},
                                 {"none", SimCommand::Fault::None}};

// Address and Count are both read as numbers but have different upper bounds, so they stay
// separate.
enum class Takes { Nothing, Fault, Address, Count, Path };

struct CommandName {
    const char* name;
    SimCommand::Kind kind;
    Takes takes;
};
// A new command needs a row here, and its name in the refusal for an empty word below.
constexpr CommandName kCommands[] = {
    {"unplug", SimCommand::Kind::Unplug, Takes::Nothing},
    {"plug", SimCommand::Kind::Plug, Takes::Nothing},
    {"fault", SimCommand::Kind::Fault, Takes::Fault},
    {"bad-bit", SimCommand::Kind::BadBit, Takes::Address},
    {"unplug-after", SimCommand::Kind::UnplugAfter, Takes::Count},
    {"erase-ms", SimCommand::Kind::EraseMs, Takes::Count},
    {"save-panel", SimCommand::Kind::SavePanel, Takes::Path},
    {"after-transfers", SimCommand::Kind::AfterTransfers, Takes::Count},
    {"device-change", SimCommand::Kind::DeviceChange, Takes::Nothing},
};

}  // namespace

Result<SimCommand> Parse_Sim_Command(const QString& argument) {
    qsizetype pos = 0;
    while (pos < argument.size() && Is_Blank(argument[pos])) ++pos;
    const qsizetype start = pos;
    while (pos < argument.size() && !Is_Blank(argument[pos])) ++pos;
    // For " fault  none" start is 1 and pos is 6, so word is "fault"; rest skips one blank and is
    // " none", and trimming makes value "none".
    const QString word = argument.mid(start, pos - start);
    if (word.isEmpty())
        return Refused(
            "'sim' needs a command: unplug, plug, fault, bad-bit, unplug-after, "
            "erase-ms, save-panel, after-transfers or device-change");

    const CommandName* command = nullptr;
    for (const auto& c : kCommands)
        if (word == QLatin1String(c.name)) command = &c;
    if (!command) return Refused(QString("unknown sim command '%1'").arg(word));

    // A path is taken exactly as written after its one blank; the other
    // arguments are single words, so blanks around them mean nothing.
    const QString rest = pos < argument.size() ? argument.mid(pos + 1) : QString();
    // Blanks inside the value stay: "unplug-after 3 4" gives "3 4", which is refused as a number.
    const QString value = rest.trimmed();
    const QString name = QString("'sim %1'").arg(word);
    SimCommand out;
    out.kind = command->kind;
    switch (command->takes) {
        case Takes::Nothing:
            // Passing both texts to one arg() call fills the markers in a single pass, so a "%1"
            // typed in the script is shown as it stands.
            if (!value.isEmpty())
                return Refused(QString("%1 takes no argument, found '%2'").arg(name, value));
            return out;
        case Takes::Fault:
            for (const auto& f : kFaults) {
                if (value == QLatin1String(f.name)) {
                    out.fault = f.fault;
                    return out;
                }
            }
            // A bare "sim fault" ends here too, as an empty value matches no name; faults are
            // cleared only by writing "none".
            return Refused(QString("%1 takes readback, timeout, erase-hang or none, found '%2'")
                               .arg(name, value));
        case Takes::Address:
        case Takes::Count: {
            // A missing argument is an empty text, which Parse_Number refuses. A count of
            // 2147483648 parses but is one above the int maximum, so the next test refuses it.
            const auto number = Parse_Number(value.toStdString());
            // Counts end up in the board's int settings.
            if (!number || (command->takes == Takes::Count && *number > 0x7FFFFFFFu)) {
                return Refused(QString("%1 takes %2, found '%3'")
                                   .arg(name,
                                        command->takes == Takes::Address
                                            ? "an address (decimal or 0x-hex)"
                                            : "a count",
                                        value));
            }
            // The simulated chip is 64 MiB; an address past it would wrap
            // to the start and mark a byte the script did not name.
            if (command->takes == Takes::Address && *number >= sim::SerialFlash::kSize)
                return Refused(QString("%1: %2 lies past the end of the simulated flash "
                                       "(addresses 0 to 0x3FFFFFF)")
                                   .arg(name, value));
            out.number = *number;
            return out;
        }
        case Takes::Path:
            // Tests rest, not value, because blanks belong to the path.
            if (rest.isEmpty()) return Refused(name + " needs a file name");
            // The file system would stop at the NUL and write another file.
            if (rest.contains(QChar(u'\0')))
                return Refused(name + ": a file name cannot hold a NUL character");
            out.path = rest;
            return out;
    }
    return out;
}

}  // namespace zq
