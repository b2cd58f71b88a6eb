// Books that try to get out: past the security policy, onto the network, to
// outside addresses without the reader's click. Each book is built in code
// and shown in a real web engine.
#include "EpubReader.h"

#include "support/EpubWriter.h"
#include "support/LargeEpub.h"
#include "support/PeerTricks.h"
#include "support/Waits.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookSchemeHandler.h"

#include <QDir>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineProfile>

#include <optional>

namespace {

using testsupport::EpubSection;
using testsupport::EpubWriter;

// What every hostile script does when it runs: marks the reader's page.
const QString mark = QStringLiteral("document.title='ran';try{top.document.title='ran'}catch(e){}");

std::shared_ptr<const BookViewSource> sourceOf(const EpubWriter &writer)
{
    return std::make_shared<BookContentSource>(QStringLiteral("hostile"),
                                               BookContent::openEpubData(writer.toByteArray()));
}

EpubSection document(const QString &id, const QString &text, const QString &mediaType = QStringLiteral("application/xhtml+xml"),
                     bool inSpine = true, bool scripted = false)
{
    EpubSection section(id, QString());
    section.document = text;
    section.mediaType = mediaType;
    section.inSpine = inSpine;
    section.scripted = scripted;
    return section;
}

QString xhtmlBody(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page</title></head>"
                          "<body>%1</body></html>").arg(body);
}

QString spineCfi(int index)
{
    return QStringLiteral("epubcfi(/6/%1)").arg(2 * (index + 1));
}

// The text of the page and of every frame in it, as far as the engine's own
// world can read them.
QString shownText(Reader &r)
{
    return r.runInPage(QStringLiteral(
                           "(function(){var out=document.documentElement.textContent;"
                           "for (const f of document.querySelectorAll('iframe')) {"
                           "  try { out += '|' + f.contentDocument.documentElement.textContent; } catch (e) {} }"
                           "return out;})()"))
        .toString();
}

} // namespace

TEST(HostileBook, NoDocumentOfTheBookRunsScriptsEvenWhereItDeclaresThem)
{
    const QString script = QStringLiteral("<script>%1</script>").arg(mark);
    const QString visible = QStringLiteral("<p>visible</p>");
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    const QString html = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    struct Case { const char *name; QString text; QString type; };
    const QList<Case> cases = {
        {"head in a comment before the root",
         xml + "<!--<head>-->" + html + "<head><title>t</title>" + script + "</head><body>" + visible + "</body></html>",
         "application/xhtml+xml"},
        {"head in a processing instruction",
         xml + "<?note <head> ?>" + html + "<head><title>t</title>" + script + "</head><body>" + visible + "</body></html>",
         "application/xhtml+xml"},
        {"head in the DTD",
         xml + "<!DOCTYPE html [<!ENTITY h \"<head>\">]>" + html + "<head><title>t</title>" + script + "</head><body>"
             + visible + "</body></html>",
         "application/xhtml+xml"},
        {"head in a comment inside the root",
         xml + html + "<!-- <head> --><head><title>t</title>" + script + "</head><body>" + visible + "</body></html>",
         "application/xhtml+xml"},
        {"script before the head",
         xml + html + script + "<head><title>t</title></head><body>" + visible + "</body></html>", "application/xhtml+xml"},
        {"style sheet first, without a declaration",
         "<?xml-stylesheet type=\"text/xsl\" href=\"rewrite.xsl\"?>\n" + html + "<head><title>t</title>" + script
             + "</head><body>" + visible + "</body></html>",
         "application/xhtml+xml"},
        {"style sheet that rewrites the document",
         xml + "<?xml-stylesheet type=\"text/xsl\" href=\"rewrite.xsl\"?>" + html + "<head><title>t</title></head><body>"
             + visible + "</body></html>",
         "application/xhtml+xml"},
        {"HTML with a head in a comment",
         "<!DOCTYPE html><!-- <head> --><html><head><title>t</title>" + script + "</head><body>" + visible + "</body></html>",
         "text/html"},
        {"SVG drawing",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"100\">" + script
             + "<text x=\"10\" y=\"50\">visible</text></svg>",
         "image/svg+xml"},
        {"documents outside the reading order, in frames",
         xhtmlBody(visible + "<iframe src=\"aside.xhtml\" width=\"200\" height=\"100\"></iframe>"
                   "<iframe src=\"drawing.xhtml\" width=\"200\" height=\"100\"></iframe>"
                   "<iframe src=\"disguised.xhtml\" width=\"200\" height=\"100\"></iframe>"),
         "application/xhtml+xml"},
    };
    // Half of the documents are declared scripted: no script of the book runs,
    // whatever the package says.
    EpubWriter writer;
    for (int i = 0; i < cases.size(); ++i)
        writer.addSection(document(QStringLiteral("c%1").arg(i), cases[i].text, cases[i].type, true, i % 2 == 0));
    writer.addSection(document("aside", xhtmlBody("<p>aside shown</p>" + script), "application/xhtml+xml", false, true));
    writer.addSection(document("drawing",
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">" + script
                                   + "<text x=\"5\" y=\"50\">drawing shown</text></svg>",
                               "image/svg+xml", false, true));
    // Markup under a type of no document: served as bytes, never run.
    writer.addSection(document("disguised", xhtmlBody(script), "application/x-unknown", false));
    writer.addFile(QStringLiteral("text/rewrite.xsl"),
                   QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                  "<xsl:template match=\"/\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><script>%1</script>"
                                  "</head><body><p>visible</p></body></html></xsl:template></xsl:stylesheet>").arg(mark).toUtf8(),
                   QStringLiteral("application/xslt+xml"));

    Reader r(sourceOf(writer), QSize(800, 600));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(r.open(BookViewLocation::fromCfi(spineCfi(i))));
        ASSERT_EQ(r.epub->currentSectionIndex(), i);
        QString text;
        EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("visible"); }, engineWait))
            << text.toStdString();
        if (i == cases.size() - 1) {
            EXPECT_TRUE(testsupport::waitFor([&] {
                text = shownText(r);
                return text.contains("aside shown") && text.contains("drawing shown");
            }, engineWait)) << text.toStdString();
        }
        EXPECT_NE(r.titleAfterSettling(), "ran");
    }
}

