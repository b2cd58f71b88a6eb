// Writes books of very large one-paragraph sections for tests and
// benchmarks, their text generated as the zip library asks for it and
// deflated entry by entry: never held whole.
//
//   testsupport::LargeEpub book;
//   book.sections = 4;
//   book.sectionBytes = 40 * 1024 * 1024;
//   book.write(path);
//
// The book opens on a short first section ("The first page."); each large
// section "big<n>.xhtml" holds one paragraph (id "p") of words that a zip
// squeezes about fifty times, with `marker` at half its text and again at
// its end.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

struct LargeEpub
{
    int sections = 4;
    qint64 sectionBytes = 64LL * 1024 * 1024; // of each large section's text
    bool compressed = true;                   // deflated; else stored (quicker to write)
    QByteArray marker = "quixotic";

    // The character offset of the first marker in its paragraph's text.
    qint64 markerOffset() const;
    // The marker's place, as a search gives it, in large section `n` (from 1).
    QString markerCfi(int n) const;
    bool write(const QString &path) const;
};

} // namespace testsupport
