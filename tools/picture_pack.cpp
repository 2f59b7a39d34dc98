#include "tools/picture_pack.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "tools/dma_block.h"

namespace zq::pack {

namespace {

std::string Hex32(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%08llX", static_cast<unsigned long long>(v));
    return b;
}

}  // namespace

std::optional<int> Depth_Code(int bits_per_pixel) {
    switch (bits_per_pixel) {
        case 8:
            return 0;
        case 16:
            return 1;
        case 24:
            return 2;
        default:
            return std::nullopt;
    }
}

Result<Layout> Plan(const std::vector<PictureSize>& pictures, const Options& o) {
    if (!Depth_Code(o.bits_per_pixel))
        return Failure{"the depth must be 8, 16 or 24 bits per pixel"};
    if (o.alignment == 0 || o.alignment > kFlashBytes)
        return Failure{"the alignment must be from 1 to 67108864 bytes"};
    if (o.start >= kFlashBytes) return Failure{"the start address lies beyond 512 Mb"};
    if (pictures.empty()) return Failure{"no pictures to pack"};

    std::vector<std::string> files;
    files.reserve(pictures.size());
    for (const PictureSize& p : pictures) files.push_back(p.file);
    const std::vector<std::string> names = C_Names(files);

    Layout layout;
    layout.start = o.start;
    uint64_t next = o.start;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PictureSize& p = pictures[i];
        Entry e;
        e.name = names[i];
        e.file = p.file;
        e.width = p.width;
        e.height = p.height;
        e.bits_per_pixel = o.bits_per_pixel;
        e.length = Picture_Bytes(p, o.bits_per_pixel);
        next = Picture_End(next, e.length, o.alignment);
        e.address = next - e.length;
        if (next > kFlashBytes)
            return Failure{p.file + " ends at flash address " + Hex32(next) +
                           ", past the end of a 512 Mb flash"};
        layout.entries.push_back(std::move(e));
    }
    layout.image_size = next - o.start;
    return layout;
}