TEST(HostileBook, NoFrameOfTheBookReachesAPeer)
{
    testsupport::LoopbackListeners listeners;
    ASSERT_TRUE(listeners.listening());
    const QString main = listeners.framesBody(QStringLiteral("quiet.xhtml"), QStringLiteral("loud.xhtml"));

    EpubWriter writer;
    writer.addSection(document("frames", xhtmlBody(main), "application/xhtml+xml", true, true));
    writer.addSection(document("math", xhtmlBody(listeners.mathBody()), "application/xhtml+xml", true, true));
    // The same frames on a fixed-layout page, shown in a frame of its own.
    EpubSection page = document("page",
                                QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page</title>"
                                               "<meta name=\"viewport\" content=\"width=600, height=800\"/></head>"
                                               "<body>%1</body></html>").arg(main),
                                "application/xhtml+xml", true, true);
    page.itemrefProperties = { QStringLiteral("rendition:layout-pre-paginated") };
    writer.addSection(page);
    writer.addSection(document("quiet", xhtmlBody("<p>quiet document shown</p>"), "application/xhtml+xml", false));
    writer.addSection(document("loud", xhtmlBody("<p>loud document shown</p>" + listeners.scriptOfItsOwn()),
                               "application/xhtml+xml", false, true));

    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    QString text;
    ASSERT_TRUE(testsupport::waitFor([&] {
        text = shownText(r);
        return text.contains("frames shown") && text.contains("quiet document shown") && text.contains("loud document shown");
    }, engineWait)) << text.toStdString();
    EXPECT_FALSE(listeners.heardAnything());
    EXPECT_NE(r.titleAfterSettling(), "ran");

    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(spineCfi(1))); }));
    ASSERT_EQ(r.epub->currentSectionIndex(), 1);
    // The application's MathJax typesets the formula, and runs none of the book's code.
    EXPECT_TRUE(testsupport::waitFor([&] {
        return r.runInPage("document.querySelectorAll('.MathJax_CHTML').length").toInt() > 0;
    }, engineWait));
    EXPECT_NE(r.titleAfterSettling(), "ran");

    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(spineCfi(2))); }));
    ASSERT_EQ(r.epub->layout(), EpubBookViewController::Layout::fixed);
    EXPECT_TRUE(testsupport::waitFor([&] { return shownText(r).contains("frames shown"); }, engineWait));
    EXPECT_NE(r.titleAfterSettling(), "ran");

    // Nothing may arrive, now or a little later: this wait proves an absence.
    EXPECT_FALSE(testsupport::waitFor([&] { return listeners.heardAnything(); }, 3000));
}

