#pragma once

#include "app/views/lists/QNCollectionViewItem.h"
#include "app/views/support/IndexPath.h"
#include "base/Reactive.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <QLabel>

namespace pagemoor {

class BasicButton;
class BasicImageView;
class BasicView;
class FigureViewModel;
class QNImageHandler;

// One thumbnail of the figure chooser's grid: the figure's thumbnail in a
// button, a check mark while the figure is picked. A click on the button or
// the cell, or Return or Space on the focused cell, hands the item's index
// path to the pick action. Its tooltip and accessible name say the figure's
// caption and whether it is picked.
class FigureChooserCollectionViewItem : public QNCollectionViewItem
{
    Q_OBJECT

public:
    using PickAction = std::function<void(const IndexPath &)>;
    static constexpr int side = 84;

    explicit FigureChooserCollectionViewItem(QObject *parent = nullptr);
    ~FigureChooserCollectionViewItem() override;

    // Binds a figure: shown unpicked, its thumbnail loading.
    virtual void configure(std::shared_ptr<FigureViewModel> figureViewModel, const IndexPath &indexPath,
                           PickAction parentActionMethod);
    // Shows the figure as picked (true) or not. (The grid's own selection,
    // setSelected, is its keyboard focus and leaves the mark alone.)
    void setPicked(bool picked);
    bool isPicked() const;
    virtual void prepareForReuse();

    void showKeyboardFocus(bool show) override;
    bool focusInnerControl() override;

    const std::shared_ptr<FigureViewModel> &figureViewModel() const { return m_figureViewModel; }
    const IndexPath &indexPath() const { return m_indexPath; }
    QString captionTitle() const { return m_captionTitle; }
    BasicButton *figureButton() const { return m_figureButton; }
    BasicImageView *checkmarkImageView() const { return m_checkmark; }
    bool showsKeyboardFocus() const { return m_showsFocus; }
    // The thumbnail shown, null before it has loaded.
    QImage thumbnail() const { return m_thumbnail; }

signals:
    void thumbnailShown();

protected:
    virtual void bindFigure();

private:
    void describe(bool picked);
    void pick();

    BasicView *m_theView = nullptr;
    BasicView *m_focusView = nullptr;
    BasicView *m_innerView = nullptr;
    BasicButton *m_figureButton = nullptr;
    BasicImageView *m_checkmark = nullptr;
    std::shared_ptr<FigureViewModel> m_figureViewModel;
    QString m_captionTitle;
    IndexPath m_indexPath{-1, -1};
    base::CancellableSet m_subscriptions;
    PickAction m_parentActionMethod;
    QNImageHandler *m_handler = nullptr;
    QImage m_thumbnail;
    // Tells a late thumbnail which figure it was asked for.
    quint64 m_generation = 0;
    bool m_showsFocus = false;
};

// The header above a section of the figure chooser: the chapter's title.
class FigureChooserHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit FigureChooserHeaderView(QWidget *parent = nullptr);

    void configure(const QString &title);
    QLabel *sectionTitle() const { return m_sectionTitle; }

private:
    QPointer<QLabel> m_sectionTitle;
};

} // namespace pagemoor
