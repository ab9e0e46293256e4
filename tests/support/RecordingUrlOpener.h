#pragma once

#include "shared/UrlOpener.h"

#include <QByteArrayList>

// A desktop that launches nothing: it says whether a program handles the scheme as told and keeps
// every URL it was asked to open, byte for byte.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool handlerInstalled = true;
    bool opens = true;
    QByteArrayList opened;

    bool hasApplicationForScheme(const QString &) override { return handlerInstalled; }
    bool open(const QByteArray &encodedUrl) override
    {
        opened.append(encodedUrl);
        return opens;
    }
};