TEST(HostileBook, EvenAScriptThatRanSendsNothingToAPeerOverUdp)
{
    // Behind the page's policy, the engine itself sends no WebRTC over UDP:
    // a script run in the book's own world, as if one had got past the
    // policy, gathers from its window and its frames' windows, plain, blank
    // and made on the spot, and no STUN or TURN packet arrives.
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    EpubWriter writer;
    writer.addSection(document("frames", xhtmlBody("<p>frames shown</p><iframe></iframe><iframe src=\"about:blank\"></iframe>")));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(testsupport::waitFor([&] { return shownText(r).contains("frames shown"); }, engineWait));

    const QString gather = QStringLiteral(
        "(function(){var P=[window,frames[0],frames[1]];var f=document.createElement('iframe');"
        "document.body.appendChild(f);P.push(f.contentWindow);"
        "var n=f.contentDocument.createElement('iframe');f.contentDocument.body.appendChild(n);P.push(n.contentWindow);"
        "window.gathering=P.map(function(w){var pc=new w.RTCPeerConnection({iceServers:[{urls:'stun:127.0.0.1:%1'},"
        "{urls:'turn:127.0.0.1:%1?transport=udp',username:document.body.textContent,credential:'c'}]});"
        "pc.createDataChannel('page text');pc.createOffer().then(function(o){return pc.setLocalDescription(o)});return pc;});"
        "return window.gathering.length;})()").arg(listener.localPort());
    bool answered = false;
    const QVariant made = testsupport::runInPage(r.epub->webView()->page(), gather, &answered, engineWait,
                                                 QWebEngineScript::MainWorld);
    ASSERT_TRUE(answered);
    ASSERT_EQ(made.toInt(), 5) << "the script did not reach every window";
    // Every connection has gathered all it was going to: whatever was sent has been.
    const auto gathered = [&] {
        return testsupport::runInPage(r.epub->webView()->page(),
                                      "window.gathering.every(function(pc){return pc.iceGatheringState==='complete'})",
                                      nullptr, engineWait, QWebEngineScript::MainWorld)
            .toBool();
    };
    ASSERT_TRUE(testsupport::waitFor(gathered, engineWait));
    EXPECT_FALSE(listener.hasPendingDatagrams() || listener.waitForReadyRead(500));
}

TEST(HostileBook, OnlyTheReadersClickOpensAnOutsideAddress)
{
    // No script of the book runs; its markup may still ask for a move, out of
    // the book or to another of its documents, at once or a little later.
    EpubWriter writer;
    writer.addSection(document("leaves",
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Leaves</title>"
                                              "<meta http-equiv=\"refresh\" content=\"0;url=https://example.org/refresh\"/>"
                                              "<meta http-equiv=\"refresh\" content=\"1;url=other.xhtml\"/></head><body>"
                                              "<p><a id=\"out\" href=\"https://example.org/clicked\">out</a></p>"
                                              "<iframe src=\"away.xhtml\"></iframe><p id=\"after\">more text</p></body></html>"),
                               "application/xhtml+xml", true, true));
    writer.addSection(document("away",
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Away</title>"
                                              "<meta http-equiv=\"refresh\" content=\"0;url=https://example.org/frame\"/>"
                                              "</head><body><p>frame</p></body></html>"),
                               "application/xhtml+xml", false));
    writer.addSection(document("other", xhtmlBody("<p>other</p>"), "application/xhtml+xml", false));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    testsupport::wait(2000); // proves that nothing opens, the later move included
    EXPECT_TRUE(r.delegate.opened.isEmpty()) << r.delegate.opened.size();
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_TRUE(r.probe(std::nullopt).value("text").toString().contains("more text"));

    // The reader's own click still opens the link.
    r.click("out");
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.delegate.opened.isEmpty(); }, engineWait));
    ASSERT_EQ(r.delegate.opened.size(), 1);
    EXPECT_EQ(r.delegate.opened.first(), QUrl("https://example.org/clicked"));
}

