#pragma once

#include "app/highlights/DictionaryClient.h"
#include "app/views/containers/ViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>


namespace pagemoor {

class PopupWindows;

// The definitions of a word in a small popup beside it, from the dictionary
// server; when the server has none, or cannot be reached, the popup says so
// and offers the web search. The word and the definitions are plain text.
class DefinitionViewController : public ViewController
{
    Q_OBJECT
public:
    DefinitionViewController();
    ~DefinitionViewController() override;

    // Looks `word` up and shows the answer with its top-left corner at `at`;
    // the keyboard goes back to the window of `from` when it closes.
    void lookUp(const QString &word, QPoint at, QWidget *from = nullptr);
    // Shows an answer for `word` at `at`.
    void show(const QString &word, const DictionaryAnswer &answer, QPoint at, QWidget *from = nullptr);
    void close();

    // Opens the web search for the word.
    std::function<void(const QString &word)> searchWeb;
    DictionaryClient &client() { return m_client; }

protected:
    QWidget *loadView() override;

private:
    DictionaryClient m_client;
    QString m_word;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_message;
    QPointer<QPlainTextEdit> m_text;
    QPointer<QPushButton> m_search;
    std::unique_ptr<PopupWindows> m_popup;
};

} // namespace pagemoor
