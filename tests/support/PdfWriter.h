// Writes small PDF files for tests: pages with a line of text, document
// information, page labels (/PageLabels number tree) and an outline.
//
//   testsupport::PdfWriter w;
//   w.setPageCount(6).addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');   // i ii 1 2 3 4
//   w.addOutline({"Chapter 1", 2, 0.0, {}});
//   w.write(path);
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PdfOutlineItem
{
    QString title;
    int page = 0;                 // zero-based
    double top = 0.0;             // fraction of the page height from the top
    QList<PdfOutlineItem> children;
};

class PdfWriter
{
public:
    PdfWriter &setTitle(const QString &title) { m_title = title; return *this; }
    PdfWriter &setAuthor(const QString &author) { m_author = author; return *this; }
    PdfWriter &setSubject(const QString &subject) { m_subject = subject; return *this; }
    PdfWriter &setPageCount(int count) { m_pageCount = count; return *this; }
    PdfWriter &setPageSize(int width, int height) { m_width = width; m_height = height; return *this; }
    // Pages from `startPage` (zero-based) on are numbered in `style`: 'D' decimal,
    // 'r'/'R' roman, 'a'/'A' letters, 0 none (prefix only); starting at `first`.
    PdfWriter &addPageLabelRange(int startPage, char style, const QString &prefix = {}, int first = 1);
    PdfWriter &addOutline(const PdfOutlineItem &item) { m_outline.append(item); return *this; }
    // Lines of text (Latin-1) below a page's heading, `lineFontSize` points
    // high (14 unless set), one every `lineSpacing` points from `firstLineTop`
    // points below the page's top.
    PdfWriter &setPageLines(int page, const QStringList &lines) { m_lines[page] = lines; return *this; }
    PdfWriter &setLineFontSize(int points) { m_lineFontSize = points; return *this; }
    // A band of `color` behind line `line` of page `page`, from the lines'
    // left edge to as far from the page's right edge, a quarter of the font
    // size above and below the letters.
    PdfWriter &setLineBackground(int page, int line, const QColor &color)
    {
        m_lineBackgrounds[{ page, line }] = color;
        return *this;
    }
    PdfWriter &setLineSpacing(int firstLineTop, int lineSpacing)
    {
        m_firstLineTop = firstLineTop;
        m_lineSpacing = lineSpacing;
        return *this;
    }
    // Every page filled with this colour under its text (none: the reader's own white).
    PdfWriter &setPageColor(const QColor &color) { m_pageColor = color; return *this; }
    // The catalog's /PageLayout name ("TwoPageLeft", ...); empty for none.
    PdfWriter &setPageLayout(const QByteArray &name) { m_pageLayout = name; return *this; }

    QByteArray toByteArray() const;
    bool write(const QString &path) const;

private:
    struct LabelRange { int start; char style; QString prefix; int first; };

    QString m_title = QStringLiteral("Test Document");
    QString m_author = QStringLiteral("A. N. Author");
    QString m_subject;
    int m_pageCount = 3;
    int m_width = 300;
    int m_height = 400;
    QList<LabelRange> m_labels;
    QList<PdfOutlineItem> m_outline;
    QMap<int, QStringList> m_lines;
    int m_firstLineTop = 120;
    int m_lineFontSize = 14;
    QMap<QPair<int, int>, QColor> m_lineBackgrounds;
    int m_lineSpacing = 30;
    QByteArray m_pageLayout;
    QColor m_pageColor;
};

} // namespace testsupport
