#pragma once

#include <variant>

namespace pagemoor {

// The download state of one book as the book cards follow it.
struct DownloadState
{
    struct Downloading
    {
        float progress = 0; // 0 to 1
        friend bool operator==(const Downloading &, const Downloading &) = default;
    };
    struct BookInCloud
    {
        friend bool operator==(const BookInCloud &, const BookInCloud &) = default;
    };
    struct BookOnDevice
    {
        friend bool operator==(const BookOnDevice &, const BookOnDevice &) = default;
    };

    std::variant<BookInCloud, Downloading, BookOnDevice> value;

    static DownloadState downloading(float progress) { return {Downloading{progress}}; }
    static DownloadState bookInCloud() { return {BookInCloud{}}; }
    static DownloadState bookOnDevice() { return {BookOnDevice{}}; }

    friend bool operator==(const DownloadState &, const DownloadState &) = default;
};

} // namespace pagemoor
