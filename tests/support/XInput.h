// Real input for another program on the X display the tests run on: the X
// server's test extension moves the pointer, presses buttons and keys as a
// person would, and the server's window tree tells where windows are.
// libX11 and libXtst are opened at run time (only their shared libraries
// are installed).
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

class XInput
{
public:
    XInput();
    ~XInput();

    bool isOpen() const { return m_display != nullptr; }

    // The viewable top-level window with exactly this title, if any.
    std::optional<QRect> windowFrame(const QString &title);
    unsigned long windowId(const QString &title);
    // How many top-level windows are viewable: a menu or a submenu that opens
    // adds one.
    int viewableWindows();
    // Whether the top-level window `upper` lies above `lower` (covers it where they overlap).
    bool isAbove(unsigned long upper, unsigned long lower);
    // The window that has the keyboard (0 for none, 1 for whichever the pointer is over).
    unsigned long focusWindow();
    // Where a window (a top-level or one within it) is on the screen.
    std::optional<QRect> frameOf(unsigned long window);

    void moveTo(const QPoint &point);
    void click(const QPoint &point, int button = 1);
    void press(int button);
    void release(int button);
    // A key by its X name ("Return", "Down", "a"), with modifiers held
    // ("Control_L", "Shift_L", "Alt_L").
    void key(const QString &name, const QStringList &modifiers = {});
    // Types text of plain characters (letters, digits, space, "/", ".", "-", "_", "@").
    void type(const QString &text);
    // Types any text, one character at a time, each through a spare key given
    // that character's symbol (as a person's input method would send it).
    // A key keeps its character until this input closes: a program that reads
    // its keys late still finds the character the key stood for.
    void typeUnicode(const QString &text);
    // What the person sees: the whole screen.
    QImage grabScreen();
    // Gives a top-level window the keyboard focus, as a window manager does
    // when the person chooses it: the program it belongs to becomes active.
    void focusWindow(unsigned long window);
    // Moves and resizes a top-level window, as a window manager does.
    void moveResizeWindow(unsigned long window, const QRect &frame);
    void sync();

private:
    // The top-level windows, from the bottom of the stack up.
    std::vector<unsigned long> topLevels();

    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    void *m_display = nullptr;
    // The spare keys typeUnicode gave characters, and what they had before.
    QHash<uint, int> m_unicodeKeys;
    std::vector<std::pair<int, std::vector<unsigned long>>> m_spareKeys;
};