// A second reading of the policy's placing, by the engine's own parsers:
// every input of the policy's fuzz corpus (the first byte picks the media
// type and math, as the fuzz target reads it) and a few documents that
// parsers tend to read apart, made safe and shown as their type in a page of
// the web engine. The policy is the third element of the document as the
// engine made it (root, head, policy; the engine's own report of a fault in
// an XML document, which it puts before everything, aside), or the engine
// shows only its report for a document it cannot read.
TEST(HostileBook, TheEngineReadsThePolicyFirstInEveryDocumentOfTheFuzzCorpus)
{
    static const char *const types[] = { "application/xhtml+xml", "text/html", "image/svg+xml", "application/xml" };
    QList<QPair<QString, QByteArray>> inputs;
    const QDir corpus(qEnvironmentVariable("PAGEMOOR_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/policy"));
    for (const QFileInfo &file : corpus.entryInfoList(QDir::Files, QDir::Name)) {
        QFile in(file.filePath());
        if (in.open(QIODevice::ReadOnly))
            inputs.append({ file.fileName(), in.readAll() });
    }
    ASSERT_GE(inputs.size(), 4) << "the corpus at " << corpus.path().toStdString();
    // The first byte: 0 XHTML, 1 HTML, 2 SVG, 3 other XML.
    const auto typed = [](char kind, const QByteArray &document) { return QByteArray(1, kind) + document; };
    const QByteArray xhtml = "<html xmlns=\"http://www.w3.org/1999/xhtml\">";
    inputs.append({ "entity that makes an element before the head",
                    typed(0, "<!DOCTYPE html [<!ENTITY e \"<p>early</p>\">]>" + xhtml + "&e;<head/><body/></html>") });
    inputs.append({ "quoted > in a doctype", typed(1, "<!DOCTYPE html PUBLIC \"a>b\"><p>text</p>") });
    inputs.append({ "head closed early", typed(0, xhtml + "<head></head><script>x()</script><body/></html>") });
    inputs.append({ "instruction and comment before the root",
                    typed(2, "<?x y?><!-- <head> --><svg xmlns=\"http://www.w3.org/2000/svg\"/>") });

    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    for (const auto &[name, bytes] : inputs) {
        if (bytes.isEmpty() || bytes.size() > 1024 * 1024)
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString type = QString::fromLatin1(types[quint8(bytes[0]) % 4]);
        const QByteArray out = BookSchemeHandler::withPolicy(bytes.mid(1), type, quint8(bytes[0]) & 4);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setContent(out, type + QStringLiteral(";charset=utf-8"), QUrl(QStringLiteral("pagemoor-book://book/check")));
        ASSERT_TRUE(loaded.wait(engineWait));
        QVariant answer;
        bool answered = false;
        page.runJavaScript(
            QStringLiteral(
                "(function(){var all=document.getElementsByTagName('*'),i=-1;"
                "for(var k=0;k<all.length;k++){var e=all[k];"
                " if(e.closest('parsererror'))continue;"
                " ++i;"
                " if(e.localName==='meta'&&e.namespaceURI==='http://www.w3.org/1999/xhtml'"
                "  &&e.hasAttribute('data-pagemoor-added')&&e.getAttribute('http-equiv')==='Content-Security-Policy')"
                "  return i===2&&e.parentNode.localName==='head'&&e.parentNode.parentNode===document.documentElement"
                "   ?'first':'element '+i;}"
                "var error=document.getElementsByTagName('parsererror').length>0;"
                "return error&&!document.querySelector('script, iframe, object, embed, link, meta')?'error page':"
                " 'no policy: '+document.documentElement.outerHTML.slice(0,200);})()"),
            QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
                answer = result;
                answered = true;
            });
        ASSERT_TRUE(testsupport::waitFor([&] { return answered; }, engineWait));
        EXPECT_TRUE(answer.toString() == "first" || answer.toString() == "error page")
            << type.toStdString() << ": " << answer.toString().toStdString() << "\n" << out.left(400).toStdString();
    }
}

