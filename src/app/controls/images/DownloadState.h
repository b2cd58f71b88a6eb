#pragma once

namespace pagemoor {

// Where a book's content is: downloading (with a fraction 0…1), on the
// platform only, or on this device. The book's model publishes it; the book
// cards' progress views follow it.
struct DownloadState
{
    enum class Kind { downloading = 0, bookInCloud = 1, bookOnDevice = 2 };
    Kind kind = Kind::bookInCloud;
    float progress = 0; // while downloading

    static DownloadState downloading(float progress) { return { Kind::downloading, progress }; }
    static DownloadState bookInCloud() { return { Kind::bookInCloud, 0 }; }
    static DownloadState bookOnDevice() { return { Kind::bookOnDevice, 0 }; }
    bool isDownloading() const { return kind == Kind::downloading; }
    // The same case and, while downloading, the same progress.
    friend bool operator==(const DownloadState &a, const DownloadState &b)
    {
        return a.kind == b.kind && (a.kind != Kind::downloading || a.progress == b.progress);
    }
};

} // namespace pagemoor
