#pragma once

#include "app/library/views/InfoPanelTab.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineView;

namespace pagemoor {

// The accessibility-claims tab of the information panel: the claims
// service's page for one book (its identifier, the person's language, the
// brand's colour theme, light or dark and the panel's background) in a web
// view as tall as the page, so that the panel scrolls it. While the network
// is down, or after a failed load, an offline heading with a retry button
// stands in its place. The network is checked every second while the tab
// is in sight, never while it is hidden. The page may navigate only within
// the service; a link the person clicks to another web page opens in the
// browser; nothing else leaves the tab.
class AccessibilityClaimsViewController : public ViewController, public InfoPanelTab
{
    Q_OBJECT

public:
    explicit AccessibilityClaimsViewController(QObject *parent = nullptr);
    ~AccessibilityClaimsViewController() override;

    // Set by the panel for each showing, then checkNetwork().
    void configure(const QString &fqid, const QString &baseAddress, const QString &brandColorTheme);
    void checkNetwork();
    void updateNetworkStatus(bool down);
    void loadAccessibilityPanel();

    int contentHeight() const override { return m_webViewHeight + 80; }
    int webViewHeight() const { return m_webViewHeight; }
    std::optional<bool> networkDownLastCheck() const { return m_networkDownLastCheck; }
    bool isCheckingNetwork() const { return m_networkCheckTimer.isActive(); }
    QUrl requestedAddress() const { return m_requested; }
    QWebEngineView *webView() const { return m_webView; }
    QPushButton *retryButton() const { return m_retryButton; }
    QLabel *unavailableHeader() const { return m_unavailableHeader; }

    // Told when the page's measured height changes.
    std::function<void()> onHeightChanged;
    // Opens a web page in the browser (the library's browser client).
    std::function<void(const QUrl &)> openInBrowser;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureWebView();
    void measure(quint64 generation);
    void pageLoaded(bool ok, quint64 generation);

    QString m_fqid;
    QString m_baseAddress;
    QString m_brandColorTheme = QStringLiteral("ocean");
    std::optional<bool> m_networkDownLastCheck;
    int m_webViewHeight = 300;
    quint64 m_generation = 0;
    QUrl m_requested;
    QTimer m_networkCheckTimer;
    QPointer<QWidget> m_root;
    QPointer<QWidget> m_contentView;
    QPointer<QWebEngineView> m_webView;
    QPointer<QLabel> m_unavailableHeader;
    QPointer<QPushButton> m_retryButton;
    QPointer<QProgressBar> m_progress;
};

} // namespace pagemoor
