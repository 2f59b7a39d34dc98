// The automation texts are QStrings; the product's Result carries its reason
// as bytes. A reason often quotes the script's own words, and those may carry
// bytes that are not UTF-8 (see name_bytes.h), so the two cross as those
// bytes: the text that comes back is the one that went in.
//
//   Result<> Click(...) { ... return Refused(QString("%1 is disabled").arg(name)); ... }
//   if (const Result<> done = Click(control); !done) Report(line, Reason_Text(done));
#pragma once

#include <QByteArray>
#include <QString>

#include "files/name_bytes.h"
#include "base/result.h"

namespace zq {

inline Failure Refused(const QString& why) {
    return Failure{Name_Bytes(why)};
}

template <class T>
QString Reason_Text(const Result<T>& result) {
    return Decode_Keeping_Bytes(QByteArray::fromStdString(result.reason()));
}

}  // namespace zq
