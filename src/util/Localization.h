#pragma once

#include <QString>

#include <string_view>

// Every user-visible text is looked up here by its key. The tables ship as resources
// (":/strings/<language>.json"); the user's language picks the table, English is the fallback,
// and a key found in no table shows as the key itself.
namespace Localization {

QString text(std::string_view key);

} // namespace Localization
