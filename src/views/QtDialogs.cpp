#include "views/QtDialogs.h"

#include "util/Localization.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// Modal over the window, shown only when the work lasts, and left to the caller to close.
void showAfterAMoment(QProgressDialog &progress)
{
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // Starts the clock of the minimum duration: without a value the dialog would wait for its
    // default of four seconds before showing itself.
    progress.setValue(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
}

} // namespace

QtDialogs::QtDialogs(QWidget *window)
    : window_(window)
{
}

int QtDialogs::runAlert(const Alert &alert)
{
    QMessageBox box(window_);
    box.setWindowModality(Qt::WindowModal);
    box.setWindowTitle(alert.title);
    box.setText(alert.title);
    box.setInformativeText(alert.text);
    std::vector<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        // The first button confirms; the last of several cancels, also by Escape.
        const auto role = i == 0            ? QMessageBox::AcceptRole
            : i == alert.buttons.size() - 1 ? QMessageBox::RejectRole
                                            : QMessageBox::ActionRole;
        buttons.push_back(box.addButton(alert.buttons[i], role));
    }
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton *>(buttons.front()));
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return int(i);
    return int(buttons.size()) - 1;
}

void QtDialogs::presentError(const Error &error)
{
    QMessageBox box(QMessageBox::Warning, Localization::text("ALERT_TITLE_PROBLEM"), error.message,
        QMessageBox::Ok, window_);
    box.setWindowModality(Qt::WindowModal);
    box.setInformativeText(error.details);
    box.exec();
}

std::optional<QString> QtDialogs::chooseFileToSave(const FileChoice &choice)
{
    return chosen(QFileDialog::getSaveFileName(window_, choice.title,
        QDir(choice.directory).filePath(choice.proposedName), choice.nameFilters.join(QStringLiteral(";;"))));
}

std::optional<QString> QtDialogs::chooseFileToOpen(const FileChoice &choice)
{
    return chosen(QFileDialog::getOpenFileName(
        window_, choice.title, choice.directory, choice.nameFilters.join(QStringLiteral(";;"))));
}

std::optional<QString> QtDialogs::chooseFolder(const FileChoice &choice)
{
    return chosen(QFileDialog::getExistingDirectory(window_, choice.title, choice.directory));
}

bool QtDialogs::runWithProgress(const QString &text, const std::function<void()> &work)
{
    QProgressDialog progress(text, Localization::text("BUTTON_TITLE_ABBRECHEN"), 0, 0, window_);
    showAfterAMoment(progress);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        // The work cannot stop half-way; the dialog stays until it has ended.
        cancelled = true;
        progress.setLabelText(Localization::text("PROGRESS_CANCELLING"));
        progress.show();
    });
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return !cancelled;
}

bool QtDialogs::runInSteps(const QString &text, const std::function<int()> &step)
{
    QProgressDialog progress(text, Localization::text("BUTTON_TITLE_ABBRECHEN"), 0, 100, window_);
    showAfterAMoment(progress);
    QEventLoop loop;
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    // One step per turn of the event loop, so the window paints and Cancel is heard between them.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, &loop, [&] {
        const int done = step();
        progress.setValue(done);
        if (done >= 100)
            loop.quit();
    });
    steps.start(0);
    loop.exec();
    return !cancelled;
}
