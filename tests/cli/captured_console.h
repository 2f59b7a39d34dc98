// A console for the command tests: what a command prints to its out and err
// streams goes into temporary files the test reads back as text.
#pragma once

#include <cstdio>
#include <string>

#include "cli/subcommands.h"

namespace zq::test {

struct CapturedConsole {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    cli::Console console{out, err, false};

    CapturedConsole() = default;
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;
    ~CapturedConsole() {
        std::fclose(out);
        std::fclose(err);
    }

    std::string Out() { return Text(out); }
    std::string Err() { return Text(err); }

private:
    static std::string Text(std::FILE* f) {
        std::fflush(f);
        std::rewind(f);
        std::string t;
        for (int ch; (ch = std::fgetc(f)) != EOF;) t += static_cast<char>(ch);
        return t;
    }
};

}  // namespace zq::test
