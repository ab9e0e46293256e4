#include "settings/TimestampText.h"

#include "settings/OLBenutzerEinstellungen.h"
#include "util/DateTexts.h"

QString formattedShortTimestampString(Timestamp t)
{
    return OLBenutzerEinstellungen::sharedInstance().zeitFormat24h()
        ? formattedShortTimestampString24hFormat(t)
        : formattedShortTimestampStringLocalFormat(t);
}
