/*
 * Reads, writes, orders and builds CFIs, the textual addresses of places in an EPUB. Parsing
 * strips any prefix and the "epubcfi(...)" wrapper, then runs a recursive-descent reader over the
 * inner text; it yields either a point, held as one path, or a range, held as a parent path and
 * two subpaths. Range operations join the parent with a subpath to get full points, which is how
 * comparing and normalising work. Writing goes the other way and escapes what the reader would
 * take for punctuation. The building functions number elements with even steps, (index + 1) * 2.
 */
#include "tessellor/books/Cfi.h"

#include <QLocale>
#include <QUrl>

#include <cmath>
#include <limits>

namespace tessellor {

namespace {

// The punctuation of the grammar. Inside ids and asserted text these stand for themselves only
// after a "^".
bool isSpecial(QChar c)
{
    switch (c.unicode()) {
    case '^': case '[': case ']': case '(': case ')': case ',': case ';': case '=':
        return true;
    default:
        return false;
    }
}

// Written escaped as well, though the grammar lets it stand: a CFI often
// travels as the fragment of an address, where a bare "#" would end it.
bool isEscapedOnOutput(QChar c)
{
    return isSpecial(c) || c == u'#';
}

// The shortest decimal text that reads back as the same double, never in
// exponent form (the grammar has none).
QString number(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Recursive-descent reader over the inner text of a CFI.
class Reader
{
public:
    // The reader does not back up: after a failed read the position stays where it stopped, and
    // the failure is passed up until the whole parse is given up.
    explicit Reader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this is the null character, so take() of any real character fails there without a
    // separate check.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // integer = "0" | [1-9][0-9]*
    bool readInteger(int &out)
    {
        const qsizetype begin = m_pos;
        qint64 value = 0;
        // isDigit() also accepts the digits of other scripts, for which subtracting '0' would give
        // nonsense; hence the ASCII test.
        while (!atEnd() && peek().isDigit() && peek().unicode() < 128) {
            value = value * 10 + (peek().unicode() - '0');
            // Checked after each digit while the value is still 64 bits wide, so a long run of
            // digits cannot overflow: 2147483647 passes, 2147483648 fails.
            if (value > std::numeric_limits<int>::max())
                return false;
            ++m_pos;
        }
        const qsizetype length = m_pos - begin;
        // "0" is a number, but "07" and an empty run are not.
        if (length == 0 || (length > 1 && m_text[begin] == u'0'))
            return false;
        out = int(value);
        return true;
    }

    // number = integer ["." digits]
    bool readNumber(double &out)
    {
        const qsizetype begin = m_pos;
        int whole = 0;
        if (!readInteger(whole))
            return false;
        if (take(u'.')) {
            const qsizetype fraction = m_pos;
            while (!atEnd() && peek().isDigit() && peek().unicode() < 128)
                ++m_pos;
            if (m_pos == fraction)
                return false;
        }
        bool ok = false;
        // The whole stretch is converted at once, so "2.75" is not pieced together from parts.
        // "2." has already failed above.
        out = m_text.mid(begin, m_pos - begin).toString().toDouble(&ok);
        return ok && std::isfinite(out);
    }

    // One value of an assertion, up to an unescaped "," ";" or "]".
    bool readValue(QString &out)
    {
        out.clear();
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'^') {
                ++m_pos;
                if (atEnd())
                    return false;
                // The character after "^" is taken whatever it is: "a^,b" gives "a,b" as one
                // value.
                out += m_text[m_pos++];
                continue;
            }
            // The delimiter is left for the caller, which decides by it what follows. An empty
            // value is allowed, as in "[,after]".
            if (c == u',' || c == u';' || c == u']')
                return true;
            if (isSpecial(c))
                return false;
            out += c;
            ++m_pos;
        }
        // The text ended before a delimiter, so the assertion was not closed.
        return false;
    }

    // "[" values {";" name "=" values} "]"; the opening bracket is already taken.
    bool readAssertion(QStringList &values, QList<QPair<QString, QString>> &parameters)
    {
        QString value;
        if (!readValue(value))
            return false;
        values << value;
        while (take(u',')) {
            if (!readValue(value))
                return false;
            values << value;
        }
        while (take(u';')) {
            QString name;
            while (!atEnd() && !isSpecial(peek()))
                name += m_text[m_pos++];
            if (name.isEmpty() || !take(u'='))
                return false;
            QStringList parameterValues;
            if (!readValue(value))
                return false;
            parameterValues << value;
            // Once a ";" has been met, commas separate the values of that parameter: "[a,b;s=b]"
            // gives the values a and b and the parameter s with the value b.
            while (take(u',')) {
                if (!readValue(value))
                    return false;
                parameterValues << value;
            }
            parameters.append({name.trimmed(), parameterValues.join(u',')});
        }
        return take(u']');
    }