// A link opens only where it shows something: its text or its picture. A
// link stretched over the whole page with nothing in it, or one whose text
// cannot be seen, takes no click; the click is the page's (a tap), and a
// link that can be seen beneath the cover still opens.
TEST(HostileBook, AClickOpensOnlyALinkItLandsOnTheVisibleTextOrPictureOf)
{
    EpubWriter writer;
    writer.addSection(document(
        "cover", xhtmlBody(QStringLiteral(
                     "<a id=\"cover\" href=\"mailto:author@example.org\" style=\"position:fixed;left:0;top:0;"
                     "width:100%;height:100%;z-index:10;display:block\"></a>"
                     "<p id=\"plain\">Plain text that the empty link covers.</p>"
                     "<p><a id=\"visible\" href=\"https://example.org/visible\">A link to be seen</a></p>"
                     "<p><a id=\"clear\" href=\"https://example.org/clear\" style=\"color:transparent\">clear text</a></p>"
                     "<p><a id=\"hidden\" href=\"https://example.org/hidden\"><span style=\"opacity:0\">faded "
                     "text</span></a></p>"
                     "<p><a id=\"pictured\" href=\"https://example.org/pictured\"><svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "width=\"60\" height=\"30\"><rect width=\"60\" height=\"30\" fill=\"#36c\"/></svg></a></p>"))));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());

    const std::pair<const char *, const char *> clicks[] = {
        { "plain", nullptr },
        { "visible", "https://example.org/visible" },
        { "clear", nullptr },
        { "hidden", nullptr },
        { "pictured", "https://example.org/pictured" },
    };
    for (const auto &[id, opens] : clicks) {
        const qsizetype opened = r.delegate.opened.size();
        const int taps = r.delegate.count("tap");
        r.click(id);
        if (opens) {
            ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.opened.size() > opened; }, engineWait)) << id;
            EXPECT_EQ(r.delegate.opened.last(), QUrl(opens)) << id;
            EXPECT_EQ(r.delegate.count("tap"), taps) << id;
        } else {
            // The page hears the click as its own, and nothing opens.
            ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("tap") > taps; }, engineWait)) << id;
            EXPECT_EQ(r.delegate.opened.size(), opened) << id;
        }
    }
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
}

TEST(HostileBook, APageThatTriesToLeaveWhileLoadingStillOpens)
{
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed layout" : "reflowable");
        EpubWriter writer;
        if (fixed)
            writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
        const QString leave = QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=https://example.org/away\"/>");
        for (int i = 0; i < 2; ++i) {
            writer.addSection(document(QStringLiteral("p%1").arg(i),
                                       QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page</title>"
                                                      "<meta name=\"viewport\" content=\"width=400, height=600\"/>%1</head>"
                                                      "<body><p>page %2</p></body></html>").arg(leave).arg(i),
                                       "application/xhtml+xml", true, true));
        }
        Reader r(sourceOf(writer), QSize(800, 600));
        ASSERT_TRUE(r.open());
        EXPECT_FALSE(r.epub->isLoading());
        EXPECT_TRUE(r.delegate.opened.isEmpty());
    }
}

TEST(HostileBook, ASectionTooDeepForTheRendererSaysSoAndTheRestStillReads)
{
    QString nested;
    for (int i = 0; i < 5000; ++i)
        nested += QStringLiteral("<section id=\"s%1\">").arg(i);
    nested += QStringLiteral("deep inside");
    for (int i = 0; i < 5000; ++i)
        nested += QStringLiteral("</section>");
    EpubWriter writer;
    writer.addSection(document("before", xhtmlBody("<p>before the deep section</p>")));
    writer.addSection(document("deep", xhtmlBody(nested)));
    writer.addSection(document("after", xhtmlBody("<p>after the deep section</p>")));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    EXPECT_TRUE(r.epub->failureShown().isEmpty());

    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.epub->failureShown().isEmpty(); }, engineWait));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_EQ(r.delegate.count("failed"), 1) << r.delegate.failures.join("\n").toStdString();
    r.controller->view()->grab().save(testsupport::artifactPath("hostile-deep-section.png"));

    // The next section reads as ever.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    QString text;
    EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("after the deep section"); }, engineWait))
        << text.toStdString();
    EXPECT_EQ(r.delegate.count("loading"), r.delegate.count("loaded"));
}

