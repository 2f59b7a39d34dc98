// File names in scripts are bytes, as on Linux: a script line may name a
// file whose name is not UTF-8. Such bytes are carried through the script's
// text as the code points U+DC80 to U+DCFF (which UTF-8 text never holds)
// and turned back into the same bytes when the name is used.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace zq {

// UTF-8 text with every byte that is not part of a whole UTF-8 character
// kept as U+DC00 + byte.
QString Decode_Keeping_Bytes(const QByteArray& bytes);

// The bytes Decode_Keeping_Bytes read: U+DC80 to U+DCFF back to single
// bytes, everything else as UTF-8.
std::string Name_Bytes(const QString& text);

// The bytes of a file name a window holds: a name that came from a script
// with its kept bytes as they were, any other in the locale's encoding, as
// a file dialog gave it.
std::string Path_Bytes(const QString& path);

}  // namespace zq
