/*
 * Carries file names between raw bytes and QString without losing bytes that are not UTF-8.
 * Decoding copies runs of whole characters and puts one lone low surrogate in place of each stray
 * byte; Name_Bytes walks the text and reverses that. Path_Bytes chooses between this and the
 * locale's encoding.
 */
#include "files/name_bytes.h"

#include <QFile>

namespace zq {

namespace {

// Length of the whole, shortest-form UTF-8 character at s[i], or 0.
int Character_Length(const unsigned char* s, qsizetype i, qsizetype n) {
    const unsigned char c = s[i];
    if (c < 0x80) return 1;
    const int len = c >= 0xC2 && c <= 0xDF   ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    if (len == 0 || i + len > n) return 0;
    for (int k = 1; k < len; ++k)
        if ((s[i + k] & 0xC0) != 0x80) return 0;
    const unsigned char d = s[i + 1];
    // Refusing ED before A0 or more keeps the way back unambiguous: ED B2 80, which would spell
    // U+DC80, is kept as three stray bytes rather than read as one kept byte 80.
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return 0;
    if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return 0;
    return len;
}

}  // namespace

QString Decode_Keeping_Bytes(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype run = 0;  // start of the current run of whole characters
    for (qsizetype i = 0; i < n;) {
        const int len = Character_Length(s, i, n);
        if (len > 0) {
            i += len;
            continue;
        }
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        // A byte under 80 is a whole character by itself, so s[i] is 80 to FF here; FF becomes
        // U+DCFF.
        out += QChar(char16_t(0xDC00 + s[i]));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.constData() + run, n - run);
    return out;
}

std::string Name_Bytes(const QString& text) {
    std::string out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xDC80 || c > 0xDCFF) continue;
        // A low surrogate after a high one is half of a real character.
        if (i > 0 && text[i - 1].isHighSurrogate()) continue;
        out += text.mid(run, i - run).toStdString();
        out += char(c - 0xDC00);
        run = i + 1;
    }
    out += text.mid(run).toStdString();
    return out;
}

std::string Path_Bytes(const QString& path) {
    // One unit in this range sends the whole name through Name_Bytes, so its other characters are
    // written as UTF-8 whatever the locale.
    for (const QChar c : path)
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) return Name_Bytes(path);
    return QFile::encodeName(path).toStdString();
}

}  // namespace zq
