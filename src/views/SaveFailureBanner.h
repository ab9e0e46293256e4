#pragma once

#include "presentation/SaveFailureSource.h"

#include <QFrame>

class QLabel;
class QPushButton;

// The persistent notice at the top of the window while changes could not be saved: the error and
// a Retry button. It stays until a save succeeds.
class SaveFailureBanner final : public QFrame {
    Q_OBJECT
public:
    explicit SaveFailureBanner(SaveFailureSource &source, QWidget *parent = nullptr);
    ~SaveFailureBanner() override;

    void refresh();

private:
    SaveFailureSource &source_;
    QLabel *message_;
    QPushButton *retry_;
};
