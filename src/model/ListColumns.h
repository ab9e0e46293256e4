#pragma once

#include <span>
#include <string_view>

// What a row of the application's lists shows, column by column: the title's text key and the key
// path of the value. The records view and chronell-cli's tables show the same columns.
struct ListColumn {
    std::string_view titleKey;
    std::string_view keyPath;
};

namespace ListColumns {

// The columns of the list of an entity: clients, jobs, tasks, and records (start, stop, duration,
// client, job, task, rate, decimal duration, revenue) for any other name.
std::span<const ListColumn> of(std::string_view entityName);

} // namespace ListColumns
