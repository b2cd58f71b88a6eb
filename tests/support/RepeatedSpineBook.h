// A manual that names one file many times in its reading order, once for each
// of its sections (each time with a fragment), as some published manuals do:
// the file "text/basics.xhtml" begins with "4.1 Sources" and holds the
// sections after it; its later references lead to their places in it. The
// word "lantern" occurs twice in 4.1, beside the book's one figure.
#pragma once

#include "support/EpubWriter.h"

#include <QStringList>

namespace testsupport {

inline QStringList repeatedFileSectionTitles()
{
    return { QStringLiteral("4.2 Paths"), QStringLiteral("4.3 Gates"), QStringLiteral("4.9.2 Booting webboot images") };
}

inline EpubWriter repeatedFileManual(EpubWriter::Version version = EpubWriter::Version::epub3)
{
    EpubWriter writer;
    writer.setVersion(version).setTitle(QStringLiteral("A Manual of Sources"));
    EpubSection intro(QStringLiteral("intro"), QStringLiteral("Introduction"));
    intro.body = EpubWriter::paragraph(QStringLiteral("Welcome to the moor."));
    writer.addSection(intro);
    const QStringList titles = repeatedFileSectionTitles();
    EpubSection basics(QStringLiteral("basics"), QStringLiteral("4.1 Sources"));
    basics.body = EpubWriter::paragraph(QStringLiteral("The lantern lights the moor; a second lantern waits by the gate."),
                                        QStringLiteral("sources"));
    for (int i = 0; i < titles.size(); ++i)
        basics.body += QStringLiteral("<section id=\"part%1\"><h3>%2</h3><p>Part %1: paths cross the heath.</p></section>")
                           .arg(i + 1)
                           .arg(titles[i]);
    writer.addSection(basics);
    writer.addFigure({ QStringLiteral("fig-moor"), QStringLiteral("basics"), QStringLiteral("The moor at dusk"),
                       QStringLiteral("A moor") });
    for (int i = 0; i < titles.size(); ++i) {
        EpubSection again(QStringLiteral("basics-part%1").arg(i + 1), titles[i]);
        again.href = QStringLiteral("text/basics.xhtml#part%1").arg(i + 1);
        writer.addSection(again);
    }
    EpubSection end(QStringLiteral("end"), QStringLiteral("5 Afterword"));
    end.body = EpubWriter::paragraph(QStringLiteral("The end of the walk."));
    writer.addSection(end);
    return writer;
}

} // namespace testsupport
