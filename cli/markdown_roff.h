// The part of Markdown the user guide is written in, turned into man's
// markup, so that a manual page made from a section of the guide says what
// the guide says.
#pragma once

#include <string>

#include "base/result.h"

namespace zq::cli {

// The text between the lines "<!-- NAME begins -->" and
// "<!-- NAME ends -->" of a Markdown file, or why there is none.
Result<std::string> Marked_Section(const std::string& markdown, const std::string& name);

// Markdown to man's markup: "### Heading" a section (.SH, in capitals),
// "#### Heading" a subsection, paragraphs, "- " items, blocks indented by
// four blanks kept as they stand, and a table's rows as tagged paragraphs
// (the first cell the tag). `code` and **strong** are bold; a link keeps its
// text; a picture and a "##" heading (the guide's own) are left out.
std::string Markdown_To_Roff(const std::string& markdown);

// Text for man's markup: a backslash and a minus escaped, and a line that
// would start with a control character kept as text.
std::string Roff(const std::string& text);

}  // namespace zq::cli
