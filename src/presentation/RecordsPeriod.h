#pragma once

#include "util/Timestamp.h"

// The period of the records filter. A week, month or year is always counted from the present
// moment with a shift (previous and next move the shift), so a list left open overnight follows
// the calendar; a free period is whole days from the two pickers and moves by a day at both ends.
// Editing a picker keeps the kind, so a later previous or next jumps to a whole period again.
class RecordsPeriod {
public:
    enum class Kind { free, week, month, year };

    RecordsPeriod(Timestamp start, Timestamp stop);

    // The period kind at shift 0, around `now`.
    void choose(Kind kind, Timestamp now);
    // One period earlier (-1) or later (+1).
    void move(int step, Timestamp now);
    // A picker edited by hand: both ends become whole days, and the other end gives way so that the
    // period never runs backwards.
    void editStart(Timestamp start);
    void editStop(Timestamp stop);
    // So that the period holds `now` (a record just made): a week, month or year goes back to the one
    // around now, a free period is widened by whole days up to it. A period that holds it stays;
    // true when it moved.
    bool reach(Timestamp now);

    Kind kind() const { return kind_; }
    int shift() const { return shift_; }
    Timestamp start() const { return start_; }
    Timestamp stop() const { return stop_; }

private:
    void setAroundNow(Timestamp now);

    Kind kind_ = Kind::free;
    int shift_ = 0;
    Timestamp start_;
    Timestamp stop_;
};
