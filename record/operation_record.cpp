/*
 * Holds the operations of a run and turns them into text: a summary line for a list, a C source
 * file and a replay script. Add stores each operation twice, in a list that can be edited and in a
 * full run without the bytes; a change to the editable list fires the callback. Record_As_C walks
 * the entries once, building the function body while ArrayTable collects the arrays that body
 * names, then writes the arrays ahead of the body. The table points into the entries, so they must
 * stay unchanged until the text is done.
 */
#include "record/operation_record.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <string_view>

namespace zq {

// The bytes are taken out before the first push, so whole_run_ gets a copy without them and a long
// run does not hold each picture twice. They go back in before the entry is moved into entries_.
void OperationRecord::Add(RecordEntry entry) {
    std::vector<uint8_t> bytes = std::move(entry.bytes);
    whole_run_.push_back(entry);
    entry.bytes = std::move(bytes);
    entries_.push_back(std::move(entry));
    Changed();
}

// An index past the end returns before Changed(), so the callback is not fired for nothing.
void OperationRecord::Remove(size_t index) {
    if (index >= entries_.size()) return;
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    Changed();
}

void OperationRecord::Clear() {
    entries_.clear();
    Changed();
}

std::string Entry_Summary(const RecordEntry& entry) {
    std::string text = entry.title;
    if (text.empty()) {
        // Without a title the window name stands in, followed by the first of these that is there:
        // the first listing line, the note, or a fixed text.
        text = entry.window + "  " +
               (!entry.listing.empty() ? entry.listing.front()
                : !entry.note.empty()  ? entry.note
                                       : std::string("(no listing)"));
    }
    if (entry.failed) text += "  [failed]";
    return text;
}

// Returns a reference into the entry, so it must not outlive it.
const std::vector<std::string>& C_Lines(const RecordEntry& entry) {
    return entry.code.empty() ? entry.listing : entry.code;
}

namespace {

// The cast matters: isalnum on a negative char is undefined, and bytes above 0x7F are negative
// where char is signed.
bool Is_Word_Char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool Is_Hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The code part of a listing line and its comment ("//..."), apart.
std::pair<std::string_view, std::string_view> Code_And_Comment(std::string_view line) {
    // Both parts are views into line, which must outlive them. The comment part keeps its slashes,
    // so the two joined give the line back.
    const size_t at = line.find("//");
    if (at == std::string_view::npos) return {line, {}};
    return {line.substr(0, at), line.substr(at)};
}

// Only the end of a match is tested for a word boundary, since the placeholders passed in begin
// with '*', itself no word character. With "*data" and "my_pic_bmp", "Draw(*data)" becomes
// "Draw(my_pic_bmp)", while "*data2" stays as it is.
std::string Replace_Word(std::string_view code, std::string_view word, const std::string& with) {
    std::string out;
    size_t i = 0;
    while (i < code.size()) {
        const size_t at = code.find(word, i);
        if (at == std::string_view::npos) break;
        const size_t end = at + word.size();
        const bool whole = end >= code.size() || !Is_Word_Char(code[end]);
        out.append(code.substr(i, at - i));
        out.append(whole ? std::string_view(with) : word);
        i = end;
    }
    out.append(code.substr(std::min(i, code.size())));
    return out;
}

// Names an array must not take. Besides keywords the list holds zq_record, the function the file
// itself defines at the same scope. The match is on the whole identifier, so "auto.bmp", which
// becomes auto_bmp, is not affected.
constexpr std::string_view kCKeywords[] = {
    "auto",     "break",  "case",   "char",     "const",      "continue",  "default",  "do",
    "double",   "else",   "enum",   "extern",   "float",      "for",       "goto",     "if",
    "inline",   "int",    "long",   "register", "restrict",   "return",    "short",    "signed",
    "sizeof",   "static", "struct", "switch",   "typedef",    "union",     "unsigned", "void",
    "volatile", "while",  "_Bool",  "_Complex", "_Imaginary", "zq_record", "main",     "bool",
    "true",     "false",  "NULL"};

// The arrays of the bytes sent, one per distinct content under a name.
class ArrayTable {
public:
    // The name the entry's bytes go by, declared once.
    const std::string& Name_For(const RecordEntry& e) {
        // The counter rises on each call for a text, so two entries with equal text still get
        // text_1 and text_2. Pictures take their base from the file name and can share.
        std::string base = e.data == RecordData::Text
                               ? "text_" + std::to_string(++texts_)
                               : Identifier_From(e.data_name.empty() ? "picture" : e.data_name);
        // A text ends with one zero code unit, as a string routine expects.
        const size_t terminator = e.data == RecordData::Text ? size_t(std::max(e.text_unit, 1)) : 0;
        // The same name with the same content reuses the array. Two different pictures both called
        // a.bmp get a_bmp and a_bmp_2; with equal bytes both use a_bmp.
        for (const Array& a : arrays_)
            if (a.bytes == &e.bytes ||
                (a.base == base && *a.bytes == e.bytes && a.terminator == terminator))
                return a.name;
        std::string name = base;
        for (int n = 2; Used(name); ++n) name = base + "_" + std::to_string(n);
        arrays_.push_back({base, name, &e.bytes, terminator});
        // The reference points into arrays_, and a later push_back may move it; callers should
        // copy the name, as Record_As_C does.
        return arrays_.back().name;
    }

