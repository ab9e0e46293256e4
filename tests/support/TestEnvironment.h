#pragma once

#include <QString>

namespace TestEnvironment {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME at fresh folders of a temporary
// directory that lives until the process ends, so no test touches the user's real data.
void isolateUserFolders();

// The temporary root created by isolateUserFolders().
QString root();

} // namespace TestEnvironment
