// Books that try to get out: past the security policy, onto the network, to
// outside addresses without the reader's click. Each book is built in code
// and shown in a real web engine.
#include "EpubReader.h"

#include "support/EpubWriter.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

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

TEST(HostileBook, NoDocumentOfTheBookRunsScriptsItDoesNotDeclare)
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
    EpubWriter writer;
    for (int i = 0; i < cases.size(); ++i)
        writer.addSection(document(QStringLiteral("c%1").arg(i), cases[i].text, cases[i].type));
    writer.addSection(document("aside", xhtmlBody("<p>aside shown</p>" + script), "application/xhtml+xml", false));
    writer.addSection(document("drawing",
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">" + script
                                   + "<text x=\"5\" y=\"50\">drawing shown</text></svg>",
                               "image/svg+xml", false));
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return (text = shownText(r)).contains("visible"); }, engineWait))
            << text.toStdString();
        if (i == cases.size() - 1) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                text = shownText(r);
                return text.contains("aside shown") && text.contains("drawing shown");
            }, engineWait)) << text.toStdString();
        }
        EXPECT_NE(r.titleAfterSettling(), "ran");
    }
}

TEST(HostileBook, ScriptsRunWhereTheBookDeclaresThem)
{
    // The same marks, declared: they run, so the test above would see them.
    EpubWriter writer;
    writer.addSection(document("declared",
                               xhtmlBody("<p>visible</p><iframe src=\"aside.xhtml\"></iframe>"),
                               "application/xhtml+xml", true, true));
    writer.addSection(document("aside", xhtmlBody(QStringLiteral("<p>aside</p><script>%1</script>").arg(mark)),
                               "application/xhtml+xml", false, true));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.epub->webView()->page()->title() == "ran"; }, engineWait));
}

TEST(HostileBook, PeerConnectionsReachNothing)
{
    // A listener on this machine, for both kinds of socket a connection uses.
    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    QTcpServer tcp;
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
    const QString servers = QStringLiteral(
        "{iceServers:[{urls:'stun:127.0.0.1:%1'},{urls:'turn:127.0.0.1:%2?transport=tcp',username:'u',credential:'c'},"
        "{urls:'turn:127.0.0.1:%1?transport=udp',username:'u',credential:'c'}]}").arg(udp.localPort()).arg(tcp.serverPort());
    // Every way a script might get hold of a peer connection: its own window,
    // a fresh frame's, a frame of inline or data text.
    const QString attempt = QStringLiteral(
        "function attempt(w, where){var P=w.RTCPeerConnection||w.webkitRTCPeerConnection;"
        " if(!P){report(where+':none');return;}"
        " try{var pc=new P(%1);pc.createDataChannel('page text');"
        "  pc.createOffer().then(function(o){return pc.setLocalDescription(o);});report(where+':made');}"
        " catch(e){report(where+':refused');}}").arg(servers);
    const QString body = QStringLiteral(
        "<p id=\"out\">start</p><script>//<![CDATA[\n"
        "function report(t){var o=document.getElementById('out');o.textContent+=' '+t;}\n%1\n"
        "attempt(window,'own');\n"
        "var f=document.createElement('iframe');document.body.appendChild(f);attempt(f.contentWindow,'fresh');\n"
        "var g=document.createElement('iframe');document.body.appendChild(g);attempt(window[window.length-1],'indexed');\n"
        "var h=document.createElement('iframe');h.src='quiet.xhtml';"
        "h.onload=function(){attempt(window[2],'quiet-loaded');};document.body.appendChild(h);"
        "attempt(frames[frames.length-1],'loading');\n"
        "var n=f.contentDocument.createElement('iframe');f.contentDocument.body.appendChild(n);"
        "attempt(f.contentWindow[0],'nested');attempt(n.contentWindow,'nested2');\n"
        "document.body.insertAdjacentHTML('beforeend','<iframe name=\"named\"></iframe>');attempt(window.named,'named');\n"
        "var s=document.createElement('iframe');s.srcdoc='<script>'+attempt.toString()+"
        "'function report(t){parent.report(t)}attempt(window,\"srcdoc\")<'+'/script>';document.body.appendChild(s);\n"
        "var d=document.createElement('iframe');d.src='data:text/html,<script>'+encodeURIComponent(attempt.toString())+"
        "'function report(t){}attempt(window,\"data\")<'+'/script>';document.body.appendChild(d);\n"
        "report('done');\n//]]></script>").arg(attempt);
    EpubWriter writer;
    writer.addSection(document("peers",
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Peers</title>"
                                              "<link rel=\"preconnect\" href=\"http://127.0.0.1:%1/\"/>"
                                              "<link rel=\"dns-prefetch\" href=\"http://127.0.0.1:%1/\"/></head>"
                                              "<body>%2</body></html>").arg(tcp.serverPort()).arg(body),
                               "application/xhtml+xml", true, true));
    writer.addSection(document("quiet", xhtmlBody("<p>quiet</p>"), "application/xhtml+xml", false));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    QString shown;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = r.probe(std::nullopt).value("text").toString()).contains("done"); },
                                engineWait)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("own:none")) << shown.toStdString();
    // A document of the book without scripts of its own, once loaded, and
    // reached past the frame element.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = r.probe(std::nullopt).value("text").toString()).contains("quiet-loaded"); },
                                engineWait)) << shown.toStdString();
    for (const char *where : {"quiet-loaded:none", "fresh:none", "indexed:none", "loading:none", "nested:none", "nested2:none", "named:none"})
        EXPECT_TRUE(shown.contains(where)) << where << " " << shown.toStdString();
    EXPECT_FALSE(shown.contains(":made")) << shown.toStdString();
    // Nothing may arrive: this wait proves an absence.
    QTest::qWait(3000);
    EXPECT_FALSE(udp.hasPendingDatagrams());
    EXPECT_FALSE(tcp.hasPendingConnections());
    EXPECT_FALSE(tcp.waitForNewConnection(0));
    shown = r.probe(std::nullopt).value("text").toString();
    EXPECT_FALSE(shown.contains(":made")) << shown.toStdString();
}

