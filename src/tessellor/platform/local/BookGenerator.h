#pragma once

#include <QString>

namespace tessellor {

// Writes the platform's own sample books, which show what the reader handles
// beyond plain text: nested contents with a page list, figures, MathML, and a
// PDF whose pages carry labels (roman numbers, then arabic).
class BookGenerator
{
public:
    enum class Sample { nestedContents = 0, figuresAndMath = 1 };

    // Writes an EPUB 3 file; returns false when the file cannot be written.
    static bool writeEpub(const QString &path, Sample sample);
    // Writes a six-page PDF labelled i, ii, iii, 1, 2, 3.
    static bool writeLabelledPdf(const QString &path);

    static QString title(Sample sample);
    static QString identifier(Sample sample);
};

} // namespace tessellor