    bool readStep(Cfi::Step &step)
    {
        if (!take(u'/') || !readInteger(step.index))
            return false;
        if (take(u'[')) {
            QStringList values;
            QList<QPair<QString, QString>> parameters;
            // A step holds one id at most. Parameters here must be well formed, but they are not
            // kept, so writing the CFI again leaves them out.
            if (!readAssertion(values, parameters) || values.size() > 1)
                return false;
            step.id = values.value(0);
        }
        return true;
    }

    bool readOffset(Cfi::Offset &offset)
    {
        // A character offset stands alone; time and position may come together, as in
        // "~2.5@50:25".
        if (take(u':')) {
            if (!readInteger(offset.character))
                return false;
        } else {
            if (take(u'~')) {
                if (!readNumber(offset.temporal))
                    return false;
            }
            if (take(u'@')) {
                if (!readNumber(offset.x) || !take(u':') || !readNumber(offset.y))
                    return false;
                // Both coordinates run from 0 to 100. A negative one cannot get here, as
                // readNumber takes no sign.
                if (offset.x > 100 || offset.y > 100)
                    return false;
            }
            if (offset.isEmpty())
                return false;
        }
        if (take(u'[')) {
            QStringList values;
            QList<QPair<QString, QString>> parameters;
            if (!readAssertion(values, parameters) || values.size() > 2)
                return false;
            offset.textBefore = values.value(0);
            offset.textAfter = values.value(1);
            // "[;s=b]" yields one empty value, which must not count as asserted text.
            offset.hasTextAssertion = !offset.textBefore.isEmpty() || !offset.textAfter.isEmpty();
            for (const auto &[name, value] : parameters) {
                // Other parameter names are passed over, but an "s" that is neither "a" nor "b"
                // fails the parse.
                if (name == u"s") {
                    if (value == u"b")
                        offset.side = Cfi::SideBias::before;
                    else if (value == u"a")
                        offset.side = Cfi::SideBias::after;
                    else
                        return false;
                }
            }
        }
        return true;
    }

    // local_path = { step | "!" step } [ ["!"] offset ]
    bool readLocalPath(Cfi::Path &path)
    {
        // Set by "!" and used up by the step or offset right after it, so "!!" and a trailing "!"
        // fail. "/6/4!/4/2:3" gives the steps 6, 4, 4 and 2, the third marked indirect, and
        // character 3.
        bool indirect = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'!') {
                if (indirect)
                    return false;
                ++m_pos;
                indirect = true;
                continue;
            }
            if (c == u'/') {
                Cfi::Step step;
                if (!readStep(step))
                    return false;
                step.indirect = indirect;
                indirect = false;
                path.steps.append(step);
                if (path.steps.size() > Cfi::maxSteps)
                    return false;
                continue;
            }
            if (c == u':' || c == u'~' || c == u'@') {
                if (!readOffset(path.offset))
                    return false;
                path.offset.indirect = indirect;
                // An offset ends the path. What follows, such as the "," of a range, is for the
                // caller to judge.
                return true;
            }
            break;
        }
        // An empty path succeeds too, so callers test for it themselves.
        return !indirect;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

Cfi::Cfi(Path path) : m_parent(std::move(path)) {}

Cfi::Cfi(Path parent, Path start, Path end)
    : m_parent(std::move(parent)), m_start(std::move(start)), m_end(std::move(end)), m_range(true)
{
}

std::optional<Cfi> Cfi::parse(QStringView text)
{
    // The length is limited before any scanning or decoding.
    if (text.size() > maxLength)
        return std::nullopt;
    if (auto cfi = parseUnescaped(text))
        return cfi;
    // A CFI taken from a link may be percent-encoded; a "%" that is part of the
    // text itself is tried as written first.
    if (!text.contains(u'%'))
        return std::nullopt;
    // "/6/4%5Bc1%5D" fails as written, because "%" cannot follow a step; decoded it is "/6/4[c1]"
    // and parses.
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    return parseUnescaped(decoded);
}

std::optional<Cfi> Cfi::parseUnescaped(QStringView text)
{
    text = text.trimmed();
    // Whatever stands before the CFI ("book.epub#", "#") is dropped; an
    // assertion may itself hold a "#", so only the text before "epubcfi(" or
    // before the first step counts as a prefix.
    const qsizetype opening = text.indexOf(u"epubcfi(");
    if (opening >= 0) {
        text = text.mid(opening);
    } else if (!text.startsWith(u'/')) {
        const qsizetype hash = text.indexOf(u'#');
        if (hash >= 0)
            text = text.mid(hash + 1);
    }
    if (text.startsWith(u"epubcfi(")) {
        if (!text.endsWith(u')'))
            return std::nullopt;
        // 8 is the length of "epubcfi(", and 9 adds the closing bracket: from the 13 characters of
        // "epubcfi(/6/4)" the 4 of "/6/4" remain.
        text = text.mid(8, text.size() - 9);
    }
    if (!text.startsWith(u'/'))
        return std::nullopt;

    Reader reader(text);
    Path parent;
    if (!reader.readLocalPath(parent) || parent.steps.isEmpty())
        return std::nullopt;
    if (reader.atEnd())
        return Cfi(parent);
    // Text left over must be the subpaths of a range, and a parent that already has an offset
    // cannot be continued by them.
    if (!reader.take(u',') || !parent.offset.isEmpty())
        return std::nullopt;
    Path start;
    Path end;
    // "/6/4!/4,/2/1:0,/6/1:5" is read as the parent "/6/4!/4", the start "/2/1:0" and the end
    // "/6/1:5". Text after the end path fails the parse.
    if (!reader.readLocalPath(start) || !reader.take(u',') || !reader.readLocalPath(end) || !reader.atEnd())
        return std::nullopt;
    if (start.isEmpty() || end.isEmpty())
        return std::nullopt;
    return Cfi(parent, start, end);
}

Cfi::Path Cfi::join(const Path &parent, const Path &child)
{
    Path out = parent;
    out.steps += child.steps;
    // The child's offset replaces the parent's, even when the child has none; parsed ranges have
    // no offset on the parent.
    out.offset = child.offset;
    return out;
}

Cfi Cfi::rangeStart() const
{
    return m_range ? Cfi(join(m_parent, m_start)) : *this;
}

Cfi Cfi::rangeEnd() const
{
    return m_range ? Cfi(join(m_parent, m_end)) : *this;
}

QString Cfi::escape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isEscapedOnOutput(c))
            out += u'^';
        out += c;
    }
    return out;
}

