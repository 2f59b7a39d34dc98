// Writes zqtool(1) to the file named; the build turns it into the
// installed page.
#include <cstdio>

#include "cli/help_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zq_man_page OUT.1\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fputs(zq::cli::Man_Page().c_str(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
