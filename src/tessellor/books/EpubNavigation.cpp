/*
 * Turns a navigation document or an NCX into a table of contents, a page list and, for the former,
 * landmarks. Both parsers walk the XML as a stream and feed nested entries to an ItemStack, which
 * attaches a closed entry to its parent or to the top-level list. An entry is opened at its start
 * tag, given title and href while it is on top, and closed at its end tag, so opens and closes
 * must stay paired. An XML error throws at the end, and nothing parsed so far is returned.
 */
#include "tessellor/books/EpubNavigation.h"

#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubXml.h"

#include <QXmlStreamReader>

namespace tessellor {

namespace {

const QString opsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");

// Joins the fragment of the href, as written, to the resolved path. An empty href, or one that
// cannot be resolved, gives an empty string, which callers take as "no target".
QString resolve(const QString &base, const QString &href)
{
    if (href.isEmpty())
        return {};
    const auto path = EpubArchive::resolveHref(base, href);
    if (!path)
        return {};
    const qsizetype hash = href.indexOf(u'#');
    return hash >= 0 ? *path + href.mid(hash) : *path;
}

// Items are built on a stack: an entry is finished when its element closes and
// then joins its parent (or the top level). Entries nested deeper than the
// table of contents may go are finished as soon as the next one opens, so
// they follow one another at the deepest level.
class ItemStack
{
public:
    // Keeps m_stack.size() equal to the smaller of m_open and maxDepth. At the limit the current
    // top moves to its parent's children and the new entry takes its place, while m_open goes on
    // counting.
    void open(int level)
    {
        ++m_open;
        if (int(m_stack.size()) >= TableOfContentsItem::maxDepth)
            finishTop();
        TableOfContentsItem item;
        item.level = std::min(level, TableOfContentsItem::maxDepth);
        m_stack.push_back(std::move(item));
    }
    // The pointer is into the vector, so it must not be kept across open() or close().
    TableOfContentsItem *top() { return m_stack.empty() ? nullptr : &m_stack.back(); }
    void close(QList<TableOfContentsItem> &out)
    {
        if (m_open == 0)
            return;
        // Closing an entry that was already finished at the deepest level.
        if (m_open-- > TableOfContentsItem::maxDepth)
            return;
        if (m_stack.empty())
            return;
        TableOfContentsItem item = std::move(m_stack.back());
        m_stack.pop_back();
        if (!m_stack.empty())
            m_stack.back().children.append(std::move(item));
        else
            out.append(std::move(item));
    }
    int depth() const { return m_open; }

private:
    void finishTop()
    {
        // Needs a parent below the top entry, so maxDepth has to be at least 2.
        TableOfContentsItem item = std::move(m_stack.back());
        m_stack.pop_back();
        m_stack.back().children.append(std::move(item));
    }

