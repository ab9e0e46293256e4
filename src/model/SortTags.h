#pragma once

#include "store/ObjectContext.h"

#include <string_view>
#include <vector>

// The sort choices of the application's lists, by the tags of their sort dropdowns, for records,
// clients, jobs and tasks. A tag a list does not know gives the list's first order.
namespace SortTags {

std::vector<SortDescriptor> sortKeys(std::string_view entityName, int tag);
// The order the list starts in, before any choice.
std::vector<SortDescriptor> initialSortKeys(std::string_view entityName);

} // namespace SortTags