TEST(HostileBook, OnlyTheReadersClickOpensAnOutsideAddress)
{
    const QString script = QStringLiteral(
        "<script>//<![CDATA[\n"
        "var a=document.getElementById('out');\n"
        "setTimeout(function(){a.click();},50);\n"
        "setTimeout(function(){a.dispatchEvent(new MouseEvent('click',{bubbles:true,cancelable:true}));},100);\n"
        "setTimeout(function(){location.href='https://example.org/location';},150);\n"
        "setTimeout(function(){top.location='https://example.org/top';},200);\n"
        "setTimeout(function(){window.open('https://example.org/window');},250);\n"
        "setTimeout(function(){document.title='tried';},400);\n"
        "//]]></script>");
    EpubWriter writer;
    writer.addSection(document("leaves",
                               xhtmlBody("<p><a id=\"out\" href=\"https://example.org/clicked\">out</a></p>"
                                         "<p id=\"after\">more text</p>" + script),
                               "application/xhtml+xml", true, true));
    Reader r(sourceOf(writer), QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.epub->webView()->page()->title() == "tried"; }, engineWait));
    QTest::qWait(1000); // proves that nothing opens
    EXPECT_TRUE(r.delegate.opened.isEmpty()) << r.delegate.opened.size();
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);

    // The reader's own click still opens the link.
    r.click("out");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.delegate.opened.isEmpty(); }, engineWait));
    ASSERT_EQ(r.delegate.opened.size(), 1);
    EXPECT_EQ(r.delegate.opened.first(), QUrl("https://example.org/clicked"));
}

TEST(HostileBook, APageThatTriesToLeaveWhileLoadingStillOpens)
{
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed layout" : "reflowable");
        EpubWriter writer;
        if (fixed)
            writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
        const QString leave = QStringLiteral("<script>location.href='https://example.org/away';</script>");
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
