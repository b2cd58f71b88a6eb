#include "tessellor/citations/BookCitation.h"

#include "tessellor/books/QNBookMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextDocumentFragment>
#include <QTimer>

#include <QCoroProcess>

#include <algorithm>

namespace tessellor {

namespace {

QString stylesFolder()
{
    const QString configured = qEnvironmentVariable("PAGEMOOR_CSL_STYLES");
    return configured.isEmpty() ? QStringLiteral("/usr/share/citation-style-language/styles") : configured;
}

// "Melville, Herman" and "Herman Melville" both name the family Melville; a
// group ("Ubuntu Developers", "Live Systems Project") is cited by its whole
// name. An address given with a name is no part of it.
QJsonObject personName(const QString &author)
{
    static const QRegularExpression address(QStringLiteral("<[^>]*>|\\([^)]*@[^)]*\\)"));
    static const QRegularExpression group(
        QStringLiteral("\\b(Project|Developers|Team|Society|Press|University|Inc|Ltd|Foundation|Group|Association|"
                       "Institute|Committee|Council|Organi[sz]ation|Contributors|Community|Publishing|Editors)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString name = QString(author).remove(address).simplified();
    // Names in scripts written without spaces between words are kept whole.
    const bool unspaced = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const auto script = c.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
            || script == QChar::Script_Hangul || script == QChar::Script_Thai;
    });
    if (unspaced || group.match(name).hasMatch() || name.count(u' ') >= 4)
        return { { "literal", name } };
    if (const qsizetype comma = name.indexOf(u','); comma > 0)
        return { { "family", name.left(comma).trimmed() }, { "given", name.mid(comma + 1).trimmed() } };
    const qsizetype space = name.lastIndexOf(u' ');
    if (space < 0)
        return { { "literal", name } };
    return { { "family", name.mid(space + 1) }, { "given", name.left(space) } };
}

} // namespace

QList<CitationFormat> BookCitation::formats(bool withABNT)
{
    QList<CitationFormat> out { CitationFormat::mla, CitationFormat::apa, CitationFormat::harvard,
                                CitationFormat::vancouver };
    if (withABNT)
        out.append(CitationFormat::abnt);
    return out;
}

QString BookCitation::name(CitationFormat format)
{
    switch (format) {
    case CitationFormat::mla: return QStringLiteral("MLA");
    case CitationFormat::apa: return QStringLiteral("APA");
    case CitationFormat::harvard: return QStringLiteral("Harvard");
    case CitationFormat::vancouver: return QStringLiteral("Vancouver");
    case CitationFormat::abnt: return QStringLiteral("ABNT");
    }
    return QString();
}

QString BookCitation::styleFile(CitationFormat format)
{
    QString file;
    switch (format) {
    case CitationFormat::mla: file = QStringLiteral("modern-language-association.csl"); break;
    case CitationFormat::apa: file = QStringLiteral("apa.csl"); break;
    case CitationFormat::harvard: file = QStringLiteral("harvard-cite-them-right.csl"); break;
    case CitationFormat::vancouver: file = QStringLiteral("vancouver.csl"); break;
    case CitationFormat::abnt: file = QStringLiteral("associacao-brasileira-de-normas-tecnicas.csl"); break;
    }
    return stylesFolder() + u'/' + file;
}

CitationSource BookCitation::sourceOf(const QNBookMetadata &metadata)
{
    CitationSource source;
    source.title = metadata.getTitleNoEdition();
    source.subtitle = metadata.getSubtitle();
    source.authors = metadata.getAuthors();
    source.publisher = metadata.getPublisher();
    source.date = metadata.getPublicationDate();
    source.edition = metadata.getEditionNumber();
    const QString identifier = metadata.getIdentifier();
    static const QRegularExpression isbn(QStringLiteral("^(?:urn:isbn:)?([0-9Xx-]{10,17})$"));
    if (const auto match = isbn.match(identifier); match.hasMatch())
        source.isbn = match.captured(1);
    return source;
}

CitationSource BookCitation::completed(CitationSource source, const CitationSource &fallback)
{
    const auto fill = [](QString &field, const QString &other) {
        if (field.trimmed().isEmpty())
            field = other;
    };
    fill(source.title, fallback.title);
    fill(source.subtitle, fallback.subtitle);
    bool anyAuthor = false;
    for (const QString &author : std::as_const(source.authors))
        anyAuthor = anyAuthor || !author.trimmed().isEmpty();
    if (!anyAuthor)
        source.authors = fallback.authors;
    fill(source.publisher, fallback.publisher);
    fill(source.date, fallback.date);
    if (source.edition <= 0)
        source.edition = fallback.edition;
    fill(source.isbn, fallback.isbn);
    fill(source.url, fallback.url);
    fill(source.page, fallback.page);
    return source;
}

QByteArray BookCitation::cslJson(const CitationSource &source)
{
    QJsonObject item { { "id", "book" }, { "type", "book" } };
    item.insert("title", source.subtitle.isEmpty() ? source.title : source.title + QStringLiteral(": ") + source.subtitle);
    QJsonArray authors;
    for (const QString &author : source.authors) {
        if (!author.trimmed().isEmpty())
            authors.append(personName(author));
    }
    if (!authors.isEmpty())
        item.insert("author", authors);
    if (!source.publisher.isEmpty())
        item.insert("publisher", source.publisher);
    // The year, month and day the date gives, as numbers.
    static const QRegularExpression date(QStringLiteral("^(\\d{4})(?:-(\\d{1,2})(?:-(\\d{1,2}))?)?"));
    if (const auto match = date.match(source.date.trimmed()); match.hasMatch()) {
        QJsonArray parts;
        for (int i = 1; i <= 3 && !match.captured(i).isEmpty(); ++i)
            parts.append(match.captured(i).toInt());
        item.insert("issued", QJsonObject { { "date-parts", QJsonArray { parts } } });
    }
    if (source.edition > 1)
        item.insert("edition", QString::number(source.edition));
    if (!source.isbn.isEmpty())
        item.insert("ISBN", source.isbn);
    if (!source.url.isEmpty())
        item.insert("URL", source.url);
    if (!source.page.isEmpty())
        item.insert("page", source.page);
    return QJsonDocument(QJsonArray { item }).toJson(QJsonDocument::Compact);
}

QCoro::Task<Citation> BookCitation::render(CitationSource source, CitationFormat format)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        throw CitationError("the citation processor (pandoc) is not installed");
    const QString style = styleFile(format);
    if (!QFileInfo::exists(style))
        throw CitationError("the citation style " + style.toStdString() + " is not installed");
    QTemporaryFile bibliography(QDir::tempPath() + QStringLiteral("/citation-XXXXXX.json"));
    if (!bibliography.open() || bibliography.write(cslJson(source)) < 0 || !bibliography.flush())
        throw CitationError("cannot write the citation's data");
    QProcess process;
    process.setProgram(pandoc);
    process.setArguments({ QStringLiteral("--sandbox"), QStringLiteral("--citeproc"),
                           QStringLiteral("--bibliography=") + bibliography.fileName(),
                           QStringLiteral("--csl=") + style, QStringLiteral("--from=markdown"),
                           QStringLiteral("--to=html"), QStringLiteral("--wrap=none") });
    auto running = qCoro(process);
    const bool started = co_await running.start();
    if (!started)
        throw CitationError("the citation processor did not start");
    process.write("---\nnocite: '@*'\n---\n");
    process.closeWriteChannel();
    const bool finished = co_await running.waitForFinished(std::chrono::seconds(30));
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        throw CitationError("the citation processor took too long");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw CitationError("the citation processor failed: " + process.readAllStandardError().toStdString());
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // The one entry of the bibliography the processor wrote.
    static const QRegularExpression entry(QStringLiteral("<div[^>]*class=\"csl-entry\"[^>]*>(.*)</div>\\s*</div>\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto match = entry.match(output.trimmed());
    if (!match.hasMatch())
        throw CitationError("the citation processor gave no entry");
    Citation citation;
    citation.format = format;
    citation.html = match.captured(1).trimmed();
    // A numbered style sets its entry beside its number; one citation is no list.
    static const QRegularExpression numbered(QStringLiteral("<div class=\"csl-right-inline\">(.*)</div>\\s*$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    if (const auto inline_ = numbered.match(citation.html); inline_.hasMatch())
        citation.html = inline_.captured(1).trimmed();
    citation.text = QTextDocumentFragment::fromHtml(citation.html).toPlainText().simplified();
    co_return citation;
}

} // namespace tessellor
