#include "tessellor/bookview/EpubCfi.h"

namespace tessellor {

namespace {

// A small cursor over the CFI text; every reader returns false on a
// malformed piece, so partial parses never escape.
class CfiReader
{
public:
    explicit CfiReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool readInt(int &out)
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek().isDigit())
            ++m_pos;
        if (m_pos == start || m_pos - start > 9)
            return false;
        // Leading zeros are not allowed by the grammar (except "0" itself).
        if (m_pos - start > 1 && m_text[start] == u'0')
            return false;
        out = m_text.mid(start, m_pos - start).toInt();
        return true;
    }

    // "[...]" with "^" escapes; gives the unescaped content.
    bool readAssertion(QString &out)
    {
        if (!take(u'['))
            return false;
        out.clear();
        while (!atEnd()) {
            const QChar c = m_text[m_pos++];
            if (c == u'^') {
                if (atEnd())
                    return false;
                out.append(m_text[m_pos++]);
            } else if (c == u']') {
                return true;
            } else {
                out.append(c);
            }
        }
        return false;
    }

    bool readStep(EpubCfi::Step &step)
    {
        if (!take(u'/') || !readInt(step.index))
            return false;
        step.assertion.clear();
        if (peek() == u'[')
            return readAssertion(step.assertion);
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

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
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("epubcfi(")) || !trimmed.endsWith(u')'))
        return std::nullopt;
    const QStringView body = QStringView(trimmed).mid(8, trimmed.size() - 9);
    CfiReader reader(body);

    EpubCfi cfi;
    Step spineStep;
    Step itemStep;
    if (!reader.readStep(spineStep) || spineStep.index % 2 != 0 || spineStep.index == 0)
        return std::nullopt;
    if (!reader.readStep(itemStep) || itemStep.index % 2 != 0 || itemStep.index == 0)
        return std::nullopt;
    cfi.m_spineIndex = itemStep.index / 2 - 1;
    cfi.m_spineIdref = itemStep.assertion;
    if (reader.atEnd())
        return cfi;
    if (!reader.take(u'!'))
        return std::nullopt;

    // Steps inside the content document; a range keeps its start.
    while (reader.peek() == u'/') {
        Step step;
        if (!reader.readStep(step) || step.index == 0)
            return std::nullopt;
        cfi.m_steps.append(step);
    }
    if (cfi.m_steps.isEmpty())
        return std::nullopt;
    if (reader.take(u':')) {
        int offset = 0;
        if (!reader.readInt(offset))
            return std::nullopt;
        cfi.m_offset = offset;
        QString ignored;
        if (reader.peek() == u'[' && !reader.readAssertion(ignored))
            return std::nullopt;
    }
    if (reader.take(u',')) {
        // A range: parent path, start and end; the location is the start.
        QList<Step> startSteps;
        while (reader.peek() == u'/') {
            Step step;
            if (!reader.readStep(step) || step.index == 0)
                return std::nullopt;
            startSteps.append(step);
        }
        cfi.m_steps.append(startSteps);
        if (reader.take(u':')) {
            int offset = 0;
            if (!reader.readInt(offset))
                return std::nullopt;
            cfi.m_offset = offset;
        }
        if (!reader.take(u','))
            return std::nullopt;
        while (!reader.atEnd()) // the end of the range is not needed
            reader.take(reader.peek());
    }
    if (!reader.atEnd())
        return std::nullopt;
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
