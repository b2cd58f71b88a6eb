#pragma once

#include "base/Reactive.h"

#include "tessellor/annotations/QNHighlightToken.h"

#include "tessellor/core/QNHighlighterColorEnum.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class QNHighlightCollection;
class QNHighlighter;
class ViewerBookViewController;
}

namespace pagemoor {

class AddHighlighterViewController;
class HighlightItem;
class HighlighterListViewModel;
class ManageHighlightersViewController;
class PresenterProtocol;
class RemoveHighlighterViewController;
class ViewController;

// The owner, in one reader window, of what changes highlighters, and of the
// switch of fast highlighting. It deletes highlights (asking first when one
// carries a note), creates highlighters through the user service, shows the
// remove-highlighter sheet, closes the add/edit sheet, and keeps the manage
// panel. GUI thread only.
class HighlightersCoordinator : public QObject
{
    Q_OBJECT
public:
    HighlightersCoordinator(tessellor::ViewerBookViewController *tessellorBookVC, bool showFastHighlighters,
                            QObject *parent = nullptr);
    ~HighlightersCoordinator() override;

    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<HighlighterListViewModel> highlighterListViewModel;
    // The book's id, sent with the usage events.
    QString isbn;
    // The window question sheets are attached to.
    QPointer<QWidget> parentWindow;
    // How many highlighters the selection menu offers.
    int highlighterCount = 0;
    // Whether the fast-highlighting switch is offered (not for side-loaded books).
    bool showFastHighlighters = true;
    // Requests to switch fast highlighting on or off; the reader view model
    // is bound to it and applies and stores each value.
    base::PassthroughSubject<bool> fastHighlightingIsOn;
    // The book's stored fast-highlighting flag, as the reader reads it; unset
    // once the reader is gone (the switch then reads off).
    std::function<bool()> bookFastHighlighting;
    // The stored flag, or none when the reader cannot tell.
    std::optional<bool> readBookFastHighlighting() const;

    // The presenter of the highlighter sheets (none: they are made but not shown).
    PresenterProtocol *presenterDelegate() const;
    void setPresenterDelegate(PresenterProtocol *presenter);

    // The add/edit sheet a presenter made last, and the remove sheet made last.
    AddHighlighterViewController *addHighlighterViewController() const;
    void setAddHighlighterViewController(AddHighlighterViewController *sheet);
    RemoveHighlighterViewController *removeHighlighterViewController() const;
    // The manage panel of the reader preferences, made on first use with its view loaded.
    ManageHighlightersViewController *manageHighlightersVC();
    // A new add/edit sheet with its view loaded, owned by this coordinator.
    AddHighlighterViewController *makeAddHighlighterViewController();

    // Deletes the highlight; with `askIfNote`, a highlight with a note is
    // deleted only after the person agrees.
    void deleteHighlight(const std::shared_ptr<HighlightItem> &item, bool askIfNote);
    void dismissAddHighlighter();
    void dismissRemoveHighlighter();
    // Shows the remove sheet for the highlighter through `presenter`.
    void removeHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter, PresenterProtocol *presenter);
    void createHighlighter(tessellor::QNHighlighterColorEnum color, const QString &label, bool shared);
    // Counts a highlight the book view made, by the context it was made in:
    // none (a highlighter chosen), "fastHighlight" (with its length, when the
    // book's `highlights` hold it) or another (made to take a note).
    void highlightMade(tessellor::QNHighlightToken token, const QString &context,
                       const std::shared_ptr<tessellor::QNHighlightCollection> &highlights);

    // Whether a sheet's view is shown as a sheet of a window now.
    static bool isPresented(ViewController *sheet);
    // Whether a sheet's view is in a window (shown or on its way).
    static bool isInWindow(ViewController *sheet);

private:
    void runDeletion(const std::shared_ptr<HighlightItem> &item);

    QPointer<QObject> m_presenterOwner;
    PresenterProtocol *m_presenterDelegate = nullptr;
    QPointer<AddHighlighterViewController> m_addHighlighterViewController;
    QPointer<RemoveHighlighterViewController> m_removeHighlighterViewController;
    QPointer<ManageHighlightersViewController> m_manageHighlightersVC;
};

} // namespace pagemoor
