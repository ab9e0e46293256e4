#pragma once

#include "presentation/Dialogs.h"

class QWidget;

// The dialogs of the desktop: message boxes, file panels and a progress dialog, modal over the
// window they belong to.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget *window);

    int runAlert(const Alert &alert) override;
    void presentError(const Error &error) override;
    std::optional<QString> chooseFileToSave(const FileChoice &choice) override;
    std::optional<QString> chooseFileToOpen(const FileChoice &choice) override;
    std::optional<QString> chooseFolder(const FileChoice &choice) override;
    bool runWithProgress(const QString &text, const std::function<void()> &work) override;

private:
    QWidget *window_;
};
