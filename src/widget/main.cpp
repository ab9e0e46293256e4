// chronell-widget: the recent records that chronell published, in a small window on the desktop,
// with a start/stop button per record and a new-record button.
#include "shared/SharedSuite.h"
#include "shared/TextTable.h"
#include "shared/UrlOpener.h"
#include "widget/WidgetPresenter.h"
#include "widget/WidgetWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("chronell-widget"));

    const TextTable texts;
    DesktopUrlOpener opener;
    WidgetPresenter presenter(opener, SharedSuite::filePath());
    WidgetWindow window(presenter, texts, WidgetWindow::defaultPlacementFile());
    window.placeOnScreen();
    window.show();
    return QApplication::exec();
}
