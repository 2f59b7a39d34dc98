/*
 * Builds the command-line help and the two manual pages as strings from the command table, the
 * window options and the small tables below. Terminal text is cut into words and wrapped by Fill,
 * which also lines up the columns; manual text goes through Roff or Markdown_To_Roff instead and
 * leaves line breaking to man. The exit codes and the description feed both forms, while the
 * examples go into the manual alone. Run_Help picks a text and prints it; the other public
 * functions hand their string to the caller. Nothing is kept between calls.
 */
#include "cli/help_text.h"

#include <cstdio>

#include "cli/markdown_roff.h"

namespace zq::cli {

namespace {

// Kept free of man markup, because Top_Help wraps it as it stands and Man_Page escapes it with
// Roff.
constexpr const char* kAbout =
    "Evaluation tool for the ZQ5198/ZQ5199/ZQ5194/ZQ5192 TFT-LCD controllers. With no command "
    "it opens its windows and talks to the evaluation board over USB; the commands run without "
    "a window or a display.";

// The code is text because it is only ever printed; changing an entry here does not change what a
// command returns.
struct ExitCode {
    const char* code;
    const char* meaning;
};
// Printed in this order by both Top_Help and Man_Page.
constexpr ExitCode kExitCodes[] = {
    {"0", "success"},
    {"1", "a step failed, or no usable board (also when the trace file cannot be written)"},
    {"2",
     "bad arguments, input that cannot be used, several boards and no --device, or no "
     "display for the windows"},
    {"130", "stopped by Ctrl+C"},
};

// What a bench user does most, for the manual's EXAMPLES.
struct Example {
    const char* what;
    const char* command;
};
// A command may span lines: Roff turns its backslash into a printable one and lets the newline
// through, and .EX keeps the break. Roff guards just the first character of the whole string, so a
// later line must not begin with a dot or an apostrophe; the blanks before "--map" see to that
// here.
constexpr Example kExamples[] = {
    {"See which boards are plugged in and whether each may be opened:", "zqtool list"},
    {"Program a 128 Mb flash on chip select 0 with an image and read it back to compare:",
     "zqtool flash --size 128Mb --cs 0 --verify image.bin"},
    {"Pack pictures into a flash image, with a C header and the map the DMA window reads:",
     "zqtool pack --depth 16 --align 4096 --out image.bin --header pictures.h \\\n"
     "    --map pictures.csv logo.png splash.bmp"},
    {"Run an automation script on the simulated board (no screen needed) and keep a trace:",
     "zqtool --simulate --script check.zqs --trace check.log"},
    {"Try the windows without a board, on the simulated ZQ5199, and save what was done as a "
     "script:",
     "zqtool --simulate=5199 --record sitting.zqs"},
};

// Words of a usage line; a bracketed group ("[--device BOARD]") is one word
// so that a line break never falls inside it.
std::vector<std::string> Usage_Words(const std::string& text) {
    // For "[--trace FILE] --script FILE" the words are "[--trace FILE]", "--script" and "FILE".
    // Brackets may nest but must balance: while depth is not zero no blank splits, so an unclosed
    // one would make the rest a single word.
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (char c : text) {
        if (c == ' ' && depth == 0) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        word += c;
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Splits at blanks alone; a run of blanks counts as one, and a newline would stay inside its word
// and upset the width Fill counts.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The words after first, filled to kHelpWidth; later lines start with
// indent blanks.
std::string Fill(const std::string& first, const std::vector<std::string>& words, size_t indent) {
    // No blank is put between first and the first word, so first must bring its own. With no words
    // the result is first and a newline.
    std::string out, line = first;
    bool line_has_word = false;
    for (const std::string& w : words) {
        // With 70 characters on the line, a word of 8 still fits (70 + 1 + 8 = 79) and one of 9
        // moves down. Asking for line_has_word first lets a word wider than the room left stand
        // alone and run over, rather than leave an empty line before it.
        if (line_has_word && line.size() + 1 + w.size() > size_t(kHelpWidth)) {
            out += line + "\n";
            line = std::string(indent, ' ');
            line_has_word = false;
        }
        if (line_has_word) line += ' ';
        line += w;
        line_has_word = true;
    }
    return out + line + "\n";
}

// Later lines start under the first word after the name: for "Usage: zqtool list " that is 19
// blanks.
std::string Usage_Of(const Subcommand& c, const char* lead) {
    const std::string head = std::string(lead) + "zqtool " + c.name + " ";
    return Fill(head, Usage_Words(c.usage), head.size());
}

// "  --size SIZE         the flash's size ...": names in one column, texts
// beside them; a name too long for its column has its text below.
std::string Option_Lines(std::span<const OptionHelp> options) {
    constexpr size_t kTextColumn = 24;
    std::string out;
    for (const OptionHelp& o : options) {
        std::string head = std::string("  ") + o.name;
        // Keeps at least two blanks between name and text. A name of 20 characters still fits (2 +
        // 20 + 2 = 24); one of 21 gets its own line, and the cleared head is then padded to 24
        // blanks for the text below.
        if (head.size() + 2 > kTextColumn) {
            out += head + "\n";
            head.clear();
        }
        head.resize(kTextColumn, ' ');
        out += Fill(head, Words(o.text), kTextColumn);
    }
    return out;
}

}  // namespace

std::string Usage_Lines(const Subcommand& command) {
    return Usage_Of(command, "Usage: ");
}

std::string Top_Help() {
    // 14 is the length of "Usage: zqtool ", so wrapped lines continue under the first option.
    std::string out = Fill("Usage: zqtool ", Usage_Words(kWindowUsage), 14);
    // The lead is seven blanks, as wide as "Usage: ", which puts every "zqtool" in one column.
    for (const Subcommand& c : Subcommands()) out += Usage_Of(c, "       ");
    out += "\n" + Fill("", Words(kAbout), 0);
    out += "\nOptions of the windows:\n" + Option_Lines(Window_Options());
    out += "\nCommands (zqtool help COMMAND or zqtool COMMAND --help for their options):\n";
    for (const Subcommand& c : Subcommands()) {
        std::string head = std::string("  ") + c.name;
        // resize cuts as well as pads: a command name may have at most seven characters if a blank
        // is to remain before its summary. The 8 for the exit codes below works the same way.
        head.resize(10, ' ');
        out += Fill(head, Words(c.summary), 10);
    }
    out += "\nExit codes:\n";
    for (const ExitCode& e : kExitCodes) {
        std::string head = std::string("  ") + e.code;
        head.resize(8, ' ');
        out += Fill(head, Words(e.meaning), 8);
    }
    out += "\nOptions end at \"--\": a file name after it may start with \"-\".\n";
    return out;
}

std::string Command_Help(const Subcommand& c) {
    return Usage_Lines(c) + "\n" + Fill("", Words(c.description), 0) + "\nOptions:\n" +
           Option_Lines(c.options);
}

// Text from the tables passes through Roff, whereas the literals here are already markup and carry
// their own "\\-". Each piece must end in a newline, since a request such as .SH counts only at
// the start of a line. .nh and .ad l turn off hyphenation and right justification, so option names
// are not split.
std::string Man_Page() {
    std::string out = ".TH ZQTOOL 1 \"\" \"zqtool " + std::string(Version()) +
                      "\" \"User Commands\"\n"
                      ".nh\n.ad l\n"
                      ".SH NAME\n"
                      "zqtool \\- evaluation tool for the ZQ5198/ZQ5199/ZQ5194/ZQ5192 TFT\\-LCD "
                      "controllers\n"
                      ".SH SYNOPSIS\n"
                      ".B zqtool\n" +
                      Roff(kWindowUsage) + "\n";
    // The name goes in unescaped, here and in the .SS heading below, so it has to be free of
    // backslashes and minus signs. .br starts each command on a new line, as man would otherwise
    // run the synopses together.
    for (const Subcommand& c : Subcommands())
        out += ".br\n.B zqtool " + std::string(c.name) + "\n" + Roff(c.usage) + "\n";
    out += ".SH DESCRIPTION\n" + Roff(kAbout) + "\n";
    out += ".SH OPTIONS\n";
    // .TP takes the next line as the tag and what follows as its indented text, so name and text
    // must stay on separate lines.
    for (const OptionHelp& o : Window_Options())
        out += ".TP\n.B " + Roff(o.name) + "\n" + Roff(o.text) + "\n";
    out += ".SH COMMANDS\n";
    for (const Subcommand& c : Subcommands()) {
        out += ".SS \"zqtool " + std::string(c.name) + "\"\n" + Roff(c.description) + "\n";
        for (const OptionHelp& o : c.options)
            out += ".TP\n.B " + Roff(o.name) + "\n" + Roff(o.text) + "\n";
    }
    out += ".SH EXIT STATUS\n";
    for (const ExitCode& e : kExitCodes)
        out += ".TP\n.B " + Roff(e.code) + "\n" + Roff(e.meaning) + "\n";
    out += ".SH EXAMPLES\n";
    // .EX to .EE keeps the line breaks of the command, and .RS 4 to .RE indents it; both pairs
    // must be closed or the rest of the page inherits them.
    for (const Example& e : kExamples)
        out += ".PP\n" + Roff(e.what) + "\n.PP\n.RS 4\n.EX\n" + Roff(e.command) + "\n.EE\n.RE\n";
    out +=
        ".SH FILES\n"
        ".TP\n.I /usr/lib/udev/rules.d/70\\-zqtool.rules\n"
        "Gives the user logged in at the seat, and the members of the group plugdev, "
        "read\\-write access to the board's USB bridge (0483:5740). udev also reads\n"
        ".IR /etc/udev/rules.d ,\n"
        "where a copy goes after an install under another prefix.\n"
        ".TP\n.I /usr/share/unifont/unifont.hex\n"
        "The font the simulated board draws its text with (Debian package unifont).\n"
        ".SH ENVIRONMENT\n"
        ".TP\n.B DISPLAY\n"
        "The X display the windows open on. Without one the windows refuse to start\n"
        "(exit 2) and a script runs on the off\\-screen platform by itself; to show the\n"
        "windows on an invisible screen, run the tool under\n"
        ".BR xvfb\\-run (1).\n"
        ".TP\n.B QT_QPA_PLATFORM\n"
        "The toolkit's platform; offscreen runs the windows without showing them.\n"
        ".TP\n.B TERM\n"
        "Progress is redrawn in place only on a terminal that is not \\(lqdumb\\(rq.\n"
        ".SH SEE ALSO\n"
        ".BR zqtool\\-script (5),\n"
        ".BR udev (7),\n"
        ".BR xvfb\\-run (1)\n";
    return out;
}

// Headings marked "###" in the section become .SH and so stand beside DESCRIPTION, not under it.
// What Markdown_To_Roff gives back is empty or ends in a newline, which the .SH that follows
// relies on.
std::string Script_Man_Page(const std::string& guide_section) {
    return ".TH ZQTOOL\\-SCRIPT 5 \"\" \"zqtool " + std::string(Version()) +
           "\" \"File Formats\"\n"
           ".nh\n.ad l\n"
           ".SH NAME\n"
           "zqtool\\-script \\- the automation scripts zqtool runs\n"
           ".SH SYNOPSIS\n"
           ".B zqtool\n"
           "[\\-\\-simulate[=MODEL][,OPTION...]] [\\-\\-trace FILE] \\-\\-script FILE\n"
           ".SH DESCRIPTION\n" +
           Markdown_To_Roff(guide_section) +
           ".SH SEE ALSO\n"
           ".BR zqtool (1)\n";
}

int Run_Help(const std::vector<std::string>& words, Console& console) {
    // "--" ends the options here as for every command: "help -- read".
    std::vector<std::string> args = words;
    // Drops one "--" only; a second would be looked up as a command name and refused.
    if (!args.empty() && args[0] == "--") args.erase(args.begin());
    if (args.empty()) {
        std::fputs(Top_Help().c_str(), console.out);
        return kExitOk;
    }
    const Subcommand* c = Find_Subcommand(args[0]);
    // Asked only when the first word is a command, so "help nosuch read" complains about "nosuch"
    // and not about the extra word.
    if (c && args.size() > 1) {
        std::fprintf(console.err,
                     "zqtool help: one command at a time: '%s' after '%s' is one word too many "
                     "(zqtool help %s)\n",
                     args[1].c_str(), args[0].c_str(), args[0].c_str());
        return kExitUsage;
    }
    if (!c) {
        std::string names;
        for (const Subcommand& s : Subcommands())
            names += std::string(names.empty() ? "" : ", ") + s.name;
        std::fprintf(console.err, "zqtool help: no command '%s' (the commands: %s)\n",
                     args[0].c_str(), names.c_str());
        return kExitUsage;
    }
    std::fputs(Command_Help(*c).c_str(), console.out);
    return kExitOk;
}

}  // namespace zq::cli
