// Writes the manual pages: zqtool(1) from the command table, and
// zqtool-script(5) from the user guide's section on scripts. The build
// turns them into the installed pages.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/help_text.h"
#include "cli/markdown_roff.h"

namespace {

int Write(const char* path, const std::string& text) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::perror(path);
        return 1;
    }
    std::fputs(text.c_str(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return Write(argv[1], zq::cli::Man_Page());
    if (argc == 4 && std::string(argv[1]) == "--script") {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream guide;
        guide << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "zq_man_page: cannot read %s\n", argv[2]);
            return 1;
        }
        const zq::Result<std::string> section =
            zq::cli::Marked_Section(guide.str(), "zqtool-script(5)");
        if (!section) {
            std::fprintf(stderr, "zq_man_page: %s: %s\n", argv[2], section.reason().c_str());
            return 1;
        }
        return Write(argv[3], zq::cli::Script_Man_Page(*section));
    }
    std::fprintf(stderr, "usage: zq_man_page OUT.1\n       zq_man_page --script GUIDE.md OUT.5\n");
    return 2;
}
