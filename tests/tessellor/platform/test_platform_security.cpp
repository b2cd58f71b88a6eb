// Tokens, password hashes, the secret files, links and file names: the parts
// of the platform that keep accounts and files safe.
#include "PlatformFixture.h"

#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/SafePath.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/platform/local/SecretStore.h"

#include <QFile>

#include <sys/stat.h>

using namespace tessellor;
using namespace tessellor::testing;

namespace {

// The token tests share this one valid set of claims, which expires 300 seconds after now. The use
// is not set here, so the rows that expect access rely on issue() producing that use for claims
// left at their defaults.
TokenClaims claimsAt(const QDateTime &now)
{
    TokenClaims claims;
    claims.subject = QStringLiteral("account-1");
    claims.email = QStringLiteral("reader@example.org");
    claims.audience = QStringLiteral("app://pagemoor");
    claims.issuedAt = now;
    claims.expiresAt = now.addSecs(300);
    claims.tokenId = QStringLiteral("id-1");
    return claims;
}

} // namespace

TEST(TokenSigner, ChecksSignatureAudienceUseAndTime)
{
    // Two independently generated keys: a token from stranger is well formed and carries the right
    // claims, so only the signature check can reject it.
    const TokenSigner signer(TokenSigner::generateSecretKey());
    const TokenSigner stranger(TokenSigner::generateSecretKey());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString good = signer.issue(claimsAt(now));

    // A token whose payload was swapped for another account's, keeping the signature.
    const QStringList parts = good.split(QLatin1Char('.'));
    // Only the subject differs, so the header and the time claims still match the signed token,
    // and the rejection has to come from the signature no longer covering the payload.
    TokenClaims other = claimsAt(now);
    other.subject = QStringLiteral("account-2");
    const QString swapped = parts[0] + QLatin1Char('.') + signer.issue(other).split(QLatin1Char('.'))[1]
        + QLatin1Char('.') + parts[2];
    // The same payload claiming no algorithm at all.
    const QString unsigned_ = QString::fromLatin1(QByteArray(R"({"alg":"none","typ":"JWT"})")
                                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + QLatin1Char('.') + parts[1] + QLatin1Char('.');

    // Each row after the first departs from the valid one in its token, audience, use or time, so
    // the expected result names the check that must catch it. The time is an argument of verify(),
    // which lets expiry be tested without waiting.
    struct Case
    {
        const char *name;
        QString token;
        QString audience;
        TokenClaims::Use use;
        QDateTime at;
        TokenSigner::Check expected;
    };
    // With issue at now and a life of 300 seconds, now + 301 is one second past expiry, and now -
    // 120 lies two minutes before issue. The token with no algorithm has a decodable header and
    // payload but an empty signature, and is expected to count as malformed, not as badly signed.
    const Case cases[] = {
        {"valid", good, QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now, TokenSigner::Check::valid},
        {"expired", good, QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now.addSecs(301),
         TokenSigner::Check::expired},
        {"foreign audience", good, QStringLiteral("other://pagemoor"), TokenClaims::Use::access, now,
         TokenSigner::Check::wrongAudience},
        {"session use expected", good, QStringLiteral("app://pagemoor"), TokenClaims::Use::session, now,
         TokenSigner::Check::wrongUse},
        {"forged by another key", stranger.issue(claimsAt(now)), QStringLiteral("app://pagemoor"),
         TokenClaims::Use::access, now, TokenSigner::Check::badSignature},
        {"payload swapped", swapped, QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now,
         TokenSigner::Check::badSignature},
        {"no algorithm", unsigned_, QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now,
         TokenSigner::Check::malformed},
        {"garbage", QStringLiteral("a.b"), QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now,
         TokenSigner::Check::malformed},
        {"issued in the future", good, QStringLiteral("app://pagemoor"), TokenClaims::Use::access, now.addSecs(-120),
         TokenSigner::Check::notYetValid},
    };
    for (const Case &c : cases) {
        // Fresh claims for each row, so values left by an earlier row cannot satisfy the checks
        // below. What verify() leaves in them after a rejection is not asserted.
        TokenClaims claims;
        EXPECT_EQ(signer.verify(c.token, c.audience, c.use, c.at, &claims), c.expected) << c.name;
        if (c.expected == TokenSigner::Check::valid) {
            EXPECT_EQ(claims.subject, QStringLiteral("account-1"));
            EXPECT_EQ(claims.email, QStringLiteral("reader@example.org"));
        }
    }
}

TEST(PasswordHasher, StoresArgon2idAndVerifies)
{
    const QByteArray hash = PasswordHasher::hash(QStringLiteral("pässwörd 123"));
    // The algorithm name leads the stored string, so this fails if the hasher moves to another
    // Argon2 variant or another encoding.
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_FALSE(hash.contains("pässwörd"));
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("pässwörd 123"), hash));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("pässwörd 124"), hash));
    // A stored value that cannot be parsed has to count as a failed match.
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("pässwörd 123"), QByteArray("not a hash")));
    // Hashing the same password twice gives different strings, so stored hashes can't be compared
    // with each other; a password has to be checked through verify().
    EXPECT_NE(PasswordHasher::hash(QStringLiteral("same")), PasswordHasher::hash(QStringLiteral("same")));
}