QString Cfi::pathToString(const Path &path)
{
    QString out;
    for (const Step &step : path.steps) {
        if (step.indirect)
            out += u'!';
        out += u'/';
        out += QString::number(step.index);
        if (!step.id.isEmpty())
            out += u'[' + escape(step.id) + u']';
    }
    const Offset &offset = path.offset;
    if (offset.isEmpty())
        return out;
    if (offset.indirect)
        out += u'!';
    // Negative numbers mean "absent". As in the reader, a character offset excludes time and
    // position.
    if (offset.character >= 0) {
        out += u':' + QString::number(offset.character);
    } else {
        if (offset.temporal >= 0)
            out += u'~' + number(offset.temporal);
        if (offset.x >= 0)
            out += u'@' + number(offset.x) + u':' + number(offset.y);
    }
    if (offset.hasTextAssertion || offset.side != SideBias::none) {
        out += u'[';
        // The part before the comma is written even when empty, so that "[,after]" reads back as
        // text after the place. With a side alone the result is "[;s=b]".
        if (offset.hasTextAssertion) {
            out += escape(offset.textBefore);
            if (!offset.textAfter.isEmpty())
                out += u',' + escape(offset.textAfter);
        }
        if (offset.side != SideBias::none)
            out += offset.side == SideBias::before ? QStringLiteral(";s=b") : QStringLiteral(";s=a");
        out += u']';
    }
    return out;
}

QString Cfi::toInnerString() const
{
    if (!m_range)
        return pathToString(m_parent);
    return pathToString(m_parent) + u',' + pathToString(m_start) + u',' + pathToString(m_end);
}

QString Cfi::toString() const
{
    return QStringLiteral("epubcfi(") + toInnerString() + u')';
}

// Orders by step numbers first, then by offset. Ids, "!" marks, asserted text and side bias are
// not looked at, so two paths that compare equal may still be written differently.
int Cfi::comparePaths(const Path &a, const Path &b)
{
    const qsizetype common = std::min(a.steps.size(), b.steps.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a.steps[i].index != b.steps[i].index)
            return a.steps[i].index < b.steps[i].index ? -1 : 1;
    }
    // The start of a node comes before everything inside it.
    if (a.steps.size() != b.steps.size())
        return a.steps.size() < b.steps.size() ? -1 : 1;
    // An absent offset is the start of the node.
    if (int c = compareNumbers(std::max(a.offset.character, 0), std::max(b.offset.character, 0)))
        return c;
    if (int c = compareNumbers(std::max(a.offset.temporal, 0.0), std::max(b.offset.temporal, 0.0)))
        return c;
    // Height goes before width: a point at y 10, x 90 comes before one at y 20, x 5.
    if (int c = compareNumbers(std::max(a.offset.y, 0.0), std::max(b.offset.y, 0.0)))
        return c;
    return compareNumbers(std::max(a.offset.x, 0.0), std::max(b.offset.x, 0.0));
}

