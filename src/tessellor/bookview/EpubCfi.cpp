#include "tessellor/bookview/EpubCfi.h"

#include "tessellor/books/Cfi.h"

namespace tessellor {

namespace {

QString escaped(const QString &assertion)
{
    QString out;
    for (QChar c : assertion) {
        if (c == u'^' || c == u'[' || c == u']' || c == u'(' || c == u')' || c == u',' || c == u';' || c == u'=')
            out.append(u'^');
        out.append(c);
    }
    return out;
}

} // namespace

std::optional<EpubCfi> EpubCfi::parse(const QString &text)
{
    // The books layer reads the grammar; this keeps only the shape the view
    // can show: a spine item, then at most one step into its document.
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("epubcfi(")) || !trimmed.endsWith(u')'))
        return std::nullopt;
    const auto parsed = Cfi::parse(trimmed);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    const Cfi point = parsed->rangeStart();
    const Cfi::Path path = point.fullPath();
    const QList<Cfi::Step> &steps = path.steps;
    if (steps.size() < 2 || steps[0].indirect || steps[1].indirect)
        return std::nullopt;
    for (int i = 0; i < 2; ++i) {
        if (steps[i].index <= 0 || steps[i].index % 2 != 0)
            return std::nullopt;
    }
    EpubCfi cfi;
    cfi.m_spineIndex = steps[1].index / 2 - 1;
    cfi.m_spineIdref = steps[1].id;
    for (qsizetype i = 2; i < steps.size(); ++i) {
        // One indirection only, right after the itemref.
        if (steps[i].indirect != (i == 2) || steps[i].index <= 0)
            return std::nullopt;
        cfi.m_steps.append({steps[i].index, steps[i].id});
    }
    if (path.offset.indirect)
        return std::nullopt;
    if (path.offset.character >= 0) {
        if (cfi.m_steps.isEmpty())
            return std::nullopt;
        cfi.m_offset = path.offset.character;
    }
    return cfi;
}

EpubCfi EpubCfi::forSpineItem(int spineIndex, const QString &idref)
{
    EpubCfi cfi;
    cfi.m_spineIndex = spineIndex;
    cfi.m_spineIdref = idref;
    return cfi;
}

QString EpubCfi::toString() const
{
    QString out = QStringLiteral("epubcfi(/6/%1").arg((m_spineIndex + 1) * 2);
    if (!m_spineIdref.isEmpty())
        out += u'[' + escaped(m_spineIdref) + u']';
    if (!m_steps.isEmpty()) {
        out += u'!';
        for (const Step &step : m_steps) {
            out += u'/' + QString::number(step.index);
            if (!step.assertion.isEmpty())
                out += u'[' + escaped(step.assertion) + u']';
        }
        if (m_offset >= 0)
            out += u':' + QString::number(m_offset);
    }
    out += u')';
    return out;
}

int EpubCfi::compare(const EpubCfi &other) const
{
    if (m_spineIndex != other.m_spineIndex)
        return m_spineIndex < other.m_spineIndex ? -1 : 1;
    const qsizetype common = std::min(m_steps.size(), other.m_steps.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (m_steps[i].index != other.m_steps[i].index)
            return m_steps[i].index < other.m_steps[i].index ? -1 : 1;
    }
    // A container comes before what it contains.
    if (m_steps.size() != other.m_steps.size())
        return m_steps.size() < other.m_steps.size() ? -1 : 1;
    const int a = std::max(m_offset, 0);
    const int b = std::max(other.m_offset, 0);
    if (a != b)
        return a < b ? -1 : 1;
    return 0;
}

} // namespace tessellor
