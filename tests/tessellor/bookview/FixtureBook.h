#pragma once
// A small reflowable book built in memory: enough text for several pages per
// section, page-list targets, links of every kind, an image, a section whose
// script tries to escape, a missing and a malformed section.

#include "tessellor/bookview/MemoryBookSource.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace fixture {

inline QByteArray xhtml(const QString &title, const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
                          "<head><title>%1</title><link rel=\"stylesheet\" href=\"style.css\"/></head>"
                          "<body>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}

inline QString paragraphs(int section, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += QStringLiteral("<p id=\"s%1p%2\">Section %1 paragraph %2. ").arg(section).arg(i);
        for (int w = 0; w < 12; ++w)
            out += QStringLiteral("Words of the meadow run along the page %1. ").arg(w);
        out += QStringLiteral("</p>");
    }
    return out;
}

inline QByteArray pngImage()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor("#3366aa"));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

struct Options {
    int sections = 4;
    int paragraphsPerSection = 30;
    bool withBroken = false;
    bool withEscapingScript = false;
    bool withMath = false;
    bool lastDeclaresMath = false; // the package says the last section holds MathML
};

inline std::shared_ptr<tessellor::MemoryBookSource> book(const Options &options = {})
{
    using tessellor::BookSpineItem;
    using tessellor::BookTarget;
    auto source = std::make_shared<tessellor::MemoryBookSource>(QStringLiteral("fixture-book"));
    const QString xhtmlType = QStringLiteral("application/xhtml+xml");
    source->addFile("OEBPS/style.css", "p { margin: 0 0 0.8em 0; font-size: 16px; } h1 { font-size: 24px; }", "text/css");
    source->addFile("OEBPS/images/blue.png", pngImage(), "image/png");
    source->addFile("OEBPS/secret.txt", "not for scripts", "text/plain");
    QList<BookTarget> pages;
    QList<BookTarget> contents;
    for (int s = 0; s < options.sections; ++s) {
        const QString path = QStringLiteral("OEBPS/ch%1.xhtml").arg(s);
        const bool math = options.lastDeclaresMath && s == options.sections - 1;
        QString body = QStringLiteral("<h1 id=\"h%1\">Chapter %1%2</h1>")
                           .arg(s)
                           .arg(math ? QStringLiteral(" <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi>"
                                                      "<mo>=</mo><mn>%1</mn></math>").arg(s)
                                     : QString());
        if (s == 0) {
            body += QStringLiteral("<p id=\"links\"><a id=\"internal\" href=\"ch2.xhtml#s2p5\">to section two</a> "
                                   "<a id=\"external\" href=\"https://example.org/page\">out</a> "
                                   "<a id=\"mail\" href=\"mailto:someone@example.org\">mail</a> "
                                   "<a id=\"js\" href=\"javascript:document.title='ran'\">js</a> "
                                   "<a id=\"file\" href=\"file:///etc/passwd\">file</a> "
                                   "<a id=\"own\" href=\"pagemoor://book-b\">own</a></p>"
                                   "<p><img id=\"picture\" src=\"images/blue.png\" alt=\"A blue box\"/></p>");
        }
        body += paragraphs(s, options.paragraphsPerSection);
        BookSpineItem item { QStringLiteral("ch%1").arg(s), path, xhtmlType, false, true };
        item.mathml = math;
        source->addSpineItem(item, xhtml(QStringLiteral("Chapter %1").arg(s), body));
        contents.append({QStringLiteral("Chapter %1").arg(s), path, QString(), 0});
        for (int p = 0; p < options.paragraphsPerSection; p += 10)
            pages.append({QString::number(s * 10 + p / 10 + 1), path, QStringLiteral("s%1p%2").arg(s).arg(p), 0});
    }
    pages.prepend({QStringLiteral("iv"), QStringLiteral("OEBPS/ch0.xhtml"), QStringLiteral("h0"), 0});
    if (options.withEscapingScript) {
        // Not declared scripted: its script must never run. Were it to run, it
        // would try every door: the bridge, another file, the network.
        const QString script = QStringLiteral(
            "<script>document.title='script-ran';"
            "try{ if (window.qt) { if (qt.webChannelTransport) document.title='bridge-reached'; } }catch(e){}"
            "fetch('secret.txt').then(r=>r.text()).then(t=>{document.title='read:'+t;});"
            "</script>");
        source->addSpineItem({"escape", "OEBPS/escape.xhtml", xhtmlType, false, true},
                             xhtml("Escape", script + QStringLiteral("<p id=\"e\">An ordinary page.</p>")));
        // Declared scripted: its script does not run either. Were it to run,
        // it would show what it reached.
        const QString scripted = QStringLiteral(
            "<p id=\"out\">waiting</p><script>"
            "var out=document.getElementById('out'); var seen=[];"
            "seen.push(typeof qt === 'undefined' || !qt.webChannelTransport ? 'no-bridge' : 'bridge');"
            "fetch('file:///etc/hostname').then(()=>{seen.push('file-read');out.textContent=seen.join(' ');},"
            "()=>{seen.push('file-blocked');out.textContent=seen.join(' ');});"
            "out.textContent=seen.join(' ');</script>");
        source->addSpineItem({"scripted", "OEBPS/scripted.xhtml", xhtmlType, true, true}, xhtml("Scripted", scripted));
    }
    if (options.withMath) {
        source->addSpineItem({"math", "OEBPS/math.xhtml", xhtmlType, false, true},
                             xhtml("Math", "<p id=\"before\">The formula</p><math xmlns=\"http://www.w3.org/1998/Math/MathML\" "
                                           "display=\"block\"><mi>x</mi><mo>=</mo><mfrac><mn>1</mn><mn>2</mn></mfrac></math>"
                                           "<p id=\"afterMath\">after it.</p>"));
    }
    if (options.withBroken) {
        source->addSpineItem({"missing", "OEBPS/missing.xhtml", xhtmlType, false, true}, QByteArray());
        source->addSpineItem({"malformed", "OEBPS/malformed.xhtml", xhtmlType, false, true},
                             "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>unclosed</body>");
        source->addSpineItem({"after", "OEBPS/after.xhtml", xhtmlType, false, true},
                             xhtml("After", "<p id=\"a\">Still readable after the broken sections.</p>"));
    }
    source->setPageList(pages);
    source->setContents(contents);
    return source;
}

} // namespace fixture
