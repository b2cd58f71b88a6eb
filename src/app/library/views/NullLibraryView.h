#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace pagemoor {

// An empty shelf: a graphic, a header, one or two centred explanations, a
// help button and, on My Library while the store is offered, a store
// button. The buttons only report their presses; the shelf decides.
class NullLibraryView : public QWidget
{
    Q_OBJECT

public:
    explicit NullLibraryView(QWidget *parent = nullptr);

    // Once, after creation: the variant (My Library or Favorites) and
    // whether the store may be offered.
    void configure(bool isMyLibrary, bool showStore);

    QPushButton *topButton() const { return m_topButton; }
    QPushButton *bottomButton() const { return m_bottomButton; }
    QLabel *headerLabel() const { return m_header; }

signals:
    void topPressed();
    void bottomPressed();

private:
    QPointer<QLabel> m_image;
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_description1;
    QPointer<QLabel> m_description2;
    QPointer<QPushButton> m_topButton;
    QPointer<QPushButton> m_bottomButton;
};

// The look of the library's big rounded buttons (primary: filled).
void styleBigButton(QPushButton *button, bool primary);

} // namespace pagemoor
