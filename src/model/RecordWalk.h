#pragma once

#include <cstddef>

// Walks records for their totals, asking memory for each record a few places ahead. Totals are
// bound by memory, not arithmetic: a record is a piece of a few cache lines (the object, then its
// links and values), each line a miss, and a level's records lie scattered among the others. The
// processor fetches them while the records before them are computed: first the object, then, once
// that has arrived, the links and values it points to. `records` is indexable (a vector, a span,
// an ObjectSet) and holds OLEintrag pointers.
template <class Records, class Visit> void walkRecordsAhead(const Records &records, Visit &&visit)
{
    constexpr std::size_t objectsAhead = 8;
    constexpr std::size_t storageAhead = 4;
    const std::size_t count = records.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + objectsAhead < count)
            __builtin_prefetch(records[i + objectsAhead]);
        if (i + storageAhead < count)
            records[i + storageAhead]->prefetchStorage();
        visit(records[i]);
    }
}
