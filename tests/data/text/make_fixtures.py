#!/usr/bin/env python3
"""Writes encodings.txt, the byte-for-byte expectations of the text window's
character sets, from Python's own codecs (a converter independent of the
one the tool uses). Run it by hand after changing the samples; the tests
only read its output.

Each line: item index, the input as UTF-16 code units in hex, the expected
bytes in hex, then a note. Samples keep to characters on which the Windows
code pages and these codecs agree (no euro sign in 936, no U+FF5E or U+301C
in EUC-JP), and each set gets one character it cannot represent.
"""
import codecs

# item index -> (codec, sample text, a character the set lacks)
SETS = {
    0: ("gbk", "Hi 中文简体", "\u0e01"),
    1: ("gb18030", "A中€\U00020000", None),
    2: ("cp950", "中文繁體台", "\u0e01"),
    3: ("utf-16-be", "AB Жω中\U0001F600", None),
    4: ("latin-1", "AB é×ÿ", "Ж"),
    5: ("utf-16-be", "日本語かなカナ", None),
    6: ("euc_jp", "日本語かなカナAB", "\u0e01"),
    7: ("utf-16-be", "Aé Ωж אב ابก", None),
}
# The ISO/IEC 8859 items: a few upper-half bytes of each part, decoded to
# get the characters, so every sample is one the part really has.
ISO_ITEMS = {9: 1, 10: 2, 11: 3, 12: 4, 13: 5, 14: 7, 15: 8, 16: 9, 17: 10,
             18: 11, 19: 13, 20: 14, 21: 15, 22: 16}
ISO_BYTES = [0x41, 0xA4, 0xB6, 0xC0, 0xD3, 0xE4, 0xE9, 0xF5]


def units(text):
    raw = text.encode("utf-16-le", "surrogatepass")
    return " ".join("%04x" % int.from_bytes(raw[i:i + 2], "little")
                    for i in range(0, len(raw), 2))


def line(item, codec, text, note):
    data = text.encode(codec, "replace") if not codec.startswith("utf-16") \
        else text.encode(codec, "surrogatepass")
    return "%d\t%s\t%s\t%s" % (item, units(text), data.hex(), note)


out = []
for item, (codec, sample, lacking) in SETS.items():
    out.append(line(item, codec, sample, codec + " sample"))
    if lacking:
        out.append(line(item, codec, "A" + lacking + "B", codec + " lacks it"))
for item, part in ISO_ITEMS.items():
    codec = "iso8859_%d" % part
    chars = []
    for b in ISO_BYTES:
        try:
            chars.append(bytes([b]).decode(codec))
        except UnicodeDecodeError:
            pass  # a byte this part leaves unassigned
    out.append(line(item, codec, "".join(chars), codec + " sample"))
    out.append(line(item, codec, "A\u4e2dB", codec + " lacks it"))
# A lone surrogate is no character in any set.
out.append(line(1, "gb18030", "A\ud800B", "unpaired surrogate"))

with open("encodings.txt", "w", encoding="utf-8") as f:
    f.write("# item\tUTF-16 units\texpected bytes\tnote (made by make_fixtures.py)\n")
    f.write("\n".join(out) + "\n")
