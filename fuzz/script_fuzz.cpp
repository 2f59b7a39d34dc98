// Automation scripts are text files of any content; the parser checks every
// line before the first step, so it sees all of it.
#include <cstdint>
#include <cstdlib>

#include "automation/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)zq::Parse_Script(text);
    const QString line = text.left(200);
    (void)zq::Key_Stroke(line);
    (void)zq::Mouse_Step(line);
    (void)zq::File_Answer(line);
    (void)zq::Colour_Answer(line);
    (void)zq::Answer_Word(line);
    (void)zq::State_Word(line);
    (void)zq::Choice_Index(line);
    return 0;
}
