#pragma once

#include "app/windows/WindowContent.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace tessellor {
class QNBookLocation;
}

namespace pagemoor {

class BookViewModel;
class FigureViewerViewController;
class FigureWindowController;
class WindowManager;

// A figure viewer as a window's content (a tab beside its book, or a window
// of its own): the viewer with its toolbar, populated when the window
// manager starts it, on the image picked in the book or else on the figure
// to restore. It keeps the figure shown for the session's next start, sizes
// a window of its own to the image, and closes or goes into the book
// through the window manager.
class FigureViewerWindowContent : public WindowContent
{
    Q_OBJECT

public:
    FigureViewerWindowContent(std::shared_ptr<tessellor::Book> book, std::shared_ptr<BookViewModel> bookViewModel,
                              WindowManager &manager, QWidget *parent = nullptr);
    ~FigureViewerWindowContent() override;

    // The image picked in the book; set before start(). Without it the
    // viewer restores the figure of figureIndex() and figurePath().
    void setPickedImage(std::shared_ptr<const tessellor::QNBookLocation> location, const QString &path,
                        const QString &altText);
    void setHasSavedFrame(bool saved) { m_hasSavedFrame = saved; }

    void start(const BookOpenParameters &parameters) override;
    void tearDown() override;
    QString title() const override;

    FigureViewerViewController *viewer() const { return m_viewer.get(); }

private:
    void retitle(const QString &title);
    QWidget *ownWindow() const;

    QPointer<WindowManager> m_manager;
    std::shared_ptr<BookViewModel> m_bookViewModel;
    std::unique_ptr<FigureWindowController> m_windowController;
    std::unique_ptr<FigureViewerViewController> m_viewer;
    std::shared_ptr<const tessellor::QNBookLocation> m_pickedLocation;
    QString m_pickedPath;
    QString m_pickedAltText;
    bool m_picked = false;
    bool m_hasSavedFrame = false;
    QString m_title;
};

} // namespace pagemoor
