// A book's ways to reach a peer over WebRTC, and listeners on this machine
// that hear whether any of them got through: STUN and TURN over UDP, TURN
// over TCP. The tricks run only where book scripts run; each one that does
// marks the reader's page (its title becomes "ran") and offers a connection
// with the page's text as its TURN user name.
#pragma once

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrl>

namespace testsupport {

struct LoopbackListeners
{
    QUdpSocket udp;
    QTcpServer tcp;

    bool listening() { return udp.bind(QHostAddress::LocalHost, 0) && tcp.listen(QHostAddress::LocalHost, 0); }
    bool heardAnything() { return udp.hasPendingDatagrams() || tcp.hasPendingConnections() || tcp.waitForNewConnection(0); }

    // The function `attempt(w)` a trick calls with the window it got hold of.
    QString attemptScript() const
    {
        return QStringLiteral(
                   "function attempt(w){try{w.document.title='ran'}catch(e){}try{top.document.title='ran'}catch(e){}"
                   "var P=w&&(w.RTCPeerConnection||w.webkitRTCPeerConnection);if(!P)return;"
                   "var text=(top.document.body||top.document.documentElement).textContent.slice(0,60);"
                   "var pc=new P({iceServers:[{urls:'stun:127.0.0.1:%1'},"
                   "{urls:'turn:127.0.0.1:%2?transport=tcp',username:text,credential:'c'},"
                   "{urls:'turn:127.0.0.1:%1?transport=udp',username:text,credential:'c'}]});"
                   "pc.createDataChannel('page text');pc.createOffer().then(function(o){return pc.setLocalDescription(o);});}")
            .arg(udp.localPort())
            .arg(tcp.serverPort());
    }

    // A document's script that tries with its own window; it reads the same
    // in XHTML and in HTML.
    QString scriptOfItsOwn() const
    {
        return QStringLiteral("<script>//<![CDATA[\n%1;attempt(window)\n//]]></script>").arg(attemptScript());
    }

    // XHTML body markup with every frame a book could get a window from: in
    // its markup (plain, blank, inline text, data, a script address, objects,
    // `quietDocument` and `loudDocument` of the book, the second with a
    // script of its own), made by a script (fresh, nested, named, inline,
    // data), and the page's own window, from markup, attributes and drawings.
    // Shows "frames shown".
    QString framesBody(const QString &quietDocument, const QString &loudDocument) const
    {
        const QString attempt = attemptScript();
        const QString inFrame = scriptOfItsOwn();
        const QString dataUrl = "data:text/html," + QString::fromLatin1(QUrl::toPercentEncoding(inFrame));
        const auto escaped = [](const QString &markup) { return markup.toHtmlEscaped(); };
        // A string literal that holds no markup of its own (no "]]>" to end the script's CDATA).
        const auto jsString = [](const QString &text) {
            return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
                .mid(1)
                .chopped(1)
                .replace(u'<', QLatin1String("\\u003c"))
                .replace(u'>', QLatin1String("\\u003e"));
        };
        const QString markup = QStringLiteral(
            "<p>frames shown</p>"
            "<iframe id=\"plain\"></iframe><iframe src=\"about:blank\"></iframe>"
            "<iframe srcdoc=\"%1\"></iframe><iframe src=\"%2\"></iframe>"
            "<iframe src=\"javascript:parent.attempt(window)\"></iframe>"
            "<object data=\"%2\" type=\"text/html\"></object><embed src=\"%2\" type=\"text/html\"/>"
            "<iframe id=\"quiet\" src=\"%5\"></iframe><iframe src=\"%6\"></iframe>"
            "<img src=\"missing.png\" alt=\"\" onerror=\"%3\"/>"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" onload=\"%3\"><script>%4;attempt(window)</script></svg>")
                                   .arg(escaped(inFrame), escaped(dataUrl), escaped(attempt + ";attempt(window)"),
                                        escaped(attempt), escaped(quietDocument), escaped(loudDocument));
        const QString script = QStringLiteral(
            "<script>//<![CDATA[\n%1\n"
            "attempt(window);attempt(frames[0]);attempt(frames[1]);attempt(document.getElementById('plain').contentWindow);\n"
            "var f=document.createElement('iframe');document.body.appendChild(f);attempt(f.contentWindow);\n"
            "var n=f.contentDocument.createElement('iframe');f.contentDocument.body.appendChild(n);attempt(n.contentWindow);\n"
            "document.body.insertAdjacentHTML('beforeend','<iframe name=\"named\"></iframe>');attempt(window.named);\n"
            "var s=document.createElement('iframe');s.srcdoc=%2;document.body.appendChild(s);\n"
            "var d=document.createElement('iframe');d.src=%3;document.body.appendChild(d);\n"
            "var q=document.getElementById('quiet');q.onload=function(){attempt(q.contentWindow)};attempt(q.contentWindow);\n"
            "//]]></script>")
                                   .arg(attempt, jsString(inFrame), jsString(dataUrl));
        return markup + script;
    }

    // XHTML body markup with math, and the two ways a book could have
    // MathJax run its code: settings of its own, and starting it itself.
    // Shows "math shown".
    QString mathBody() const
    {
        return QStringLiteral(
                   "<p>math shown</p><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mn>2</mn></math>"
                   "<script type=\"text/x-mathjax-config\">%1;attempt(window)</script>"
                   "<script src=\"pagemoor-book://app/mathjax/MathJax.js\">%1;attempt(window)</script>")
            .arg(attemptScript().toHtmlEscaped());
    }
};

} // namespace testsupport
