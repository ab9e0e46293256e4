#pragma once

#include "presentation/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

// Dialogs for tests: every question is answered from a script and recorded, so a test states what
// the user answers and then checks what the program asked. An unscripted alert gets its last
// button (cancel), an unscripted file or folder panel is cancelled, unscripted progress is not cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    // Answers, used in order.
    std::deque<int> alertAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<bool> progressCancelled;
    // Unset, progress runs the work at once on the caller's thread. Set, the work runs on a thread of
    // its own, as on the desktop, and this runs on the caller's thread again and again until the work
    // has ended: what the window's thread does meanwhile.
    std::function<void()> whileWorking;
    // Set, work in steps is cancelled after this many steps (the next answer of progressCancelled is
    // not used for it).
    std::optional<int> cancelAfterSteps;

    // What was asked, in order.
    std::vector<Alert> alerts;
    std::vector<Error> errors;
    std::vector<FileChoice> saveChoices;
    std::vector<FileChoice> openChoices;
    std::vector<FileChoice> folderChoices;
    std::vector<QString> progressTexts;

    int runAlert(const Alert &alert) override;
    void presentError(const Error &error) override;
    std::optional<QString> chooseFileToSave(const FileChoice &choice) override;
    std::optional<QString> chooseFileToOpen(const FileChoice &choice) override;
    std::optional<QString> chooseFolder(const FileChoice &choice) override;
    bool runWithProgress(const QString &text, const std::function<void()> &work) override;
    bool runInSteps(const QString &text, const std::function<int()> &step) override;

    // The texts of the alerts shown, for short assertions.
    QStringList alertTexts() const;

private:
    std::optional<QString> nextFile();
};
