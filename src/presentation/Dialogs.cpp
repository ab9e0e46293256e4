/*
 * Builds an alert from localisation keys, looking up the title, the text and then each button in
 * the order given.
 */
#include "presentation/Dialogs.h"

#include "util/Localization.h"

Alert Alert::fromKeys(
    const char *titleKey, const char *textKey, std::initializer_list<const char *> buttonKeys)
{
    Alert alert{Localization::text(titleKey), Localization::text(textKey), {}};
    for (const char *key : buttonKeys)
        alert.buttons << Localization::text(key);
    return alert;
}
