/*
 * Fills in the user's 24-hour setting, read from the shared settings at each call.
 */
#include "settings/TimestampText.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "util/DateTexts.h"

QString formattedShortTimestampString(Timestamp t)
{
    return formattedShortTimestampString(t, OLBenutzerEinstellungen::sharedInstance().zeitFormat24h());
}
