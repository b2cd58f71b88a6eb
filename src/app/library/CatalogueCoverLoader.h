#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

namespace pagemoor {

// Fetches the cover picture of a catalogue title from the address the
// catalogue gives: over https, or from the embedded platform under its own
// scheme; every other address is refused without a request. A fetch gives
// up after `timeout`, reads at most `maxBytes`, and decodes only a raster
// picture within the image budget, scaled to fit `maxSize`. GUI thread only.
class CatalogueCoverLoader
{
public:
    struct Limits
    {
        std::chrono::milliseconds timeout{15000};
        qint64 maxBytes = 5 * 1024 * 1024;
        QSize maxSize{600, 800};
    };

    struct Result
    {
        // Null when there is no picture: the fetch failed (`error` says why)
        // or what came is no picture within the budget (`error` empty).
        QImage image;
        QString error;
    };

    static bool isAllowed(const QUrl &address);
    static QCoro::Task<Result> load(QUrl address, Limits limits);
    static QCoro::Task<Result> load(QUrl address) { return load(std::move(address), Limits{}); }
};

} // namespace pagemoor
