#include "text/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zq::text {

namespace {

// Windows code pages 936 and 950 rather than plain GBK and Big5: the
// board's font ROMs were made for text from those converters.
constexpr std::array<Charset, kCharsetItems> kCharsets = {{
    {"GB2312", 0, Form::CodePage, "CP936"},
    {"GB12345/GB18030", 1, Form::CodePage, "GB18030"},
    {"BIG5", 2, Form::CodePage, "CP950"},
    {"UNICODE", 3, Form::Utf16BigEndian, nullptr},
    {"ASCII", 4, Form::CodePage, "ISO-8859-1"},
    {"UNI-Japanese", 5, Form::Utf16BigEndian, nullptr},
    {"_", 6, Form::CodePage, "EUC-JP"},
    {"Latin / Greek / Cyrillic / Arabic / Thai / Hebrew", 7, Form::Utf16BigEndian, nullptr},
    {"", 8, Form::None, nullptr},
    {"ISO-8859-1", 17, Form::CodePage, "ISO-8859-1"},
    {"ISO-8859-2", 18, Form::CodePage, "ISO-8859-2"},
    {"_", 19, Form::CodePage, "ISO-8859-3"},
    {"ISO-8859-4", 20, Form::CodePage, "ISO-8859-4"},
    {"ISO-8859-5", 21, Form::CodePage, "ISO-8859-5"},
    {"ISO-8859-7", 22, Form::CodePage, "ISO-8859-7"},
    {"_", 23, Form::CodePage, "ISO-8859-8"},
    {"ISO-8859-9", 24, Form::CodePage, "ISO-8859-9"},
    {"_", 25, Form::CodePage, "ISO-8859-10"},
    {"_", 26, Form::CodePage, "ISO-8859-11"},
    {"ISO-8859-13", 27, Form::CodePage, "ISO-8859-13"},
    {"_", 28, Form::CodePage, "ISO-8859-14"},
    {"ISO-8859-15", 29, Form::CodePage, "ISO-8859-15"},
    {"_", 30, Form::CodePage, "ISO-8859-16"},
}};

bool Is_High_Surrogate(char16_t u) {
    return u >= 0xD800 && u < 0xDC00;
}
bool Is_Low_Surrogate(char16_t u) {
    return u >= 0xDC00 && u < 0xE000;
}

class Converter {
public:
    explicit Converter(const char* name) : cd_(iconv_open(name, "UTF-16LE")) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open says it failed with the value (iconv_t)-1.
    bool ok() const {
        return cd_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    }

    // One character (a unit, or a surrogate pair: count 1 or 2) on its own:
    // its bytes, or false when the set lacks it. Only for sets without shift
    // states.
    bool Character(const char16_t* units, size_t count, std::vector<uint8_t>& bytes) {
        char in[4];
        for (size_t i = 0; i < count; ++i) {
            in[2 * i] = char(units[i] & 0xFF);
            in[2 * i + 1] = char(units[i] >> 8);
        }
        char* src = in;
        size_t src_left = count * 2;
        char buffer[16];
        char* dst = buffer;
        size_t dst_left = sizeof buffer;
        const bool converted = iconv(cd_, &src, &src_left, &dst, &dst_left) != size_t(-1);
        // Back to the initial state, whatever the call left behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (!converted) return false;
        bytes.assign(buffer, dst);
        return true;
    }

private:
    iconv_t cd_;
};

// The bytes of every character of the basic plane a set has been asked for,
// looked up once through the converter and kept. Texts repeat their
// characters, and the converter's way of saying that a set lacks a
// character costs microseconds each time; a table lookup costs nothing.
class UnitTable {
public:
    explicit UnitTable(const char* name) : converter_(name) {
        if (converter_.ok()) entries_ = std::make_unique<Entry[]>(0x10000);
    }
    bool ok() const { return converter_.ok(); }

    void Append(char16_t unit, std::vector<uint8_t>& out) {
        Entry& entry = entries_[unit];
        if (entry.state == kUnknown) Look_Up(unit, entry);
        if (entry.state == kLacks)
            out.push_back(kSubstitute);
        else
            out.insert(out.end(), entry.bytes, entry.bytes + entry.length);
    }

