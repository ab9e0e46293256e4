#pragma once

#include <span>
#include <string_view>

// The keys under which `show` and `list --json` give an object's values: the model's own property
// names and key paths, in one table per kind, so both commands print the same keys. Each value is the
// object's value(key) or valueForKeyPath(key); a relationship shows the identifier of its target.
namespace PropertyKeys {

std::span<const std::string_view> of(std::string_view entityName);

} // namespace PropertyKeys
