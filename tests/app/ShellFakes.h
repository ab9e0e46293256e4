#pragma once

// Stand-ins for what the shell talks to: scripted dialogs, a synchronisation controller and a main
// window that remember what they were asked.

#include "app/ShellWindow.h"
#include "presentation/Dialogs.h"
#include "presentation/SyncController.h"

#include <QStringList>

#include <deque>
#include <vector>

// Answers alerts from a script, in order (the cancel button, 0, when the script runs out).
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<int> answers;
    std::vector<Alert> alerts;
    std::vector<Error> errors;

    int runAlert(const Alert &alert) override
    {
        alerts.push_back(alert);
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void presentError(const Error &error) override { errors.push_back(error); }
    std::optional<QString> chooseFileToSave(const FileChoice &) override { return std::nullopt; }
    std::optional<QString> chooseFileToOpen(const FileChoice &) override { return std::nullopt; }
};

class FakeSyncController final : public SyncController {
public:
    bool busy = false;
    int setups = 0;
    int synchronizations = 0;

    bool isAvailable() const override { return true; }
    bool isBusy() const override { return busy; }
    void setupSynchronisation() override { ++setups; }
    void synchronize() override { ++synchronizations; }
    void detach() override { }
    // What an engine does when it starts or ends its work.
    void announce(bool working) const { announceActivity(working); }
};

// Records every request as a line: "bringToFront", "startChronell", "showSyncIndicator", ...
class FakeShellWindow final : public ShellWindow, private ViewCommands {
public:
    QStringList requests;
    bool editsCommit = true;

    void bringToFront() override { requests << QStringLiteral("bringToFront"); }
    bool commitEditing() override { return editsCommit; }
    void showSyncIndicator() override { requests << QStringLiteral("showSyncIndicator"); }
    void hideSyncIndicator() override { requests << QStringLiteral("hideSyncIndicator"); }
    ViewCommands &viewCommands() override { return *this; }

private:
    void startChronell() override { requests << QStringLiteral("startChronell"); }
    void addNewClient() override { requests << QStringLiteral("addNewClient"); }
    void addNewJob() override { requests << QStringLiteral("addNewJob"); }
    void addNewTask() override { requests << QStringLiteral("addNewTask"); }
};
