/*
 * Opens the library at construction and looks functions up in it with dlsym; error_ keeps only the
 * first failure, whether in loading or in a lookup.
 */
#include "util/RuntimeLibrary.h"

#include <dlfcn.h>

RuntimeLibrary::RuntimeLibrary(const char *fileName)
    : fileName_(QString::fromUtf8(fileName))
    , handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        error_ = QStringLiteral("%1 could not be loaded: %2").arg(fileName_, QString::fromUtf8(dlerror()));
}

void *RuntimeLibrary::symbol(const char *name)
{
    if (!handle_)
        return nullptr;
    void *found = dlsym(handle_, name);
    if (!found && error_.isEmpty())
        error_ = QStringLiteral("%1 has no function %2").arg(fileName_, QString::fromUtf8(name));
    return found;
}
