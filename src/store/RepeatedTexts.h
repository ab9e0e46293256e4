#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

// Makes the texts of one read of a table so that a text that recurs is made once: notes such as
// "Meeting" come back over thousands of records, and the records then share one copy (QString is
// implicitly shared) instead of each holding a heap block of its own. A small cache keeps the last
// text of each hash slot. Texts longer than a short note, identifiers among them, are made anew
// each time: they seldom recur.
class RepeatedTexts {
public:
    QString text(std::string_view utf8);

private:
    static constexpr std::size_t longest = 32;
    struct Slot {
        std::size_t size = 0;
        char bytes[longest];
        QString text; // null while the slot is empty
    };
    std::array<Slot, 256> slots_{};
};
