// A dialogue as data: which calculator ran, what it asked and what was answered, and each number it
// wrote with its label. The console tells its listeners as it happens; the session files, reports and
// results tables are made from what they hear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/key.hpp"

struct Entry {
    enum class Kind { Number, Numbers, YesNo, Text, Select, Key };
    Kind kind = Kind::Number;
    std::string prompt;  // the row's text before the answer, trimmed ("Введите B( 1 )="); Select: the
                         // chosen entry's text, trimmed
    std::string answer;  // as typed (UTF-8); Select: the chosen entry's number; Key: the key's name
    bool is_answer() const { return kind != Kind::Select && kind != Kind::Key; }
};

struct Result {
    std::string label;          // the text written on its row since the previous number, trimmed ("N=")
    std::string text;           // the number as the screen shows it
    double value = 0;
    std::optional<double> im;   // "A +J* B" is one result: A here, B there
    std::string im_text;
    std::string unit;           // the text right after it that names nothing ("кГц", "дБ"), trimmed
};

class DialogueListener {
public:
    virtual ~DialogueListener() = default;
    // Menu line `line` (1-16) has been chosen; `title` is its text, trimmed.
    virtual void calculator_started(int line, std::string_view title) { (void)line, (void)title; }
    virtual void entry(const Entry& e) { (void)e; }
    // A number the calculator wrote, with its label. Numbers in an open parenthesis ("X(", k, ")=")
    // are indices: they are part of the label of the number that follows. The scale marks written on
    // the plot screen are part of its picture, not results.
    virtual void result(const Result& r) { (void)r; }
    // The user went back: the last `n` steps heard of the running calculator (entries, list choices,
    // key waits) are taken back; what follows replaces them.
    virtual void taken_back(int n) { (void)n; }
    // Back at the menu.
    virtual void calculator_ended(int line) { (void)line; }
};

// A key as a session file names it ("Enter", "F1", "Up", or the character itself), and back.
std::string key_text(Key k);
Key key_from_text(std::string_view name);
