// The page protocol as the book view writes it (PageProtocol.h) and as the
// engine's script in the page writes it (protocol.js), against what the
// script's parts take and report.
#include "tessellor/bookview/epub/PageProtocol.h"
#include "tessellor/bookview/epub/SectionPage.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A resource that cannot be opened gives an empty string and no error, so callers have to check
// for emptiness first. Otherwise a script missing from the resources would look like a script that
// names nothing.
QString resource(const char *name)
{
    QFile file(QStringLiteral(":/tessellor/bookview/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keeps order and repeated names, because the list is later compared entry by entry and checked
// for names given twice.
template<std::size_t N> QStringList listed(const std::array<std::string_view, N> &names)
{
    QStringList out;
    for (const std::string_view name : names)
        out.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
    return out;
}

// The names in protocol.js's list `key`.
QStringList scriptList(const QString &script, const char *key)
{
    // Looks for key: Object.freeze([...]) and captures up to the first closing bracket, so an
    // entry holding a bracket would cut the list short. From commands: Object.freeze(['a', 'b'])
    // the capture is 'a', 'b', and the second pattern then takes a and b. No match gives an empty
    // list.
    const QRegularExpression list(QLatin1String(key) + QStringLiteral(R"(:\s*Object\.freeze\(\[([^\]]*)\]\))"));
    const auto match = list.match(script);
    QStringList out;
    if (!match.hasMatch())
        return out;
    const QRegularExpression quoted(QStringLiteral(R"('([A-Za-z]+)')"));
    for (auto it = quoted.globalMatch(match.captured(1)); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}

// What the script's parts take (the cases of their commands) and report.
QSet<QString> found(const QString &pattern)
{
    // The pattern must have one capture group around the name. The results of all parts go into
    // one set, so a name used in several parts counts once.
    QSet<QString> out;
    const QRegularExpression re(pattern);
    for (const QString &part : tessellor::SectionPage::engineScriptParts()) {
        const QString text = resource(part.toLatin1().constData());
        EXPECT_FALSE(text.isEmpty()) << part.toStdString();
        for (auto it = re.globalMatch(text); it.hasNext();)
            out.insert(it.next().captured(1));
    }
    return out;
}

QSet<QString> asSet(const QStringList &names)
{
    return QSet<QString>(names.cbegin(), names.cend());
}

} // namespace

class PageProtocol : public ::testing::Test
{
protected:
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this fixture has to stay outside the
    // unnamed one above.
    static void SetUpTestSuite() { Q_INIT_RESOURCE(bookview); }
};

TEST_F(PageProtocol, TheViewAndThePageListTheSameNamesEachOnce)
{
    const QString script = resource("protocol.js");
    ASSERT_FALSE(script.isEmpty());
    const struct
    {
        const char *key;
        QStringList view;
    } lists[] = {
        { "commands", listed(tessellor::pagecommand::all) },
        { "reports", listed(tessellor::pagereport::all) },
    };
    for (const auto &[key, view] : lists) {
        const QStringList page = scriptList(script, key);
        // Compares lists and not sets, so a different order fails as well.
        EXPECT_EQ(page, view) << key;
        EXPECT_EQ(asSet(view).size(), view.size()) << key << ": a name listed twice";
        for (const QString &name : view)
            EXPECT_FALSE(name.isEmpty()) << key;
    }
}

TEST_F(PageProtocol, EveryCommandThePartsTakeAndEveryReportTheyMakeIsListedAndNoListedNameIsDead)
{
    const QSet<QString> commands = asSet(listed(tessellor::pagecommand::all));
    const QSet<QString> reports = asSet(listed(tessellor::pagereport::all));
    // Names are matched as plain ASCII letters in single quotes. A command with a digit or a
    // hyphen, or a case written with double quotes, would not be found here.
    const QSet<QString> taken = found(QStringLiteral(R"(case '([A-Za-z]+)':)"));
    // Takes both an object literal's type: 'x' and an assignment .type = 'x'. The word boundary
    // keeps out longer keys that merely end in type.
    const QSet<QString> made = found(QStringLiteral(R"((?:\btype: |\.type = )'([A-Za-z]+)')"));
    EXPECT_EQ(taken, commands) << "taken but not listed: "
                               << QStringList((taken - commands).values()).join(u' ').toStdString()
                               << "; listed but taken by no part: "
                               << QStringList((commands - taken).values()).join(u' ').toStdString();
    EXPECT_EQ(made, reports) << "made but not listed: " << QStringList((made - reports).values()).join(u' ').toStdString()
                             << "; listed but made by no part: "
                             << QStringList((reports - made).values()).join(u' ').toStdString();
}

TEST_F(PageProtocol, NoCommandCarriesThePrefixOfAPartThatShows)
{
    // Fixed-layout pages take the commands for what shows under their own
    // names: the page gives each to the part that shows.
    for (const QString &name : listed(tessellor::pagecommand::all))
        EXPECT_FALSE(name.startsWith(QLatin1String("fixed"))) << name.toStdString();
}
