#pragma once

#include "util/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

// An alert as the user sees it: texts already localised, buttons in order (the first confirms).
struct Alert {
    QString title;
    QString text;
    QStringList buttons;

    // The common case: every text looked up by its localisation key.
    static Alert fromKeys(
        const char *titleKey, const char *textKey, std::initializer_list<const char *> buttonKeys);
};

// A file panel's question: what to ask, where to start, which name to propose, which files to offer.
struct FileChoice {
    QString title;
    QString directory;
    QString proposedName;
    QStringList nameFilters; // "CSV (*.csv)"
};

// Everything modal the presentation layer asks of the user. The views implement it with Qt's
// dialogs, tests with a scripted fake, so that no test ever waits on a window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Runs the alert modally; the index of the button chosen.
    virtual int runAlert(const Alert &alert) = 0;
    // Shows an error with its message and details.
    virtual void presentError(const Error &error) = 0;
    // The path chosen, or nothing when the user cancelled.
    virtual std::optional<QString> chooseFileToSave(const FileChoice &choice) = 0;
    virtual std::optional<QString> chooseFileToOpen(const FileChoice &choice) = 0;
    // The folder chosen (the choice's title and directory count), or nothing when the user cancelled.
    virtual std::optional<QString> chooseFolder(const FileChoice &choice) = 0;

    // Runs `work` off the main thread while a progress dialog with `text` and a Cancel button is
    // shown; returns once the work has ended. False when the user cancelled: the work still ran to
    // its end (nothing here can stop it half-way), and the caller drops what it produced.
    virtual bool runWithProgress(const QString &text, const std::function<void()> &work) = 0;
    // Calls `step` on the main thread again and again, the window answering between the calls, while
    // a progress dialog with `text`, the percentage `step` returns and a Cancel button is shown, until
    // `step` returns 100. False when the user cancelled first: `step` is not called again, and the
    // caller takes back what the steps made. For work on objects of the main thread (the context).
    virtual bool runInSteps(const QString &text, const std::function<int()> &step) = 0;
};
