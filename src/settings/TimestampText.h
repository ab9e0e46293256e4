#pragma once

#include "util/Timestamp.h"

#include <QString>

// The short time of t as the user chose to see times: "14:07" while the 24-hour setting is on, else
// the locale's short time. Reads the setting at every call, so a change shows at once.
QString formattedShortTimestampString(Timestamp t);