std::vector<std::string> C_Names(const std::vector<std::string>& files) {
    auto clean = [](const std::string& text) {
        std::string s;
        for (unsigned char c : text) s += std::isalnum(c) != 0 ? char(std::tolower(c)) : '_';
        return s;
    };
    std::vector<std::string> stems, extensions;
    for (const std::string& f : files) {
        const std::filesystem::path p(f);
        std::string stem = clean(p.stem().string());
        if (stem.empty()) stem = "picture";
        // A leading underscore and capital would be a name C keeps for itself.
        if (stem[0] == '_') stem = "picture" + stem;
        if (std::isdigit(static_cast<unsigned char>(stem[0])) != 0) stem = "picture_" + stem;
        stems.push_back(stem);
        std::string ext = p.extension().string();
        extensions.push_back(ext.empty() ? std::string() : clean(ext.substr(1)));
    }
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string name = stems[i];
        bool shared = false;
        for (size_t j = 0; j < files.size(); ++j)
            if (j != i && stems[j] == stems[i]) shared = true;
        if (shared && !extensions[i].empty()) name += "_" + extensions[i];
        const std::string base = name;
        for (int n = 2; taken.count(name) != 0; ++n) name = base + "_" + std::to_string(n);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

bool Needs_32Bit(uint64_t address, uint64_t length) {
    return address + length > k24BitLimit;
}

uint64_t Picture_Bytes(const PictureSize& p, int bits_per_pixel) {
    return uint64_t(p.width) * uint64_t(p.height) * uint64_t(bits_per_pixel / 8);
}

uint64_t Picture_End(uint64_t next, uint64_t length, uint64_t alignment) {
    return (next + alignment - 1) / alignment * alignment + length;
}

void Place_Picture(const Layout& layout, size_t index, const pixels::PixelBuffer& p,
                   std::vector<uint8_t>& image) {
    if (index >= layout.entries.size()) return;
    const Entry& e = layout.entries[index];
    if (p.depth != 24 || p.width != e.width || p.height != e.height) return;
    if (image.size() < e.address - layout.start + e.length) return;
    pixels::Encode_Row(p.bytes.data(), size_t(p.width) * size_t(p.height),
                       *Depth_Code(e.bits_per_pixel), image.data() + (e.address - layout.start));
}

Result<> Depth_Fits(const Entry& entry, int canvas_depth_code) {
    const int canvas = 8 * (canvas_depth_code + 1);
    if (entry.bits_per_pixel == canvas) return {};
    return Failure{"This picture is " + std::to_string(entry.bits_per_pixel) +
                   " bpp; the canvas is " + std::to_string(canvas) + " bpp."};
}

std::vector<uint8_t> Build_Image(const Layout& layout,
                                 const std::vector<const pixels::PixelBuffer*>& pictures) {
    std::vector<uint8_t> image(layout.image_size, 0xFF);
    for (size_t i = 0; i < layout.entries.size() && i < pictures.size(); ++i)
        Place_Picture(layout, i, *pictures[i], image);
    return image;
}

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The listing a DMA window run shows for this picture at (0, 0) with chip
// select 1.
std::vector<std::string> Dma_Lines(const Entry& e) {
    dma::DmaValues v;
    v.chip_select_index = 1;
    v.x = v.y = 0;
    v.width = e.width;
    v.height = e.height;
    v.source_width = e.width;
    v.source_address = int32_t(uint32_t(e.address));
    v.wide_addresses = Needs_32Bit(e.address, e.length);
    return dma::Listing(v);
}

std::string Csv_Field(std::string s) {
    // A map is read a line at a time.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Splits one CSV line; false when a quote is left open.
bool Csv_Split(const std::string& line, std::vector<std::string>& fields) {
    fields.assign(1, {});
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

bool Number(const std::string& s, uint64_t& out) {
    if (s.empty()) return false;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string digits = hex ? s.substr(2) : s;
    if (digits.empty() || digits.size() > 16) return false;
    uint64_t v = 0;
    for (char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0'
                      : hex && std::isxdigit(static_cast<unsigned char>(c)) != 0
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + uint64_t(d);
    }
    out = v;
    return true;
}

}  // namespace

namespace {

// Text for a C comment: every byte outside printable ASCII is written \xNN,
// so no line break (nor a backslash before one) can reach the compiler;
// "??" is broken up, as "??/" is a backslash in C99; and no "/*" or "*/"
// is left to end the comment or seem to open another.
std::string Comment_Text(const std::string& text) {
    std::string t;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            t += char(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            t += b;
        }
    }
    for (const char* mark : {"/*", "*/", "??"})
        for (size_t at; (at = t.find(mark)) != std::string::npos;) t[at + 1] = '_';
    return t;
}

}  // namespace

std::string Header_Text(const Layout& layout, const std::string& header_file) {
    std::string guard = Upper(std::filesystem::path(header_file).filename().string());
    for (char& c : guard)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
    // Reserved names (a leading underscore) and digits cannot start it; the
    // ending keeps it apart from every name below, which all end otherwise
    // (a header called PACK_START must not define PACK_START first).
    if (guard.empty() || std::isalpha(static_cast<unsigned char>(guard[0])) == 0)
        guard = "PICTURES_" + guard;
    guard += "_INCLUDED";
    std::string t = "/* Pictures in the serial flash, written by zqtool pack. */\n";
    t += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    t += "#define PACK_START " + Hex32(layout.start) + "u\n";
    t += "#define PACK_TOTAL_SIZE " + std::to_string(layout.image_size) + "u\n";
    for (const Entry& e : layout.entries) {
        const std::string n = Upper(e.name);
        t += "\n/* " + Comment_Text(e.file) + " */\n";
        t += "#define " + n + "_ADDRESS " + Hex32(e.address) + "u\n";
        t += "#define " + n + "_WIDTH " + std::to_string(e.width) + "\n";
        t += "#define " + n + "_HEIGHT " + std::to_string(e.height) + "\n";
        t += "#define " + n + "_DEPTH " + std::to_string(e.bits_per_pixel) + "\n";
        t += "#define " + n + "_LENGTH " + std::to_string(e.length) + "u\n";
        for (const std::string& line : Dma_Lines(e)) t += "/* " + line + " */\n";
    }
    t += "\n#endif\n";
    return t;
}

std::string Map_Text(const Layout& layout) {
    std::string t = "name,file,address,width,height,depth,length\n";
    for (const Entry& e : layout.entries)
        t += e.name + "," + Csv_Field(e.file) + "," + Hex32(e.address) + "," +
             std::to_string(e.width) + "," + std::to_string(e.height) + "," +
             std::to_string(e.bits_per_pixel) + "," + std::to_string(e.length) + "\n";
    return t;
}

Result<std::vector<Entry>> Parse_Map(const std::string& text) {
    std::vector<Entry> entries;
    size_t at = 0;
    int number = 0;
    std::vector<std::string> f;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 || line.empty()) continue;  // the column names
        uint64_t address, width, height, depth, length;
        std::string why;
        if (!Csv_Split(line, f))
            why = "a quote is not closed";
        else if (f.size() != 7)
            why = "it has " + std::to_string(f.size()) + " fields, not 7";
        else if (!Number(f[2], address))
            why = "the address '" + f[2] + "' is not a number";
        else if (!Number(f[3], width) || width == 0 || width > 0xFFFF)
            why = "the width '" + f[3] + "' is not from 1 to 65535";
        else if (!Number(f[4], height) || height == 0 || height > 0xFFFF)
            why = "the height '" + f[4] + "' is not from 1 to 65535";
        else if (!Number(f[5], depth) || !Depth_Code(int(depth)))
            why = "the depth '" + f[5] + "' is not 8, 16 or 24";
        else if (!Number(f[6], length))
            why = "the length '" + f[6] + "' is not a number";
        else if (address >= kFlashBytes)
            why = "the address " + f[2] + " lies beyond 512 Mb";
        if (!why.empty())
            return Failure{"line " + std::to_string(number) + " is not a picture of a map: " + why};
        entries.push_back(Entry{f[0], f[1], address, int(width), int(height), int(depth), length});
    }
    if (entries.empty()) return Failure{"the map lists no pictures"};
    return entries;
}

}  // namespace zq::pack
