/*
 * The single instance is built on the first call and lives for the whole process.
 */
#include "model/OLFilterUtil.h"

OLFilterUtil &OLFilterUtil::sharedInstance()
{
    static OLFilterUtil instance;
    return instance;
}
