// The record of a sitting: every operation that reached the board since
// start-up (or since the record was cleared), in order, with what is needed
// to write it out again as one C file or as a script that presses the same
// buttons. Plain C++: the windows fill it, the Record window shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zq {

// What the bytes an operation sent are, for the C file's arrays.
enum class RecordData { None, Picture, Text };

struct RecordEntry {
    std::string window;  // the window's class name, "TDrawForm1"
    // What the list shows: the window's caption and what the operation
    // did, "Draw Function: Circle Square 300,300 r 100".
    std::string title;
    // Script lines that put the window's values back and press the same
    // button; empty for what a script cannot repeat.
    std::vector<std::string> replay;
    // The code listing exactly as the window showed it.
    std::vector<std::string> listing;
    // The C lines when firmware does it other than the listing says (a
    // 1-bit picture, which the window lists nothing for); empty: the listing.
    std::vector<std::string> code;
    // Why an operation that changed the controller has no code: the C file
    // says so in a comment at its place. Empty with no code: it changed
    // nothing (a Refresh) and the C file leaves it out.
    std::string no_code;
    RecordData data = RecordData::None;
    std::vector<uint8_t> bytes;  // the picture or text bytes sent
    int text_unit = 1;           // bytes of a text's code unit: 2 for the UTF-16 sets
    std::string data_name;       // the picture's file name
    std::string note;            // what the list shows when there is no listing
    bool failed = false;         // a transfer failed or came short
    bool saved = true;           // flash steps are listed only

    // Whether the entry goes into what is saved.
    bool Kept() const { return saved && !failed; }
};

class OperationRecord {
public:
    void Add(RecordEntry entry);
    // Out-of-range indexes are ignored.
    void Remove(size_t index);
    void Clear();
    const std::vector<RecordEntry>& entries() const { return entries_; }
    // Every entry added since start-up, Clear and Remove notwithstanding,
    // without the bytes sent: what --record writes as a script.
    const std::vector<RecordEntry>& whole_run() const { return whole_run_; }

    // Called after every change, so a shown list follows.
    std::function<void()> changed;

private:
    void Changed() const {
        if (changed) changed();
    }
    std::vector<RecordEntry> entries_;
    std::vector<RecordEntry> whole_run_;
};

// What the list shows for an entry: its title and the failed mark.
std::string Entry_Summary(const RecordEntry& entry);

// The C lines of an entry: its own code, else its listing.
const std::vector<std::string>& C_Lines(const RecordEntry& entry);

struct CFileHeading {
    std::string model;         // "5194"
    std::string date;          // as the comment shows it
    std::string initial_code;  // the settings' initialisation function, or empty
};

// One C99 file: a comment naming model and date, the initialisation code
// when there is one, the arrays of the bytes sent (a text's with one zero
// code unit after it, as a string routine reads it), then zq_record() with
// every kept operation that changed the controller in order: its code, or
// a comment saying what it did and why it has no code. Failed and flash
// entries are left out.
std::string Record_As_C(const std::vector<RecordEntry>& entries, const CFileHeading& heading);

// How many operations Record_As_C writes as comments only.
size_t Operations_As_Comments(const std::vector<RecordEntry>& entries);

// The script that, run with --script on the same model, replays every kept
// entry.
std::string Record_As_Script(const std::vector<RecordEntry>& entries, const std::string& model);

// A listing line with its numbers in C form: $F800 and xF800 become 0xF800.
// A comment after "//" is left as it is.
std::string C_Numbers(const std::string& line);

// A C identifier from a file's name: "my pic.bmp" gives "my_pic_bmp"; one
// that would start with a digit or clash with a C keyword gets a "pic_"
// prefix.
std::string Identifier_From(const std::string& file_name);

}  // namespace zq
