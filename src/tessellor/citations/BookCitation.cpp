/*
 * Turns a book's metadata, or a description of each citation field, into a finished citation in
 * HTML and plain text. The metadata becomes a CitationSource, whose gaps a second source can fill;
 * that or the descriptions become one CSL-JSON item. Both ways of rendering end in renderItem(), a
 * coroutine that hands the item and a style file to pandoc and cuts the single entry out of its
 * HTML. A failure there reaches the awaiting caller as a CitationError.
 */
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

// Whether `name` names a body rather than a person: a consortium, a press,
// a project. Such a name is cited whole, as it is written, commas and all.
bool isOrganisation(const QString &name)
{
    // Whole words only, in any case: "Bank" matches, "Banks" does not. The Unicode option makes é
    // a letter for \b, without which "Université" would find no word end after its é.
    static const QRegularExpression words(
        QStringLiteral("\\b(Project|Developers|Team|Society|Press|University|Universit[éy]|Inc|Ltd|LLC|GmbH|Corp|"
                       "Corporation|Company|Foundation|Group|Association|Institute|Institut|Committee|Council|"
                       "Organi[sz]ation|Contributors|Authors|Community|Publishing|Publishers|Editors|Consortium|Forum|"
                       "Agency|Department|Ministry|Office|Library|Museum|Cent(?:er|re)|Board|Commission|Services?|"
                       "Union|Federation|Alliance|Network|Authority|Bureau|Staff|Initiative|Laborator(?:y|ies)|Labs|"
                       "School|College|Academy|Trust|Fund|Bank|Media|Books|Verlag|[ÉE]ditions|Editora|Collective|"
                       "Wiki(?:pedia|books))\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // An acronym ("W3C", "IDPF", "ERCIM") or a mark of a name owned ("®")
    // names a body; a person's initials carry points ("J. R. R.").
    static const QRegularExpression acronym(QStringLiteral("(?<![\\p{L}\\p{N}.])[\\p{Lu}\\p{N}]*\\p{Lu}[\\p{Lu}\\p{N}]+(?![\\p{L}\\p{N}.])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression marks(QStringLiteral("[®©™&+()\\[\\]/@]|\\d"));
    return words.match(name).hasMatch() || acronym.match(name).hasMatch() || marks.match(name).hasMatch();
}

// "Melville, Herman" and "Herman Melville" both name the family Melville; a
// body ("Live Systems Project", "W3C® (MIT, ERCIM, Keio)") is cited by its
// whole name. An address given with a name is no part of it.
QJsonObject personName(const QString &author)
{
    static const QRegularExpression address(QStringLiteral("<[^>]*>|\\([^)]*@[^)]*\\)"));
    // A catalogue's years of a person ("Melville, Herman, 1819-1891") neither.
    static const QRegularExpression years(QStringLiteral("[,\\s]*\\(?\\b\\d{3,4}\\s*[-\u2013]\\s*(\\d{3,4})?\\)?\\s*$"));
    // The years are sought at the end of the text, so an address behind them has to go first.
    // "Melville, Herman, 1819-1891" leaves "Melville, Herman"; the digits and the second comma
    // would otherwise keep the name whole.
    const QString name = QString(author).remove(address).remove(years).simplified();
    // Names in scripts written without spaces between words are kept whole.
    const bool unspaced = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const auto script = c.script();
        return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
            || script == QChar::Script_Hangul || script == QChar::Script_Thai;
    });
    // Five words or more (four spaces) are kept whole too. This comes before the comma test, so
    // that a body with a comma in its name is not split in two.
    if (unspaced || isOrganisation(name) || name.count(u' ') >= 4)
        return { { "literal", name } };
    // "Family, Given": one comma between two names. More commas are no
    // person's name but a list or a body's, cited as written.
    if (const qsizetype comma = name.indexOf(u','); comma > 0) {
        const QString family = name.left(comma).trimmed();
        const QString given = name.mid(comma + 1).trimmed();
        if (given.isEmpty() || given.contains(u','))
            return { { "literal", name } };
        return { { "family", family }, { "given", given } };
    }
    // The last word is the family name and all before it the given names: "J. R. R. Tolkien" gives
    // "Tolkien" and "J. R. R.". A single word stays whole.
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
    // Takes a bare ISBN or one behind urn:isbn:, which stays out of the capture; 17 characters fit
    // thirteen digits and four hyphens. The check digit is not verified, and another kind of
    // identifier, such as a UUID, leaves the ISBN empty.
    static const QRegularExpression isbn(QStringLiteral("^(?:urn:isbn:)?([0-9Xx-]{10,17})$"));
    if (const auto match = isbn.match(identifier); match.hasMatch())
        source.isbn = match.captured(1);
    return source;
}

// Field by field, a value in the source stands and the fallback fills a blank one; the author list
// alone can be replaced although it holds names.
CitationSource BookCitation::completed(CitationSource source, const CitationSource &fallback)
{
    const auto fill = [](QString &field, const QString &other) {
        if (field.trimmed().isEmpty())
            field = other;
    };
    fill(source.title, fallback.title);
    fill(source.subtitle, fallback.subtitle);
    const auto named = [](const QStringList &authors) {
        QStringList out;
        for (const QString &author : authors) {
            if (!author.trimmed().isEmpty())
                out.append(author.simplified());
        }
        return out;
    };
    const QStringList recorded = named(source.authors);
    const QStringList inFile = named(fallback.authors);
    // A record keeps one name where the book names several: the file's whole
    // list, when it holds every name the record gives.
    const bool shortened = recorded.size() < inFile.size()
        && std::all_of(recorded.cbegin(), recorded.cend(), [&](const QString &name) { return inFile.contains(name); });
    // With A recorded and A and B in the file, the file's list is taken; with C recorded, C stays.
    // Names compare exactly but for spacing, so "Melville, Herman" does not match "Herman
    // Melville".
    if (recorded.isEmpty() || shortened)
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
    return QJsonDocument(QJsonArray { cslItem(source) }).toJson(QJsonDocument::Compact);
}

QJsonObject BookCitation::cslItem(const CitationSource &source)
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
    // The pattern has no end anchor, so a time after the day is ignored: "1851-10-18T00:00:00Z"
    // gives 1851, 10 and 18. "1851-10" gives two parts, and "October 1851" does not match, which
    // leaves the date out.
    if (const auto match = date.match(source.date.trimmed()); match.hasMatch()) {
        QJsonArray parts;
        for (int i = 1; i <= 3 && !match.captured(i).isEmpty(); ++i)
            parts.append(match.captured(i).toInt());
        // The array is nested because date-parts lists dates, each an array of its own; a second
        // one would make a range.
        item.insert("issued", QJsonObject { { "date-parts", QJsonArray { parts } } });
    }
    // A first edition is left unmentioned, as is an unknown one (0 or less).
    if (source.edition > 1)
        item.insert("edition", QString::number(source.edition));
    if (!source.isbn.isEmpty())
        item.insert("ISBN", source.isbn);
    if (!source.url.isEmpty())
        item.insert("URL", source.url);
    if (!source.page.isEmpty())
        item.insert("page", source.page);
    return item;
}

QJsonObject BookCitation::descriptionItem(const QHash<CitationField, QString> &descriptions)
{
    // Each field holds what it asks for, as the style sets it; the author's
    // description is one name written out, without the point the style adds.
    QJsonObject item { { "id", "book" }, { "type", "book" } };
    const auto text = [&](CitationField field) { return descriptions.value(field).trimmed(); };
    if (const QString title = text(CitationField::title); !title.isEmpty())
        item.insert("title", title);
    if (QString author = text(CitationField::author); !author.isEmpty()) {
        // Only one point goes: "Surname, Initial." is passed on without its last point, which the
        // style's own would double.
        if (author.endsWith(u'.'))
            author.chop(1);
        // A literal name bypasses personName(), which could split the words of the description
        // into family and given names.
        item.insert("author", QJsonArray { QJsonObject { { "literal", author } } });
    }
    const std::pair<CitationField, const char *> fields[] = {
        { CitationField::edition, "edition" }, { CitationField::place, "publisher-place" },
        { CitationField::publisher, "publisher" }, { CitationField::page, "page" },
        { CitationField::number, "number" }, { CitationField::url, "URL" },
    };
    for (const auto &[field, name] : fields) {
        if (const QString value = text(field); !value.isEmpty())
            item.insert(QLatin1String(name), value);
    }
    // A description is words, not a number, so it goes in as a literal date where cslItem() gives
    // date-parts.
    if (const QString year = text(CitationField::year); !year.isEmpty())
        item.insert("issued", QJsonObject { { "literal", year } });
    if (const QString accessed = text(CitationField::accessDate); !accessed.isEmpty())
        item.insert("accessed", QJsonObject { { "literal", accessed } });
    return item;
}

QCoro::Task<Citation> BookCitation::render(CitationSource source, CitationFormat format)
{
    co_return co_await renderItem(cslItem(source), format);
}

QCoro::Task<Citation> BookCitation::renderDescription(QHash<CitationField, QString> descriptions, CitationFormat format)
{
    co_return co_await renderItem(descriptionItem(descriptions), format);
}

// The parameters are taken by value because the coroutine can outlive the call that starts it: the
// format is still read after the waits for the process, when a reference could dangle.
QCoro::Task<Citation> BookCitation::renderItem(QJsonObject item, CitationFormat format)
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        throw CitationError("the citation processor (pandoc) is not installed");
    const QString style = styleFile(format);
    if (!QFileInfo::exists(style))
        throw CitationError("the citation style " + style.toStdString() + " is not installed");
    // The file belongs to the coroutine's frame and is removed with it, on a throw too, so it is
    // there while the process reads it. pandoc tells a bibliography's format by its extension,
    // hence the .json.
    QTemporaryFile bibliography(QDir::tempPath() + QStringLiteral("/citation-XXXXXX.json"));
    const QByteArray json = QJsonDocument(QJsonArray { item }).toJson(QJsonDocument::Compact);
    // Without the flush the data could still sit in a buffer when the process opens the file by
    // name.
    if (!bibliography.open() || bibliography.write(json) < 0 || !bibliography.flush())
        throw CitationError("cannot write the citation's data");
    QProcess process;
    process.setProgram(pandoc);
    // The sandbox confines pandoc's readers and writers to files named on the command line, as the
    // bibliography and the style are. The arguments go as a list with no shell between, so spaces
    // in the paths need no quoting.
    process.setArguments({ QStringLiteral("--sandbox"), QStringLiteral("--citeproc"),
                           QStringLiteral("--bibliography=") + bibliography.fileName(),
                           QStringLiteral("--csl=") + style, QStringLiteral("--from=markdown"),
                           QStringLiteral("--to=html"), QStringLiteral("--wrap=none") });
    auto running = qCoro(process);
    const bool started = co_await running.start();
    if (!started)
        throw CitationError("the citation processor did not start");
    // The document is metadata alone and cites nothing; nocite with @* asks for every item of the
    // bibliography, here the one, which would otherwise not be printed.
    process.write("---\nnocite: '@*'\n---\n");
    // pandoc reads its input to the end, so without this it would wait for more until the time
    // limit below.
    process.closeWriteChannel();
    const bool finished = co_await running.waitForFinished(std::chrono::seconds(30));
    if (!finished) {
        process.kill();
        // Gives the killed process up to a second to end before its QProcess goes with the frame.
        // Unlike the awaits above, this wait blocks the thread.
        process.waitForFinished(1000);
        throw CitationError("the citation processor took too long");
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw CitationError("the citation processor failed: " + process.readAllStandardError().toStdString());
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // The one entry of the bibliography the processor wrote.
    static const QRegularExpression entry(QStringLiteral("<div[^>]*class=\"csl-entry\"[^>]*>(.*)</div>\\s*</div>\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // The capture is greedy and runs to the last two closing tags, the entry's and the list's, so
    // divs nested in the entry stay inside it.
    const auto match = entry.match(output.trimmed());
    if (!match.hasMatch())
        throw CitationError("the citation processor gave no entry");
    Citation citation;
    citation.format = format;
    citation.html = match.captured(1).trimmed();
    // A numbered style sets its entry beside its number; one citation is no list.
    static const QRegularExpression numbered(QStringLiteral("<div class=\"csl-right-inline\">(.*)</div>\\s*$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // The number's own div stands before this one and is dropped; the entry of a style without
    // numbers does not match and stays as it is.
    if (const auto inline_ = numbered.match(citation.html); inline_.hasMatch())
        citation.html = inline_.captured(1).trimmed();
    // A style that sets the year after its publisher's semicolon leaves the
    // semicolon hanging at the end of an entry without a year: the entry
    // ends there, with a point.
    static const QRegularExpression hanging(QStringLiteral(";((?:\\s|</[^>]+>)*)$"));
    // Closing tags after the semicolon are kept: "Press;</i>" becomes "Press.</i>".
    citation.html.replace(hanging, QStringLiteral(".\\1"));
    // Made from the finished HTML, so that both forms say the same; tags go, entities are decoded
    // and runs of white space become one space.
    citation.text = QTextDocumentFragment::fromHtml(citation.html).toPlainText().simplified();
    co_return citation;
}

} // namespace tessellor