TEST(SecretStore, FileFallbackIsPrivateToTheUser)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("secrets"));
    // The file backend is chosen explicitly, so the result does not depend on other stores the
    // machine offers. The folder does not exist yet; the store has to create it, with the narrow
    // rights checked below.
    SecretStore store(QStringLiteral("test"), folder, SecretStore::Backend::file);
    EXPECT_TRUE(await(store.write(QStringLiteral("session-token"), QByteArray("s3cret"))));
    EXPECT_EQ(await(store.read(QStringLiteral("session-token"))), std::optional<QByteArray>("s3cret"));

    const QString file = QDir(folder).filePath(QStringLiteral("session-token.secret"));
    // Qt reports the owner's rights and the current user's rights in separate bits. The mask
    // 0x7077 keeps owner, group and other and drops the user bits: a file with mode 0600 reads as
    // 0x6600 and becomes 0x6000, which is ReadOwner | WriteOwner.
    EXPECT_EQ(QFile::permissions(file) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder also needs the execute bit, without which its owner could not reach the files in
    // it.
    EXPECT_EQ(QFile::permissions(folder) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A secret others could read is not trusted any more.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(await(store.read(QStringLiteral("session-token"))), std::nullopt);

    // Keys cannot name other files.
    EXPECT_FALSE(await(store.write(QStringLiteral("../escape"), QByteArray("x"))));
    // From inside the secrets folder, "../escape" plus the suffix would land here, directly in the
    // temporary folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.secret"))));

    // Removal still has to work on the file whose rights were widened above, although read()
    // refuses it.
    EXPECT_TRUE(await(store.remove(QStringLiteral("session-token"))));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PlatformDatabase, FilesAreTheUsersAlone)
{
    // Made under a permissive mask, as a desktop session may have.
    const mode_t mask = ::umask(0022);
    // Under mask 0022 a file requested as 0666 comes out as 0644 and a folder requested as 0777 as
    // 0755, so the checks below pass only if the database narrows the rights itself.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("data"));
    const QString path = QDir(folder).filePath(QStringLiteral("platform.sqlite"));
    {
        // The inner scope closes this connection before the rights are widened and the file is
        // opened again.
        PlatformDatabase database(path);
        database.execute("CREATE TABLE IF NOT EXISTS probe (x)");
        database.execute("INSERT INTO probe VALUES (1)");
        // The side files hold database content too, so they need the same rights. They are checked
        // while the connection is open, because SQLite normally deletes them when the last one
        // closes, and only if present, as they depend on the journal mode.
        for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
            if (QFile::exists(file)) {
                EXPECT_EQ(QFile::permissions(file) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                    << file.toStdString();
            }
        }
        EXPECT_EQ(QFile::permissions(folder) & 0x7077,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A database left readable by an earlier version is narrowed when opened.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                    | QFileDevice::ReadGroup);
    // No statement runs before the check, so opening alone has to narrow the rights.
    PlatformDatabase reopened(path);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::umask(mask);
}

TEST(SafePath, KeepsNamesInsideTheirFolder)
{
    QTemporaryDir dir;
    QFile outside(dir.filePath(QStringLiteral("outside.epub")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    const QString folder = dir.filePath(QStringLiteral("books"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link needs a real target outside the folder. If it were not created, link.epub would be
    // just an unused name like book.epub, which is accepted, so a failure here ends the test.
    ASSERT_TRUE(QFile::link(outside.fileName(), QDir(folder).filePath(QStringLiteral("link.epub"))));

    // book.epub is never created, so a name need not exist to be accepted. sub/book.epub would
    // stay within the folder but is still refused: only a single plain name passes. link.epub
    // looks harmless as text and can only be refused by looking at the disk.
    const struct
    {
        const char *name;
        bool accepted;
    } cases[] = {
        {"book.epub", true},          {"Ein Buch (2).epub", true}, {"../outside.epub", false},
        {"sub/book.epub", false},     {"..", false},               {".", false},
        {".hidden.epub", false},      {"", false},                 {"a\\b.epub", false},
        {"line\nbreak.epub", false},  {"link.epub", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveInside(folder, QString::fromUtf8(c.name)).has_value(), c.accepted) << c.name;
}

TEST(LinkFactory, MakesLinksForOwnAddressesOnly)
{
    // The arguments are the app's own schemes, the web hosts it accepts and the token check. fqk
    // is not listed, yet the rows below expect it to work.
    const LinkFactory factory({QStringLiteral("pagemoorapp")}, {QStringLiteral("books.example.org")},
                              [](const QString &token) { return token == QLatin1String("good"); });
    // For rows with made set to false, kind and isbn are fillers that are not compared.
    struct Case
    {
        const char *text;
        bool made;
        QNLink::Kind kind;
        const char *isbn;
    };
    // Schemes match in any case, but the book id must keep its capitals: QUrl lower-cases hosts,
    // so an id taken from there would come out as sample-book_2. The listed web host counts over
    // https only, and bad%2Fid is refused because it decodes to an id with a slash.
    const Case cases[] = {
        {"fqk://9780000000001", true, QNLink::Kind::book, "9780000000001"},
        {"pagemoorapp://Sample-Book_2/epubcfi(/6/4!/4/2)", true, QNLink::Kind::book, "Sample-Book_2"},
        {"PAGEMOORAPP://library", true, QNLink::Kind::library, ""},
        {"fqk://library/search?terms=cell%20biology", true, QNLink::Kind::search, ""},
        {"https://books.example.org/books/9780000000001/chapter", true, QNLink::Kind::book, "9780000000001"},
        {"https://books.example.org/help", true, QNLink::Kind::system, ""},
        {"http://books.example.org/books/9780000000001", false, QNLink::Kind::book, ""},
        {"https://evil.example.com/books/9780000000001", false, QNLink::Kind::book, ""},
        {"mailto:someone@example.org", false, QNLink::Kind::book, ""},
        {"file:///etc/passwd", false, QNLink::Kind::book, ""},
        {"fqk://bad%2Fid", false, QNLink::Kind::book, ""},
        {"fqk://user:pw@9780000000001", false, QNLink::Kind::book, ""},
        {"not a url at all", false, QNLink::Kind::book, ""},
    };
    for (const Case &c : cases) {
        const auto link = factory.createLink(QString::fromUtf8(c.text));
        EXPECT_EQ(bool(link), c.made) << c.text;
        // Both conditions are needed: link guards the dereference when creation failed
        // unexpectedly, and c.made skips the fillers when a link was made unexpectedly.
        if (link && c.made) {
            EXPECT_EQ(link->kind(), c.kind) << c.text;
            EXPECT_EQ(link->getIsbn(0), QString::fromUtf8(c.isbn)) << c.text;
        }
    }
    const auto search = factory.createLink(QStringLiteral("fqk://library/search?terms=cell%20biology"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->getSearchTerms(), QStringLiteral("cell biology"));
    const auto located = factory.createLink(QStringLiteral("pagemoorapp://Sample-Book_2/epubcfi(/6/4!/4/2)"));
    ASSERT_TRUE(located);
    // The location is everything after the slash that ends the id, including its own slashes.
    EXPECT_EQ(located->getLocation(), QStringLiteral("epubcfi(/6/4!/4/2)"));
    EXPECT_TRUE(located->toString().startsWith(QStringLiteral("pagemoorapp://Sample-Book_2/")));
}

TEST(LinkFactory, SignInLinksNeverShowTheirToken)
{
    const LinkFactory factory({QStringLiteral("pagemoorapp")}, {},
                              [](const QString &token) { return token == QLatin1String("good.token.value"); });
    // This factory has no web hosts, and its check accepts exactly one token, so isSSOValid()
    // below reflects the answer of that function.
    const auto valid = factory.createLink(QStringLiteral("pagemoorapp://pagemoor?access_token=good.token.value&state=xyz"));
    ASSERT_TRUE(valid);
    EXPECT_TRUE(valid->isSSORequest());
    EXPECT_TRUE(valid->isSSOValid());
    // A token that passes the check does not make the link authorized; that is a separate state,
    // still false on a new link.
    EXPECT_FALSE(valid->isSSOAuthorized());
    EXPECT_EQ(valid->token(), QStringLiteral("good.token.value"));
    // token() hands out the raw value, while the printed form must leave out the token, its
    // parameter name and the state value.
    EXPECT_FALSE(valid->toString().contains(QStringLiteral("good.token.value")));
    EXPECT_FALSE(valid->toString().contains(QStringLiteral("access_token")));
    EXPECT_FALSE(valid->toString().contains(QStringLiteral("xyz")));

    // A refused token still yields a link, marked as a sign-in request that is not valid, so
    // callers must ask isSSOValid() and not rely on the link existing. Its text hides the refused
    // token as well.
    const auto invalid = factory.createLink(QStringLiteral("fqk://?access_token=forged"));
    ASSERT_TRUE(invalid);
    EXPECT_TRUE(invalid->isSSORequest());
    EXPECT_FALSE(invalid->isSSOValid());
    EXPECT_FALSE(invalid->toString().contains(QStringLiteral("forged")));

    const auto book = factory.createLink(QStringLiteral("fqk://9780000000001"));
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->isSSORequest());
}
