/*
 * Turns text into man's markup. Roff escapes plain text; Markdown_To_Roff goes through a guide
 * section line by line, remembers what the previous line left open, and sends running text through
 * Inline for bold and links. Marked_Section cuts such a section out of a whole file beforehand.
 * Both routes share the same escaping, so a backslash, a minus or a leading dot prints as written.
 */
#include "cli/markdown_roff.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace zq::cli {

namespace {

// A character of text in man's markup: a backslash and a minus escaped.
void Append_Escaped(std::string& out, char c) {
    if (c == '\\')
        out += "\\e";
    else if (c == '-')
        out += "\\-";
    else
        out += c;
}

// A line that would start with a control character is kept as text.
std::string Kept_As_Text(std::string line) {
    // "\&" prints nothing but takes the first place on the line, so ".zqs" is no longer read as a
    // request.
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) return "\\&" + line;
    return line;
}

bool Starts_With(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

// Blanks alone are removed; a tab or a carriage return stays.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of running text: `code` and **strong** bold, [text](address)
// its text.
std::string Inline(const std::string& text) {
    // Inside code just the closing backquote has a meaning, so stars and brackets there are
    // printed as they are.
    std::string out;
    bool code = false, strong = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '`') {
            code = !code;
            out += code ? "\\fB" : "\\fR";
        } else if (!code && text.compare(i, 2, "**") == 0) {
            strong = !strong;
            out += strong ? "\\fB" : "\\fR";
            ++i;
        } else if (!code && c == '[' && text.find("](", i) != std::string::npos) {
            const size_t middle = text.find("](", i);
            const size_t end = text.find(')', middle);
            if (end == std::string::npos) {
                out += c;
                continue;
            }
            // For "[guide](a.md)" middle is 6 and end is 12: "guide" is converted by itself, so it
            // may hold code or bold, and the loop goes on after the closing parenthesis.
            out += Inline(text.substr(i + 1, middle - i - 1));
            i = end;
        } else {
            Append_Escaped(out, c);
        }
    }
    return Kept_As_Text(out);
}

// Starts past the leading bar, and a cell counts once a bar closes it: "| a | b |" gives "a" and
// "b", while text after the last bar is dropped.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';  // "\|": a bar inside a cell
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(Trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

}  // namespace

std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) Append_Escaped(out, c);
    return Kept_As_Text(out);
}

Result<std::string> Marked_Section(const std::string& markdown, const std::string& name) {
    // The newline belongs to the opening marker, so the section starts on the line after it; a
    // marker followed by anything else on its line is not found.
    const std::string begins = "<!-- " + name + " begins -->\n";
    const std::string ends = "<!-- " + name + " ends -->";
    const size_t start = markdown.find(begins);
    if (start == std::string::npos) return Failure{"no line \"<!-- " + name + " begins -->\""};
    const size_t end = markdown.find(ends, start);
    if (end == std::string::npos) return Failure{"no line \"" + ends + "\""};
    return markdown.substr(start + begins.size(), end - start - begins.size());
}

std::string Markdown_To_Roff(const std::string& markdown) {
    std::istringstream in(markdown);
    std::string out, line;
    // What the previous line left open: running text, a block kept as it
    // stands, or a table (whose header row is the next to skip).
    enum class Open { nothing, text, block, table_header, table } open = Open::nothing;
    // Only a block has markup to end; for the other kinds, forgetting the state is enough.
    auto close = [&] {
        if (open == Open::block) {
            // Blank lines inside the block were kept; those at its end go.
            while (out.size() > 1 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
            out += ".EE\n.RE\n";
        }
        open = Open::nothing;
    };
    while (std::getline(in, line)) {
        if (Trimmed(line).empty()) {
            // A blank line ends a paragraph, item or table but is part of a block, which ends at
            // the next line that is not indented.
            if (open != Open::block) close();
            if (open == Open::block) out += "\n";
            continue;
        }
        // Right after running text or an item, an indented line continues it and is trimmed
        // further down; it opens a block only when no text is open.
        if (Starts_With(line, "    ") && open != Open::text) {
            if (open != Open::block) {
                close();
                out += ".PP\n.RS 4\n.EX\n";
                open = Open::block;
            }
            out += Roff(line.substr(4)) + "\n";
            continue;
        }
        if (open == Open::block) close();
        if (Starts_With(line, "|")) {
            const std::vector<std::string> cells = Cells(line);
            if (open != Open::table && open != Open::table_header) {
                close();
                open = Open::table_header;
                continue;
            }
            if (open == Open::table_header) {
                open = Open::table;  // the row of dashes under the header
                continue;
            }
            // A row that is a lone bar has no cells, hence the test before the first is used.
            out += ".TP\n" + Inline(cells.empty() ? "" : cells[0]) + "\n";
            for (size_t i = 1; i < cells.size(); ++i) out += Inline(cells[i]) + "\n";
            continue;
        }
        if (open == Open::table || open == Open::table_header) close();
        if (Starts_With(line, "#### ")) {
            close();
            out += ".SS \"" + Inline(line.substr(5)) + "\"\n";
        } else if (Starts_With(line, "### ")) {
            close();
            std::string title = line.substr(4);
            // Capitals come before Inline: afterwards the font escape "\fB" would be changed too.
            // toupper needs the unsigned value, as a negative char is outside its range.
            for (char& c : title) c = char(std::toupper(static_cast<unsigned char>(c)));
            out += ".SH \"" + Inline(title) + "\"\n";
        } else if (Starts_With(line, "#") || Starts_With(line, "![") || Starts_With(line, "<!--")) {
            close();
        } else if (Starts_With(line, "- ")) {
            close();
            out += ".IP \\(bu 2\n" + Inline(line.substr(2)) + "\n";
            // Leaves the item open, so the lines after it join it without a new .PP.
            open = Open::text;
        } else {
            if (open == Open::nothing) out += ".PP\n";
            out += Inline(Trimmed(line)) + "\n";
            open = Open::text;
        }
    }
    // Ends a block that runs to the last line of the section.
    close();
    return out;
}

}  // namespace zq::cli