    void Append_Pair(const char16_t* pair, std::vector<uint8_t>& out) {
        if (converter_.Character(pair, 2, scratch_))
            out.insert(out.end(), scratch_.begin(), scratch_.end());
        else
            out.push_back(kSubstitute);
    }

private:
    enum : uint8_t { kUnknown, kLacks, kHas };
    struct Entry {
        uint8_t state;
        uint8_t length;
        uint8_t bytes[6];
    };

    void Look_Up(char16_t unit, Entry& entry) {
        // No set of ours writes more than four bytes for a character; one
        // that did would be substituted here rather than cut short.
        if (!converter_.Character(&unit, 1, scratch_) || scratch_.size() > sizeof entry.bytes) {
            entry.state = kLacks;
            return;
        }
        std::copy(scratch_.begin(), scratch_.end(), entry.bytes);
        entry.length = uint8_t(scratch_.size());
        entry.state = kHas;
    }

    Converter converter_;
    std::unique_ptr<Entry[]> entries_;
    std::vector<uint8_t> scratch_;
};

// One table per set, kept for the life of the process. The tool converts
// from its one UI thread, tests may not: the lock keeps a table whole.
std::mutex tables_lock;
std::map<std::string, std::unique_ptr<UnitTable>, std::less<>> tables;

UnitTable* Table_For(const char* converter) {
    auto found = tables.find(std::string_view(converter));
    if (found != tables.end()) return found->second.get();
    auto table = std::make_unique<UnitTable>(converter);
    if (!table->ok()) return nullptr;
    return tables.emplace(converter, std::move(table)).first->second.get();
}

std::vector<uint8_t> Encode_By_Table(UnitTable& table, std::u16string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (Is_High_Surrogate(u) && i + 1 < text.size() && Is_Low_Surrogate(text[i + 1])) {
            table.Append_Pair(text.data() + i, out);
            ++i;
        } else if (Is_High_Surrogate(u) || Is_Low_Surrogate(u)) {
            out.push_back(kSubstitute);  // unpaired: no character in any set
        } else {
            table.Append(u, out);
        }
    }
    return out;
}

}  // namespace

const std::array<Charset, kCharsetItems>& Charsets() {
    return kCharsets;
}

int Charset_Code(int item_index) {
    if (item_index < 0 || item_index >= kCharsetItems) return 0xFF;
    return item_index <= kSeparatorItem ? item_index : item_index + 8;
}

int Item_For_Code(int code) {
    const int item = code <= 16 ? code : code - 8;
    return item >= 0 && item < kCharsetItems ? item : -1;
}

std::optional<std::vector<uint8_t>> Encode_With(const char* converter, std::u16string_view text) {
    std::lock_guard<std::mutex> hold(tables_lock);
    UnitTable* table = Table_For(converter);
    if (!table) return std::nullopt;
    return Encode_By_Table(*table, text);
}

std::vector<uint8_t> Utf16_Big_Endian(std::u16string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    for (const char16_t u : text) {
        out.push_back(uint8_t(u >> 8));
        out.push_back(uint8_t(u & 0xFF));
    }
    return out;
}

std::optional<std::vector<uint8_t>> Encode_Internal(int part, std::u16string_view text) {
    switch (part) {
        case 1:
            return Encode_With("ISO-8859-1", text);
        case 2:
            return Encode_With("ISO-8859-2", text);
        case 4:
            return Encode_With("ISO-8859-4", text);
        case 5:
            return Encode_With("ISO-8859-5", text);
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> Encode_Font_Rom(int item_index, std::u16string_view text) {
    if (item_index < 0 || item_index >= kCharsetItems) return std::nullopt;
    const Charset& set = kCharsets[size_t(item_index)];
    switch (set.form) {
        case Form::CodePage:
            return Encode_With(set.converter, text);
        case Form::Utf16BigEndian:
            return Utf16_Big_Endian(text);
        case Form::None:
            break;
    }
    return std::nullopt;
}

}  // namespace zq::text
