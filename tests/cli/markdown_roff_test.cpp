// The guide's Markdown as man's markup: each form the guide uses, and the
// marked section a manual page is made from.
#include <gtest/gtest.h>

#include "cli/markdown_roff.h"

using namespace zq::cli;

namespace {

// Turns short Markdown texts into roff and compares the whole result, so a stray or lost line
// break fails as well. The table has one row for each form, and the loop below runs them all,
// naming the row that differs. A separate test covers Marked_Section, which cuts the part to be
// converted out of a longer guide.
struct Case {
    const char* what;
    const char* markdown;
    const char* roff;
};

// Two rows depend on roff's and Markdown's own rules. A line starting with a dot would be taken as
// a request, so it gets \& in front, inside an indented block too. In a table, \| is a bar within
// the cell, so a \| b stays one tag instead of becoming two cells.
const Case kCases[] = {
    {"paragraph lines join", "A script drives\nthe windows.\n",
     ".PP\nA script drives\nthe windows.\n"},
    {"two paragraphs", "One.\n\nTwo.\n", ".PP\nOne.\n.PP\nTwo.\n"},
    {"code and strong are bold, a link keeps its text",
     "Run `zqtool --script` or **see** [the guide](guide.md#x).\n",
     ".PP\nRun \\fBzqtool \\-\\-script\\fR or \\fBsee\\fR the guide.\n"},
    {"a backslash and a minus are escaped", "`\\n` stands for a line-break\n",
     ".PP\n\\fB\\en\\fR stands for a line\\-break\n"},
    {"a line starting with a dot stays text", ".zqs files\n", ".PP\n\\&.zqs files\n"},
    {"headings: ### a section in capitals, #### a subsection, ## left out",
     "## Scripts\n### The lines\n#### Names\n", ".SH \"THE LINES\"\n.SS \"Names\"\n"},
    {"an indented block kept as it stands, its blank line too",
     "Run:\n\n    open TDrawForm1\n\n    click TDrawForm1.Button2\n\nDone.\n",
     ".PP\nRun:\n.PP\n.RS 4\n.EX\nopen TDrawForm1\n\nclick "
     "TDrawForm1.Button2\n.EE\n.RE\n.PP\nDone.\n"},
    {"an indented block's first line may start like a macro", "    .TH\n",
     ".PP\n.RS 4\n.EX\n\\&.TH\n.EE\n.RE\n"},
    {"items, a continuation line joined", "- one\n  more\n- two\n",
     ".IP \\(bu 2\none\nmore\n.IP \\(bu 2\ntwo\n"},
    {"a table: header and rule left out, rows tagged by their first cell",
     "| action | what |\n|---|---|\n| `open FORM` | opens it |\n| `a \\| b` | either |\n",
     ".TP\n\\fBopen FORM\\fR\nopens it\n.TP\n\\fBa | b\\fR\neither\n"},
    {"text right after a table is a paragraph of its own",
     "| a | b |\n|---|---|\n| x | y |\nText.\n", ".TP\nx\ny\n.PP\nText.\n"},
    {"a picture and a comment are left out", "![Main](pictures/main.png)\n<!-- x -->\nText.\n",
     ".PP\nText.\n"},
};

}  // namespace

TEST(MarkdownRoff, EachFormTheGuideUses) {
    for (const Case& c : kCases) EXPECT_EQ(Markdown_To_Roff(c.markdown), c.roff) << c.what;
}

TEST(MarkdownRoff, TheMarkedSectionOnly) {
    const std::string guide =
        "# Guide\nbefore\n<!-- page(5) begins -->\n## Scripts\ninside\n<!-- page(5) ends "
        "-->\nafter\n";
    const zq::Result<std::string> section = Marked_Section(guide, "page(5)");
    ASSERT_TRUE(section) << section.reason();
    // The marker lines are left out, while the heading right after the first one is kept.
    EXPECT_EQ(*section, "## Scripts\ninside\n");
    // A name without markers is a failure, not an empty section.
    EXPECT_FALSE(Marked_Section(guide, "other(1)"));
    // A section that begins but never ends is refused rather than taken to the end of the text,
    // and the reason names the missing marker.
    const zq::Result<std::string> unended =
        Marked_Section("<!-- page(5) begins -->\ntext\n", "page(5)");
    ASSERT_FALSE(unended);
    EXPECT_NE(unended.reason().find("ends"), std::string::npos) << unended.reason();
}