    void Write(std::string& out) const {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (const Array& a : arrays_) {
            const size_t count = a.bytes->size() + a.terminator;
            out += "static const unsigned char " + a.name + "[" +
                   std::to_string(std::max<size_t>(count, 1)) + "] = {";
            // C99 allows neither an array of size zero nor an empty initialiser, so no bytes at
            // all give "[1] = {0".
            if (count == 0) out += "0";
            // Written by hand: a megabyte picture goes out in a few ms.
            const size_t start = out.size();
            // Room for the worst case, as the loop writes through a raw pointer with no check. A
            // byte takes up to 6 characters (separator, 0xNN, comma) and each line start 4 more
            // for the indent. For 17 bytes that reserves 102 + 5 + 8 = 115, and 109 are used.
            // Whoever changes the layout must change this sum too.
            out.resize(start + count * 6 + count / 16 * 5 + 8);
            char* p = out.data() + start;
            for (size_t i = 0; i < count; ++i) {
                if (i % 16 == 0) {
                    *p++ = '\n';
                    for (int k = 0; k < 4; ++k) *p++ = ' ';
                } else {
                    *p++ = ' ';
                }
                // Past the bytes sent, the index runs on into the terminator, which is written as
                // zeros.
                const uint8_t b = i < a.bytes->size() ? (*a.bytes)[i] : 0;
                *p++ = '0';
                *p++ = 'x';
                *p++ = kHex[b >> 4];
                *p++ = kHex[b & 15];
                if (i + 1 < count) *p++ = ',';
            }
            // Cuts off the unused reserve; without this, zero characters would end up in the file.
            out.resize(size_t(p - out.data()));
            out += "\n};\n\n";
        }
    }

private:
    struct Array {
        std::string base;
        std::string name;
        const std::vector<uint8_t>* bytes;
        size_t terminator;  // zero bytes after the bytes sent
    };
    bool Used(const std::string& name) const {
        return std::any_of(arrays_.begin(), arrays_.end(),
                           [&](const Array& a) { return a.name == name; });
    }
    std::vector<Array> arrays_;
    int texts_ = 0;
};

// The placeholder a listing names its bytes by.
std::string_view Placeholder(RecordData data) {
    return data == RecordData::Text ? "*str" : "*data";
}

// Asked before Name_For, so bytes that no code line names get no array in the file. The word-end
// test is the one Replace_Word uses, and a placeholder inside a "//" comment does not count.
bool Uses_Placeholder(const RecordEntry& e) {
    if (e.data == RecordData::None) return false;
    for (const std::string& line : C_Lines(e)) {
        const auto code = Code_And_Comment(line).first;
        const size_t at = code.find(Placeholder(e.data));
        if (at != std::string_view::npos) {
            const size_t end = at + Placeholder(e.data).size();
            if (end >= code.size() || !Is_Word_Char(code[end])) return true;
        }
    }
    return false;
}

// A kept operation that changed the controller but has no C lines: the
// file says at its place what it did and why there is no code.
bool Written_As_Comment(const RecordEntry& e) {
    return e.Kept() && C_Lines(e).empty() && !e.no_code.empty();
}

// A text inside a C comment: no "*/" that would end it early, one line.
std::string Comment_Text(std::string text) {
    for (size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at))
        text.replace(at, 2, "* /");
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Line breaks as the C file has them: the settings code comes with CR LF.
std::string Unix_Lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    // Every CR is dropped and a missing last line feed is added; an empty text stays empty.
    for (char c : text)
        if (c != '\r') out += c;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace

std::string C_Numbers(const std::string& line) {
    const auto [code, comment] = Code_And_Comment(line);
    std::string out;
    out.reserve(line.size() + 8);
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        const bool starts_word = i == 0 || !Is_Word_Char(code[i - 1]);
        // A marker counts only at the start of a word and when hex digits run to the word's end:
        // "$F800" becomes "0xF800", but "xFG" is copied as a word and a lone "$" as a character.
        if (starts_word && (c == '$' || c == 'x' || c == 'X')) {
            size_t end = i + 1;
            while (end < code.size() && Is_Hex(code[end])) ++end;
            const bool number = end > i + 1 && (end >= code.size() || !Is_Word_Char(code[end]));
            if (number) {
                out += "0x";
                out.append(code.substr(i + 1, end - i - 1));
                i = end;
                continue;
            }
        }
        if (Is_Word_Char(c)) {
            // A whole word goes over as it is, so "0xF8" or "Draw_x1" is not
            // taken apart.
            size_t end = i;
            while (end < code.size() && Is_Word_Char(code[end])) ++end;
            out.append(code.substr(i, end - i));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    out.append(comment);
    return out;
}

std::string Identifier_From(const std::string& file_name) {
    const size_t slash = file_name.find_last_of('/');
    const std::string base = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
    std::string id;
    // The limit of 0x80 keeps the result plain ASCII whatever isalnum says in the current locale;
    // each other byte becomes one underscore.
    for (char c : base) id += Is_Word_Char(c) && static_cast<unsigned char>(c) < 0x80 ? c : '_';
    // A path ending in a slash leaves nothing, and id[0] below needs at least one character.
    if (id.empty()) id = "picture";
    const bool keyword = std::find(std::begin(kCKeywords), std::end(kCKeywords),
                                   std::string_view(id)) != std::end(kCKeywords);
    // Names of the C library's own reserved form (_X..., __...) are avoided too.
    if (std::isdigit(static_cast<unsigned char>(id[0])) || keyword || id[0] == '_')
        id = "pic_" + id;
    return id;
}

std::string Record_As_C(const std::vector<RecordEntry>& entries, const CFileHeading& heading) {
    ArrayTable arrays;
    std::string body;
    for (const RecordEntry& e : entries) {
        if (!e.Kept()) continue;
        const std::string title = Comment_Text(e.title.empty() ? e.window : e.title);
        if (Written_As_Comment(e))
            body += "    /* " + title + ": " + Comment_Text(e.no_code) + " */\n";
        // Also ends the turn of an entry just written as a comment, since that one has no lines
        // either.
        if (C_Lines(e).empty()) continue;
        const std::string name = Uses_Placeholder(e) ? arrays.Name_For(e) : std::string();
        body += "    /* " + title + " */\n";
        for (const std::string& line : C_Lines(e)) {
            // Numbers are converted before the name goes in. The other way round, an array called
            // xFA would be rewritten as 0xFA.
            std::string c = C_Numbers(line);
            if (!name.empty()) {
                const auto [code, comment] = Code_And_Comment(c);
                // code and comment are views into c; the right side is built in full before c is
                // overwritten.
                c = Replace_Word(code, Placeholder(e.data), name) + std::string(comment);
            }
            body += "    " + c + "\n";
        }
    }

    std::string out;
    out += "/* Operations recorded with zqtool on the " + heading.model + " board, " +
           heading.date + ".\n * The functions called are the controller library's. */\n\n";
    if (!heading.initial_code.empty()) out += Unix_Lines(heading.initial_code) + "\n";
    // The arrays can be written only now, when the loop has named them all, yet they must stand
    // before the function that uses them.
    arrays.Write(out);
    out += "void zq_record(void)\n{\n";
    out += body;
    out += "}\n";
    return out;
}

size_t Operations_As_Comments(const std::vector<RecordEntry>& entries) {
    // Shares its test with Record_As_C, so the count agrees with the file.
    return size_t(std::count_if(entries.begin(), entries.end(), Written_As_Comment));
}

std::string Record_As_Script(const std::vector<RecordEntry>& entries, const std::string& model) {
    std::string out = "# Recorded by zqtool on the " + model +
                      " board; replay it with --script on the same model.\n";
    std::string open;
    for (const RecordEntry& e : entries) {
        if (!e.Kept() || e.replay.empty()) continue;
        // A window is opened again only when another was used in between,
        // as the user's own windows stayed open.
        // The status window is shown whenever a board is; it has no open
        // action of its own.
        if (open != e.window && e.window != "TStatusForm1") {
            // The status window does not change open, so Draw, status, Draw gives one "open" line
            // for the drawing window, not two.
            out += "open " + e.window + "\n";
            open = e.window;
        }
        for (const std::string& line : e.replay) out += line + "\n";
    }
    return out;
}

}  // namespace zq
