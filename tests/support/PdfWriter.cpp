#include "PdfWriter.h"

#include <QFile>

#include <functional>

namespace testsupport {

namespace {

// A PDF text string: UTF-16BE with a byte-order mark, hex-encoded.
QByteArray pdfString(const QString &text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xff);
    }
    return '<' + bytes.toHex() + '>';
}

struct Objects
{
    QList<QByteArray> bodies;   // object n is bodies[n - 1]

    int reserve()
    {
        bodies.append(QByteArray());
        return int(bodies.size());
    }
    void set(int number, const QByteArray &body) { bodies[number - 1] = body; }
};

} // namespace

PdfWriter &PdfWriter::addPageLabelRange(int startPage, char style, const QString &prefix, int first)
{
    m_labels.append({startPage, style, prefix, first});
    return *this;
}

QByteArray PdfWriter::toByteArray() const
{
    Objects objects;
    const int catalog = objects.reserve();
    const int pages = objects.reserve();
    const int font = objects.reserve();
    const int info = objects.reserve();
    objects.set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

    QList<int> pageObjects;
    QByteArray kids;
    for (int page = 0; page < m_pageCount; ++page) {
        const int pageObject = objects.reserve();
        const int content = objects.reserve();
        pageObjects.append(pageObject);
        QByteArray stream;
        if (m_pageColor.isValid())
            stream = QByteArray::number(m_pageColor.redF(), 'f', 3) + ' ' + QByteArray::number(m_pageColor.greenF(), 'f', 3)
                + ' ' + QByteArray::number(m_pageColor.blueF(), 'f', 3) + " rg 0 0 " + QByteArray::number(m_width) + ' '
                + QByteArray::number(m_height) + " re f 0 g ";
        stream += QByteArray("BT /F1 24 Tf 40 ") + QByteArray::number(m_height - 80)
            + " Td (Page " + QByteArray::number(page + 1) + ") Tj ET";
        const QStringList lines = m_lines.value(page);
        const int size = m_lineFontSize;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const int baseline = m_height - m_firstLineTop - size - m_lineSpacing * int(i);
            if (const QColor band = m_lineBackgrounds.value({ page, int(i) }); band.isValid()) {
                // From a quarter of the size below the descenders to as much above the letters.
                const int bottom = baseline - size / 2;
                stream += ' ' + QByteArray::number(band.redF(), 'f', 3) + ' ' + QByteArray::number(band.greenF(), 'f', 3)
                    + ' ' + QByteArray::number(band.blueF(), 'f', 3) + " rg 40 " + QByteArray::number(bottom) + ' '
                    + QByteArray::number(m_width - 80) + ' ' + QByteArray::number(size * 7 / 4)
                    + " re f 0 g";
            }
            QByteArray text = lines[i].toLatin1();
            text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
            stream += " BT /F1 " + QByteArray::number(size) + " Tf 40 " + QByteArray::number(baseline) + " Td (" + text
                + ") Tj ET";
        }
        objects.set(content, "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
        objects.set(pageObject, "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /MediaBox [0 0 "
                                    + QByteArray::number(m_width) + ' ' + QByteArray::number(m_height) + "] /Contents "
                                    + QByteArray::number(content) + " 0 R /Resources << /Font << /F1 "
                                    + QByteArray::number(font) + " 0 R >> >> >>");
        kids += QByteArray::number(pageObject) + " 0 R ";
    }
    objects.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pageCount) + " >>");

    QByteArray infoBody = "<< /Title " + pdfString(m_title) + " /Author " + pdfString(m_author);
    if (!m_subject.isEmpty())
        infoBody += " /Subject " + pdfString(m_subject);
    infoBody += " /CreationDate (D:20200102030405Z) >>";
    objects.set(info, infoBody);

    QByteArray catalogBody = "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R";
    if (!m_pageLayout.isEmpty())
        catalogBody += " /PageLayout /" + m_pageLayout;
    if (!m_labels.isEmpty()) {
        catalogBody += " /PageLabels << /Nums [";
        for (const LabelRange &range : m_labels) {
            catalogBody += QByteArray::number(range.start) + " <<";
            if (range.style)
                catalogBody += QByteArray(" /S /") + range.style;
            if (!range.prefix.isEmpty())
                catalogBody += " /P " + pdfString(range.prefix);
            if (range.first != 1)
                catalogBody += " /St " + QByteArray::number(range.first);
            catalogBody += " >> ";
        }
        catalogBody += "] >>";
    }
    if (!m_outline.isEmpty()) {
        const int root = objects.reserve();
        // Writes the items of one level and returns their object numbers.
        std::function<QList<int>(const QList<PdfOutlineItem> &, int)> level =
            [&](const QList<PdfOutlineItem> &items, int parent) {
                QList<int> numbers;
                for (qsizetype i = 0; i < items.size(); ++i)
                    numbers.append(objects.reserve());
                for (qsizetype i = 0; i < items.size(); ++i) {
                    const PdfOutlineItem &item = items[i];
                    const int page = std::clamp(item.page, 0, std::max(0, m_pageCount - 1));
                    const int y = int(m_height * (1.0 - item.top));
                    QByteArray body = "<< /Title " + pdfString(item.title) + " /Parent " + QByteArray::number(parent)
                        + " 0 R /Dest [" + QByteArray::number(pageObjects.value(page)) + " 0 R /XYZ 0 "
                        + QByteArray::number(y) + " 0]";
                    if (i > 0)
                        body += " /Prev " + QByteArray::number(numbers[i - 1]) + " 0 R";
                    if (i + 1 < items.size())
                        body += " /Next " + QByteArray::number(numbers[i + 1]) + " 0 R";
                    if (!item.children.isEmpty()) {
                        const QList<int> children = level(item.children, numbers[i]);
                        body += " /First " + QByteArray::number(children.first()) + " 0 R /Last "
                            + QByteArray::number(children.last()) + " 0 R /Count " + QByteArray::number(children.size());
                    }
                    objects.set(numbers[i], body + " >>");
                }
                return numbers;
            };
        const QList<int> top = level(m_outline, root);
        objects.set(root, "<< /Type /Outlines /First " + QByteArray::number(top.first()) + " 0 R /Last "
                              + QByteArray::number(top.last()) + " 0 R /Count " + QByteArray::number(top.size()) + " >>");
        catalogBody += " /Outlines " + QByteArray::number(root) + " 0 R";
    }
    objects.set(catalog, catalogBody + " >>");

    QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.bodies.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.bodies[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.bodies.size() + 1) + " /Root " + QByteArray::number(catalog)
        + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

bool PdfWriter::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toByteArray();
    return file.write(bytes) == bytes.size();
}

} // namespace testsupport