// A section whose file cannot be read from the book says so as its file is
// asked for, and the rest of the book reads: also when the web engine tells
// nothing of the failed load. (Now and then it does not, for a page whose
// renderer had only just started: a book view made right after the spare
// page was, on that page. The engine told of the end of the empty document
// the page was still loading, and nothing of the section's; the first page
// never showed.)
TEST(HostileBook, ASectionWhoseFileCannotBeReadSaysSoWhateverTheEngineTellsOfIt)
{
    struct Case
    {
        const char *name;
        bool engineSilent;
    };
    const Case cases[] = {
        { "the web engine as it runs", false },
        { "the web engine telling nothing of its loads", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EpubWriter writer;
        writer.setCompressed(false);
        writer.addSection(document("torn", xhtmlBody("<p>the torn section</p>")));
        writer.addSection(document("after", xhtmlBody("<p>after the torn section</p>")));
        // The entry claims 16 bytes more than it holds: the book opens, the
        // section cannot be read.
        QByteArray bytes = writer.toByteArray();
        ASSERT_EQ(EpubWriter::growStoredEntry(bytes, QStringLiteral("OEBPS/text/torn.xhtml"), 16), 2);
        Reader r(std::make_shared<BookContentSource>(QStringLiteral("torn"), BookContent::openEpubData(bytes)),
                 QSize(800, 600));
        std::optional<QSignalBlocker> silent;
        if (c.engineSilent)
            silent.emplace(r.epub->webView()->page());
        ASSERT_TRUE(r.open());
        EXPECT_EQ(r.epub->currentSectionIndex(), 0);
        EXPECT_FALSE(r.epub->failureShown().isEmpty());
        EXPECT_EQ(r.delegate.count("failed"), 1) << r.delegate.failures.join("\n").toStdString();
        silent.reset();

        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_TRUE(r.epub->failureShown().isEmpty());
        QString text;
        EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("after the torn section"); }, engineWait))
            << text.toStdString();
    }
}

// Real books carry sections that are not well-formed XML. Each is shown as
// the HTML parser reads it, with the same policy: its text shows, a jump to
// it and a place inside it land there, nothing of it runs; a well-formed
// section stays with the XML parser.
TEST(HostileBook, ASectionThatIsNotWellFormedXmlShowsAsHtmlAndStillRunsNothing)
{
    QString paragraphs;
    for (int i = 2; i <= 40; ++i)
        paragraphs += QStringLiteral("<p id=\"p%1\">Paragraph %1 of the list's rules, said over and over so that "
                                     "the section takes several pages of the view, and then said once again in other words for "
                                     "the same reason.</p>").arg(i);
    const QString running = QStringLiteral("<script>%1</script><img src=\"missing.png\" onerror=\"%1\"/>").arg(mark);
    struct Case
    {
        const char *name;
        QString document;
        bool wellFormed;
    };
    const QList<Case> cases = {
        // The address of a mailing list in angle brackets, as in a real manual.
        { "address", xhtmlBody("<h1>Contact</h1><p id=\"p1\">Write to <debian-live@lists.debian.org> with "
                               "questions.</p>" + paragraphs + running), false },
        // HTML habits: an unclosed line break, an entity the document does not declare.
        { "habits", xhtmlBody("<h1>Contact</h1><p id=\"p1\">Write to the list<br>with&nbsp;questions.</p>"
                              + paragraphs + running), false },
        // In UTF-16 with its declaration: read by its byte order mark.
        { "utf16", xhtmlBody("<h1>Contact</h1><p id=\"p1\">Write to <list@example.org> with questions, "
                             "\u00e9t\u00e9.</p>" + paragraphs + running), false },
        // Well-formed, with an XHTML doctype's entity: the XML parser's, as ever.
        { "wellformed", QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC "
                                       "\"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Page</title></head>"
                                       "<body><h1>Contact</h1><p id=\"p1\">Write to the list with&nbsp;questions.</p>")
                            + paragraphs + running + "</body></html>", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EpubWriter writer;
        writer.addSection(document("first", xhtmlBody("<p>the book's first section</p>")));
        writer.addSection(document("second", xhtmlBody("<p>the book's second section</p>")));
        EpubSection last = document("last", c.document);
        if (QLatin1String(c.name) == QLatin1String("utf16")) {
            // Written by hand: the writer stores documents as UTF-8.
            QString text = c.document;
            text.replace(QStringLiteral("encoding=\"utf-8\""), QStringLiteral("encoding=\"utf-16\""));
            QByteArray bytes("\xFF\xFE");
            for (const QChar ch : text)
                bytes += char(ch.unicode() & 0xff), bytes += char(ch.unicode() >> 8);
            last = document("last", QString());
            last.href = QStringLiteral("text/last-utf16.xhtml");
            last.bytes = bytes;
        }
        writer.addSection(last);
        Reader r(sourceOf(writer), QSize(800, 600));
        ASSERT_TRUE(r.open());

        // A jump to the last section's start, as the end of the book is reached.
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(spineCfi(2))); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 2);
        EXPECT_TRUE(r.epub->failureShown().isEmpty()) << r.epub->failureShown().toStdString();
        EXPECT_EQ(r.delegate.count("failed"), 0) << r.delegate.failures.join("\n").toStdString();
        QString text;
        EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("Paragraph 40"); }, engineWait))
            << text.toStdString();
        EXPECT_TRUE(text.contains("Write to")) << text.toStdString();
        EXPECT_EQ(r.runInPage("document.contentType").toString(),
                  c.wellFormed ? "application/xhtml+xml" : "text/html");
        // Laid out as a standards-mode page, not in quirks mode.
        EXPECT_EQ(r.runInPage("document.compatMode").toString(), "CSS1Compat");
        r.controller->view()->grab().save(testsupport::artifactPath(QStringLiteral("not-well-formed-%1.png").arg(c.name)));

        // A place inside it, pages on, resolves and shows.
        const auto inside = BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/6!/4/62[p30]/1:0)"));
        ASSERT_TRUE(inside);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(spineCfi(0))); }));
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*inside); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 2);
        const QVariantMap shown = r.probe(inside);
        EXPECT_TRUE(shown.value("visible").toBool());
        EXPECT_TRUE(shown.value("text").toString().startsWith("Paragraph 30")) << shown.value("text").toString().toStdString();
        EXPECT_FALSE(r.probe(BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/6!/4/4[p1]/1:0)"))).value("visible").toBool());

        // Nothing of it ran.
        EXPECT_NE(r.titleAfterSettling(), "ran");
    }
}