int Cfi::compare(const Cfi &other) const
{
    // Points (the common case) compare without building joined paths.
    if (!m_range && !other.m_range)
        return comparePaths(m_parent, other.m_parent);
    // Ranges order by start, then by end. A point counts as a range whose ends are both itself.
    if (int c = comparePaths(rangeStart().m_parent, other.rangeStart().m_parent))
        return c;
    return comparePaths(rangeEnd().m_parent, other.rangeEnd().m_parent);
}

// Moves all steps that both ends share into the parent. "/6/4,/2/1:0,/2/3:5" joins to "/6/4/2/1:0"
// and "/6/4/2/3:5", which share three steps, and becomes "/6/4/2,/1:0,/3:5". A range whose ends
// are equal becomes a point.
Cfi Cfi::normalised() const
{
    if (!m_range)
        return *this;
    const Path start = join(m_parent, m_start);
    const Path end = join(m_parent, m_end);
    if (start == end)
        return Cfi(start);
    qsizetype common = 0;
    const qsizetype limit = std::min(start.steps.size(), end.steps.size());
    while (common < limit && start.steps[common] == end.steps[common])
        ++common;
    // A parent must keep one step; a subpath may not start inside a shared step.
    if (common == 0)
        return *this;
    Path parent;
    parent.steps = start.steps.mid(0, common);
    Path startTail;
    startTail.steps = start.steps.mid(common);
    startTail.offset = start.offset;
    Path endTail;
    endTail.steps = end.steps.mid(common);
    endTail.offset = end.offset;
    if (startTail.isEmpty() || endTail.isEmpty()) {
        // One end is the parent node itself: keep one step in the subpaths.
        --common;
        if (common == 0)
            return *this;
        parent.steps = start.steps.mid(0, common);
        startTail.steps = start.steps.mid(common);
        endTail.steps = end.steps.mid(common);
    }
    return Cfi(parent, startTail, endTail);
}

Cfi Cfi::withSpineItem(int spineIndex, const QString &itemrefId) const
{
    Cfi moved = *this;
    // The second step names the spine item; a shorter path has none to replace and comes back
    // unchanged. The rest of the path, and the subpaths of a range, are kept.
    if (moved.m_parent.steps.size() >= 2) {
        moved.m_parent.steps[1].index = (spineIndex + 1) * 2;
        moved.m_parent.steps[1].id = itemrefId;
    }
    return moved;
}

Cfi Cfi::forSpineItem(int spineIndex, const QString &itemrefId, int spineStep)
{
    Path path;
    // spineStep is used as it is, while spineIndex counts from zero: step 6 and index 1 give
    // "/6/4".
    path.steps.append(Step{spineStep, {}, false});
    path.steps.append(Step{(spineIndex + 1) * 2, itemrefId, false});
    return Cfi(path);
}

Cfi Cfi::fromDomPath(const Cfi &spineItem, const QList<QPair<int, QString>> &domSteps, int textNode, int characterOffset)
{
    Path path = spineItem.fullPath();
    path.offset = {};
    bool first = true;
    for (const auto &[position, id] : domSteps) {
        // Positions count elements from zero. The first step carries the "!" that leads from the
        // package into the content document: from "/6/4", the positions 1 and 0 give "/6/4!/4/2".
        // With no steps, no "!" is written.
        path.steps.append(Step{(position + 1) * 2, id, first});
        first = false;
    }
    Cfi out(path);
    // A negative textNode means the place is the element itself.
    if (textNode >= 0)
        return out.withCharacterOffset(textNode, characterOffset);
    return out;
}

Cfi Cfi::withCharacterOffset(int textNodeIndex, int characterOffset) const
{
    Path path = fullPath();
    // The index goes in as a finished step number, not doubled like the element positions above;
    // in a CFI, text has odd numbers, 1 being the text before the first child element.
    path.steps.append(Step{textNodeIndex, {}, false});
    path.offset = {};
    // A negative offset is raised to 0, since a negative number would count as no offset and be
    // lost on writing.
    path.offset.character = std::max(characterOffset, 0);
    return Cfi(path);
}

} // namespace tessellor
