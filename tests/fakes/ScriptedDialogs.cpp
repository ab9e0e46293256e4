/*
 * Records every dialog call before answering it from the front of the matching scripted queue, so
 * a test can script answers up front and check the questions afterwards. The three file panels
 * share one queue through nextFile, so their answers are used in call order whichever panel asks.
 * runWithProgress can run its work on a thread of its own and pump whileWorking meanwhile.
 * runInSteps counts steps instead of reading progressCancelled.
 */
#include "fakes/ScriptedDialogs.h"

#include <atomic>
#include <chrono>
#include <thread>

int ScriptedDialogs::runAlert(const Alert &alert)
{
    alerts.push_back(alert);
    // With no scripted answer this picks the last button: index 1 of two buttons. With no buttons
    // at all it returns -1.
    if (alertAnswers.empty())
        return int(alert.buttons.size()) - 1;
    const int answer = alertAnswers.front();
    alertAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::presentError(const Error &error)
{
    errors.push_back(error);
}

std::optional<QString> ScriptedDialogs::chooseFileToSave(const FileChoice &choice)
{
    saveChoices.push_back(choice);
    return nextFile();
}

std::optional<QString> ScriptedDialogs::chooseFileToOpen(const FileChoice &choice)
{
    openChoices.push_back(choice);
    return nextFile();
}

std::optional<QString> ScriptedDialogs::chooseFolder(const FileChoice &choice)
{
    folderChoices.push_back(choice);
    return nextFile();
}

bool ScriptedDialogs::runWithProgress(const QString &text, const std::function<void()> &work)
{
    progressTexts.push_back(text);
    if (whileWorking) {
        // The lambda captures by reference. That holds because join below ends the worker before
        // this frame is left, and the atomic flag keeps the loop's read of `ended` well defined.
        std::atomic<bool> ended = false;
        std::thread worker([&] {
            work();
            ended = true;
        });
        do {
            // whileWorking runs at least once even if the work is already done, and then about
            // once a millisecond.
            whileWorking();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (!ended);
        worker.join();
    } else {
        work();
    }
    // The cancel answer is read only after the work has run in full, so a "cancelled" progress
    // still ran all of its work.
    if (progressCancelled.empty())
        return true;
    const bool cancelled = progressCancelled.front();
    progressCancelled.pop_front();
    return !cancelled;
}

bool ScriptedDialogs::runInSteps(const QString &text, const std::function<int()> &step)
{
    progressTexts.push_back(text);
    // step() reports a percentage, and the loop ends once it reaches 100. With cancelAfterSteps 2:
    // the first result below 100 counts as step 1, the second as step 2, and the call returns
    // false.
    for (int steps = 1; step() < 100; ++steps)
        if (cancelAfterSteps && steps >= *cancelAfterSteps)
            return false;
    return true;
}

QStringList ScriptedDialogs::alertTexts() const
{
    QStringList texts;
    for (const Alert &alert : alerts)
        texts << alert.text;
    return texts;
}

std::optional<QString> ScriptedDialogs::nextFile()
{
    // An empty queue and a scripted nullopt both look to the caller like a cancelled panel.
    if (fileAnswers.empty())
        return std::nullopt;
    std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}