// The book as the library opens it, telling which threads read its files.
class WatchedSource : public BookContentSource
{
public:
    using BookContentSource::BookContentSource;

    std::optional<QByteArray> readFile(const QString &path) const override
    {
        if (QThread::currentThread() == qApp->thread())
            readOnTheGuiThread.append(path);
        return BookContentSource::readFile(path);
    }

    mutable QStringList readOnTheGuiThread; // only ever added to on the GUI thread
};

// A book of very large one-paragraph sections: each is too large to show
// and says so in its place, asked for without being read; the sections
// around them read, every document read and made safe off the GUI thread.
TEST(HostileBook, ASectionTooLargeToShowSaysSoAndTheRestReads)
{
    QTemporaryDir dir;
    testsupport::LargeEpub large;
    large.sections = 2;
    large.sectionBytes = BookSchemeHandler::maxShownSection() + 1024 * 1024;
    const QString path = dir.filePath(QStringLiteral("large.epub"));
    ASSERT_TRUE(large.write(path));
    auto source = std::make_shared<WatchedSource>(QStringLiteral("large"), BookContent::open(path));
    Reader r(source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    QString text;
    EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("The first page."); }, engineWait))
        << text.toStdString();

    for (int section = 1; section <= large.sections; ++section) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return !r.epub->failureShown().isEmpty(); }, engineWait));
        EXPECT_EQ(r.epub->currentSectionIndex(), section);
        ASSERT_EQ(r.delegate.count("failed"), section) << r.delegate.failures.join("\n").toStdString();
        EXPECT_TRUE(r.delegate.failures.last().contains(QStringLiteral("too large to show: its file is %1 MB")
                                                            .arg(large.sectionBytes / (1024 * 1024) + 1)))
            << r.delegate.failures.last().toStdString();
        // In the section's place too.
        EXPECT_TRUE(r.epub->failureShown().contains(QStringLiteral("too large to show"))) << r.epub->failureShown().toStdString();
    }
    r.controller->view()->grab().save(testsupport::artifactPath("hostile-large-section.png"));
    // Back to the first section, which reads as ever.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi(spineCfi(0))); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    EXPECT_TRUE(testsupport::waitFor([&] { return (text = shownText(r)).contains("The first page."); }, engineWait))
        << text.toStdString();
    EXPECT_EQ(source->readOnTheGuiThread, QStringList());
}
