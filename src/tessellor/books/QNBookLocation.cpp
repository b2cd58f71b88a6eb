/*
 * Builds, parses, prints and orders places in a book, each held either as a CFI or as a PDF page
 * with a height and a character. Text that starts with "pdf:" goes through a strict key=value
 * reader, other text through Cfi::parse, and what neither accepts gives no location. The page
 * number doubles as the mark of the kind: -1 means a CFI, so the PDF constructor clamps it to 0 or
 * more. Comparisons rest on order().
 */
#include "tessellor/books/QNBookLocation.h"

#include <QStringList>

#include <cmath>

namespace tessellor {

QNBookLocation::QNBookLocation(Cfi cfi) : m_cfi(std::move(cfi)) {}

// Out-of-range values are clamped, not refused: page -3 becomes 0, a height of 1.7 becomes 1.0 and
// a NaN height 0.0. fromText refuses such values before they get here.
QNBookLocation::QNBookLocation(int pdfPage, double pdfY, int pdfCharacter)
    : m_pdfPage(std::max(pdfPage, 0)), m_pdfY(std::clamp(std::isfinite(pdfY) ? pdfY : 0.0, 0.0, 1.0)),
      m_pdfCharacter(std::max(pdfCharacter, -1))
{
    // The text form keeps six significant digits; the place is that one, so
    // that a place and its text compare the same.
    m_pdfY = QString::number(m_pdfY, 'g', 6).toDouble();
}

std::optional<QNBookLocation> QNBookLocation::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("pdf:"))) {
        int page = -1;
        double y = 0.0;
        int character = -1;
        QStringList seen;
        // An empty part has no "=", so a bare "pdf:" and a trailing semicolon, as in
        // "pdf:page=3;", are refused.
        for (const QString &part : trimmed.mid(4).split(u';')) {
            const qsizetype eq = part.indexOf(u'=');
            if (eq < 0)
                return std::nullopt;
            const QString key = part.left(eq);
            if (seen.contains(key))
                return std::nullopt;
            seen.append(key);
            bool ok = false;
            if (key == u"page") {
                page = part.mid(eq + 1).toInt(&ok);
                if (!ok || page < 0)
                    return std::nullopt;
            } else if (key == u"y") {
                y = part.mid(eq + 1).toDouble(&ok);
                if (!ok || !std::isfinite(y) || y < 0 || y > 1)
                    return std::nullopt;
            } else if (key == u"c") {
                character = part.mid(eq + 1).toInt(&ok);
                if (!ok || character < 0)
                    return std::nullopt;
            } else {
                return std::nullopt;
            }
        }
        // The keys may come in any order, but page is required: "pdf:y=0.5" gives no location.
        if (page < 0)
            return std::nullopt;
        return QNBookLocation(page, y, character);
    }
    if (auto cfi = Cfi::parse(trimmed))
        return QNBookLocation(*cfi);
    return std::nullopt;
}

std::shared_ptr<QNBookLocation> QNBookLocation::create(const QString &text)
{
    if (auto location = fromText(text))
        return std::make_shared<QNBookLocation>(*location);
    return nullptr;
}

QString QNBookLocation::getCFI() const
{
    if (isPdf()) {
        QString text = QStringLiteral("pdf:page=%1").arg(m_pdfPage);
        // A height of 0 is left out, as is a missing character; fromText starts from the same
        // defaults, so the short form reads back equal.
        if (m_pdfY > 0)
            text += QStringLiteral(";y=%1").arg(m_pdfY, 0, 'g', 6);
        if (m_pdfCharacter >= 0)
            text += QStringLiteral(";c=%1").arg(m_pdfCharacter);
        return text;
    }
    return m_cfi.toString();
}

int QNBookLocation::order(const QNBookLocation &other) const
{
    if (isPdf() != other.isPdf())
        return isPdf() ? 1 : -1;
    if (isPdf()) {
        if (m_pdfPage != other.m_pdfPage)
            return m_pdfPage < other.m_pdfPage ? -1 : 1;
        if (m_pdfY != other.m_pdfY)
            return m_pdfY < other.m_pdfY ? -1 : 1;
        // A place without a character (-1) sorts before character 0 at the same height.
        return m_pdfCharacter < other.m_pdfCharacter ? -1 : (m_pdfCharacter > other.m_pdfCharacter ? 1 : 0);
    }
    return m_cfi.compare(other.m_cfi);
}

QNBookLocation::ComparisonResult QNBookLocation::compare(const QNBookLocation &other) const
{
    const int c = order(other);
    return c < 0 ? before : (c == 0 ? same : after);
}

} // namespace tessellor