    std::vector<TableOfContentsItem> m_stack;
    int m_open = 0;   // entries open in the document, however deep
};

// Lists parents before their children, in document order, and leaves out entries without a target
// while still descending into them.
void flatten(const QList<TableOfContentsItem> &items, QList<EpubPageListEntry> &out, int depth = 1)
{
    if (depth > TableOfContentsItem::maxDepth)
        return;
    for (const TableOfContentsItem &item : items) {
        if (!item.href.isEmpty())
            out.append({item.title, item.href});
        flatten(item.children, out, depth + 1);
    }
}

[[noreturn]] void fail(const QXmlStreamReader &reader, const QString &what)
{
    throw BookOpenError(BookOpenError::Kind::corruptContent,
                        QStringLiteral("The book's %1 is damaged (%2).").arg(what, reader.errorString()));
}

} // namespace

EpubNavigation EpubNavigation::parseNavDocument(const QByteArray &xml, const QString &navPath)
{
    EpubNavigation navigation;
    QXmlStreamReader reader(xml);
    epubxml::prepare(reader);

    enum class Section { none, toc, pageList, landmarks };
    Section section = Section::none;
    // Starts at 1 for the nav itself, goes up at start tags and down at end tags; reaching 0 means
    // the nav has closed, whatever was nested in it.
    int navDepth = 0;            // element depth inside the current nav
    int olDepth = 0;
    ItemStack stack;
    QList<TableOfContentsItem> items;
    bool sawToc = false;

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            if (section == Section::none) {
                if (name == u"nav") {
                    const QString type = reader.attributes().value(opsNamespace, QLatin1String("type")).toString();
                    // Only the first toc nav is used. Page lists and landmarks from several navs
                    // are added together.
                    if (epubxml::hasToken(type, QStringLiteral("toc")) && !sawToc) {
                        section = Section::toc;
                        sawToc = true;
                    } else if (epubxml::hasToken(type, QStringLiteral("page-list"))) {
                        section = Section::pageList;
                    } else if (epubxml::hasToken(type, QStringLiteral("landmarks"))) {
                        section = Section::landmarks;
                    }
                    if (section != Section::none) {
                        navDepth = 1;
                        olDepth = 0;
                        items.clear();
                    }
                }
                continue;
            }
            ++navDepth;
            if (name == u"ol") {
                ++olDepth;
            } else if (name == u"li" && section != Section::pageList) {
                // The level comes from the ol nesting, so an li in the second nested ol has level
                // 2; one outside an ol counts as level 1.
                stack.open(std::max(olDepth, 1));
            } else if (name == u"a" && section == Section::pageList) {
                // Page lists are flat and long: entries go straight to the list.
                const QString href = resolve(navPath, reader.attributes().value(QLatin1String("href")).toString());
                const QString label = epubxml::simplified(epubxml::readText(reader));
                if (!href.isEmpty())
                    navigation.pageList.append({label, href});
                // The end tag went with the text, so the loop will not see it and the depth is
                // lowered here.
                --navDepth;
            } else if ((name == u"a" || name == u"span") && stack.top() && stack.top()->title.isEmpty()
                       && stack.top()->children.isEmpty()) {
                TableOfContentsItem *item = stack.top();
                const QXmlStreamAttributes attributes = reader.attributes();
                item->href = resolve(navPath, attributes.value(QLatin1String("href")).toString());
                const QString type = attributes.value(opsNamespace, QLatin1String("type")).toString();
                if (section == Section::landmarks)
                    item->title = type;   // the landmark type rides along until the item closes
                QString text = epubxml::simplified(epubxml::readText(reader));
                if (text.isEmpty())
                    text = attributes.value(QLatin1String("title")).toString().simplified();
                if (section == Section::landmarks)
                    navigation.landmarks.append({type, item->href, text});
                else
                    item->title = text.isEmpty() ? QStringLiteral(" ") : text;
                --navDepth;   // readText consumed the end element
            }
        } else if (token == QXmlStreamReader::EndElement && section != Section::none) {
            const QStringView name = reader.name();
            if (name == u"li" && section != Section::pageList) {
                stack.close(items);
            } else if (name == u"ol") {
                --olDepth;
            }
            if (--navDepth == 0) {
                // Entries still on the stack are not in items yet, and left there they would
                // become parents in the next nav.
                while (stack.depth() > 0)
                    stack.close(items);
                // Entries built for landmarks are thrown away with items; the landmarks themselves
                // were stored when their label was read.
                if (section == Section::toc)
                    navigation.tableOfContents = std::move(items);
                section = Section::none;
                items.clear();
            }
        }
    }
    if (reader.hasError())
        fail(reader, QStringLiteral("navigation document"));
    return navigation;
}

EpubNavigation EpubNavigation::parseNcx(const QByteArray &xml, const QString &ncxPath)
{
    EpubNavigation navigation;
    QXmlStreamReader reader(xml);
    epubxml::prepare(reader);
    ItemStack stack;
    QList<TableOfContentsItem> pageItems;

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.name();
            // Both kinds of entry share the stack, and the level is one more than the entries now
            // open: a navPoint inside a single other one gets level 2.
            if (name == u"navPoint" || name == u"pageTarget") {
                stack.open(stack.depth() + 1);
            } else if (name == u"text" && stack.top() && stack.top()->title.isEmpty()) {
                const QString text = epubxml::simplified(epubxml::readText(reader));
                stack.top()->title = text.isEmpty() ? QStringLiteral(" ") : text;
            } else if (name == u"content" && stack.top() && stack.top()->href.isEmpty()) {
                stack.top()->href = resolve(ncxPath, reader.attributes().value(QLatin1String("src")).toString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = reader.name();
            if (name == u"navPoint")
                stack.close(navigation.tableOfContents);
            else if (name == u"pageTarget")
                stack.close(pageItems);
        }
    }
    if (reader.hasError())
        fail(reader, QStringLiteral("NCX"));
    // Page targets may be nested, but the page list is flat, so the tree is spread out once it is
    // complete.
    flatten(pageItems, navigation.pageList);
    return navigation;
}

} // namespace tessellor
