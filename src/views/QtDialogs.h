#pragma once

#include "presentation/Dialogs.h"

#include <QPointer>
#include <QWidget>

// The dialogs of the desktop: message boxes, file panels and a progress dialog, modal over the
// window they belong to. The program has one: before its window exists (a store that cannot be
// opened) they stand alone, and once it exists they belong to it (setWindow).
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget *window = nullptr);
    void setWindow(QWidget *window) { window_ = window; }

    int runAlert(const Alert &alert) override;
    void presentError(const Error &error) override;
    std::optional<QString> chooseFileToSave(const FileChoice &choice) override;
    std::optional<QString> chooseFileToOpen(const FileChoice &choice) override;
    std::optional<QString> chooseFolder(const FileChoice &choice) override;
    bool runWithProgress(const QString &text, const std::function<void()> &work) override;
    bool runInSteps(const QString &text, const std::function<int()> &step) override;

private:
    // Null again once the window is gone (a restore's message comes after it).
    QPointer<QWidget> window_;
};
