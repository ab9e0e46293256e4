#pragma once

#include "reports/DatabaseRestore.h"

#include <QString>

class ObjectContext;

// What the main window and its presenters ask of the application shell, which owns the store and
// the program's lifecycle. The shell implements it; tests give a fake.
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;

    // The context every view works on, for the life of the window.
    virtual ObjectContext &mainContext() = 0;
    // The folder of the store's files.
    virtual QString dataFolder() const = 0;

    // The user asked to quit (menu, shortcut, window closed): the shell runs its quit flow, which
    // may ask and may decline.
    virtual void requestQuit() = 0;

    // A checked restore waits to replace the store. The shell quits without saving the main context
    // (its old graph must never be written over the restored file); once the context is gone and
    // the store's lock released, it calls DatabaseRestoreFlow::finishRestore with it, which puts
    // the restored store in place and tells the user how that went.
    virtual void quitAndReplaceStore(DatabaseRestore::StagedRestore restore) = 0;
};
