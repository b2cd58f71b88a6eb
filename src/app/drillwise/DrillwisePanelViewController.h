// The practice-question panel beside the page: a web view that shows the
// platform's page of one set or of the book's progress, talks to the
// application only through its bridge `window.QNT` (done, showFlashcards,
// goToCFI), loads nothing but the platform's question pages and opens a web
// link the person clicks in the browser. Offline, it says so and loads
// what was asked once the connection is back.
#pragma once

#include "app/controls/buttons/CloseButton.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include "tessellor/annotations/QNDrillwiseEnrichmentToken.h"
#include "tessellor/core/QNTaskDelegateForString.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;

namespace pagemoor {

class CloseButton;
class DrillwiseCoordinator;
class ProgressIndicatorViewController;

// The page of the panel: what it may load and open.
class DrillwiseWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    DrillwiseWebPage(QWebEngineProfile *profile, std::function<void(const QUrl &)> openExternally, QObject *parent);
    // The platform's question pages load; a clicked web link opens outside;
    // nothing else goes anywhere.
    static bool isQuestionPage(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    std::function<void(const QUrl &)> m_openExternally;
};

// What the page's `window.QNT` reaches.
class DrillwiseBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void done() { emit doneRequested(); }
    Q_INVOKABLE void showFlashcards() { emit flashcardsRequested(); }
    Q_INVOKABLE void goToCFI(const QVariant &cfi) { emit placeRequested(cfi); }

signals:
    void doneRequested();
    void flashcardsRequested();
    void placeRequested(const QVariant &cfi);
};

// GUI thread only.
class DrillwisePanelViewController : public ViewController, public tessellor::QNTaskDelegateForString
{
    Q_OBJECT
public:
    static constexpr int networkCheckMs = 1000;
    static constexpr int progressEndDelayMs = 1500;

    explicit DrillwisePanelViewController(DrillwiseCoordinator *coordinator, QObject *parent = nullptr);
    ~DrillwisePanelViewController() override;

    void showEnrichment(tessellor::QNDrillwiseEnrichmentToken token);
    void showProgressList();
    void clearPage();
    void closePanel();

    void onComplete(const QString &text, const tessellor::QNTaskError &error) override;

    // Where a web link the person clicked goes (the desktop by default).
    std::function<void(const QUrl &)> openExternally;

    QWebEngineView *webView() const { return m_webView; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *unavailableView() const { return m_unavailable; }
    CloseButton *closeButton() const { return m_closeButton; }
    bool networkCheckRunning() const { return m_networkCheckTimer.isActive(); }
    std::optional<tessellor::QNDrillwiseEnrichmentToken> pendingToken() const { return m_token; }
    bool wantsProgress() const { return m_wantProgress; }

    QWidget *progressView() const { return m_progressView; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkNetwork();
    void updateAvailability(bool online);
    bool isOnline() const;
    void requestContentURL(tessellor::QNDrillwiseEnrichmentToken token);
    void requestProgressList();
    void progressOn();
    void progressOff();
    void logPagePlace();
    void restartNetworkCheck();
    void goTo(const QVariant &cfi);
    void showFlashcards();
    void applyAppearance();
    void ensureWebView();

    QPointer<DrillwiseCoordinator> m_coordinator;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_unavailable;
    QPointer<QLabel> m_unavailableTitle;
    QPointer<QLabel> m_unavailableDescription;
    QPointer<CloseButton> m_closeButton;
    QPointer<QWidget> m_progressView;
    QPointer<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<QWebEngineView> m_webView;
    QPointer<QWebEngineProfile> m_profile;
    DrillwiseBridge m_bridge;
    std::optional<tessellor::QNDrillwiseEnrichmentToken> m_token;
    bool m_wantProgress = false;
    QTimer m_networkCheckTimer;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
